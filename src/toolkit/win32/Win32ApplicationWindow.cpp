// The application window: the hidden owner of every dialog, which stands for the program in
// the taskbar under the application title.
#include "Win32Windows.h"

#include "toolkit/Application.h"
#include "toolkit/Platform.h"

namespace {

constexpr const char* ApplicationClass = "TesseloApplication";

// Close on the program's taskbar entry (the application window's Close) closes the main window
// as its close box does: the program ends, or its running job stops. While a box is up the main
// window is disabled, and Close does nothing until the box is answered. The application window
// itself stays until the program ends.
LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLOSE) return DefWindowProcA(window, message, wParam, lParam);
    Form* mainForm = MainForm();
    if (mainForm && IsWindowEnabled(WindowOf(*mainForm))) SendMessageA(WindowOf(*mainForm), WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

HWND ApplicationWindow()
{
    static HWND window = [] {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ApplicationProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconA(instance, "MAINICON");
        windowClass.lpszClassName = ApplicationClass;
        RegisterClassA(&windowClass);
        return CreateWindowExA(0, ApplicationClass, Application::Title().c_str(),
                               WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                               GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                               nullptr, instance, nullptr);
    }();
    return window;
}

namespace Platform {

std::string ProgramFileName()
{
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

void SetApplicationTitle(const std::string& title)
{
    SetWindowTextA(ApplicationWindow(), title.c_str());
}

}  // namespace Platform
