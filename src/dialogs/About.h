// The About dialog: what the program does, where to send suggestions, the disclaimer.
#pragma once

#include "toolkit/Controls.h"

// The texts of the labels (in About.cpp).
extern const char AboutText[], SuggestionsText[], WarrantyText[], LiabilityText[];

// The layout: a row a control, in tab order (the table is in About.cpp). Label2 and Label4
// start right below the lines of the labels above them (five lines of text 1, six of text 3),
// so that no line is drawn over another.
namespace AboutRows {
using ControlFlag::CancelButton, ControlFlag::DefaultButton, ControlFlag::TabStop, ControlFlag::WordWrap;
// clang-format off
inline constexpr ControlLayout GroupBox1{"GroupBox1", ControlKind::GroupBox, InWindow, 8, 4, 281, 117, "About", 0};
inline constexpr ControlLayout Label1   {"Label1", ControlKind::Label, &GroupBox1, 8, 20, 261, 65, AboutText, WordWrap};
inline constexpr ControlLayout Label2   {"Label2", ControlKind::Label, &GroupBox1, 8, 85, 229, 26, SuggestionsText, WordWrap};
inline constexpr ControlLayout GroupBox2{"GroupBox2", ControlKind::GroupBox, InWindow, 8, 124, 281, 161, "Disclaimer", 0};
inline constexpr ControlLayout Label3   {"Label3", ControlKind::Label, &GroupBox2, 8, 20, 261, 78, WarrantyText, WordWrap};
inline constexpr ControlLayout Label4   {"Label4", ControlKind::Label, &GroupBox2, 8, 98, 257, 52, LiabilityText, WordWrap};
inline constexpr ControlLayout Button1  {"Button1", ControlKind::Button, InWindow, 296, 8, 61, 25, "OK", TabStop | DefaultButton | CancelButton};
// clang-format on
}  // namespace AboutRows

extern const FormLayout AboutLayout;

class TfrmAbout : public Form {
public:
    TfrmAbout();

    TGroupBox GroupBox1{*this, AboutRows::GroupBox1};
    TLabel Label1{*this, AboutRows::Label1};
    TLabel Label2{*this, AboutRows::Label2};
    TGroupBox GroupBox2{*this, AboutRows::GroupBox2};
    TLabel Label3{*this, AboutRows::Label3};
    TLabel Label4{*this, AboutRows::Label4};
    TButton Button1{*this, AboutRows::Button1, [this] { Button1Click(); }};

private:
    void Button1Click();
};
