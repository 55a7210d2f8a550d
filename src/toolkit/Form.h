// A dialog: a window built from its layout table, with the handlers the toolkit calls.
#pragma once

#include "Layout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Form;

// What a window backend makes of a form: the real window and its controls.
class FormWindow {
public:
    virtual ~FormWindow() = default;
    virtual std::string Text(int control) const = 0;
    virtual void SetText(int control, const std::string& text) = 0;
    virtual void SetEnabled(int control, bool enabled) = 0;
    virtual void SetProgressMax(int control, int max) = 0;
    virtual void SetProgressPosition(int control, int position) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Places the window centred on the screen and shows it, with the focus on its first tab stop.
    virtual void ShowCentred(bool activate) = 0;
    virtual void BringToFront() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Draws the user's eye to the window if it is not in front: its taskbar button flashes, or
    // the desktop marks it as asking for attention.
    virtual void Alert() = 0;
};

// Made by the backend the program is built with.
std::unique_ptr<FormWindow> CreateFormWindow(Form& form);

class Form {
public:
    explicit Form(const FormLayout& layout) : layout_(layout) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const FormLayout& Layout() const { return layout_; }
    FormWindow& Window() { return *window_; }
    void AttachWindow(std::unique_ptr<FormWindow> window) { window_ = std::move(window); }

    // Handlers; each runs inside the toolkit's guard.
    virtual void OnCreate() {}
    virtual void OnShow() {}
    // The user asks to stop while a handler of this form is busy: by its close box, Alt+F4,
    // Esc or its cancel button. Nothing else the user does reaches a busy form.
    virtual void OnStopRequest() {}

    // For the window backend: the push button built from entry `control` of the layout was
    // clicked; the handler bound to that button runs.
    void Click(int control) const;
    // For a push button as it is made: its handler.
    void BindClick(int control, std::function<void()> handler);

private:
    const FormLayout& layout_;
    std::unique_ptr<FormWindow> window_;
    std::vector<std::function<void()>> clickHandlers_;  // by entry of the layout
};
