// The removal of a join's pieces on a thread of their own.
#include "files/RemovalThread.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Files 1 to count in the folder, but for the one numbered missing.
std::function<std::string(std::int32_t)> MakeFiles(const TempFolder& folder, int count, int missing = 0)
{
    const auto nameOf = [&folder](std::int32_t n) { return folder / ("piece" + std::to_string(n)); };
    for (int n = 1; n <= count; ++n)
        if (n != missing) WriteWholeFile(nameOf(n), PatternBytes(100, static_cast<std::uint32_t>(n)));
    return nameOf;
}

}  // namespace

// A file that cannot be removed is told once, with the system's reason, and the files handed
// after it are still removed; once the removals are waited for, every file handed is gone and
// the files after the last one handed are still there. The files handed before the thread
// began are not touched again.
TEST(RemovalThread, TellsWhatStayedAndRemovesTheRest)
{
    const TempFolder folder;
    const auto nameOf = MakeFiles(folder, 50, 12);
    RemovalThread removal(nameOf, 3);
    removal.RemoveUpTo(20);
    removal.RemoveUpTo(10);
    removal.RemoveUpTo(45);
    const std::vector<RemovalThread::Kept> kept = removal.WaitForRemovals();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, nameOf(12));
    EXPECT_FALSE(kept[0].reason.empty());
    EXPECT_TRUE(removal.TakeKept().empty()) << "a file that stayed is told once";
    const std::vector<std::string> left = {"piece1", "piece2", "piece3", "piece46", "piece47", "piece48", "piece49", "piece50"};
    EXPECT_EQ(FileNames(folder.Path()), left);
}

// Ended while files are still handed, the thread removes them first.
TEST(RemovalThread, EndsOnlyOnceEveryFileHandedIsRemoved)
{
    const TempFolder folder;
    {
        RemovalThread removal(MakeFiles(folder, 200), 0);
        removal.RemoveUpTo(200);
    }
    EXPECT_TRUE(FileNames(folder.Path()).empty());
}
