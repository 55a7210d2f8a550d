// The failure boxes and the question box, and where in the program a failure was raised.
#include "FocusReturn.h"
#include "Win32Windows.h"

#include "toolkit/Platform.h"

#include <vector>

namespace {

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM windows)
{
    if (window != ApplicationWindow() && IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

// A message box owned by the application, with the program's other windows disabled until it
// is dismissed; returns the button that dismissed it. The focus is back where it was after it.
int ShowApplicationBox(const std::string& text, const std::string& caption, UINT style)
{
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    const FocusReturn focus;
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled) EnableWindow(window, FALSE);

    const int answer = MessageBoxA(ApplicationWindow(), text.c_str(), caption.c_str(), style);

    for (HWND window : disabled) EnableWindow(window, TRUE);
    focus.GiveBack();
    return answer;
}

}  // namespace

namespace Platform {

void ShowFailureBox(const std::string& text, const std::string& caption)
{
    ShowApplicationBox(text, caption, MB_OK | MB_ICONERROR);
}

bool AskQuestion(const std::string& text, const std::string& caption)
{
    return ShowApplicationBox(text, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

CodeLocation LocateCode(const void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char*>(address), &module))
        module = GetModuleHandleA(nullptr);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, MAX_PATH);
    const std::string name = path;
    const std::size_t folderEnd = name.find_last_of('\\');
    return {folderEnd == std::string::npos ? name : name.substr(folderEnd + 1),
            reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module)};
}

void ShowUnhandledFailureBox(const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), "Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace Platform
