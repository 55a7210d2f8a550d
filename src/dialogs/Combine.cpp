#include "Combine.h"

#include "About.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "toolkit/Application.h"

#include <limits>

namespace {

using namespace CombineRows;

constexpr const ControlLayout* Controls[] = {&pgbCombine, &lblCombine, &cmdOK, &cmdAbout};

// The bar counts each piece in this many steps while it is joined, so that it moves within a
// large piece too; once the join is done it counts whole pieces again. A set too large for a
// bar of that many steps counts a step a piece.
constexpr int StepsPerPiece = 100;
// The bar counts the bytes of a rebuild in this many steps.
constexpr int RebuildSteps = 1000;

}  // namespace

const FormLayout CombineLayout = MakeFormLayout("Combine", FormBorder::Dialog, 306, 108, Controls);

TfrmCombine::TfrmCombine() : Form(CombineLayout) {}

void TfrmCombine::FormShow()
{
    cmdOK.SetEnabled(false);
    cmdAbout.SetEnabled(false);
    if (FileName.empty()) {
        Application::CloseDialog(*this);
        return;
    }
    CombineResult result;
    try {
        result = CombineShowingProgress();
    } catch (const Exception& failure) {
        EndFailed(TellsHowToContinue(failure));
        throw;
    } catch (...) {
        EndFailed(false);
        throw;
    }
    // Declined, the existing file is kept and the run ends as if it had been cancelled.
    if (result == CombineResult::Declined) {
        Application::CloseDialog(*this);
        return;
    }
    // Stopped while pieces were rebuilt, the set is as it was; else the join can go on later.
    if (result == CombineResult::Stopped) {
        AddLastLine(rebuilding_ ? std::string(RepairStoppedLine)
                                : StoppedJoinLine(position_, count_) + "\r\n" + HowToContinue);
    }
    cmdOK.SetEnabled(true);
    cmdAbout.SetEnabled(true);
    // The join is complete; the box tells which pieces are left, and why.
    if (!kept_.empty()) Application::ShowFailure(PiecesKept(FileNamePart(base_), kept_));
}

CombineResult TfrmCombine::CombineShowingProgress()
{
    stopRequested_ = false;
    // However the join ends, a user who has turned to another window meanwhile is told.
    struct ProgressShown {
        FormWindow& window;
        ~ProgressShown()
        {
            Application::EndProgress();
            window.Alert();
        }
    } shown{Window()};
    return CombinePieces(FileName, *this);
}

// The failure box follows; the dialog says the join failed, and how to go on where the join
// left the rest to be joined later, and gives back its buttons.
void TfrmCombine::EndFailed(bool leftToContinue)
{
    AddLastLine(leftToContinue ? std::string(FailedLine) + "\r\n" + HowToContinue : FailedLine);
    cmdOK.SetEnabled(true);
    cmdAbout.SetEnabled(true);
}

// A failure before the join began (the recovery files cannot rebuild the lost pieces) finds the
// label empty.
void TfrmCombine::AddLastLine(const std::string& line)
{
    const std::string text = lblCombine.Text();
    lblCombine.SetText(text.empty() ? line : text + "\r\n" + line);
}

void TfrmCombine::cmdOKClick()
{
    Application::CloseDialog(*this);
}

void TfrmCombine::cmdAboutClick()
{
    Application::ShowDialog(Application::CreateDialogForm<TfrmAbout>());
}

// The window is on the screen while the pieces are copied, and shows how far the join is.
void TfrmCombine::OnCombineStart(const std::string& basePath)
{
    // After a rebuild, the bar starts again for the join.
    if (rebuilding_) pgbCombine.SetPosition(0);
    rebuilding_ = false;
    base_ = basePath;
    lblCombine.SetText(CombiningLine(basePath));
    Application::ProcessMessages();
}

bool TfrmCombine::OnReplaceExisting(const std::string& basePath)
{
    return Application::Ask(ReplaceJoinedQuestion(basePath, "\n\n"));
}

bool TfrmCombine::OnContinueJoin(const std::string& outputPath, std::int32_t joined, std::int32_t count, bool proven)
{
    return Application::Ask(ContinueJoinQuestion(FileNamePart(outputPath), joined, count, proven));
}

// Asked before the join starts: the window is shown behind the question, as behind the others.
bool TfrmCombine::OnRebuildPieces(const std::string& basePath, std::int32_t missing, std::int32_t damaged)
{
    Application::ProcessMessages();
    return Application::Ask(RebuildPiecesQuestion(FileNamePart(basePath), missing, damaged, "\n\n"));
}

// The lost pieces are rebuilt before the join: the label names the first of them, and the bar
// counts the bytes rebuilt.
void TfrmCombine::OnRebuildStart(const std::vector<std::string>& pieces)
{
    rebuilding_ = true;
    lblCombine.SetText(RebuildingLine(pieces.front(), pieces.size() - 1, "\r\n"));
    pgbCombine.SetMax(RebuildSteps);
    pgbCombine.SetPosition(0);
    Application::ProcessMessages();
}

bool TfrmCombine::OnRebuildProgress(std::uint64_t done, std::uint64_t total)
{
    const int steps = total > 0 ? static_cast<int>(done * RebuildSteps / total) : RebuildSteps;
    pgbCombine.SetPosition(steps);
    Application::ShowProgress(steps * 100 / RebuildSteps);
    Application::ProcessMessages();
    return !stopRequested_;
}

void TfrmCombine::OnPieceCount(std::int32_t count, std::int64_t)
{
    count_ = count;
    stepsPerPiece_ = count <= std::numeric_limits<int>::max() / StepsPerPiece ? StepsPerPiece : 1;
    pgbCombine.SetMax(count * stepsPerPiece_);
    Application::ProcessMessages();
}

void TfrmCombine::OnPieceStarted(std::int32_t position)
{
    position_ = position;
    OnPieceProgress(0, 1);
}

bool TfrmCombine::OnPieceProgress(std::int64_t copied, std::int64_t length)
{
    // In 64 bits: the steps of a set of more than 214,748 pieces, times 100, pass 2^31.
    const std::int64_t steps = std::int64_t{position_ - 1} * stepsPerPiece_ + copied * stepsPerPiece_ / length;
    pgbCombine.SetPosition(static_cast<int>(steps));
    Application::ShowProgress(static_cast<int>(steps * 100 / (std::int64_t{count_} * stepsPerPiece_)));
    Application::ProcessMessages();
    return !stopRequested_;
}

void TfrmCombine::OnPieceKept(const std::string& piece, const std::string& reason)
{
    kept_.emplace_back(FileNamePart(piece), reason);
}

void TfrmCombine::OnCombineDone()
{
    pgbCombine.SetMax(count_);
    pgbCombine.SetPosition(count_);
    AddLastLine(DoneLine);
    if (!kept_.empty()) AddLastLine(PiecesKeptLine(kept_.size()));
}
