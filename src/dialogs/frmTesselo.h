// The split-size dialog: asks for the maximum piece size and the recovery pieces, then cuts the
// file, showing how far it is in its status line and its caption; Stop (the cancel button while
// it runs), Esc or the close box stop it.
#pragma once

#include "jobs/SplitFile.h"
#include "toolkit/Controls.h"

// The layout: a row a control, in tab order (the table is in frmTesselo.cpp). The recovery pieces
// have the row under the size, beside Cancel; the status line has a row of its own below them and
// says nothing at rest.
namespace SplitSizeRows {
using ControlFlag::AutoSize, ControlFlag::CancelButton, ControlFlag::DefaultButton, ControlFlag::FieldLabel,
    ControlFlag::TabStop;
// clang-format off
inline constexpr ControlLayout txtMaxSize        {"txtMaxSize", ControlKind::Edit, InWindow, 80, 8, 89, 21, "", TabStop};
inline constexpr ControlLayout Label1            {"Label1", ControlKind::Label, InWindow, 8, 12, 60, 13, "Max size (K):", AutoSize | FieldLabel};
inline constexpr ControlLayout txtRecoveryPieces {"txtRecoveryPieces", ControlKind::Edit, InWindow, 108, 40, 61, 21, "", TabStop};
inline constexpr ControlLayout lblRecoveryPieces {"lblRecoveryPieces", ControlKind::Label, InWindow, 8, 44, 82, 13, "Recovery pieces:", AutoSize | FieldLabel};
inline constexpr ControlLayout cmdOK             {"cmdOK", ControlKind::Button, InWindow, 184, 8, 73, 25, "OK", TabStop | DefaultButton};
inline constexpr ControlLayout cmdCancel         {"cmdCancel", ControlKind::Button, InWindow, 184, 40, 73, 25, "Cancel", TabStop | CancelButton};
inline constexpr ControlLayout lblStatus         {"lblStatus", ControlKind::Label, InWindow, 8, 78, 249, 13, "", 0};
// clang-format on
// The cancel button's text while a split runs.
inline constexpr const char* StopText = "Stop";
}  // namespace SplitSizeRows

extern const FormLayout SplitSizeLayout;

class TfrmSplitSize : public Form, private SplitReceiver {
public:
    TfrmSplitSize();

    TEdit txtMaxSize{*this, SplitSizeRows::txtMaxSize};
    TLabel Label1{*this, SplitSizeRows::Label1};
    TEdit txtRecoveryPieces{*this, SplitSizeRows::txtRecoveryPieces};
    TLabel lblRecoveryPieces{*this, SplitSizeRows::lblRecoveryPieces};
    TButton cmdOK{*this, SplitSizeRows::cmdOK, [this] { cmdOKClick(); }};
    TButton cmdCancel{*this, SplitSizeRows::cmdCancel, [this] { cmdCancelClick(); }};
    TLabel lblStatus{*this, SplitSizeRows::lblStatus};
    std::string FileName;

    void OnCreate() override { FormCreate(); }
    void OnShow() override { FormShow(); }
    void OnStopRequest() override { stopRequested_ = true; }

private:
    void FormCreate();
    void FormShow();
    void cmdOKClick();
    void cmdCancelClick();
    // Runs the split with its progress on show; false when the user stopped it or kept an
    // earlier set.
    bool SplitShowingProgress(const std::string& sizeText, const RecoveryRequest& recovery);

    // The caption names the file, and while the split runs, how far it is.
    std::string Caption(int percent) const;
    bool OnSplitProgress(const std::string& piece, std::int64_t written, std::int64_t total) override;
    bool OnReplaceEarlierSet(const std::string& firstPiece, const std::string& lastPiece) override;

    bool stopRequested_ = false;
    int percentShown_ = -1;
};
