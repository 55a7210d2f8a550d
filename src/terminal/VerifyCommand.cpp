// tesselo verify PIECE|CHECKFILE|FILE: each piece of the set held against its check file, one
// line per piece in the manner of sha256sum -c, and a summary; with -q, as sha256sum --quiet,
// only the pieces not OK and the summary of a set that is not whole. No file is changed.
#include "Commands.h"

#include "Messages.h"
#include "ProgressLine.h"
#include "StopSignal.h"
#include "files/FileNameHandler.h"
#include "jobs/RepairSet.h"

#include <cstdio>

namespace {

class TerminalVerify : public VerifyReceiver {
public:
    explicit TerminalVerify(const CommandOptions& options)
        : quiet_(options.quiet), progress_(!options.quiet && StandardErrorIsTerminal())
    {
    }

    void OnVerifyStart(const std::string&, std::int32_t, std::int64_t bytes) override { total_ = bytes; }

    bool OnVerifyProgress(const std::string& piece, std::int64_t done) override
    {
        progress_.Show(FileNamePart(piece), done, total_);
        return StopSignal() == 0;
    }

    void OnPieceVerdict(const std::string& piece, PieceVerdict verdict, const std::string& reason) override
    {
        progress_.Clear();
        // Quiet, as sha256sum --quiet is: only what is wrong.
        if (quiet_ && verdict == PieceVerdict::Ok) return;
        std::printf("%s: %s\n", FileNamePart(piece).c_str(), VerdictWord(verdict));
        std::fflush(stdout);
        if (verdict == PieceVerdict::Unreadable) ShowMessage(reason);
    }

    void EndProgress() { progress_.Clear(); }

private:
    bool quiet_;
    ProgressLine progress_;
    std::int64_t total_ = 0;
};

}  // namespace

int RunVerify(const CommandOptions& options)
{
    TerminalVerify verify(options);
    const SetRepair repair(options.file, verify);
    const SetVerdict& verdict = repair.Verdict();
    verify.EndProgress();
    // A signal that came after the last piece's check still ends the run: its lines may be lost
    // (a pipe whose reader is gone).
    if (verdict.stopped || StopSignal() != 0) {
        ShowMessage(VerifyStoppedLine);
        return ExitForSignal(StopSignal());
    }
    if (verdict.Whole()) {
        if (!options.quiet) std::printf("%s\n", verdict.Summary().c_str());
        return ExitSuccess;
    }
    std::printf("%s\n", verdict.Summary().c_str());
    if (!repair.Outlook().empty()) std::printf("%s\n", repair.Outlook().c_str());
    return ExitFailure;
}

namespace {

class TerminalRepair : public RepairReceiver {
public:
    explicit TerminalRepair(const CommandOptions& options) : progress_(!options.quiet && StandardErrorIsTerminal()) {}

    bool OnRepairProgress(std::uint64_t done, std::uint64_t total) override
    {
        progress_.Show(RepairingLine, static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
        return StopSignal() == 0;
    }

    void EndProgress() { progress_.Clear(); }

private:
    ProgressLine progress_;
};

}  // namespace

int RunRepair(const CommandOptions& options)
{
    CommandOptions quietly = options;
    quietly.quiet = true;
    TerminalVerify verify(quietly);
    SetRepair repair(options.file, verify);
    if (repair.Verdict().stopped || StopSignal() != 0) {
        ShowMessage(VerifyStoppedLine);
        return ExitForSignal(StopSignal());
    }
    TerminalRepair progress(options);
    bool stopped = false;
    const std::vector<RebuiltPiece> rebuilt = repair.Rebuild(progress, stopped);
    progress.EndProgress();
    if (stopped || StopSignal() != 0) {
        ShowMessage(RepairStoppedLine);
        return ExitForSignal(StopSignal());
    }
    for (const RebuiltPiece& piece : rebuilt)
        std::printf("%s\n", RebuiltLine(FileNamePart(piece.piece), FileNamePart(piece.damagedKeptAs)).c_str());
    std::printf("%s\n", repair.Verdict().Summary().c_str());
    return ExitSuccess;
}
