// Drives the real Tesselo.exe from a second program, as a person at the screen would: starts it
// with a command line, finds its windows, reads what they show, types, presses keys and clicks.
// Everything is done through the windows' messages, so it works the same under Wine, where
// keyboard input sent from outside (xdotool) does not reach the program.
#pragma once

#include "TestFiles.h"
#include "toolkit/Layout.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The longest any one step of the program may take here (the tests run emulated, under load).
constexpr DWORD StepLimit = 30000;

// Asks again and again until the condition holds or the limit has passed; true when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMilliseconds = StepLimit);

// The program under test, as a Windows path.
std::string ProgramPath();
// What differs from one snapshot of a folder (FolderContents) to another, a line per name; empty
// when every file is as it was, byte for byte.
std::string Changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after);

// The remembered piece size: value "MaxSize" of HKLM\Software\Oxwald\Tesselo, in the same
// 32-bit view of the registry that the program has; the recovery pieces, "RecoveryPieces",
// beside it. ForgetMaxSize removes the key with both.
void StoreMaxSize(const std::string& text);
void StoreRecoveryPieces(const std::string& text);
void ForgetMaxSize();
std::optional<std::string> StoredMaxSize();
std::optional<std::string> StoredRecoveryPieces();

// One run of the program. The destructor ends it if it is still running.
class TesseloRun {
public:
    explicit TesseloRun(const std::string& arguments, const std::string& program = ProgramPath());
    // Started as the Explorer starts it: with a wide command line (CreateProcessW), which
    // carries any name.
    explicit TesseloRun(const std::wstring& arguments, const std::string& program = ProgramPath());
    ~TesseloRun();
    TesseloRun(const TesseloRun&) = delete;
    TesseloRun& operator=(const TesseloRun&) = delete;

    // The program's visible top-level windows, front first.
    std::vector<HWND> VisibleWindows() const;
    // Its visible dialogs (not message boxes) with this caption, front first.
    std::vector<HWND> Dialogs(const std::string& caption) const;
    // Waits for a visible dialog with this caption; nullptr when none came.
    HWND WaitForDialog(const std::string& caption) const;
    std::vector<HWND> MessageBoxes() const;
    // Waits for a message box (a failure box or a question); nullptr when none came.
    HWND WaitForMessageBox() const;
    // The window that has the keyboard focus in the program's thread.
    HWND Focus() const;

    bool Running() const;
    // Waits for the program to end; false when it still runs after the limit.
    bool WaitForExit(DWORD limitMilliseconds = StepLimit) const;
    DWORD ExitCode() const;
    DWORD ProcessId() const { return process_.dwProcessId; }
    // True when the program is still running after this long: for steps that must do nothing.
    bool RunsOnFor(DWORD milliseconds) const;

private:
    PROCESS_INFORMATION process_{};
};

std::string ClassName(HWND window);
// The caption of a top-level window.
std::string Caption(HWND window);
// The text of a control, as the control itself answers WM_GETTEXT.
std::string Text(HWND window);
// The control built from entry `index` of its dialog's layout table.
HWND DialogItem(HWND dialog, int index);
// The control built from this row of the layout of one of the program's dialogs
// (CombineRows::cmdOK); a row no layout has throws std::logic_error.
HWND DialogItem(HWND dialog, const ControlLayout& row);
// A message box: a dialog with the standard OK button, or with Yes for a question.
bool IsMessageBox(HWND window);
// The message of a message box.
std::string MessageText(HWND box);
// The buttons a dialog shows, each as its id (IDOK, IDYES ...) and its text, in tab order.
std::vector<std::pair<int, std::string>> Buttons(HWND dialog);
// The id of the button a dialog shows as its default (drawn with the heavy border); 0 when none.
int DefaultButton(HWND dialog);
// A control's rectangle in the client coordinates of its dialog.
RECT RectInDialog(HWND control, HWND dialog);
SIZE ClientSize(HWND window);
int ProgressMax(HWND bar);
int ProgressPosition(HWND bar);

// Input, posted to the windows as the keyboard and the mouse would deliver it.
void PressKey(HWND target, WORD virtualKey);
// A key pressed together with Alt.
void PressSystemKey(HWND target, WORD virtualKey);
void Type(HWND target, const std::string& text);
void Click(HWND button);
// A click of the left mouse button in the middle of a control, given to the system as a
// person's hand gives it (SendInput): it goes to whatever window lies under the pointer.
void ClickWithMouse(HWND control);
// Moves the mouse pointer to the middle of a window, the same way.
void MoveMouseTo(HWND window);
// The mouse pointer as the program in front shows it.
HCURSOR CursorShown();
// The close box in the title bar.
void CloseWithCloseBox(HWND window);
// The window that stands for the program in the taskbar: the owner of its dialogs.
HWND ApplicationWindowOf(HWND dialog);
// Close on the program's taskbar entry, which the system sends to that window.
void CloseFromTaskbar(HWND dialog);

// True when the window's thread answers a message within the limit: it is not hung.
bool AnswersWithin(HWND window, UINT milliseconds);
// Asks for a window and all its controls to be drawn again, as when it is uncovered on the
// screen; Redrawn is true once all of it has been drawn since.
void AskToRedraw(HWND window);
bool Redrawn(HWND window);

// The pixels of a window's client area, each 0xRRGGBB, a row at a time from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// The client area as it is on the screen once its drawing has settled; empty when it did not.
Picture PictureOf(HWND window);
// Writes a picture of a window's client area as it is on the screen to NAME.png in the
// screenshot folder, once its drawing has settled; returns the file's path, or empty when it
// could not be taken.
std::string SaveScreenshot(HWND window, const std::string& name);
