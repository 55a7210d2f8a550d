// The controls a dialog declares: each a typed member made from its row of the dialog's layout
// table, a push button with its handler bound to it there, e.g.
//     TButton cmdOK{*this, CombineRows::cmdOK, [this] { cmdOKClick(); }};
#pragma once

#include "Form.h"

#include <functional>
#include <string>

class Control {
protected:
    // A row the form's table lacks, or of another kind, throws std::logic_error as the form is made.
    Control(Form& form, const ControlLayout& row, ControlKind kind);
    FormWindow& Window() const { return form_.Window(); }
    int Index() const { return index_; }

private:
    Form& form_;
    int index_;
};

class TLabel : public Control {
public:
    TLabel(Form& form, const ControlLayout& row) : Control(form, row, ControlKind::Label) {}
    std::string Text() const { return Window().Text(Index()); }
    void SetText(const std::string& text) { Window().SetText(Index(), text); }
};

class TEdit : public Control {
public:
    TEdit(Form& form, const ControlLayout& row) : Control(form, row, ControlKind::Edit) {}
    std::string Text() const { return Window().Text(Index()); }
    void SetText(const std::string& text) { Window().SetText(Index(), text); }
};

class TButton : public Control {
public:
    TButton(Form& form, const ControlLayout& row, std::function<void()> onClick);
    void SetText(const std::string& text) { Window().SetText(Index(), text); }
    void SetEnabled(bool enabled) { Window().SetEnabled(Index(), enabled); }
};

class TGroupBox : public Control {
public:
    TGroupBox(Form& form, const ControlLayout& row) : Control(form, row, ControlKind::GroupBox) {}
};

class TProgressBar : public Control {
public:
    TProgressBar(Form& form, const ControlLayout& row) : Control(form, row, ControlKind::ProgressBar) {}
    void SetMax(int max) { Window().SetProgressMax(Index(), max); }
    void SetPosition(int position) { Window().SetProgressPosition(Index(), position); }
};
