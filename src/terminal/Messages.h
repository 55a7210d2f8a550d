// What a terminal command says: on standard error, each message on a line of its own after
// the program's name, as the coreutils do.
#pragma once

#include <string>

constexpr const char* MessagePrefix = "tesselo: ";

// "tesselo: " and the message as a failure box shows it (a period added where the box adds one).
void ShowMessage(const std::string& message);
