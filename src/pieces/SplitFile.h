#pragma once

#include <string>

// Cuts the file at sourcePath into pieces of at most sizeText K each, written next to it as
// sourcePath.001.split, sourcePath.002.split, ... The source is only read.
void SplitFile(const std::string& sourcePath, const std::string& sizeText);
