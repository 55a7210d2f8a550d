// The combine dialog: joins the pieces as soon as it is shown and reports its progress; the
// close box, Alt+F4 or Esc stop the join.
#pragma once

#include "pieces/CombinePieces.h"
#include "toolkit/Form.h"

#include <utility>
#include <vector>

extern const FormLayout CombineLayout;

class TfrmCombine : public Form, private CombineReceiver {
public:
    TfrmCombine();

    Control pgbCombine{*this, "pgbCombine"};
    Control lblCombine{*this, "lblCombine"};
    Control cmdOK{*this, "cmdOK"};
    Control cmdAbout{*this, "cmdAbout"};
    std::string FileName;

    void OnShow() override { FormShow(); }
    void OnClick(int control) override;
    void OnStopRequest() override { stopRequested_ = true; }

private:
    void FormShow();
    void cmdOKClick();
    void cmdAboutClick();
    // Runs the join with its progress on show.
    CombineResult CombineShowingProgress();
    // Ends the label with a line that tells how the join ended.
    void AddLastLine(const std::string& line);

    void OnCombineStart(const std::string& basePath) override;
    bool OnReplaceExisting(const std::string& basePath) override;
    bool OnContinueJoin(const std::string& basePath, std::int32_t joined, std::int32_t count) override;
    void OnPieceCount(std::int32_t count) override;
    void OnPieceStarted(std::int32_t position) override;
    bool OnPieceProgress(std::int64_t copied, std::int64_t length) override;
    void OnPieceKept(const std::string& piece, const std::string& reason) override;
    void OnCombineDone() override;

    bool stopRequested_ = false;
    std::int32_t count_ = 0;
    std::int32_t position_ = 0;
    // The pieces that stayed after their bytes were joined, with the system's words for why.
    std::vector<std::pair<std::string, std::string>> kept_;
    std::string base_;
};
