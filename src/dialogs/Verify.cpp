#include "Verify.h"

#include "About.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "toolkit/Application.h"

namespace {

using namespace VerifyRows;

constexpr const ControlLayout* Controls[] = {&pgbVerify, &lblVerify, &cmdOK, &cmdAbout};

// The bar counts the bytes of the set in this many steps, so that it moves within a piece.
constexpr int Steps = 1000;
// The pieces not OK the label has room for, below the summary; more are counted in one line.
constexpr std::size_t PiecesListed = 4;

}  // namespace

const FormLayout VerifyLayout = MakeFormLayout("Verify", FormBorder::Dialog, 306, 134, Controls);

TfrmVerify::TfrmVerify() : Form(VerifyLayout) {}

void TfrmVerify::FormShow()
{
    cmdOK.SetEnabled(false);
    cmdAbout.SetEnabled(false);
    if (FileName.empty()) {
        Application::CloseDialog(*this);
        return;
    }
    lblVerify.SetText(VerifyingLine(FileName));
    SetVerdict verdict;
    try {
        verdict = VerifyShowingProgress();
    } catch (...) {
        EndWith(lblVerify.Text() + "\r\n" + FailedLine);
        throw;
    }
    if (verdict.stopped) {
        EndWith(lblVerify.Text() + "\r\n" + VerifyStoppedLine);
        return;
    }
    pgbVerify.SetPosition(Steps);
    ShowVerdict(verdict);
}

SetVerdict TfrmVerify::VerifyShowingProgress()
{
    stopRequested_ = false;
    struct ProgressShown {
        ~ProgressShown() { Application::EndProgress(); }
    } shown;
    return VerifySet(FileName, *this);
}

void TfrmVerify::ShowVerdict(const SetVerdict& verdict)
{
    std::string text = verdict.Summary();
    // With more pieces not OK than the label holds, the last row counts the rest.
    const std::size_t listed = notOk_.size() <= PiecesListed ? notOk_.size() : PiecesListed - 1;
    for (std::size_t i = 0; i < listed; ++i) text += "\r\n" + VerdictLine(notOk_[i].first, notOk_[i].second);
    if (listed < notOk_.size()) text += "\r\n" + MorePiecesLine(notOk_.size() - listed);
    EndWith(text);
}

void TfrmVerify::EndWith(const std::string& text)
{
    lblVerify.SetText(text);
    cmdOK.SetEnabled(true);
    cmdAbout.SetEnabled(true);
}

void TfrmVerify::cmdOKClick()
{
    Application::CloseDialog(*this);
}

void TfrmVerify::cmdAboutClick()
{
    Application::ShowDialog(Application::CreateDialogForm<TfrmAbout>());
}

void TfrmVerify::OnVerifyStart(const std::string&, std::int32_t, std::int64_t bytes)
{
    bytes_ = bytes;
    pgbVerify.SetMax(Steps);
    Application::ProcessMessages();
}

bool TfrmVerify::OnVerifyProgress(const std::string& piece, std::int64_t done)
{
    if (piece != piece_) {
        piece_ = piece;
        lblVerify.SetText(VerifyingLine(piece));
    }
    // A set of empty pieces is read as soon as it is found.
    const int steps = bytes_ > 0 ? static_cast<int>(done * Steps / bytes_) : Steps;
    pgbVerify.SetPosition(steps);
    Application::ShowProgress(steps * 100 / Steps);
    Application::ProcessMessages();
    return !stopRequested_;
}

void TfrmVerify::OnPieceVerdict(const std::string& piece, PieceVerdict verdict, const std::string&)
{
    if (verdict != PieceVerdict::Ok) notOk_.emplace_back(FileNamePart(piece), verdict);
}
