// How far a long job is: the taskbar button's progress, where the system offers it, and the
// busy cursor over the program's windows.
#include "Win32Windows.h"

#include "toolkit/Platform.h"

#include <shobjidl.h>

namespace {

bool progressShown = false;

ITaskbarList3* Taskbar()
{
    static ITaskbarList3* taskbar = [] {
        ITaskbarList3* list = nullptr;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                    reinterpret_cast<void**>(&list))))
            return static_cast<ITaskbarList3*>(nullptr);
        list->HrInit();
        return list;
    }();
    return taskbar;
}

}  // namespace

bool ProgressShown()
{
    return progressShown;
}

namespace Platform {

void ShowProgress(int percent)
{
    if (!progressShown) {
        progressShown = true;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    }
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressValue(ApplicationWindow(), percent, 100);
}

void EndProgress()
{
    if (!progressShown) return;
    progressShown = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (ITaskbarList3* taskbar = Taskbar()) taskbar->SetProgressState(ApplicationWindow(), TBPF_NOPROGRESS);
}

}  // namespace Platform
