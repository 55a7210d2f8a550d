#include "WindowSlot.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <unistd.h>

namespace {

// More windows than this on top of each other are not told apart.
constexpr int SlotCount = 10;

QString SlotFileName(int number)
{
    return QDir::tempPath() + QString("/tesselo-%1-window-%2.lock").arg(getuid()).arg(number);
}

}  // namespace

WindowSlot::WindowSlot()
{
    for (int number = 0; number < SlotCount; ++number) {
        auto lock = std::make_unique<QLockFile>(SlotFileName(number));
        // Held as long as the run lives, however long that is; a run that died holds nothing.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            number_ = number;
            return;
        }
        if (lock->error() != QLockFile::LockFailedError) return;
    }
}

int WindowSlot::Offset() const
{
    return number_ * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}
