// The combine dialog: joins the pieces as soon as it is shown and reports its progress; the
// close box, Alt+F4 or Esc stop the join.
#pragma once

#include "jobs/CombinePieces.h"
#include "toolkit/Controls.h"

// The layout: a row a control, in tab order (the table is in Combine.cpp). The label is five rows
// of text high: the path, and the two lines that tell how a join ended, each of which may break
// into two rows.
namespace CombineRows {
using ControlFlag::DefaultButton, ControlFlag::PathEllipsis, ControlFlag::TabStop;
// clang-format off
inline constexpr ControlLayout pgbCombine{"pgbCombine", ControlKind::ProgressBar, InWindow, 12, 81, 281, 17, "", 0};
inline constexpr ControlLayout lblCombine{"lblCombine", ControlKind::Label, InWindow, 12, 8, 209, 66, "", PathEllipsis};
inline constexpr ControlLayout cmdOK     {"cmdOK", ControlKind::Button, InWindow, 232, 4, 61, 25, "OK", TabStop | DefaultButton};
inline constexpr ControlLayout cmdAbout  {"cmdAbout", ControlKind::Button, InWindow, 232, 36, 61, 25, "About", TabStop};
// clang-format on
}  // namespace CombineRows

#include <utility>
#include <vector>

extern const FormLayout CombineLayout;

class TfrmCombine : public Form, public CombineReceiver {
public:
    TfrmCombine();

    TProgressBar pgbCombine{*this, CombineRows::pgbCombine};
    TLabel lblCombine{*this, CombineRows::lblCombine};
    TButton cmdOK{*this, CombineRows::cmdOK, [this] { cmdOKClick(); }};
    TButton cmdAbout{*this, CombineRows::cmdAbout, [this] { cmdAboutClick(); }};
    std::string FileName;

    void OnShow() override { FormShow(); }
    void OnStopRequest() override { stopRequested_ = true; }

private:
    void FormShow();
    void cmdOKClick();
    void cmdAboutClick();
    // Runs the join with its progress on show.
    CombineResult CombineShowingProgress();
    void EndFailed(bool leftToContinue);
    // Ends the label with a line that tells how the join ended.
    void AddLastLine(const std::string& line);

    void OnCombineStart(const std::string& basePath) override;
    bool OnReplaceExisting(const std::string& basePath) override;
    bool OnContinueJoin(const std::string& outputPath, std::int32_t joined, std::int32_t count, bool proven) override;
    bool OnRebuildPieces(const std::string& basePath, std::int32_t missing, std::int32_t damaged) override;
    void OnRebuildStart(const std::vector<std::string>& pieces) override;
    bool OnRebuildProgress(std::uint64_t done, std::uint64_t total) override;
    void OnPieceCount(std::int32_t count, std::int64_t bytes) override;
    void OnPieceStarted(std::int32_t position) override;
    bool OnPieceProgress(std::int64_t copied, std::int64_t length) override;
    void OnPieceKept(const std::string& piece, const std::string& reason) override;
    void OnCombineDone() override;

    bool stopRequested_ = false;
    // Lost pieces are being rebuilt, before the join.
    bool rebuilding_ = false;
    std::int32_t count_ = 0;
    int stepsPerPiece_ = 0;  // of the bar, for a piece being joined
    std::int32_t position_ = 0;
    // The pieces that stayed after their bytes were joined, with the system's words for why.
    std::vector<std::pair<std::string, std::string>> kept_;
    std::string base_;
};
