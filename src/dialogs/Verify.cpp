#include "Verify.h"

#include "About.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "names/PieceSet.h"
#include "toolkit/Application.h"

namespace {

using namespace VerifyRows;

constexpr const ControlLayout* Controls[] = {&pgbVerify, &lblVerify, &cmdOK, &cmdAbout};

// The bar counts the bytes of the set, or of the pieces rebuilt, in this many steps, so that it
// moves within a piece.
constexpr int Steps = 1000;
// The pieces the label has room for, below the summary; more are counted in one line.
constexpr std::size_t PiecesListed = 4;

// The lines of pieces, one a row, as many as there are rows for: with more, the last row counts
// the rest.
std::string Listed(const std::vector<std::string>& lines, std::size_t rows = PiecesListed)
{
    const std::size_t listed = lines.size() <= rows ? lines.size() : rows - 1;
    std::string text;
    for (std::size_t i = 0; i < listed; ++i) text += "\r\n" + lines[i];
    if (listed < lines.size()) text += "\r\n" + MorePiecesLine(lines.size() - listed);
    return text;
}

// While a job runs: the taskbar shows how far it is, and no longer once it has ended.
struct ProgressShown {
    ~ProgressShown() { Application::EndProgress(); }
};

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
    std::unique_ptr<SetRepair> repair;
    try {
        repair = VerifyShowingProgress();
    } catch (...) {
        EndWith(lblVerify.Text() + "\r\n" + FailedLine);
        throw;
    }
    if (repair->Verdict().stopped) {
        EndWith(lblVerify.Text() + "\r\n" + VerifyStoppedLine);
        return;
    }
    pgbVerify.SetPosition(Steps);
    ShowVerdict(repair->Verdict());
    OfferRepair(*repair);
}

std::unique_ptr<SetRepair> TfrmVerify::VerifyShowingProgress()
{
    stopRequested_ = false;
    const ProgressShown shown;
    return std::make_unique<SetRepair>(FileName, *this);
}

void TfrmVerify::ShowVerdict(const SetVerdict& verdict)
{
    std::vector<std::string> lines;
    for (const auto& [piece, pieceVerdict] : notOk_) lines.push_back(VerdictLine(piece, pieceVerdict));
    EndWith(verdict.Summary() + Listed(lines));
}

void TfrmVerify::OfferRepair(SetRepair& repair)
{
    if (repair.Lost().empty() || !repair.HasRecoveryFiles()) return;
    repair.CheckRebuildable();
    const std::string& basePath = repair.Verdict().basePath;
    const std::int32_t lost = static_cast<std::int32_t>(repair.Lost().size());
    const std::int32_t missing = repair.Verdict().counts[static_cast<std::size_t>(PieceVerdict::Missing)];
    if (!Application::Ask(RepairPiecesQuestion(FileNamePart(basePath), missing, lost - missing, "\n\n"))) return;

    // The label names the first piece to be rebuilt, and counts the others.
    const std::string rebuilding =
        RebuildingLine(MakePieceName(basePath, repair.Lost().front()), static_cast<std::size_t>(lost - 1), "\r\n");
    stopRequested_ = false;
    cmdOK.SetEnabled(false);
    cmdAbout.SetEnabled(false);
    lblVerify.SetText(rebuilding);
    pgbVerify.SetPosition(0);
    Application::ProcessMessages();
    bool stopped = false;
    std::vector<RebuiltPiece> rebuilt;
    try {
        rebuilt = RepairShowingProgress(repair, stopped);
    } catch (...) {
        EndWith(rebuilding + "\r\n" + FailedLine);
        throw;
    }
    if (stopped) {
        EndWith(rebuilding + "\r\n" + RepairStoppedLine);
        return;
    }
    pgbVerify.SetPosition(Steps);
    ShowRepaired(repair.Verdict(), rebuilt);
}

std::vector<RebuiltPiece> TfrmVerify::RepairShowingProgress(SetRepair& repair, bool& stopped)
{
    const ProgressShown shown;
    return repair.Rebuild(*this, stopped);
}

// What verify finds now, the pieces rebuilt, and how many damaged copies are kept beside them.
void TfrmVerify::ShowRepaired(const SetVerdict& verdict, const std::vector<RebuiltPiece>& rebuilt)
{
    std::vector<std::string> lines;
    std::size_t damagedKept = 0;
    for (const RebuiltPiece& piece : rebuilt) {
        lines.push_back(RebuiltLine(FileNamePart(piece.piece), ""));
        if (!piece.damagedKeptAs.empty()) ++damagedKept;
    }
    // The line for the damaged copies, which may break into two rows, takes a piece's row.
    if (damagedKept == 0) {
        EndWith(verdict.Summary() + Listed(lines));
        return;
    }
    EndWith(verdict.Summary() + Listed(lines, PiecesListed - 1) + "\r\n" + DamagedCopiesKeptLine(damagedKept));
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

bool TfrmVerify::OnRepairProgress(std::uint64_t done, std::uint64_t total)
{
    const int steps = total > 0 ? static_cast<int>(done * Steps / total) : Steps;
    pgbVerify.SetPosition(steps);
    Application::ShowProgress(steps * 100 / Steps);
    Application::ProcessMessages();
    return !stopRequested_;
}
