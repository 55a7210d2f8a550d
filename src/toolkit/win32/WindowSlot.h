// Runs started together (a file manager starts one for each file chosen) would show their
// windows exactly one over the other, centred: each run holds the lowest free slot for its
// life, and its main window is shown that many caption heights lower and further right.
#pragma once

#include <windows.h>

class WindowSlot {
public:
    // Takes the lowest slot that no other run in this session holds; slot 0 when none can be held.
    WindowSlot();
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;
    // How far down and right of the centre of the screen the main window is shown, in pixels.
    int Offset() const;

private:
    HANDLE mutex_ = nullptr;
    int number_ = 0;
};
