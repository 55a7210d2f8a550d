#include "frmTesselo.h"

#include "failures/Failures.h"
#include "failures/Notices.h"
#include "files/FileNameHandler.h"
#include "jobs/RecoveryWord.h"
#include "names/SizeWord.h"
#include "settings/SettingsStore.h"
#include "toolkit/Application.h"

namespace {

using namespace SplitSizeRows;

constexpr const ControlLayout* Controls[] = {&txtMaxSize, &Label1,    &txtRecoveryPieces, &lblRecoveryPieces,
                                             &cmdOK,      &cmdCancel, &lblStatus};

// A remembered text longer than this cannot be anything anyone typed: it is not shown.
constexpr std::size_t MaxShownText = 255;

// The recovery files the field asks for: none where it is empty or 0, as for a user who never
// asked for any; else what -r would take.
RecoveryRequest RecoveryAsked(const std::string& text)
{
    if (text.empty() || text == "0") return {};
    return ReadRecoveryWord(text);
}

}  // namespace

const FormLayout SplitSizeLayout = MakeFormLayout("Tesselo", FormBorder::Dialog, 263, 106, Controls);

TfrmSplitSize::TfrmSplitSize() : Form(SplitSizeLayout) {}

// Each remembered value fills its field on its own: one that cannot be read leaves its field
// empty. Where both fail (they are kept together) only the first failure is shown.
void TfrmSplitSize::FormCreate()
{
    bool failureShown = false;
    const auto fill = [&](TEdit& field, std::string (*load)()) {
        CatchFailure(
            [&] {
                const std::string text = load();
                if (text.size() <= MaxShownText) field.SetText(text);
            },
            [&](const Exception& failure) {
                if (!failureShown) Application::ShowFailure(failure);
                failureShown = true;
            });
    };
    fill(txtMaxSize, LoadMaxSize);
    fill(txtRecoveryPieces, LoadRecoveryPieces);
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
    // Both fields are read before anything is written: either may be refused.
    const std::string sizeText = PieceSizeText(txtMaxSize.Text());
    const RecoveryRequest recovery = RecoveryAsked(txtRecoveryPieces.Text());
    // Stopped, or an earlier set kept: no piece of this run is left, and nothing is remembered.
    if (!SplitShowingProgress(sizeText, recovery)) return;
    SaveMaxSize(txtMaxSize.Text());
    SaveRecoveryPieces(txtRecoveryPieces.Text());
    Application::CloseDialog(*this);
}

bool TfrmSplitSize::SplitShowingProgress(const std::string& sizeText, const RecoveryRequest& recovery)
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
    return SplitFile(FileName, sizeText, *this, recovery);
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
