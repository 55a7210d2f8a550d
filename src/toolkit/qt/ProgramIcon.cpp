#include "ProgramIcon.h"

QIcon ProgramIcon()
{
    // Tesselo.ico, drawn at build time and embedded as a Qt resource; Qt's ico plugin reads
    // all four of its images.
    return QIcon(":/Tesselo.ico");
}
