// The removal of a join's pieces on a thread of their own.
#include "files/RemovalThread.h"

#include "TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> MakeFiles(const TempFolder& folder, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(folder / ("piece" + std::to_string(i)));
        WriteWholeFile(names.back(), PatternBytes(100, static_cast<std::uint32_t>(i)));
    }
    return names;
}

}  // namespace

// A file that cannot be removed is told once, with the system's reason, and the files handed
// after it are still removed; once the removals are waited for, every other file is gone.
TEST(RemovalThread, TellsWhatStayedAndRemovesTheRest)
{
    const TempFolder folder;
    std::vector<std::string> names = MakeFiles(folder, 40);
    const std::string missing = folder / "never-there";
    names.insert(names.begin() + 10, missing);
    RemovalThread removal;
    for (const std::string& name : names) removal.Remove(name);
    const std::vector<RemovalThread::Kept> kept = removal.WaitForRemovals();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, missing);
    EXPECT_FALSE(kept[0].reason.empty());
    EXPECT_TRUE(removal.TakeKept().empty()) << "a file that stayed is told once";
    EXPECT_TRUE(FileNames(folder.Path()).empty());
}

// Ended while files are still handed, the thread removes them first.
TEST(RemovalThread, EndsOnlyOnceEveryFileHandedIsRemoved)
{
    const TempFolder folder;
    {
        RemovalThread removal;
        for (const std::string& name : MakeFiles(folder, 200)) removal.Remove(name);
    }
    EXPECT_TRUE(FileNames(folder.Path()).empty());
}
