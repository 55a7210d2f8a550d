// The message of a settings failure, for the tests of the settings store.
#pragma once

#include <string>

// The message of the ERegistryException that call raises, or "no failure".
std::string MessageOf(void (*call)());
