// The failure kinds of Tesselo and the one table of their messages.
#pragma once

#include "ErrorCodes.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What went wrong, one kind for each failure that the program raises: callers and tests tell
// failures apart by it, never by their texts. A failure raised with a text alone (from outside
// the program's own table) is Unnamed.
enum class FailureKind {
    Unnamed,
    Unknown,
    FileStep,
    NotAnInteger,
    PieceSizeOutOfRange,
    TooManyPieces,
    InvalidDataType,
    FailedToGetData,
    FailedToSetData,
    OutOfMemory,
    IncompletePieceSet,
    PieceShorter,
    PieceLonger,
    PieceEmpty,
    PieceChanged,
    SourceChanged,
    SameFile,
    NotARegularFile,
    FileInUse,
    PieceDamaged,
    PieceNotListed,
    PieceLengthChanged,
    SplitUnfinished,
    CheckFileUnreadable,
    NotTheJoinedStart,
    LinkNotFollowed,
    NotAPiece,
    PieceNotThere,
    PiecesKept,
    NameNotCarried,
    PieceNamesTooLong,
    NoCheckFile,
    NotACheckFile,
    PieceIsFolder,
    TooManyPiecesForRecovery,
    RecoveryFileRefused,
    NoRecoverySet,
    RecoveryTooSmall,
    NotARecoveryCount,
};

class Exception : public std::exception {
public:
    explicit Exception(const std::string& message, FailureKind kind = FailureKind::Unnamed);
    const char* what() const noexcept override { return message_.c_str(); }
    std::string Message() const { return message_; }
    FailureKind Kind() const { return kind_; }
    // The kind's own name, as a failure box outside every guard shows it.
    virtual const char* KindName() const { return "Exception"; }
    // The code that raised the failure.
    const void* RaiseAddress() const { return raiseAddress_; }
    // Whether a join stopped by this failure left its output and the rest of its pieces so that
    // combining any remaining piece goes on with it; only the join says so.
    bool LeavesJoinToContinue() const { return leavesJoinToContinue_; }
    void SetLeavesJoinToContinue() { leavesJoinToContinue_ = true; }
    // Tells a failure that came of putting things right after this one on a line of its own
    // after this one's message: this one stays the failure the user acts on.
    void AddFollowing(const Exception& later) { message_ += "\n" + later.message_; }

private:
    std::string message_;
    const void* raiseAddress_;
    FailureKind kind_;
    bool leavesJoinToContinue_ = false;
};

#define TESSELO_FAILURE_KIND(Kind, Base)                        \
    class Kind : public Base {                                  \
    public:                                                     \
        using Base::Base;                                       \
        const char* KindName() const override { return #Kind; } \
    }

TESSELO_FAILURE_KIND(EAbort, Exception);
TESSELO_FAILURE_KIND(EConvertError, Exception);
TESSELO_FAILURE_KIND(ERegistryException, Exception);
TESSELO_FAILURE_KIND(EHeapException, Exception);
TESSELO_FAILURE_KIND(EOutOfMemory, EHeapException);

#undef TESSELO_FAILURE_KIND

// A failed file operation, with the code the operating system gave for it (or one of the
// file layer's own codes 100 to 106), and the message of that code or one of its own.
class EInOutError : public Exception {
public:
    explicit EInOutError(std::uint32_t code);
    EInOutError(std::uint32_t code, const std::string& message);
    std::uint32_t ErrorCode() const { return code_; }
    const char* KindName() const override { return "EInOutError"; }

private:
    std::uint32_t code_;
};

std::string InOutErrorMessage(std::uint32_t code);

// "'%s' is not a valid integer value", quoting the text as typed (a very long one only in part).
EConvertError NotAnInteger(const std::string& text);
// A whole number that lies outside the piece sizes Tesselo can cut.
EConvertError PieceSizeOutOfRange(const std::string& text, int minK, int maxK);
// A piece size that would cut the source into more pieces than an ordinal can count.
EConvertError TooManyPieces(const std::string& text, std::int64_t minK);
// A piece size that would cut the source into more pieces than recovery files can cover.
EConvertError TooManyPiecesForRecovery(const std::string& text, std::int64_t pieces, std::int64_t minK);
// Recovery asked for as neither a number of pieces from 1 to most nor a percentage of them.
EConvertError NotARecoveryCount(const std::string& text, std::int64_t most);

ERegistryException InvalidDataType(const std::string& valueName);
ERegistryException FailedToGetData(const std::string& valueName);
ERegistryException FailedToSetData(const std::string& valueName);

EOutOfMemory OutOfMemory();
// What is shown for something raised that is no failure of a known kind.
Exception UnknownFailure();

// Runs action; whatever it raises is handed to handle as a failure: a failure as it is, a lack
// of memory as EOutOfMemory, another exception as an Exception with its text, anything else
// as UnknownFailure.
void CatchFailure(const std::function<void()>& action, const std::function<void(const Exception&)>& handle);

// Refusals of a file that would lose or mix up data if the program went on; each names the
// files by their names alone, without folder.
Exception IncompletePieceSet(const std::string& missingPiece);
Exception PieceShorter(const std::string& piece, const std::string& firstPiece);
Exception PieceLonger(const std::string& piece, const std::string& firstPiece);
Exception PieceEmpty(const std::string& piece);
Exception PieceChanged(const std::string& piece);
Exception SourceChanged(const std::string& source);
Exception SameFile(const std::string& name, const std::string& otherName);
Exception NotARegularFile(const std::string& name);
Exception FileInUse(const std::string& name);
// What the check file beside a set shows: a piece whose bytes are not those it was split into,
// one it does not list or of another length, a split that never finished, a check file that is
// none, and a file under the base path that is not the start of the set's own join.
Exception PieceDamaged(const std::string& piece);
Exception PieceNotListed(const std::string& piece, const std::string& checkFile);
Exception PieceLengthChanged(const std::string& piece);
Exception SplitUnfinished(const std::string& source);
Exception CheckFileUnreadable(const std::string& checkFile);
Exception NotTheJoinedStart(const std::string& output, const std::string& firstMissing, const std::string& lastMissing);
// A name that leads elsewhere through a symbolic link (on Windows a reparse point of a link).
Exception LinkNotFollowed(const std::string& name);
// A name that has not the form of a piece: no dot, ordinal and ".split" at its end.
Exception NotAPiece(const std::string& name);
// A name of the form of a piece, of whose set no piece is there.
Exception PieceNotThere(const std::string& name);
// A folder that stands under the name of a piece of the set.
Exception PieceIsFolder(const std::string& name);
// The pieces that stayed after a complete join (each with the system's words for why), as one
// message that names the joined file and the pieces, runs of the same reason together.
Exception PiecesKept(const std::string& joined, const std::vector<std::pair<std::string, std::string>>& kept);
// The label's line for them: "1 piece could not be deleted." or "N pieces could not be deleted."
std::string PiecesKeptLine(std::size_t count);
// A path on the command line that the system's code page cannot carry exactly.
Exception NameNotCarried();
// A source whose longest piece name the system could not open, so no piece is written.
Exception PieceNamesTooLong(const std::string& name);
// A set that verify is asked about, with no check file to hold it against.
Exception NoCheckFile(const std::string& checkFile, const std::string& source);
// A file under the name of the check file of a split that is not one of the set, so not replaced.
Exception NotACheckFile(const std::string& checkFile, const std::string& source);
// A recovery file whose packets of the set do not add up (why says how), or would need more
// memory than the rebuild may take.
Exception RecoveryFileRefused(const std::string& file, const std::string& why);
// Recovery files none of which holds a recovery set of the pieces of source.
Exception NoRecoverySet(const std::string& source);
// Lost pieces that the recovery files cannot rebuild: more recovery slices are needed, as many as
// moreSlices, which come by finding more of the pieces or more recovery volumes.
Exception RecoveryTooSmall(const std::string& source, std::size_t lostPieces, std::size_t moreSlices);

// The text of the box for a failure outside every guard.
std::string UnhandledFailureText(const char* kindName, const std::string& module, std::uintptr_t offset,
                                 const std::string& message);

// The text a failure box shows for a message: a period is added when the last character's
// code lies above that of the period.
std::string FailureBoxText(const std::string& message);
