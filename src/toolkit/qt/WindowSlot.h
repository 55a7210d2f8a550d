// Runs started together (a file manager starts one for each file chosen) would show their
// windows exactly one over the other, centred: each run holds the lowest free slot for its
// life, and its main window is shown that many title bars lower and further right.
#pragma once

#include <QLockFile>

#include <memory>

class WindowSlot {
public:
    // Takes the lowest slot that no other run of this user holds; slot 0 when none can be held.
    WindowSlot();
    // How far down and right of the centre of the screen the main window is shown, in pixels.
    int Offset() const;

private:
    std::unique_ptr<QLockFile> lock_;
    int number_ = 0;
};
