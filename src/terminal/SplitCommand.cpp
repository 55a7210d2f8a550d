// tesselo split [-s SIZE] FILE: the pieces and their check file, as the dialog writes them.
#include "Commands.h"

#include "Messages.h"
#include "ProgressLine.h"
#include "SizeWord.h"
#include "StopSignal.h"
#include "pieces/FileNameHandler.h"
#include "pieces/PieceSet.h"
#include "pieces/SizeText.h"
#include "pieces/SplitFile.h"
#include "settings/SettingsStore.h"

namespace {

class TerminalSplit : public SplitReceiver {
public:
    TerminalSplit(const CommandOptions& options, std::int64_t pieceBytes)
        : options_(options), pieceBytes_(pieceBytes), progress_(!options.quiet && StandardErrorIsTerminal())
    {
    }

    bool OnSplitProgress(std::int64_t written, std::int64_t total) override
    {
        const auto ordinal = static_cast<std::int32_t>((written - 1) / pieceBytes_ + 1);
        progress_.Show(FileNamePart(MakePieceName(options_.file, ordinal)), written, total);
        return StopSignal() == 0;
    }

    void EndProgress() { progress_.Clear(); }

private:
    const CommandOptions& options_;
    std::int64_t pieceBytes_;
    ProgressLine progress_;
};

}  // namespace

int RunSplit(const CommandOptions& options)
{
    std::string sizeText;
    if (options.size) {
        sizeText = PieceSizeText(*options.size);
    } else {
        sizeText = LoadMaxSize();
        if (sizeText.empty()) {
            ShowMessage("No piece size is remembered yet: give one with -s SIZE");
            return ExitUsage;
        }
    }
    TerminalSplit split(options, MaxPieceBytes(sizeText));
    const bool finished = SplitFile(options.file, sizeText, split);
    split.EndProgress();
    if (finished) return ExitSuccess;
    ShowMessage("Stopped: the pieces are removed again");
    return ExitForSignal(StopSignal());
}
