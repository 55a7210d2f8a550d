/*
 * Keeps the state of the run in one object, the forms, the title and the progress shown, and
 * leaves window work to the Platform functions. A form enters through Adopt, which stores it,
 * gives it its window and then runs its OnCreate through Guard. The first form adopted is the main
 * one, on which the event loop, closing and ProcessMessages depend. A failure caught by Guard goes
 * to ShowFailure.
 */
#include "Application.h"

#include "ApplicationTitle.h"
#include "Platform.h"
#include "failures/Failures.h"
#include "failures/LeadingCharacters.h"

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

struct ApplicationState {
    std::string title = DefaultApplicationTitle(Platform::ProgramFileName());
    std::vector<std::unique_ptr<Form>> forms;
    Form* mainForm = nullptr;
    int progressPercent = -1;
};

ApplicationState& State()
{
    // Made at the first call, so the program file's name is not asked for before something needs
    // the state.
    static ApplicationState state;
    return state;
}

// The title is read back as at most 255 characters.
constexpr std::size_t MaxTitleLength = 255;

// A box grows as wide as its longest word: a word longer than this (a long file name) is
// broken over lines, so that no box is wider than the screen (66 of the widest characters fit
// on a screen 800 pixels wide). Input quoted in a message (at most 60 characters, its quotes and
// "...") stays on one line.
constexpr std::size_t LongestShownWord = 66;

std::string BreakLongWords(const std::string& text)
{
    std::string shown;
    std::size_t wordLength = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n') {
            wordLength = 0;
        } else if (!IsContinuationByte(c) && ++wordLength > LongestShownWord) {
            // The 67th character of a word starts a new line and counts as its first: a word of
            // 140 is shown as 66, 66 and 8. Continuation bytes are not counted, so no break splits
            // a character.
            shown += '\n';
            wordLength = 1;
        }
        shown += c;
    }
    return shown;
}

}  // namespace

std::string Application::Title()
{
    return LeadingCharacters(State().title, MaxTitleLength);
}

void Application::SetTitle(const std::string& title)
{
    State().title = title;
    // The state keeps the title whole; the platform gets it as Title() cuts it.
    Platform::SetApplicationTitle(Title());
}

void Application::Adopt(std::unique_ptr<Form> form)
{
    // Taken before the move, which leaves the pointer empty.
    Form& adopted = *form;
    State().forms.push_back(std::move(form));
    if (!State().mainForm) State().mainForm = &adopted;
    // The window must be attached before OnCreate runs, since the controls reach their widgets
    // through it.
    adopted.AttachWindow(CreateFormWindow(adopted));
    // A failure here is shown, and the form stays adopted.
    Guard([&] { adopted.OnCreate(); });
}

void Application::RunEventLoop()
{
    if (State().mainForm) Platform::RunMessageLoop(*State().mainForm);
}

void Application::CloseDialog(Form& form)
{
    if (&form == State().mainForm) Platform::PostEndRequest();
    else form.Window().Hide();
}

void Application::ShowDialog(Form& form)
{
    // A window already visible keeps its place.
    if (!form.Window().Visible()) form.Window().ShowCentred(true);
    form.Window().BringToFront();
}

void Application::ProcessMessages()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastUpdate;
    const Clock::time_point now = Clock::now();
    const bool shown = State().mainForm && State().mainForm->Window().Visible();
    // Until the main window is visible every call goes through, as handling the events is what may
    // show it. After that, calls at 0, 30 and 60 ms handle events at 0 and 60 only.
    if (shown && now - lastUpdate < std::chrono::milliseconds(DisplayUpdateMilliseconds)) return;
    lastUpdate = now;
    Platform::HandleWaitingEvents();
}

void Application::ShowProgress(int percent)
{
    State().progressPercent = percent;
    Platform::ShowProgress(percent);
}

void Application::EndProgress()
{
    State().progressPercent = -1;
    Platform::EndProgress();
}

int Application::ProgressPercent()
{
    return State().progressPercent;
}

void Application::ReleaseForms()
{
    // Cleared first, so that it never points to a destroyed form.
    State().mainForm = nullptr;
    State().forms.clear();
}

void Application::Guard(const std::function<void()>& handler)
{
    CatchFailure(handler, ShowFailure);
}

void Application::ShowFailure(const Exception& failure)
{
    // An EAbort ends its handler without a box.
    if (dynamic_cast<const EAbort*>(&failure)) return;
    Platform::ShowFailureBox(BreakLongWords(FailureBoxText(failure.Message())), Title());
}

bool Application::Ask(const std::string& question)
{
    return Platform::AskQuestion(BreakLongWords(question), Title());
}

void Application::ShowUnhandledFailure(const Exception& failure)
{
    // The offset within the module stays the same wherever the module is loaded.
    const Platform::CodeLocation location = Platform::LocateCode(failure.RaiseAddress());
    Platform::ShowUnhandledFailureBox(
        UnhandledFailureText(failure.KindName(), location.module, location.offset, failure.Message()));
    std::exit(1);
}
