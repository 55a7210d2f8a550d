/*
 * Builds the failures that other code throws, pairing a text for the user with a kind for callers
 * to test, and turns whatever is thrown into such a failure. The factories return the exception
 * object without throwing it; the calling code throws it, and CatchFailure hands what it catches
 * to a handler. Limits and counts come from the caller, while wording, plurals and the shortening
 * of typed text are settled here. FailureBoxText and UnhandledFailureText finish a message for
 * display. The functions share no state.
 */
#include "Failures.h"

#include "LeadingCharacters.h"

#include <cstdio>
#include <new>

// Not inlined, so that the return address lies in the code that raised the failure.
__attribute__((noinline)) Exception::Exception(const std::string& message, FailureKind kind)
    : message_(message), raiseAddress_(__builtin_extract_return_addr(__builtin_return_address(0))),
      kind_(kind)
{
}

// The base is built before code_ is set, so the text is looked up from the parameter, not the
// member.
EInOutError::EInOutError(std::uint32_t code) : Exception(InOutErrorMessage(code), FailureKind::FileStep), code_(code) {}

// The given text replaces the one from the table, while the code stays readable through
// ErrorCode().
EInOutError::EInOutError(std::uint32_t code, const std::string& message)
    : Exception(message, FailureKind::FileStep), code_(code)
{
}

std::string InOutErrorMessage(std::uint32_t code)
{
    switch (code) {
    case ErrorFileNotFound: return "File not found";
    case ErrorPathNotFound: return "Invalid filename";
    case ErrorTooManyOpenFiles: return "Too many open files";
    case ErrorAccessDenied: return "File access denied";
    case ReadBeyondEndCode: return "Read beyond end of file";
    // A short write is told as a full disk, though the code itself says no more than that fewer
    // bytes were taken.
    case ShortWriteCode: return "Disk full";
    case InvalidNumericInputCode: return "Invalid numeric input";
    // A code without a text of its own is shown by number: 32 gives "I/O error 32".
    default: return "I/O error " + std::to_string(code);
    }
}

namespace {

// What the user typed, as a message quotes it: at most QuotedLength characters, then "...".
// A character of several bytes is never cut in two.
std::string Quoted(const std::string& text)
{
    constexpr std::size_t QuotedLength = 60;
    // The limit counts characters, not bytes. A text of exactly 60 stays whole; one of 61 becomes
    // its first 60 and the three dots.
    if (CharacterCount(text) <= QuotedLength) return text;
    return LeadingCharacters(text, QuotedLength) + "...";
}

}  // namespace

EConvertError NotAnInteger(const std::string& text)
{
    return EConvertError("'" + Quoted(text) + "' is not a valid integer value", FailureKind::NotAnInteger);
}

EConvertError PieceSizeOutOfRange(const std::string& text, int minK, int maxK)
{
    // Both limits come from the caller, so the text follows whatever range was checked there.
    return EConvertError("'" + Quoted(text) + "' is not a valid piece size: enter " + std::to_string(minK) + " to " +
                             std::to_string(maxK) + " K",
                         FailureKind::PieceSizeOutOfRange);
}

EConvertError TooManyPieces(const std::string& text, std::int64_t minK)
{
    return EConvertError("'" + Quoted(text) + "' is too small a piece size for this file: enter at least " +
                             std::to_string(minK) + " K",
                         FailureKind::TooManyPieces);
}

EConvertError TooManyPiecesForRecovery(const std::string& text, std::int64_t pieces, std::int64_t minK)
{
    // The 32768 is written into the text, unlike minK, so it must be kept in step by hand with the
    // limit the caller tests.
    return EConvertError("'" + Quoted(text) + "' would cut this file into " + std::to_string(pieces) +
                             " pieces, and recovery files cover at most 32768: enter at least " + std::to_string(minK) +
                             " K, or split without recovery files",
                         FailureKind::TooManyPiecesForRecovery);
}

EConvertError NotARecoveryCount(const std::string& text, std::int64_t most)
{
    // The percent sign stands single because the text is joined from strings and never read as a
    // printf format.
    return EConvertError("'" + Quoted(text) + "' is not a number of recovery pieces: enter 1 to " +
                             std::to_string(most) + ", or a percentage such as 10%",
                         FailureKind::NotARecoveryCount);
}

ERegistryException InvalidDataType(const std::string& valueName)
{
    return ERegistryException("Invalid data type for '" + valueName + "'", FailureKind::InvalidDataType);
}

ERegistryException FailedToGetData(const std::string& valueName)
{
    return ERegistryException("Failed to get data for '" + valueName + "'", FailureKind::FailedToGetData);
}

ERegistryException FailedToSetData(const std::string& valueName)
{
    return ERegistryException("Failed to set data for '" + valueName + "'", FailureKind::FailedToSetData);
}

EOutOfMemory OutOfMemory()
{
    // In the common standard libraries a text this short (13 characters) fits inside the string
    // object, so it needs no heap memory just when that has run out. A longer text might.
    return EOutOfMemory("Out of memory", FailureKind::OutOfMemory);
}

Exception UnknownFailure()
{
    return Exception("An unknown failure occurred", FailureKind::Unknown);
}

Exception IncompletePieceSet(const std::string& missingPiece)
{
    return Exception("The set is incomplete: " + missingPiece + " is missing", FailureKind::IncompletePieceSet);
}

Exception PieceShorter(const std::string& piece, const std::string& firstPiece)
{
    // The first piece is the measure here; PieceLengthChanged is the refusal that measures against
    // the length at the time of the split.
    return Exception(piece + " is shorter than " + firstPiece, FailureKind::PieceShorter);
}

Exception PieceLonger(const std::string& piece, const std::string& firstPiece)
{
    return Exception(piece + " is longer than " + firstPiece, FailureKind::PieceLonger);
}

Exception PieceEmpty(const std::string& piece)
{
    return Exception(piece + " is empty", FailureKind::PieceEmpty);
}

Exception PieceChanged(const std::string& piece)
{
    return Exception(piece + " changed while it was being joined", FailureKind::PieceChanged);
}

Exception SourceChanged(const std::string& source)
{
    return Exception(source + " changed while it was being split: split it again", FailureKind::SourceChanged);
}

Exception SameFile(const std::string& name, const std::string& otherName)
{
    return Exception(name + " is the same file as " + otherName, FailureKind::SameFile);
}

Exception NotARegularFile(const std::string& name)
{
    return Exception(name + " is not a regular file", FailureKind::NotARegularFile);
}

Exception FileInUse(const std::string& name)
{
    return Exception(name + " is in use: it is being split or joined already, or another program holds it",
                     FailureKind::FileInUse);
}

Exception LinkNotFollowed(const std::string& name)
{
    return Exception(name + " is a link: it is not followed, so that no file elsewhere is read or written",
                     FailureKind::LinkNotFollowed);
}

Exception NotAPiece(const std::string& name)
{
    return Exception(name +
                         " is not a piece: the name of a piece ends in a number and .split, as in report.doc.001.split",
                     FailureKind::NotAPiece);
}

Exception PieceNotThere(const std::string& name)
{
    return Exception(name + " is not there, nor any other piece of its set", FailureKind::PieceNotThere);
}

Exception PieceIsFolder(const std::string& name)
{
    return Exception(name + " is a folder, not a piece: move the folder away and put the piece in its place",
                     FailureKind::PieceIsFolder);
}

// Walks the list once and writes a line for each run of neighbours with the same reason. The order
// is the caller's: pieces 1 and 2 with reason A, 3 with B and 4 with A give three lines, since
// equal reasons that do not touch are not merged. An empty list leaves the message ending at its
// colon.
Exception PiecesKept(const std::string& joined, const std::vector<std::pair<std::string, std::string>>& kept)
{
    // At most this many runs are named; the rest are counted.
    constexpr std::size_t ShownRuns = 5;
    std::string message = joined + " is joined, but pieces of it could not be deleted; delete them yourself:";
    // first is the index where the open run began; runs counts the runs closed so far.
    std::size_t runs = 0, first = 0;
    // i goes one past the last entry so that the final run is closed too; the size test in the
    // next line comes first and keeps kept[i] from being read there.
    for (std::size_t i = 1; i <= kept.size(); ++i) {
        if (i < kept.size() && kept[i].second == kept[first].second) continue;
        if (++runs > ShownRuns) {
            // This counts pieces, not runs: if five runs took up 9 of 12 pieces, first is 9 when
            // the sixth closes, and the line says "and 3 more".
            message += "\nand " + std::to_string(kept.size() - first) + " more";
            break;
        }
        message += "\n" + kept[first].first;
        // i is at least first + 1 here, so i - 1 cannot wrap below zero. For a run of one piece it
        // equals first, and the name stands alone.
        if (i - 1 > first) message += " to " + kept[i - 1].first;
        message += ": " + kept[first].second;
        first = i;
    }
    return Exception(message, FailureKind::PiecesKept);
}

std::string PiecesKeptLine(std::size_t count)
{
    // A count of 0 takes the plural: "0 pieces could not be deleted."
    return count == 1 ? "1 piece could not be deleted." : std::to_string(count) + " pieces could not be deleted.";
}

Exception PieceDamaged(const std::string& piece)
{
    const std::string damaged = piece + " is damaged: its contents are not those it had when the file was split";
    return Exception(damaged + ". Get a good copy of " + piece + ", then combine again", FailureKind::PieceDamaged);
}

Exception PieceNotListed(const std::string& piece, const std::string& checkFile)
{
    return Exception(piece + " is not one of the pieces that " + checkFile + " lists", FailureKind::PieceNotListed);
}

Exception PieceLengthChanged(const std::string& piece)
{
    return Exception(piece + " is not as long as it was when the file was split", FailureKind::PieceLengthChanged);
}

Exception SplitUnfinished(const std::string& source)
{
    return Exception("The split of " + source + " did not finish: split it again", FailureKind::SplitUnfinished);
}

Exception CheckFileUnreadable(const std::string& checkFile)
{
    return Exception(checkFile +
                         " cannot be read as the check file of these pieces: remove it to join them without checking",
                     FailureKind::CheckFileUnreadable);
}

Exception NotTheJoinedStart(const std::string& output, const std::string& firstMissing, const std::string& lastMissing)
{
    // Equal names mean a single missing piece and the singular wording. Otherwise the two names
    // are told as the ends of a range, so the text claims the pieces between them are missing as
    // well.
    if (firstMissing == lastMissing)
        return Exception("The set is incomplete: " + firstMissing + " is missing, and " + output + " does not hold it",
                         FailureKind::NotTheJoinedStart);
    return Exception("The set is incomplete: " + firstMissing + " to " + lastMissing + " are missing, and " + output +
                         " does not hold them",
                     FailureKind::NotTheJoinedStart);
}

Exception NameNotCarried()
{
    // The message quotes no name, since the one that reached the program may not be the file's
    // real name.
    return Exception("The file's name holds characters that this Windows cannot pass to the program: rename the "
                     "file with letters of the system's language, or use Windows 10 version 1903 or later",
                     FailureKind::NameNotCarried);
}

Exception PieceNamesTooLong(const std::string& name)
{
    return Exception("The pieces of " + name +
                         " would have names too long to be opened: move the file to a folder with a shorter path, or "
                         "give it a shorter name",
                     FailureKind::PieceNamesTooLong);
}

Exception NoCheckFile(const std::string& checkFile, const std::string& source)
{
    return Exception(checkFile + " is not there: the set of " + source + " has no check file to verify it against",
                     FailureKind::NoCheckFile);
}

Exception NotACheckFile(const std::string& checkFile, const std::string& source)
{
    return Exception(checkFile + " is not a check file of " + source +
                         ", and a split would replace it: move or rename it, then split again",
                     FailureKind::NotACheckFile);
}

Exception RecoveryFileRefused(const std::string& file, const std::string& why)
{
    // why is appended as it stands, so it has to read on after the colon.
    return Exception(file + " cannot be used to rebuild pieces: " + why, FailureKind::RecoveryFileRefused);
}

Exception NoRecoverySet(const std::string& source)
{
    return Exception("No recovery file beside the pieces of " + source + " holds a readable recovery set of them",
                     FailureKind::NoRecoverySet);
}

Exception RecoveryTooSmall(const std::string& source, std::size_t lostPieces, std::size_t moreSlices)
{
    // The two counts choose their singular or plural separately: 1 lost piece and 2 slices give "1
    // piece of ... is missing or damaged" and "2 more recovery slices are needed".
    return Exception(
        std::to_string(lostPieces) + (lostPieces == 1 ? " piece" : " pieces") + " of " + source +
            (lostPieces == 1 ? " is" : " are") + " missing or damaged, more than the recovery files can rebuild: " +
            std::to_string(moreSlices) + " more recovery " + (moreSlices == 1 ? "slice is" : "slices are") +
            " needed; find more of the pieces or more recovery volumes, then try again",
        FailureKind::RecoveryTooSmall);
}

std::string FailureBoxText(const std::string& message)
{
    // The cast matters where char is signed: the last byte of a UTF-8 letter would be negative,
    // compare below the period and get none. "I/O error 32" gains a period because '2' (50) lies
    // above '.' (46); a text ending in '!' (33) or ')' (41) stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

std::string UnhandledFailureText(const char* kindName, const std::string& module, std::uintptr_t offset,
                                 const std::string& message)
{
    char address[16];
    // The offset is padded with zeros to at least eight hexadecimal digits: 0x1A2B is shown as
    // 00001A2B.
    std::snprintf(address, sizeof address, "%08lX", static_cast<unsigned long>(offset));
    // This rule differs from that of FailureBoxText: whatever last character is not a period gets
    // one, so a text ending in ')' does too.
    const bool period = !message.empty() && message.back() != '.';
    return std::string("Exception ") + kindName + " in module " + module + " at " + address + ".\n" + message +
           (period ? "." : "");
}

// handle runs inside the catch clause, so what it throws itself goes on to the caller and is not
// caught here. Its argument may be a temporary that ends with the call: a handler that needs it
// later must copy what it keeps.
void CatchFailure(const std::function<void()>& action, const std::function<void(const Exception&)>& handle)
{
    try {
        action();
    } catch (const Exception& failure) {
        // Caught by reference, so a derived failure such as EInOutError keeps its own KindName()
        // and code.
        handle(failure);
    } catch (const std::bad_alloc&) {
        handle(OutOfMemory());
    } catch (const std::exception& failure) {
        // Exception and std::bad_alloc both derive from std::exception, so their clauses must stay
        // above this one, or they would arrive here and lose their kind. What is built here has
        // the kind Unnamed.
        handle(Exception(failure.what()));
    } catch (...) {
        // Something thrown that is no std::exception, such as an int, offers no text to pass on.
        handle(UnknownFailure());
    }
}
