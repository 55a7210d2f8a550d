// Dialogs as fixed-size Qt dialog windows, with their controls at the pixel positions of
// their layout tables.
#include "FocusReturn.h"
#include "ProgramIcon.h"
#include "QtControls.h"
#include "QtWindows.h"

#include "toolkit/Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <vector>

namespace {

Qt::WindowFlags FrameFlags(FormBorder border)
{
    // A title bar whose only button is the close box; the frame can't be resized.
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    return border == FormBorder::Single ? flags | Qt::WindowSystemMenuHint : flags;
}

QFont DialogFont()
{
    QFont font(DialogFontName);
    font.setPixelSize(DialogFontPixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The window: Enter is QDialog's (the focused push button, else the default button; never a
// disabled one); Esc clicks the cancel button; the close box closes through the application.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(Form& form) : form_(form) {}
    Form& Owner() const { return form_; }
    void SetCancelButton(QPushButton* button) { cancelButton_ = button; }
    QPushButton* CancelButton() const { return cancelButton_; }

    void reject() override
    {
        if (cancelButton_) cancelButton_->click();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        Application::Guard([&] { Application::CloseDialog(form_); });
    }

private:
    Form& form_;
    QPushButton* cancelButton_ = nullptr;
};

class QtFormWindow : public FormWindow {
public:
    explicit QtFormWindow(Form& form);

    std::string Text(int control) const override;
    void SetText(int control, const std::string& text) override;
    void SetEnabled(int control, bool enabled) override { controls_[control]->setEnabled(enabled); }
    void SetProgressMax(int control, int max) override { Bar(control)->setRange(0, max); }
    void SetProgressPosition(int control, int position) override { Bar(control)->setValue(position); }
    void ShowCentred(bool activate) override;
    void BringToFront() override;
    void Hide() override;
    bool Visible() const override { return window_.isVisible(); }
    void Alert() override { QApplication::alert(&window_); }
    void SetCaption(const std::string& caption) override { window_.setWindowTitle(QString::fromStdString(caption)); }
    DialogWidget& Dialog() { return window_; }
    void SetOffsetFromCentre(int offset) { offsetFromCentre_ = offset; }

    void FocusFirstTabStop();

private:
    const ControlLayout& LayoutOf(int control) const { return form_.Layout().Control(control); }
    QProgressBar* Bar(int control) const { return static_cast<QProgressBar*>(controls_[control]); }
    void Click(int control);
    void NameField(QLabel* label, const ControlLayout& control);

    Form& form_;
    DialogWidget window_;
    // Where the focus was before the window was shown: it goes back there when it is hidden.
    FocusReturn focusBefore_;
    int offsetFromCentre_ = 0;
    std::vector<QWidget*> controls_;
    // What each control was given to show; a label shows CR LF as a line break.
    std::vector<std::string> texts_;
};

QtFormWindow::QtFormWindow(Form& form) : form_(form), window_(form)
{
    const FormLayout& layout = form.Layout();
    window_.setWindowFlags(FrameFlags(layout.border));
    window_.setWindowTitle(layout.caption);
    window_.setWindowIcon(ProgramIcon());
    window_.setFont(DialogFont());
    window_.setFixedSize(layout.clientWidth, layout.clientHeight);

    QWidget* previousTabStop = nullptr;
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        const ControlLayout& control = layout.Control(index);
        QWidget* parent = control.parent == InWindow ? &window_ : controls_[ControlIndex(layout, *control.parent)];
        QWidget* widget = CreateControl(control, parent);
        controls_.push_back(widget);
        texts_.push_back(control.text);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // A disabled button is never clicked: Qt emits no clicked() for it.
            const int clicked = static_cast<int>(index);
            QObject::connect(button, &QPushButton::clicked, [this, clicked] { Click(clicked); });
            if (control.flags & ControlFlag::CancelButton) window_.SetCancelButton(button);
        }
        if (control.flags & ControlFlag::TabStop) {
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        }
        if (control.flags & ControlFlag::FieldLabel && index > 0) NameField(static_cast<QLabel*>(widget), control);
    }
}

// A screen reader reads the field by its label, and the label's mnemonic goes to the field.
void QtFormWindow::NameField(QLabel* label, const ControlLayout& control)
{
    QWidget* field = controls_[controls_.size() - 2];
    label->setBuddy(field);
    field->setAccessibleName(control.text);
    // Sized again: with a buddy the mnemonic's mark takes no room.
    ShowControlText(label, control, control.text);
}

std::string QtFormWindow::Text(int control) const
{
    if (LayoutOf(control).kind == ControlKind::Edit)
        return static_cast<QLineEdit*>(controls_[control])->text().toStdString();
    return texts_[control];
}

void QtFormWindow::SetText(int control, const std::string& text)
{
    texts_[control] = text;
    ShowControlText(controls_[control], LayoutOf(control), text);
}

void QtFormWindow::ShowCentred(bool activate)
{
    if (!window_.isVisible()) {
        // The client area is centred: the size of the frame is not known before it is shown.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        window_.setGeometry(screen.x() + (screen.width() - window_.width()) / 2 + offsetFromCentre_,
                            screen.y() + (screen.height() - window_.height()) / 2 + offsetFromCentre_, window_.width(),
                            window_.height());
        window_.setAttribute(Qt::WA_ShowWithoutActivating, !activate);
        focusBefore_ = FocusReturn();
        window_.show();
    }
    if (activate) {
        window_.activateWindow();
        FocusFirstTabStop();
    }
}

void QtFormWindow::Hide()
{
    const bool active = window_.isActiveWindow();
    window_.hide();
    if (active) focusBefore_.GiveBack();
}

void QtFormWindow::BringToFront()
{
    window_.raise();
    window_.activateWindow();
}

// The focus goes to the first enabled tab stop; an edit field gets it with its text selected.
void QtFormWindow::FocusFirstTabStop()
{
    const FormLayout& layout = form_.Layout();
    for (std::size_t index = 0; index < layout.controlCount; ++index) {
        if ((layout.Control(index).flags & ControlFlag::TabStop) && controls_[index]->isEnabled()) {
            controls_[index]->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void QtFormWindow::Click(int control)
{
    Application::Guard([&] { form_.Click(control); });
}

DialogWidget& DialogOf(Form& form)
{
    return static_cast<QtFormWindow&>(form.Window()).Dialog();
}

}  // namespace

std::unique_ptr<FormWindow> CreateFormWindow(Form& form)
{
    return std::make_unique<QtFormWindow>(form);
}

QWidget* WidgetOf(Form& form)
{
    return &DialogOf(form);
}

void SetOffsetFromCentre(Form& form, int offset)
{
    static_cast<QtFormWindow&>(form.Window()).SetOffsetFromCentre(offset);
}

QWidget* CancelButtonOf(Form& form)
{
    return DialogOf(form).CancelButton();
}

void FocusFirstTabStop(QWidget* window)
{
    if (auto* dialog = dynamic_cast<DialogWidget*>(window))
        static_cast<QtFormWindow&>(dialog->Owner().Window()).FocusFirstTabStop();
}
