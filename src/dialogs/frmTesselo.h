// The split-size dialog: asks for the maximum piece size, then cuts the file, showing how far
// it is; Cancel, Esc or the close box stop it.
#pragma once

#include "pieces/SplitFile.h"
#include "toolkit/Form.h"

extern const FormLayout SplitSizeLayout;

class TfrmSplitSize : public Form, private SplitReceiver {
public:
    TfrmSplitSize();

    Control txtMaxSize{*this, "txtMaxSize"};
    Control Label1{*this, "Label1"};
    Control cmdOK{*this, "cmdOK"};
    Control cmdCancel{*this, "cmdCancel"};
    std::string FileName;

    void OnCreate() override { FormCreate(); }
    void OnShow() override { FormShow(); }
    void OnClick(int control) override;
    void OnStopRequest() override { stopRequested_ = true; }

private:
    void FormCreate();
    void FormShow();
    void cmdOKClick();
    void cmdCancelClick();
    // Runs the split with its progress on show; false when the user stopped it or kept an
    // earlier set.
    bool SplitShowingProgress();

    // The caption names the file, and while the split runs, how far it is.
    std::string Caption(int percent) const;
    bool OnSplitProgress(std::int64_t written, std::int64_t total) override;
    bool OnReplaceEarlierSet(const std::string& firstPiece, const std::string& lastPiece) override;

    bool stopRequested_ = false;
    int percentShown_ = -1;
};
