// A failure that a test expects: of a kind (failures/Failures.h), and for a file step, with a
// code (failures/ErrorCodes.h names them).
#pragma once

#include "failures/ErrorCodes.h"
#include "failures/Failures.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Runs action, which must raise a failure of kind, and returns that failure, so that the test
// can check more. Anything else fails the test with the kind and the text it got: no failure
// gives back an Unnamed one without text, a failure of another kind that failure.
Exception ExpectFailure(FailureKind kind, const std::function<void()>& action);

// Runs action, which must raise the failure expected, built by the factory the program raises
// it with: of the same kind, with the same text.
void ExpectFailure(const Exception& expected, const std::function<void()>& action);

// Runs action, which must raise an EInOutError with code, and with message when one is given
// (the messages of the Linux and Windows programs differ where a test runs on both).
void ExpectInOutError(const std::function<void()>& action, std::uint32_t code,
                      const std::optional<std::string>& message = std::nullopt);

// The code of the EInOutError the call raises, or 0 when it raises none.
std::uint32_t ErrorCodeOf(const std::function<void()>& call);

// A kind by its name, as a check that fails shows it.
void PrintTo(FailureKind kind, std::ostream* out);
