// The program icon, the same four images as the Windows program's: the icon of every window.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
