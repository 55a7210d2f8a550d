// What the front ends tell the user besides a failure: the questions a job asks and the lines
// that say how it went, each written once for the dialogs and the terminal. A text of two
// sentences that a box shows apart and a terminal on one line takes what goes between them.
#pragma once

#include "Failures.h"

#include <array>
#include <cstdint>
#include <string>

// "report.doc already exists.", between, "Replace it with the joined pieces?"
std::string ReplaceJoinedQuestion(const std::string& basePath, const std::string& between);
// "report.doc holds pieces 1 to 3 of 7. Continue the join with the rest?" ("holds piece 1 of 7"),
// where a check file proves it. Without one, only the file's length tells: "report.doc is as long
// as pieces 1 to 3 of 7, but without a check file it cannot be proven to hold them. Continue the
// join with the rest?", a question that only a person can answer.
std::string ContinueJoinQuestion(const std::string& baseName, std::int32_t joined, std::int32_t count, bool proven);
// "report.doc.001.split to report.doc.007.split already exist. Replace them with the new
// pieces?", or of a single piece "... already exists. Replace it ...".
std::string ReplaceEarlierSetQuestion(const std::string& firstPiece, const std::string& lastPiece);

// The combine dialog's label while it joins the set.
std::string CombiningLine(const std::string& basePath);
constexpr const char* DoneLine = "Done.";
constexpr const char* FailedLine = "Failed.";
// A join that stopped: "Stopped. Pieces 4 to 7 remain.", or "Stopped. Piece 7 remains."
std::string StoppedJoinLine(std::int32_t first, std::int32_t last);
// What a join that stopped short leaves the user to do.
constexpr const char* HowToContinue = "Combine any remaining piece to continue.";
// Whether HowToContinue follows the failure that ended a join: only where the join left the rest
// to be joined and combining again can go on as things are, not after a damaged piece, whose
// message says what to get first.
bool TellsHowToContinue(const Exception& failure);
// The split dialog's status line while it cuts the file: "Splitting: 42%".
std::string SplittingLine(int percent);
constexpr const char* SplitStoppedLine = "Stopped: the pieces are removed again";
constexpr const char* VerifyStoppedLine = "Stopped";

// What verify finds a piece to be.
enum class PieceVerdict {
    Ok,
    Damaged,
    Missing,
    // It could not be read to the end.
    Unreadable,
    // A piece of the set's name that its check file does not list.
    Unlisted,
};
constexpr std::size_t PieceVerdictCount = 5;
// How many pieces got each verdict, in the order above.
using VerdictCounts = std::array<std::int32_t, PieceVerdictCount>;

// The verdict as verify prints it beside the piece's name, in the words of sha256sum -c where
// it has one: "OK", "DAMAGED", "MISSING", "UNREADABLE", "NOT IN THE CHECK FILE".
const char* VerdictWord(PieceVerdict verdict);
// "report.doc: all 7 pieces OK" when every piece listed is OK and there is no other; else
// "report.doc: 4 of 7 pieces OK" and the count of each verdict found, after its word
// (", 2 DAMAGED, 1 MISSING").
std::string VerifySummary(const std::string& baseName, std::int32_t count, const VerdictCounts& counts);
// What verify says of lost pieces that the recovery files can rebuild: "The recovery files can
// rebuild the 2 pieces that are missing or damaged".
std::string RecoveryCanRebuild(std::size_t lost);
// What repair says as it rebuilds, when stopped, and of each piece it rebuilt: "report.doc.003.split:
// REBUILT", and for a damaged one "(the damaged copy is kept as report.doc.003.split.damaged)".
constexpr const char* RepairingLine = "rebuilding";
constexpr const char* RepairStoppedLine = "Stopped: no piece was changed";
std::string RebuiltLine(const std::string& piece, const std::string& damagedKeptAs);
// "2 pieces of report.doc are missing and 1 is damaged; the recovery files can rebuild them.",
// between, "Rebuild them and join?"
std::string RebuildPiecesQuestion(const std::string& baseName, std::int32_t missing, std::int32_t damaged,
                                  const std::string& between);
// The same for a repair alone: "...; the recovery files can rebuild them.", between, "Rebuild
// them now?"
std::string RepairPiecesQuestion(const std::string& baseName, std::int32_t missing, std::int32_t damaged,
                                 const std::string& between);
// The dialogs' label while lost pieces are rebuilt: "Rebuilding : /home/ann/report.doc.003.split",
// the first of them, and where others follow it, between and MorePiecesLine for them.
std::string RebuildingLine(const std::string& piecePath, std::size_t others, const std::string& between);
// Below the pieces a repair rebuilt: "1 damaged copy kept as .damaged", "2 damaged copies ...".
std::string DamagedCopiesKeptLine(std::size_t count);
// The verify dialog's label while it reads a piece: "Verifying : /home/ann/report.doc.002.split".
std::string VerifyingLine(const std::string& piecePath);
// A piece and its verdict, as verify prints it: "report.doc.002.split: DAMAGED".
std::string VerdictLine(const std::string& pieceName, PieceVerdict verdict);
// The pieces not OK that a list leaves out: "and 3 more".
std::string MorePiecesLine(std::size_t count);
