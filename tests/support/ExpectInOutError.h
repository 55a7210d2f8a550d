// A file step that must fail with a given code (failures/ErrorCodes.h names them).
#pragma once

#include "failures/ErrorCodes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Runs action, which must raise an EInOutError with code, and with message when one is given
// (the messages of the Linux and Windows programs differ where a test runs on both).
void ExpectInOutError(const std::function<void()>& action, std::uint32_t code,
                      const std::optional<std::string>& message = std::nullopt);

// The code of the EInOutError the call raises, or 0 when it raises none.
std::uint32_t ErrorCodeOf(const std::function<void()>& call);
