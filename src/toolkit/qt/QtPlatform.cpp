// The application object's side on Qt: the event loop, the live display during a long
// handler and the stop requests it takes, the failure boxes.
#include "FocusReturn.h"
#include "ProgramIcon.h"
#include "QtWindows.h"
#include "WindowSlot.h"

#include "files/FileNameHandler.h"
#include "toolkit/Application.h"
#include "toolkit/Platform.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>

#include <dlfcn.h>
#include <unistd.h>

namespace {

Form* mainForm = nullptr;
QEventLoop* eventLoop = nullptr;
bool endRequested = false;

void RequestStop()
{
    Application::Guard([] { mainForm->OnStopRequest(); });
}

// The main window, as the widget it is or as the window of the system that shows it: the
// system hands its input and its close requests to the latter first.
bool IsMainWindow(QObject* object)
{
    QWidget* window = WidgetOf(*mainForm);
    return object == window || object == window->windowHandle();
}

// A mouse button let go over the main window's cancel button.
bool ReleasedOverCancelButton(QObject* object, const QMouseEvent& event)
{
    QWidget* window = WidgetOf(*mainForm);
    QWidget* target = object == window->windowHandle() ? window->childAt(event.position().toPoint())
                                                       : qobject_cast<QWidget*>(object);
    QWidget* cancelButton = CancelButtonOf(*mainForm);
    return cancelButton && target == cancelButton;
}

// While a busy handler lets the windows be drawn, swallows the user's input before any window
// or control acts on it; Esc, closing the main window and a click on its cancel button become
// a request to stop.
class InputDropper : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
                RequestStop();
            return true;
        case QEvent::MouseButtonRelease:
            if (ReleasedOverCancelButton(object, *static_cast<QMouseEvent*>(event))) RequestStop();
            return true;
        case QEvent::Close:
            // The close box or Alt+F4 of a busy window: it stays.
            event->ignore();
            if (IsMainWindow(object)) RequestStop();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu: return true;
        default: return false;
        }
    }
};

void ShowMainWindow()
{
    if (mainForm) mainForm->Window().ShowCentred(true);
}

void ShowErrorBox(const QString& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, caption, QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(ProgramIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

namespace Platform {

std::string ProgramFileName()
{
    std::string name(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < name.size()) {
            name.resize(static_cast<std::size_t>(length));
            return name;
        }
        name.resize(name.size() * 2);
    }
}

// Linux desktops name a program's windows by their own captions; the title is the caption of
// the failure boxes, which the application object hands to them.
void SetApplicationTitle(const std::string&) {}

void RunMessageLoop(Form& form)
{
    // Apart from the windows of other runs open at the same time.
    const WindowSlot slot;
    SetOffsetFromCentre(form, slot.Offset());
    mainForm = &form;
    endRequested = false;
    Application::Guard([&] { form.OnShow(); });
    ShowMainWindow();

    QEventLoop loop;
    eventLoop = &loop;
    if (!endRequested) loop.exec();
    eventLoop = nullptr;
    mainForm = nullptr;
}

// The loop ends once the running handler has returned; closed inside OnShow, before the loop
// runs, it does not start.
void PostEndRequest()
{
    endRequested = true;
    if (eventLoop) eventLoop->exit();
}

void HandleWaitingEvents()
{
    if (!mainForm) return;
    if (!mainForm->Window().Visible()) ShowMainWindow();
    InputDropper dropper;
    qApp->installEventFilter(&dropper);
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&dropper);
}

void ShowProgress(int)
{
    if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndProgress()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ShowFailureBox(const std::string& text, const std::string& caption)
{
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const FocusReturn focus;
    ShowErrorBox(QString::fromStdString(caption), text);
    focus.GiveBack();
}

bool AskQuestion(const std::string& text, const std::string& caption)
{
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const FocusReturn focus;
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(ProgramIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    const bool yes = box.exec() == QMessageBox::Yes;
    focus.GiveBack();
    return yes;
}

CodeLocation LocateCode(const void* address)
{
    Dl_info module{};
    if (dladdr(address, &module) && module.dli_fname)
        return {FileNamePart(module.dli_fname),
                reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module.dli_fbase)};
    return {FileNamePart(ProgramFileName()), reinterpret_cast<std::uintptr_t>(address)};
}

void ShowUnhandledFailureBox(const std::string& text)
{
    ShowErrorBox("Application Error", text);
}

}  // namespace Platform
