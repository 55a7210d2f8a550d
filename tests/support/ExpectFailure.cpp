/*
 * Runs an action and reports through googletest when it does not fail as expected. The first
 * ExpectFailure does the catching, and the two other checks call it and then compare text or code.
 * Their reports do not stop the test, so each check goes on to return to its caller. Exceptions
 * not derived from Exception pass through.
 */
#include "ExpectFailure.h"

#include <gtest/gtest.h>

Exception ExpectFailure(FailureKind kind, const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& failure) {
        if (failure.Kind() != kind)
            ADD_FAILURE() << "expected a failure of kind " << ::testing::PrintToString(kind) << "; got "
                          << ::testing::PrintToString(failure.Kind()) << " (" << failure.KindName()
                          << "): " << failure.Message();
        return failure;
    }
    ADD_FAILURE() << "no failure; expected one of kind " << ::testing::PrintToString(kind);
    return Exception("");
}

void ExpectFailure(const Exception& expected, const std::function<void()>& action)
{
    const Exception failure = ExpectFailure(expected.Kind(), action);
    // A wrong kind is already reported, so its text is not compared as well.
    if (failure.Kind() == expected.Kind()) {
        EXPECT_EQ(failure.Message(), expected.Message());
    }
}

void ExpectInOutError(const std::function<void()>& action, std::uint32_t code,
                      const std::optional<std::string>& message)
{
    // The code is noted inside the action because ExpectFailure returns a plain Exception, a copy
    // without the ErrorCode of EInOutError.
    std::uint32_t raised = 0;
    const Exception failure = ExpectFailure(FailureKind::FileStep, [&] {
        try {
            action();
        } catch (const EInOutError& inOut) {
            raised = inOut.ErrorCode();
            // Rethrows the same object, so that ExpectFailure still sees its kind and message.
            throw;
        }
    });
    if (failure.Kind() != FailureKind::FileStep) return;
    EXPECT_EQ(raised, code) << failure.Message();
    if (message) {
        EXPECT_EQ(failure.Message(), *message);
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

// googletest finds this overload by the argument's type, so PrintToString in the checks above
// gives a name.
void PrintTo(FailureKind kind, std::ostream* out)
{
// KIND(FileStep) becomes a case that prints "FileStep" and returns.
#define KIND(name) \
    case FailureKind::name: *out << #name; return
    // Without a default, compilers can warn about a kind left out here; such a kind falls through
    // to the line after the switch and prints its number.
    switch (kind) {
        KIND(Unnamed);
        KIND(Unknown);
        KIND(FileStep);
        KIND(NotAnInteger);
        KIND(PieceSizeOutOfRange);
        KIND(TooManyPieces);
        KIND(InvalidDataType);
        KIND(FailedToGetData);
        KIND(FailedToSetData);
        KIND(OutOfMemory);
        KIND(IncompletePieceSet);
        KIND(PieceShorter);
        KIND(PieceLonger);
        KIND(PieceEmpty);
        KIND(PieceChanged);
        KIND(SourceChanged);
        KIND(SameFile);
        KIND(NotARegularFile);
        KIND(FileInUse);
        KIND(PieceDamaged);
        KIND(PieceNotListed);
        KIND(PieceLengthChanged);
        KIND(SplitUnfinished);
        KIND(CheckFileUnreadable);
        KIND(NotTheJoinedStart);
        KIND(LinkNotFollowed);
        KIND(NotAPiece);
        KIND(PieceNotThere);
        KIND(PiecesKept);
        KIND(NameNotCarried);
        KIND(PieceNamesTooLong);
        KIND(NoCheckFile);
        KIND(PieceIsFolder);
        KIND(TooManyPiecesForRecovery);
        KIND(RecoveryFileRefused);
        KIND(NoRecoverySet);
        KIND(RecoveryTooSmall);
        KIND(NotARecoveryCount);
    }
#undef KIND
    *out << "FailureKind " << static_cast<int>(kind);
}
