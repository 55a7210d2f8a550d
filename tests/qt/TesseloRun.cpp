#include "TesseloRun.h"

#include "failures/Failures.h"
#include "startup/ArgvCommandLine.h"
#include "toolkit/Application.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/Platform.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// How often the person looks at the screen, and how long the program may run on after the
// last step before it is taken for one that does not end.
constexpr int LookMilliseconds = 10;
constexpr qint64 RunOnMilliseconds = 3000;

// The dialogs in the order they were first shown.
std::vector<QPointer<QWidget>> shownDialogs;

bool IsDialog(QObject* object)
{
    auto* widget = qobject_cast<QDialog*>(object);
    return widget && widget->isWindow() && !qobject_cast<QMessageBox*>(widget);
}

// Watches the program's windows: which dialogs are shown, which are blocked by a modal box.
class WindowWatcher : public QObject {
public:
    WindowWatcher() { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }

    const QStringList& ShownCaptions() const { return shown_; }
    // True once the dialog shown last has been the active window: the person looks at it.
    // Before any dialog is shown (a failure box's own loop while one is created) there is
    // nothing to look at.
    bool LastShownHasBeenActive() const { return !shownDialogs.empty() && activated_.count(shownDialogs.back()); }

    QStringList BlockedCaptions() const
    {
        QStringList captions;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && blocked_.count(window)) captions << window->windowTitle();
        return captions;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && IsDialog(object)) {
            auto* dialog = static_cast<QWidget*>(object);
            if (std::find(shownDialogs.begin(), shownDialogs.end(), dialog) == shownDialogs.end()) {
                shownDialogs.emplace_back(dialog);
                shown_ << dialog->windowTitle();
            }
        } else if (event->type() == QEvent::WindowActivate && IsDialog(object)) {
            activated_.insert(object);
        } else if (event->type() == QEvent::WindowBlocked) {
            blocked_.insert(object);
        } else if (event->type() == QEvent::WindowUnblocked) {
            blocked_.erase(object);
        }
        return false;
    }

private:
    QStringList shown_;
    std::set<QObject*> activated_;
    std::set<QObject*> blocked_;
};

void CloseEveryWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->close();
}

}  // namespace

QString BoxText(const std::string& message)
{
    return QString::fromStdString(FailureBoxText(message));
}

RunResult RunTesselo(const std::vector<std::string>& arguments, const std::vector<Step>& steps,
                     const BoxWatcher& watcher)
{
    RunResult result;
    WindowWatcher windows;
    shownDialogs.clear();

    // Every box is read, looked at and answered: by the watcher, else with Enter. An answered
    // box lives on until the program has taken the answer and gone on.
    QPointer<QMessageBox> answered;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        result.boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->windowModality(),
                                windows.BlockedCaptions(), box->standardButtons(),
                                box->standardButton(box->defaultButton()), box->frameGeometry().width()});
        // Answered from here on: a key press lets the program handle the events meanwhile.
        answered = box;
        if (watcher) watcher(*box);
        if (box->isVisible()) PressKey(box, Qt::Key_Return);
    });
    boxes.start(LookMilliseconds);

    // The steps, each once the program waits in its event loop. A box shown before that loop
    // runs has a loop of its own at the same level: no step is taken while the box last
    // answered still lives. A step is taken apart from the person's look at the screen, so
    // that the person goes on looking while the program is busy with what the step started.
    QElapsedTimer sinceLastStep;
    sinceLastStep.start();
    QObject stepsOfThisRun;
    bool stepDue = false;
    int stepsGoingOn = 0;  // a step goes on while what it started runs
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (stepDue || QApplication::activeModalWidget() || answered || !windows.LastShownHasBeenActive()) return;
        // The program waits for input in its event loop, not busy with a long job (the busy
        // cursor), and the last step is done.
        const bool waiting = QThread::currentThread()->loopLevel() == 1 && !QApplication::overrideCursor() &&
                             stepsGoingOn == 0;
        if (result.stepsTaken < steps.size()) {
            const Step& step = steps[result.stepsTaken];
            if (step.condition ? step.condition() : waiting) {
                stepDue = true;
                QTimer::singleShot(0, &stepsOfThisRun, [&] {
                    stepDue = false;
                    sinceLastStep.restart();
                    ++stepsGoingOn;
                    steps[result.stepsTaken++].take();
                    --stepsGoingOn;
                });
                return;
            }
        }
        // A program that runs on after the last step, or whose screen never shows what the
        // next step waits for, is ended.
        if (waiting && sinceLastStep.elapsed() > RunOnMilliseconds) {
            if (result.stepsTaken < steps.size()) ADD_FAILURE() << "step " << result.stepsTaken + 1 << " never came";
            result.endedByItself = false;
            CloseEveryWindow();
        }
    });
    person.start(2 * LookMilliseconds);

    // Each run starts as a new process would: with the default title, whatever the last run set.
    Application::SetTitle(DefaultApplicationTitle(Platform::ProgramFileName()));
    std::vector<std::string> argv = {"tesselo"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    result.exitCode = StartTesseloWithArguments(argv);
    result.shownWindows = windows.ShownCaptions();
    return result;
}

std::vector<QDialog*> Dialogs(const QString& caption)
{
    std::vector<QDialog*> dialogs;
    for (const QPointer<QWidget>& dialog : shownDialogs)
        if (dialog && dialog->isVisible() && dialog->windowTitle() == caption)
            dialogs.push_back(static_cast<QDialog*>(dialog.data()));
    return dialogs;
}

QDialog* TheDialog(const QString& caption)
{
    const std::vector<QDialog*> dialogs = Dialogs(caption);
    if (dialogs.size() == 1) return dialogs.front();
    ADD_FAILURE() << dialogs.size() << " visible dialogs \"" << caption.toStdString() << "\"";
    return nullptr;
}

void PressKey(QWidget* window, Qt::Key key)
{
    ASSERT_TRUE(window && window->windowHandle()) << "no window to press a key in";
    QTest::keyClick(window->windowHandle(), key);
}

void TypeText(QWidget* window, const std::string& text)
{
    ASSERT_TRUE(window && window->windowHandle()) << "no window to type in";
    for (char c : text) QTest::keyClick(window->windowHandle(), c);
}

void ClickWithMouse(QWidget* widget)
{
    ASSERT_TRUE(widget && widget->window()->windowHandle()) << "nothing to click";
    const QPoint middle = widget->mapTo(widget->window(), widget->rect().center());
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
}

Step When(std::function<bool()> condition, std::function<void()> action)
{
    Step step(std::move(action));
    step.condition = std::move(condition);
    return step;
}

void CloseWithCloseBox(QWidget* window)
{
    ASSERT_TRUE(window && window->windowHandle()) << "no window to close";
    window->windowHandle()->close();
}

void SaveScreenshot(QWidget* widget, const QString& name)
{
    ASSERT_TRUE(widget) << "nothing to take a picture of";
    ASSERT_TRUE(QDir().mkpath(TESSELO_SCREENSHOTS));
    const QString path = QString(TESSELO_SCREENSHOTS) + "/" + name + ".png";
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

std::vector<Answer> YesNoOrEnter(const QString& screenshot)
{
    return {
        {"a click on Yes",
         [screenshot](QMessageBox& box) {
             SaveScreenshot(&box, screenshot);
             ClickWithMouse(box.button(QMessageBox::Yes));
         },
         true},
        {"a click on No", [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::No)); }, false},
        {"Enter", {}, false},
    };
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList& texts, std::ostream* out)
{
    PrintTo(texts.join("\", \""), out);
}

void PrintTo(const QRect& rectangle, std::ostream* out)
{
    *out << "(" << rectangle.x() << ", " << rectangle.y() << ") " << rectangle.width() << "x" << rectangle.height();
}
