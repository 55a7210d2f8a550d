/*
 * Checks the code, and the text when one is given, of the EInOutError an action raises; a mismatch
 * is reported without ending the test, and exceptions of other types reach the caller.
 */
#include "ExpectInOutError.h"

#include "failures/Failures.h"

#include <gtest/gtest.h>

void ExpectInOutError(const std::function<void()>& action, std::uint32_t code,
                      const std::optional<std::string>& message)
{
    try {
        action();
        ADD_FAILURE() << "no failure; expected EInOutError " << code;
    } catch (const EInOutError& failure) {
        EXPECT_EQ(failure.ErrorCode(), code) << failure.Message();
        if (message) {
            EXPECT_EQ(failure.Message(), *message);
        }
    }
}

std::uint32_t ErrorCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EInOutError& failure) {
        return failure.ErrorCode();
    }
    return 0;
}
