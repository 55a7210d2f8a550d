// One remembered text by its value name, where this system keeps settings: the registry on
// Windows, a QSettings file elsewhere. A failure names the value.
#pragma once

#include <string>

// The stored text, or the empty text when the value is not stored. Raises ERegistryException
// when it is stored but is no text or cannot be read.
std::string LoadSettingText(const char* valueName);
// Raises ERegistryException when the text cannot be stored.
void SaveSettingText(const char* valueName, const std::string& text);
