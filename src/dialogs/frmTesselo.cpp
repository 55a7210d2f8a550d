#include "frmTesselo.h"

#include "pieces/SplitFile.h"
#include "settings/SettingsStore.h"
#include "toolkit/Application.h"

namespace {

using namespace ControlFlag;

constexpr ControlLayout Controls[] = {
    {"txtMaxSize", ControlKind::Edit, InWindow, 80, 8, 89, 21, "", TabStop},
    {"Label1", ControlKind::Label, InWindow, 8, 12, 60, 13, "Max size (K):", AutoSize},
    {"cmdOK", ControlKind::Button, InWindow, 184, 8, 73, 25, "OK", TabStop | DefaultButton},
    {"cmdCancel", ControlKind::Button, InWindow, 184, 40, 73, 25, "Cancel", TabStop | CancelButton},
};

}  // namespace

const FormLayout SplitSizeLayout = MakeFormLayout("Tesselo", FormBorder::Dialog, 263, 74, Controls);

TfrmSplitSize::TfrmSplitSize() : Form(SplitSizeLayout) {}

void TfrmSplitSize::OnClick(int control)
{
    if (control == cmdOK.Index()) cmdOKClick();
    else if (control == cmdCancel.Index()) cmdCancelClick();
}

void TfrmSplitSize::FormCreate()
{
    txtMaxSize.SetText(LoadMaxSize());
}

void TfrmSplitSize::cmdOKClick()
{
    if (FileName.empty()) return;
    SplitFile(FileName, txtMaxSize.Text());
    SaveMaxSize(txtMaxSize.Text());
    Application::CloseDialog(*this);
}

void TfrmSplitSize::cmdCancelClick()
{
    Application::CloseDialog(*this);
}
