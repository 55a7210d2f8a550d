#include "WindowSlot.h"

#include <string>

namespace {

// More windows than this on top of each other are not told apart.
constexpr int SlotCount = 10;

}  // namespace

WindowSlot::WindowSlot()
{
    // A slot is held by the named mutex "Local\Tesselo.Slot.N" existing: the system removes it
    // when the last run holding it ends, however it ends.
    for (int number = 0; number < SlotCount; ++number) {
        const std::string name = "Local\\Tesselo.Slot." + std::to_string(number);
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        if (!mutex) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            mutex_ = mutex;
            number_ = number;
            return;
        }
        CloseHandle(mutex);
    }
}

WindowSlot::~WindowSlot()
{
    if (mutex_) CloseHandle(mutex_);
}

int WindowSlot::Offset() const
{
    return number_ * GetSystemMetrics(SM_CYCAPTION);
}
