#include "failures/Failures.h"

#include <gtest/gtest.h>

TEST(InOutErrorMessage, MapsEachCodeOfTheTable)
{
    const struct {
        std::uint32_t code;
        const char* message;
    } cases[] = {
        {ErrorFileNotFound, "File not found"},
        {ErrorPathNotFound, "Invalid filename"},
        {ErrorTooManyOpenFiles, "Too many open files"},
        {ErrorAccessDenied, "File access denied"},
        {ReadBeyondEndCode, "Read beyond end of file"},
        {ShortWriteCode, "Disk full"},
        {InvalidNumericInputCode, "Invalid numeric input"},
        {ErrorSharingViolation, "I/O error 32"},
        {ErrorDiskFull, "I/O error 112"},
        {0, "I/O error 0"},
        {ErrorIoDevice, "I/O error 1117"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InOutErrorMessage(c.code), c.message) << c.code;
        const EInOutError failure(c.code);
        EXPECT_EQ(failure.Message(), c.message);
        EXPECT_EQ(failure.ErrorCode(), c.code);
    }
}

// The failure kinds derive from each other as the program catches them.
TEST(Failures, KindsDeriveAsCaught)
{
    try {
        throw OutOfMemory();
    } catch (const EHeapException& failure) {
        EXPECT_EQ(failure.Message(), "Out of memory");
        EXPECT_STREQ(failure.KindName(), "EOutOfMemory");
    }
    const Exception& convert = NotAnInteger(" 12a");
    EXPECT_EQ(convert.Message(), "' 12a' is not a valid integer value");
    EXPECT_STREQ(convert.KindName(), "EConvertError");
    EXPECT_STREQ(EInOutError(ErrorFileNotFound).KindName(), "EInOutError");
    EXPECT_NE(dynamic_cast<const Exception*>(&static_cast<const std::exception&>(EAbort("x"))), nullptr);
}

TEST(Failures, RegistryMessagesNameTheValue)
{
    EXPECT_EQ(InvalidDataType("MaxSize").Message(), "Invalid data type for 'MaxSize'");
    EXPECT_EQ(FailedToGetData("MaxSize").Message(), "Failed to get data for 'MaxSize'");
    EXPECT_EQ(FailedToSetData("MaxSize").Message(), "Failed to set data for 'MaxSize'");
}

// A failure box adds a period only after a character above the period.
TEST(FailureBoxText, WhenToAddAPeriod)
{
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"File not found", "File not found."},
        {"'12a' is not a valid integer value", "'12a' is not a valid integer value."},
        {"Failed to set data for 'MaxSize'", "Failed to set data for 'MaxSize'"},
        {"Ends in a period.", "Ends in a period."},
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a parenthesis (x)", "Ends in a parenthesis (x)"},
        {"Ends in a slash/", "Ends in a slash/."},
        {"I/O error 112", "I/O error 112."},
        {"Ends in a dash-", "Ends in a dash-"},
        {"", ""},
        {"Ends in \xe9", "Ends in \xe9."},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureBoxText(c.message), c.shown) << c.message;
}
