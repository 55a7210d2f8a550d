// tesselo split [-s SIZE] [-r N] FILE: the pieces and their check file, as the dialog writes
// them, and the recovery files when asked.
#include "Commands.h"

#include "Messages.h"
#include "ProgressLine.h"
#include "Question.h"
#include "StopSignal.h"
#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "jobs/RecoveryWord.h"
#include "names/SizeText.h"
#include "names/SizeWord.h"
#include "settings/SettingsStore.h"

namespace {

class TerminalSplit : public SplitReceiver {
public:
    explicit TerminalSplit(const CommandOptions& options)
        : questions_(options.yes), progress_(!options.quiet && StandardErrorIsTerminal())
    {
    }

    bool OnReplaceEarlierSet(const std::string& firstPiece, const std::string& lastPiece) override
    {
        kept_ = !questions_.Ask(ReplaceEarlierSetQuestion(firstPiece, lastPiece));
        return !kept_;
    }

    bool OnSplitProgress(const std::string& piece, std::int64_t written, std::int64_t total) override
    {
        progress_.Show(FileNamePart(piece), written, total);
        return StopSignal() == 0;
    }

    void EndProgress() { progress_.Clear(); }
    // Whether the earlier set was kept, as the question was answered.
    bool KeptEarlierSet() const { return kept_; }

private:
    Questions questions_;
    ProgressLine progress_;
    bool kept_ = false;
};

}  // namespace

int RunSplit(const CommandOptions& options)
{
    std::string sizeText;
    if (options.size) {
        // A size that no split can cut is a wrong command line, whatever the file.
        try {
            sizeText = PieceSizeText(*options.size);
            MaxPieceBytes(sizeText);
        } catch (const Exception& failure) {
            return UsageError(failure.Message());
        }
    } else {
        sizeText = LoadMaxSize();
        if (sizeText.empty()) {
            ShowMessage("No piece size is remembered yet: give one with -s SIZE");
            return ExitUsage;
        }
        // Refused before the file is looked at, as a size given with -s is.
        MaxPieceBytes(sizeText);
    }
    RecoveryRequest recovery;
    if (options.recovery) {
        try {
            recovery = ReadRecoveryWord(*options.recovery);
        } catch (const Exception& failure) {
            return UsageError(failure.Message());
        }
    }
    TerminalSplit split(options);
    const bool finished = SplitFile(options.file, sizeText, split, recovery);
    split.EndProgress();
    if (finished) return ExitSuccess;
    // Every file is as it was; a question that a signal cut short ends as the signal does.
    if (split.KeptEarlierSet() && StopSignal() == 0) return ExitFailure;
    ShowMessage(SplitStoppedLine);
    return ExitForSignal(StopSignal());
}
