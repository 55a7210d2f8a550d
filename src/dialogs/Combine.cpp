#include "Combine.h"

#include "About.h"
#include "toolkit/Application.h"

namespace {

using namespace ControlFlag;

constexpr ControlLayout Controls[] = {
    {"pgbCombine", ControlKind::ProgressBar, InWindow, 12, 68, 281, 17, "", 0},
    {"lblCombine", ControlKind::Label, InWindow, 12, 8, 209, 53, "", 0},
    {"cmdOK", ControlKind::Button, InWindow, 232, 4, 61, 25, "OK", TabStop | DefaultButton},
    {"cmdAbout", ControlKind::Button, InWindow, 232, 36, 61, 25, "About", TabStop},
};

}  // namespace

const FormLayout CombineLayout = MakeFormLayout("Combine", FormBorder::Dialog, 306, 95, Controls);

TfrmCombine::TfrmCombine() : Form(CombineLayout) {}

void TfrmCombine::OnClick(int control)
{
    if (control == cmdOK.Index()) cmdOKClick();
    else if (control == cmdAbout.Index()) cmdAboutClick();
}

void TfrmCombine::FormShow()
{
    cmdOK.SetEnabled(false);
    cmdAbout.SetEnabled(false);
    if (FileName.empty()) {
        Application::CloseDialog(*this);
        return;
    }
    // Declined, the existing file is kept and the run ends as if it had been cancelled.
    if (!CombinePieces(FileName, *this)) {
        Application::CloseDialog(*this);
        return;
    }
    cmdOK.SetEnabled(true);
    cmdAbout.SetEnabled(true);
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
    lblCombine.SetText("Combining : " + basePath);
    Application::KeepDisplayUpToDate();
}

bool TfrmCombine::OnReplaceExisting(const std::string& basePath)
{
    return Application::Ask(basePath + " already exists.\n\nReplace it with the joined pieces?");
}

void TfrmCombine::OnPieceCount(std::int32_t count)
{
    pgbCombine.SetMax(count);
    Application::KeepDisplayUpToDate();
}

void TfrmCombine::OnPieceStarted(std::int32_t position)
{
    pgbCombine.SetPosition(position);
    Application::KeepDisplayUpToDate();
}

void TfrmCombine::OnBlockCopied()
{
    Application::KeepDisplayUpToDate();
}

void TfrmCombine::OnCombineDone()
{
    lblCombine.SetText(lblCombine.Text() + "\r\nDone.");
}
