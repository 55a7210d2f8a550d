// What the split and combine tests need around a refused run: every file checked to be as it was.
#pragma once

#include "Recorder.h"

#include <string>

// Runs the combine of piecePath, which must be refused with message, and checks that every
// entry of folder is as it was, byte for byte.
void ExpectRefusedUntouched(const std::string& folder, const std::string& piecePath, const std::string& message);

// Splits source into pieces of 1 K, which must be refused with message.
void ExpectSplitRefused(const std::string& source, const std::string& message);
