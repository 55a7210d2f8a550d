// What the front ends tell the user besides a failure: the questions a job asks and the lines
// that say how it went, each written once for the dialogs and the terminal. A text of two
// sentences that a box shows apart and a terminal on one line takes what goes between them.
#pragma once

#include <cstdint>
#include <string>

// "report.doc already exists.", between, "Replace it with the joined pieces?"
std::string ReplaceJoinedQuestion(const std::string& basePath, const std::string& between);
// "report.doc holds pieces 1 to 3 of 7. Continue the join with the rest?"
std::string ContinueJoinQuestion(const std::string& baseName, std::int32_t joined, std::int32_t count);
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
constexpr const char* SplitStoppedLine = "Stopped: the pieces are removed again";
