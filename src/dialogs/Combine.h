// The combine dialog: joins the pieces as soon as it is shown and reports its progress.
#pragma once

#include "pieces/CombinePieces.h"
#include "toolkit/Form.h"

extern const FormLayout CombineLayout;

class TfrmCombine : public Form, private CombineReceiver {
public:
    TfrmCombine();

    Control pgbCombine{*this, 0};
    Control lblCombine{*this, 1};
    Control cmdOK{*this, 2};
    Control cmdAbout{*this, 3};
    std::string FileName;

    void OnShow() override { FormShow(); }
    void OnClick(int control) override;

private:
    void FormShow();
    void cmdOKClick();
    void cmdAboutClick();

    void OnCombineStart(const std::string& basePath) override;
    bool OnReplaceExisting(const std::string& basePath) override;
    void OnPieceCount(std::int32_t count) override;
    void OnPieceStarted(std::int32_t position) override;
    void OnBlockCopied() override;
    void OnCombineDone() override;
};
