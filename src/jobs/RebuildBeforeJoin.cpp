#include "jobs/RebuildBeforeJoin.h"

#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "jobs/RepairSet.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

namespace {

class RebuildProgress : public RepairReceiver {
public:
    explicit RebuildProgress(CombineReceiver& receiver) : receiver_(receiver) {}
    bool OnRepairProgress(std::uint64_t done, std::uint64_t total) override
    {
        return receiver_.OnRebuildProgress(done, total);
    }

private:
    CombineReceiver& receiver_;
};

// A join that stopped earlier holds the first pieces in its output: they are not lost, and the
// join goes on with the rest as it always did.
bool JoinStopped(const std::string& basePath)
{
    return LookUpFile(JoinPartName(basePath)).kind != FileKind::Missing ||
           (LookUpFile(basePath).kind == FileKind::Regular && !PieceExists(MakePieceName(basePath, 1)));
}

}  // namespace

std::optional<CombineResult> RebuildBeforeJoin(const std::string& piecePath, CombineReceiver& receiver,
                                               std::vector<std::string>& damagedKept)
{
    const std::string basePath = BaseOfPiece(ExpandLongFileName(piecePath));
    // Without recovery files, or a finished check file, the join is exactly as it always was.
    if (basePath.empty() || RecoveryFilesOf(basePath).empty() || JoinStopped(basePath)) return std::nullopt;
    const std::optional<CheckFacts> facts = ReadCheckFile(basePath);
    if (!facts || !facts->Finished()) return std::nullopt;

    VerifyReceiver silently;
    SetRepair repair(piecePath, silently);
    if (repair.Lost().empty()) return std::nullopt;
    const VerdictCounts& counts = repair.Verdict().counts;
    const std::int32_t missing = counts[static_cast<std::size_t>(PieceVerdict::Missing)];
    const std::int32_t damaged = static_cast<std::int32_t>(repair.Lost().size()) - missing;
    // Before the question: the recovery files may not be able to.
    repair.CheckRebuildable();
    if (!receiver.OnRebuildPieces(basePath, missing, damaged)) return CombineResult::Declined;
    std::vector<std::string> pieces;
    for (const std::int32_t ordinal : repair.Lost()) pieces.push_back(MakePieceName(basePath, ordinal));
    receiver.OnRebuildStart(pieces);
    RebuildProgress progress(receiver);
    bool stopped = false;
    for (const RebuiltPiece& piece : repair.Rebuild(progress, stopped))
        if (!piece.damagedKeptAs.empty()) damagedKept.push_back(piece.damagedKeptAs);
    if (stopped) return CombineResult::Stopped;
    return std::nullopt;
}
