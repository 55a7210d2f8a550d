// The About dialog: what the program does, where to send suggestions, the disclaimer.
#pragma once

#include "toolkit/Form.h"

extern const FormLayout AboutLayout;

class TfrmAbout : public Form {
public:
    TfrmAbout();

    Control GroupBox1{*this, 0};
    Control Label1{*this, 1};
    Control Label2{*this, 2};
    Control GroupBox2{*this, 3};
    Control Label3{*this, 4};
    Control Label4{*this, 5};
    Control Button1{*this, 6};

    void OnClick(int control) override;

private:
    void Button1Click();
};
