// The verify dialog: holds each piece of a set against its check file as soon as it is shown,
// with its progress by the piece being read, and ends with what it found. Where pieces are
// missing or damaged and recovery files lie beside them, it ends by offering to rebuild them; only
// that changes any file. The close box, Alt+F4 or Esc stop it; once it has ended, Esc closes it
// as OK does.
#pragma once

#include "jobs/RepairSet.h"
#include "toolkit/Controls.h"

// The layout: a row a control, in tab order (the table is in Verify.cpp). The label is seven
// rows of text high: the summary, which may break into two rows, and the pieces not OK (or
// rebuilt, with a line for their damaged copies).
namespace VerifyRows {
using ControlFlag::CancelButton, ControlFlag::DefaultButton, ControlFlag::PathEllipsis, ControlFlag::TabStop;
// clang-format off
inline constexpr ControlLayout pgbVerify{"pgbVerify", ControlKind::ProgressBar, InWindow, 12, 107, 281, 17, "", 0};
inline constexpr ControlLayout lblVerify{"lblVerify", ControlKind::Label, InWindow, 12, 8, 209, 92, "", PathEllipsis};
inline constexpr ControlLayout cmdOK    {"cmdOK", ControlKind::Button, InWindow, 232, 4, 61, 25, "OK", TabStop | DefaultButton | CancelButton};
inline constexpr ControlLayout cmdAbout {"cmdAbout", ControlKind::Button, InWindow, 232, 36, 61, 25, "About", TabStop};
// clang-format on
}  // namespace VerifyRows

#include <memory>
#include <utility>
#include <vector>

extern const FormLayout VerifyLayout;

class TfrmVerify : public Form, public VerifyReceiver, private RepairReceiver {
public:
    TfrmVerify();

    TProgressBar pgbVerify{*this, VerifyRows::pgbVerify};
    TLabel lblVerify{*this, VerifyRows::lblVerify};
    TButton cmdOK{*this, VerifyRows::cmdOK, [this] { cmdOKClick(); }};
    TButton cmdAbout{*this, VerifyRows::cmdAbout, [this] { cmdAboutClick(); }};
    std::string FileName;

    void OnShow() override { FormShow(); }
    void OnStopRequest() override { stopRequested_ = true; }

private:
    void FormShow();
    void cmdOKClick();
    void cmdAboutClick();
    std::unique_ptr<SetRepair> VerifyShowingProgress();
    void ShowVerdict(const SetVerdict& verdict);
    // Where the set's recovery files can rebuild its lost pieces, asks whether to, and rebuilds
    // them on a yes; where they cannot, raises the failure that says what more they need.
    void OfferRepair(SetRepair& repair);
    std::vector<RebuiltPiece> RepairShowingProgress(SetRepair& repair, bool& stopped);
    void ShowRepaired(const SetVerdict& verdict, const std::vector<RebuiltPiece>& rebuilt);
    void EndWith(const std::string& text);

    void OnVerifyStart(const std::string& basePath, std::int32_t count, std::int64_t bytes) override;
    bool OnVerifyProgress(const std::string& piece, std::int64_t done) override;
    void OnPieceVerdict(const std::string& piece, PieceVerdict verdict, const std::string& reason) override;
    bool OnRepairProgress(std::uint64_t done, std::uint64_t total) override;

    bool stopRequested_ = false;
    std::int64_t bytes_ = 0;
    std::string piece_;  // the one being read
    // The pieces not OK, by name, with what they are.
    std::vector<std::pair<std::string, PieceVerdict>> notOk_;
};
