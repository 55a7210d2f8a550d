// The remembered maximum piece size: one text value, "MaxSize", kept from run to run
// exactly as the user typed it.
#pragma once

#include <string>

// The stored text, or the empty text when nothing usable is stored. Raises
// ERegistryException when a value is stored but is no text or cannot be read.
std::string LoadMaxSize();
// Stores the text; raises ERegistryException when it cannot be stored.
void SaveMaxSize(const std::string& text);
