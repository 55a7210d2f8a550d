// tesselo combine [-y] PIECE: joins the set, continues a stopped join, and asks the dialog's
// questions on the terminal.
#include "Commands.h"

#include "Messages.h"
#include "ProgressLine.h"
#include "Question.h"
#include "StopSignal.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "jobs/CombinePieces.h"
#include "names/PieceSet.h"

#include <utility>
#include <vector>

namespace {

class TerminalCombine : public CombineReceiver {
public:
    explicit TerminalCombine(const CommandOptions& options)
        : questions_(options.yes), progress_(!options.quiet && StandardErrorIsTerminal())
    {
    }

    void OnCombineStart(const std::string& basePath) override
    {
        basePath_ = basePath;
        rebuilding_ = false;
    }

    bool OnReplaceExisting(const std::string& basePath) override
    {
        progress_.Clear();
        return questions_.Ask(ReplaceJoinedQuestion(basePath, " "));
    }

    // A start that no check file proves is for a person to judge: -y does not answer it.
    bool OnContinueJoin(const std::string& outputPath, std::int32_t joined, std::int32_t count, bool proven) override
    {
        progress_.Clear();
        const std::string question = ContinueJoinQuestion(FileNamePart(outputPath), joined, count, proven);
        return proven ? questions_.Ask(question) : questions_.AskPerson(question);
    }

    bool OnRebuildPieces(const std::string& basePath, std::int32_t missing, std::int32_t damaged) override
    {
        return questions_.Ask(RebuildPiecesQuestion(FileNamePart(basePath), missing, damaged, " "));
    }

    void OnRebuildStart(const std::vector<std::string>&) override { rebuilding_ = true; }

    bool OnRebuildProgress(std::uint64_t done, std::uint64_t total) override
    {
        progress_.Show(RepairingLine, static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
        return StopSignal() == 0;
    }

    void OnPieceCount(std::int32_t count, std::int64_t bytes) override
    {
        count_ = count;
        total_ = bytes;
    }

    void OnPieceStarted(std::int32_t position) override
    {
        done_ += pieceLength_;
        pieceLength_ = 0;
        position_ = position;
        pieceName_ = FileNamePart(MakePieceName(basePath_, position));
    }

    bool OnPieceProgress(std::int64_t copied, std::int64_t length) override
    {
        pieceLength_ = length;
        progress_.Show(pieceName_, done_ + copied, total_);
        return StopSignal() == 0;
    }

    void OnPieceKept(const std::string& piece, const std::string& reason) override
    {
        kept_.emplace_back(FileNamePart(piece), reason);
    }

    void EndProgress() { progress_.Clear(); }
    std::int32_t Position() const { return position_; }
    std::int32_t Count() const { return count_; }
    // Stopped while lost pieces were rebuilt, before the join began: every file is as it was.
    bool StoppedRebuilding() const { return rebuilding_; }
    // Tells which pieces stayed after their bytes were joined, and why; false when none did.
    // The pieces that stayed after their bytes were joined, as the failure that names them.
    bool AnyKept() const { return !kept_.empty(); }
    Exception Kept() const { return PiecesKept(FileNamePart(basePath_), kept_); }

private:
    Questions questions_;
    ProgressLine progress_;
    std::string basePath_;
    bool rebuilding_ = false;
    std::int32_t count_ = 0;
    std::int32_t position_ = 0;
    std::string pieceName_;
    std::int64_t pieceLength_ = 0;
    std::int64_t done_ = 0;
    std::int64_t total_ = 0;
    std::vector<std::pair<std::string, std::string>> kept_;
};

}  // namespace

int RunCombine(const CommandOptions& options)
{
    TerminalCombine combine(options);
    CombineResult result = CombineResult::Done;
    try {
        result = CombinePieces(options.file, combine);
    } catch (const Exception& failure) {
        // A join that began leaves the rest to be joined later.
        if (!TellsHowToContinue(failure)) throw;
        combine.EndProgress();
        ShowMessage(failure.Message());
        ShowMessage(HowToContinue);
        return ExitFailure;
    }
    combine.EndProgress();
    switch (result) {
    case CombineResult::Done:
        if (combine.AnyKept()) throw combine.Kept();
        return ExitSuccess;
    // Every file is as it was; a question that a signal cut short ends as the signal does.
    case CombineResult::Declined: return StopSignal() != 0 ? ExitForSignal(StopSignal()) : ExitFailure;
    case CombineResult::Stopped: break;
    }
    if (combine.StoppedRebuilding()) {
        ShowMessage(RepairStoppedLine);
        return ExitForSignal(StopSignal());
    }
    ShowMessage(StoppedJoinLine(combine.Position(), combine.Count()) + " " + HowToContinue);
    if (combine.AnyKept()) ShowMessage(combine.Kept().Message());
    return ExitForSignal(StopSignal());
}
