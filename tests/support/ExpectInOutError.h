// A file step that must fail with a given code.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Runs action, which must raise an EInOutError with code, and with message when one is given
// (the messages of the Linux and Windows programs differ where a test runs on both).
void ExpectInOutError(const std::function<void()>& action, std::uint32_t code,
                      const std::optional<std::string>& message = std::nullopt);
