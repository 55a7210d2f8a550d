// Runs Tesselo in the test process as the program starts it, and plays the person at the
// screen: keys and clicks on the real widgets, and an answer to every message box.
#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class QDialog;

// A failure box or a question, as it was up.
struct BoxSeen {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
    Qt::WindowModality modality;
    QStringList blockedWindows;  // captions of the program's windows blocked while it was up
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    int width;  // of the box with its frame
};

// The text a failure box shows for a failure's message (failures/Failures.h builds both).
QString BoxText(const std::string& message);

struct RunResult {
    int exitCode = -1;
    std::size_t stepsTaken = 0;
    bool endedByItself = true;  // false when the program still ran after the last step
    std::vector<BoxSeen> boxes;
    QStringList shownWindows;  // captions of the dialogs, in the order they were first shown
};

// One step of the person. It is taken once the program waits for input (its event loop runs,
// no box is up, no busy cursor), and only while the program runs: a step that ends the program is the
// last one taken. A step made with When is taken instead as soon as its condition holds
// while the program handles events, also while a handler is busy and lets the display
// catch up (the person acts on what the screen shows meanwhile).
struct Step {
    template <typename Action>
    Step(Action action) : take(std::move(action))
    {
    }
    std::function<bool()> condition;
    std::function<void()> take;
};
Step When(std::function<bool()> condition, std::function<void()> action);
// Looks at each box while it is up and may answer it (a click, a key); a box still up after
// it is answered with Enter.
using BoxWatcher = std::function<void(QMessageBox&)>;

// Starts Tesselo with these arguments (argument 0, the program's name, is added), takes the
// steps and returns when the program has ended.
RunResult RunTesselo(const std::vector<std::string>& arguments, const std::vector<Step>& steps,
                     const BoxWatcher& watcher = {});

// The visible dialogs with this caption, in the order they were first shown.
std::vector<QDialog*> Dialogs(const QString& caption);
// The one visible dialog with this caption; fails the test and gives nullptr otherwise.
QDialog* TheDialog(const QString& caption);

// A control of a window by its name in the layout table; fails the test when there is none.
template <typename Widget>
Widget* ControlOf(QWidget* window, const char* name)
{
    Widget* control = window ? window->findChild<Widget*>(name) : nullptr;
    if (!control) ADD_FAILURE() << "no control " << name;
    return control;
}

// Presses a key as the keyboard does: the window hands it to its focused control.
void PressKey(QWidget* window, Qt::Key key);
// Types text as the keyboard does, into the window's focused control.
void TypeText(QWidget* window, const std::string& text);
// Clicks the middle of a widget as the mouse does: the window hands the click to the widget.
void ClickWithMouse(QWidget* widget);
// The close box of the title bar (or Alt+F4): the system asks the window to close.
void CloseWithCloseBox(QWidget* window);

// Saves a picture of the widget as NAME.png among the build tree's screenshots.
void SaveScreenshot(QWidget* widget, const QString& name);

// One way to answer a Yes/No question, and whether it says yes.
struct Answer {
    const char* how;
    BoxWatcher watcher;  // none: Enter
    bool yes;
};
// A click on Yes (the box saved as the screenshot named), a click on No, and Enter.
std::vector<Answer> YesNoOrEnter(const QString& screenshot);

// How the test's messages show Qt's values.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);
void PrintTo(const QRect& rectangle, std::ostream* out);
