#include "frmTesselo.h"

#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "names/SizeWord.h"
#include "settings/SettingsStore.h"
#include "toolkit/Application.h"

namespace {

using namespace SplitSizeRows;

constexpr const ControlLayout* Controls[] = {&txtMaxSize, &Label1, &cmdOK, &cmdCancel, &lblStatus};

// A remembered text longer than this cannot be a size anyone typed: it is not shown.
constexpr std::size_t MaxShownSizeText = 255;

}  // namespace

const FormLayout SplitSizeLayout = MakeFormLayout("Tesselo", FormBorder::Dialog, 263, 74, Controls);

TfrmSplitSize::TfrmSplitSize() : Form(SplitSizeLayout) {}

void TfrmSplitSize::FormCreate()
{
    const std::string size = LoadMaxSize();
    if (size.size() <= MaxShownSizeText) txtMaxSize.SetText(size);
}

// Several files split at once each have a dialog: the caption tells which is which.
void TfrmSplitSize::FormShow()
{
    Window().SetCaption(Caption(-1));
}

std::string TfrmSplitSize::Caption(int percent) const
{
    std::string caption = Layout().caption;
    if (!FileName.empty()) caption += " - " + FileNamePart(FileName);
    if (percent >= 0) caption += " (" + std::to_string(percent) + "%)";
    return caption;
}

void TfrmSplitSize::cmdOKClick()
{
    if (FileName.empty()) return;
    // Stopped, or an earlier set kept: no piece of this run is left, and the size is not
    // remembered.
    if (!SplitShowingProgress()) return;
    SaveMaxSize(txtMaxSize.Text());
    Application::CloseDialog(*this);
}

bool TfrmSplitSize::SplitShowingProgress()
{
    stopRequested_ = false;
    percentShown_ = -1;
    cmdCancel.SetText(StopText);
    // However the split ends, the window no longer shows it running, and a user who has
    // turned to another window meanwhile is told that it has ended.
    struct ProgressShown {
        TfrmSplitSize& form;
        ~ProgressShown()
        {
            Application::EndProgress();
            form.Window().SetCaption(form.Caption(-1));
            form.lblStatus.SetText("");
            form.cmdCancel.SetText(SplitSizeRows::cmdCancel.text);
            form.Window().Alert();
        }
    } shown{*this};
    return SplitFile(FileName, PieceSizeText(txtMaxSize.Text()), *this);
}

void TfrmSplitSize::cmdCancelClick()
{
    Application::CloseDialog(*this);
}

bool TfrmSplitSize::OnReplaceEarlierSet(const std::string& firstPiece, const std::string& lastPiece)
{
    return Application::Ask(ReplaceEarlierSetQuestion(firstPiece, lastPiece));
}

bool TfrmSplitSize::OnSplitProgress(const std::string&, std::int64_t written, std::int64_t total)
{
    const int percent = static_cast<int>(written * 100 / total);
    if (percent != percentShown_) {
        percentShown_ = percent;
        Window().SetCaption(Caption(percent));
        lblStatus.SetText(SplittingLine(percent));
        Application::ShowProgress(percent);
    }
    Application::ProcessMessages();
    return !stopRequested_;
}
