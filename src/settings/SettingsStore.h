// What the split dialog remembers from run to run, each value a text kept exactly as the user
// typed it: the maximum piece size, "MaxSize", and beside it the recovery pieces asked for,
// "RecoveryPieces".
#pragma once

#include <string>

// The stored text, or the empty text when nothing usable is stored. Raises
// ERegistryException when a value is stored but is no text or cannot be read.
std::string LoadMaxSize();
std::string LoadRecoveryPieces();
// Stores the text; raises ERegistryException when it cannot be stored.
void SaveMaxSize(const std::string& text);
void SaveRecoveryPieces(const std::string& text);
