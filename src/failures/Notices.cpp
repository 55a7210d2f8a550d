/*
 * Builds the questions and status lines shown to the user as plain strings, from the names, counts
 * and verdicts handed in. No function keeps state or touches a file, so they can be called in any
 * order. Longer texts are put together from shared parts: both rebuild questions start with the
 * same sentence, and the verdict words serve the single line and the summary alike. Where a count
 * picks the wording, only 1 takes the singular, so 0 reads as a plural.
 */
#include "Notices.h"

std::string ReplaceJoinedQuestion(const std::string& basePath, const std::string& between)
{
    return basePath + " already exists." + between + "Replace it with the joined pieces?";
}

std::string ContinueJoinQuestion(const std::string& baseName, std::int32_t joined, std::int32_t count, bool proven)
{
    // The choice follows joined, not count: 1 of 7 gives "piece 1 of 7", 3 of 7 gives "pieces 1 to
    // 3 of 7".
    const std::string pieces = (joined == 1 ? "piece 1" : "pieces 1 to " + std::to_string(joined)) + " of " +
                               std::to_string(count);
    const std::string found = proven ? baseName + " holds " + pieces
                                     : baseName + " is as long as " + pieces +
                                           ", but without a check file it cannot be proven to hold " +
                                           (joined == 1 ? "it" : "them");
    return found + ". Continue the join with the rest?";
}

std::string ReplaceEarlierSetQuestion(const std::string& firstPiece, const std::string& lastPiece)
{
    // Equal names mean a set of one piece, which changes the verb and the pronoun together.
    const std::string pieces = firstPiece == lastPiece
                                   ? firstPiece + " already exists. Replace it"
                                   : firstPiece + " to " + lastPiece + " already exist. Replace them";
    return pieces + " with the new pieces?";
}

std::string CombiningLine(const std::string& basePath)
{
    return "Combining : " + basePath;
}

std::string SplittingLine(int percent)
{
    return "Splitting: " + std::to_string(percent) + "%";
}

std::string StoppedJoinLine(std::int32_t first, std::int32_t last)
{
    // Both ends are included, so 4 and 7 stand for four pieces and equal numbers for one.
    if (first == last) return "Stopped. Piece " + std::to_string(last) + " remains.";
    return "Stopped. Pieces " + std::to_string(first) + " to " + std::to_string(last) + " remain.";
}

bool TellsHowToContinue(const Exception& failure)
{
    return failure.LeavesJoinToContinue() && failure.Kind() != FailureKind::PieceDamaged;
}

const char* VerdictWord(PieceVerdict verdict)
{
    switch (verdict) {
    case PieceVerdict::Ok: return "OK";
    case PieceVerdict::Damaged: return "DAMAGED";
    case PieceVerdict::Missing: return "MISSING";
    case PieceVerdict::Unreadable: return "UNREADABLE";
    case PieceVerdict::Unlisted: return "NOT IN THE CHECK FILE";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "";
}

std::string VerifySummary(const std::string& baseName, std::int32_t count, const VerdictCounts& counts)
{
    const std::int32_t ok = counts[static_cast<std::size_t>(PieceVerdict::Ok)];
    // A full count of OK pieces is not enough: with 7 of 7 OK and one unlisted piece, the loop
    // clears this and the summary reads "7 of 7 pieces OK, 1 NOT IN THE CHECK FILE".
    bool whole = ok == count;
    std::string faults;
    // Starts past Ok, which is 0. The index is cast back to a verdict, so PieceVerdictCount must
    // grow with the enum, and the faults appear in the enum's order.
    for (std::size_t verdict = 1; verdict < PieceVerdictCount; ++verdict) {
        if (counts[verdict] == 0) continue;
        whole = false;
        faults += ", " + std::to_string(counts[verdict]) + " " + VerdictWord(static_cast<PieceVerdict>(verdict));
    }
    if (whole) return baseName + ": all " + std::to_string(count) + " pieces OK";
    return baseName + ": " + std::to_string(ok) + " of " + std::to_string(count) + " pieces OK" + faults;
}

std::string RecoveryCanRebuild(std::size_t lost)
{
    return "The recovery files can rebuild the " +
           (lost == 1 ? std::string("piece that is") : std::to_string(lost) + " pieces that are") +
           " missing or damaged";
}

std::string RebuiltLine(const std::string& piece, const std::string& damagedKeptAs)
{
    const std::string line = piece + ": REBUILT";
    // An empty name means that no damaged copy was kept, as for a piece that was missing.
    if (damagedKeptAs.empty()) return line;
    return line + " (the damaged copy is kept as " + damagedKeptAs + ")";
}

namespace {

// "2 pieces of report.doc are missing and 1 is damaged; the recovery files can rebuild them."
std::string RebuildableSentence(const std::string& baseName, std::int32_t missing, std::int32_t damaged)
{
    const auto pieces = [](std::int32_t count) { return std::to_string(count) + (count == 1 ? " piece" : " pieces"); };
    const auto is = [](std::int32_t count) { return count == 1 ? " is " : " are "; };
    std::string lost;
    // With both kinds lost, the noun and the base name are given once and each count gets its own
    // verb. The last branch also takes 0 and 0, giving "0 pieces of ... are damaged", so call this
    // only when something is lost.
    if (missing > 0 && damaged > 0)
        lost = pieces(missing) + " of " + baseName + is(missing) + "missing and " + std::to_string(damaged) +
               is(damaged) + "damaged";
    else if (missing > 0) lost = pieces(missing) + " of " + baseName + is(missing) + "missing";
    else lost = pieces(damaged) + " of " + baseName + is(damaged) + "damaged";
    // The pronoun follows the sum: 1 missing and 1 damaged make "them", though each verb is
    // singular.
    return lost + "; the recovery files can rebuild " + (missing + damaged == 1 ? "it." : "them.");
}

}  // namespace

std::string RebuildPiecesQuestion(const std::string& baseName, std::int32_t missing, std::int32_t damaged,
                                  const std::string& between)
{
    // Uses the same sum as RebuildableSentence, so that both sentences agree on "it" or "them".
    const char* them = missing + damaged == 1 ? "it" : "them";
    return RebuildableSentence(baseName, missing, damaged) + between + "Rebuild " + them + " and join?";
}

std::string RepairPiecesQuestion(const std::string& baseName, std::int32_t missing, std::int32_t damaged,
                                 const std::string& between)
{
    const char* them = missing + damaged == 1 ? "it" : "them";
    return RebuildableSentence(baseName, missing, damaged) + between + "Rebuild " + them + " now?";
}

std::string RebuildingLine(const std::string& piecePath, std::size_t others, const std::string& between)
{
    const std::string line = "Rebuilding : " + piecePath;
    // others leaves out the piece already named. At 0, between is dropped too, so the label does
    // not end in a bare separator.
    return others == 0 ? line : line + between + MorePiecesLine(others);
}

std::string DamagedCopiesKeptLine(std::size_t count)
{
    return count == 1 ? "1 damaged copy kept as .damaged" : std::to_string(count) + " damaged copies kept as .damaged";
}

std::string VerifyingLine(const std::string& piecePath)
{
    return "Verifying : " + piecePath;
}

std::string VerdictLine(const std::string& pieceName, PieceVerdict verdict)
{
    return pieceName + ": " + VerdictWord(verdict);
}

std::string MorePiecesLine(std::size_t count)
{
    return "and " + std::to_string(count) + " more";
}
