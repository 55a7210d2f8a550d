/*
 * Pins down the texts, kinds and class relations of the program's failures by building them in
 * memory and comparing what they return. System error codes go through InOutErrorMessage, whose
 * result an EInOutError must carry unchanged. The other failures come from factories, which put
 * names and numbers into a fixed sentence and attach a FailureKind. FailureBoxText then decides
 * how a finished message ends when it is shown. The tests touch no files and share no state, so
 * they can run in any order, and most of them walk a table whose rows are independent of each
 * other.
 */
#include "failures/Failures.h"

#include "ExpectFailure.h"

#include <gtest/gtest.h>

// Some codes have a wording of their own, and the rest fall back to "I/O error " with the code in
// decimal, so ErrorSharingViolation reads "I/O error 32" and even 0 gives a text instead of an
// empty string. ErrorDiskFull takes the fallback too, as "I/O error 112": the text "Disk full"
// belongs to ShortWriteCode alone in this table.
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
        // Built from the code alone, the failure must agree with the free function above, so both
        // ways to the text stay in step. It also keeps the number for callers that need it, and
        // its kind is FileStep whichever code it carries, so the code and not the kind tells two
        // such failures apart.
        const EInOutError failure(c.code);
        EXPECT_EQ(failure.Message(), c.message);
        EXPECT_EQ(failure.ErrorCode(), c.code);
        EXPECT_EQ(failure.Kind(), FailureKind::FileStep);
    }
}

// The failure kinds derive from each other as the program catches them.
TEST(Failures, KindsDeriveAsCaught)
{
    try {
        // The handler below names a base class, so this passes only while the factory's type
        // derives from EHeapException. Otherwise the exception would leave the try block, and the
        // test would fail without reaching the checks inside.
        throw OutOfMemory();
    } catch (const EHeapException& failure) {
        EXPECT_EQ(failure.Message(), "Out of memory");
        // Read through the base reference, the name is still that of the kind thrown, not of the
        // class that the handler catches.
        EXPECT_STREQ(failure.KindName(), "EOutOfMemory");
    }
    // The const reference keeps a returned temporary alive to the end of the test and does not
    // slice it, so KindName below can still answer for the derived kind. The blank before 12a is
    // deliberate: the message must quote the input as it was given, untrimmed.
    const Exception& convert = NotAnInteger(" 12a");
    EXPECT_EQ(convert.Message(), "' 12a' is not a valid integer value");
    EXPECT_STREQ(convert.KindName(), "EConvertError");
    EXPECT_STREQ(EInOutError(ErrorFileNotFound).KindName(), "EInOutError");
    // The inner cast compiles only if EAbort derives from std::exception. The outer one checks at
    // run time that a handler holding just a std::exception can get back to Exception; the pointer
    // form gives null on a mismatch, where a reference cast would throw.
    EXPECT_NE(dynamic_cast<const Exception*>(&static_cast<const std::exception&>(EAbort("x"))), nullptr);
}

// The three texts differ only in their opening words, and the value's name stands last between
// single quotes. That closing quote also decides how such a text is shown, see FailureBoxText
// below.
TEST(Failures, RegistryMessagesNameTheValue)
{
    EXPECT_EQ(InvalidDataType("MaxSize").Message(), "Invalid data type for 'MaxSize'");
    EXPECT_EQ(FailedToGetData("MaxSize").Message(), "Failed to get data for 'MaxSize'");
    EXPECT_EQ(FailedToSetData("MaxSize").Message(), "Failed to set data for 'MaxSize'");
}

// Each failure the program raises carries the kind named as its factory, and the text that the
// user reads: the one place where the tests spell out these texts; elsewhere they build them
// with the factories.
TEST(Failures, EachFactoryItsKindAndText)
{
    // The loop checks only what is listed, so a new factory needs a row here. A factory whose
    // wording depends on its arguments needs one row for each form.
    const struct {
        // Held by value as the base class, so a derived failure is cut down to its Exception part.
        // Kind and Message must therefore survive that copy; KindName is checked on whole objects
        // in KindsDeriveAsCaught instead.
        Exception failure;
        FailureKind kind;
        // Arguments can change the grammar as well as the names. NotTheJoinedStart with the same
        // first and last piece says "is missing" and "hold it", but with 001 and 002 it says "are
        // missing" and "hold them". RecoveryTooSmall takes the pieces lost and then the slices
        // still needed: 1, 1 gives "1 piece" and "1 more recovery slice is", while 3, 2 gives "3
        // pieces" and "2 more recovery slices are".
        const char* message;
    } cases[] = {
        {OutOfMemory(), FailureKind::OutOfMemory, "Out of memory"},
        {UnknownFailure(), FailureKind::Unknown, "An unknown failure occurred"},
        {NotAnInteger("12a"), FailureKind::NotAnInteger, "'12a' is not a valid integer value"},
        {PieceSizeOutOfRange("0", 1, 2097151), FailureKind::PieceSizeOutOfRange,
         "'0' is not a valid piece size: enter 1 to 2097151 K"},
        {TooManyPieces("1", 2), FailureKind::TooManyPieces,
         "'1' is too small a piece size for this file: enter at least 2 K"},
        {InvalidDataType("MaxSize"), FailureKind::InvalidDataType, "Invalid data type for 'MaxSize'"},
        {FailedToGetData("MaxSize"), FailureKind::FailedToGetData, "Failed to get data for 'MaxSize'"},
        {FailedToSetData("MaxSize"), FailureKind::FailedToSetData, "Failed to set data for 'MaxSize'"},
        {IncompletePieceSet("data.003.split"), FailureKind::IncompletePieceSet,
         "The set is incomplete: data.003.split is missing"},
        {PieceShorter("data.002.split", "data.001.split"), FailureKind::PieceShorter,
         "data.002.split is shorter than data.001.split"},
        {PieceLonger("data.003.split", "data.001.split"), FailureKind::PieceLonger,
         "data.003.split is longer than data.001.split"},
        {PieceEmpty("data.002.split"), FailureKind::PieceEmpty, "data.002.split is empty"},
        {PieceChanged("data.002.split"), FailureKind::PieceChanged, "data.002.split changed while it was being joined"},
        {SourceChanged("data"), FailureKind::SourceChanged, "data changed while it was being split: split it again"},
        {SameFile("data.002.split", "data.001.split"), FailureKind::SameFile,
         "data.002.split is the same file as data.001.split"},
        {NotARegularFile("data.002.split"), FailureKind::NotARegularFile, "data.002.split is not a regular file"},
        {FileInUse("data"), FailureKind::FileInUse,
         "data is in use: it is being split or joined already, or another program holds it"},
        {PieceDamaged("data.002.split"), FailureKind::PieceDamaged,
         "data.002.split is damaged: its contents are not those it had when the file was split. Get a good copy of "
         "data.002.split, then combine again"},
        {PieceNotListed("data.004.split", "data.split.sha256"), FailureKind::PieceNotListed,
         "data.004.split is not one of the pieces that data.split.sha256 lists"},
        {PieceLengthChanged("data.003.split"), FailureKind::PieceLengthChanged,
         "data.003.split is not as long as it was when the file was split"},
        {SplitUnfinished("data"), FailureKind::SplitUnfinished, "The split of data did not finish: split it again"},
        {CheckFileUnreadable("data.split.sha256"), FailureKind::CheckFileUnreadable,
         "data.split.sha256 cannot be read as the check file of these pieces: remove it to join them without "
         "checking"},
        {NotTheJoinedStart("data", "data.001.split", "data.001.split"), FailureKind::NotTheJoinedStart,
         "The set is incomplete: data.001.split is missing, and data does not hold it"},
        {NotTheJoinedStart("data", "data.001.split", "data.002.split"), FailureKind::NotTheJoinedStart,
         "The set is incomplete: data.001.split to data.002.split are missing, and data does not hold them"},
        {LinkNotFollowed("data.002.split"), FailureKind::LinkNotFollowed,
         "data.002.split is a link: it is not followed, so that no file elsewhere is read or written"},
        {NotAPiece("report.doc"), FailureKind::NotAPiece,
         "report.doc is not a piece: the name of a piece ends in a number and .split, as in report.doc.001.split"},
        {PieceNotThere("report.doc.001.split"), FailureKind::PieceNotThere,
         "report.doc.001.split is not there, nor any other piece of its set"},
        {PieceIsFolder("data.003.split"), FailureKind::PieceIsFolder,
         "data.003.split is a folder, not a piece: move the folder away and put the piece in its place"},
        {PiecesKept("data", {{"data.002.split", "Operation not permitted"}}), FailureKind::PiecesKept,
         "data is joined, but pieces of it could not be deleted; delete them yourself:\n"
         "data.002.split: Operation not permitted"},
        {NameNotCarried(), FailureKind::NameNotCarried,
         "The file's name holds characters that this Windows cannot pass to the program: rename the file with "
         "letters of the system's language, or use Windows 10 version 1903 or later"},
        {PieceNamesTooLong("report.doc"), FailureKind::PieceNamesTooLong,
         "The pieces of report.doc would have names too long to be opened: move the file to a folder with a "
         "shorter path, or give it a shorter name"},
        {NotACheckFile("report.doc.split.sha256", "report.doc"), FailureKind::NotACheckFile,
         "report.doc.split.sha256 is not a check file of report.doc, and a split would replace it: move or rename "
         "it, then split again"},
        {TooManyPiecesForRecovery("1", 40000, 2), FailureKind::TooManyPiecesForRecovery,
         "'1' would cut this file into 40000 pieces, and recovery files cover at most 32768: enter at least 2 K, "
         "or split without recovery files"},
        {NotARecoveryCount("101%", 32768), FailureKind::NotARecoveryCount,
         "'101%' is not a number of recovery pieces: enter 1 to 32768, or a percentage such as 10%"},
        {RecoveryFileRefused("data.split.par2", "its main packet does not add up"), FailureKind::RecoveryFileRefused,
         "data.split.par2 cannot be used to rebuild pieces: its main packet does not add up"},
        {NoRecoverySet("data"), FailureKind::NoRecoverySet,
         "No recovery file beside the pieces of data holds a readable recovery set of them"},
        {RecoveryTooSmall("data", 1, 1), FailureKind::RecoveryTooSmall,
         "1 piece of data is missing or damaged, more than the recovery files can rebuild: 1 more recovery slice is "
         "needed; find more of the pieces or more recovery volumes, then try again"},
        {RecoveryTooSmall("data", 3, 2), FailureKind::RecoveryTooSmall,
         "3 pieces of data are missing or damaged, more than the recovery files can rebuild: 2 more recovery slices "
         "are needed; find more of the pieces or more recovery volumes, then try again"},
    };
    for (const auto& c : cases) {
        // The expected text is added to the output because a differing kind would not by itself
        // show which row failed.
        EXPECT_EQ(c.failure.Kind(), c.kind) << c.message;
        EXPECT_EQ(c.failure.Message(), c.message);
    }
    // An Exception made directly from a text, without a factory, has no specific kind and must
    // report Unnamed.
    EXPECT_EQ(Exception("a text of its own").Kind(), FailureKind::Unnamed);
}

// A failure box adds a period only after a character above the period.
TEST(FailureBoxText, WhenToAddAPeriod)
{
    // The rows sit close around the period, 0x2E in ASCII. A slash is 0x2F and gets one; a dash is
    // 0x2D and does not, nor do the blank, the single quote and the closing parenthesis, which are
    // lower still. A text that already ends in a period is left as it is, since the character must
    // be strictly above. An empty text has no last character to look at and stays empty.
    const struct {
        const char* message;
        // The last row guards the comparison's signedness: 0xE9 is 233 as an unsigned char but -23
        // where char is signed, which would fall below the period and leave it off.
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
