// The split-size dialog: asks for the maximum piece size, then cuts the file.
#pragma once

#include "toolkit/Form.h"

extern const FormLayout SplitSizeLayout;

class TfrmSplitSize : public Form {
public:
    TfrmSplitSize();

    Control txtMaxSize{*this, 0};
    Control Label1{*this, 1};
    Control cmdOK{*this, 2};
    Control cmdCancel{*this, 3};
    std::string FileName;

    void OnCreate() override { FormCreate(); }
    void OnClick(int control) override;

private:
    void FormCreate();
    void cmdOKClick();
    void cmdCancelClick();
};
