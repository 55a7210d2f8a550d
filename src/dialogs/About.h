// The About dialog: what the program does, where to send suggestions, the disclaimer.
#pragma once

#include "toolkit/Form.h"

extern const FormLayout AboutLayout;

class TfrmAbout : public Form {
public:
    TfrmAbout();

    Control GroupBox1{*this, "GroupBox1"};
    Control Label1{*this, "Label1"};
    Control Label2{*this, "Label2"};
    Control GroupBox2{*this, "GroupBox2"};
    Control Label3{*this, "Label3"};
    Control Label4{*this, "Label4"};
    Control Button1{*this, "Button1"};

    void OnClick(int control) override;

private:
    void Button1Click();
};
