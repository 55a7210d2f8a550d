// One run per set at a time, with real processes: a split or a combine is held in the middle
// in a process of its own (CoreRun), and a second split or combine of the same set, started
// meanwhile, is refused at once with every file as it was. Once the first is let go it ends
// as it would have alone, and leaves no lock behind.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"

#include "ChildProcess.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Waits until the held run has created its flag.
bool WaitForFile(const std::string& name)
{
    for (int i = 0; i < 2000; ++i) {
        if (FileExists(name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(SetLock, OneRunPerSetAtATime)
{
    enum class Run { Split, Combine };
    const struct {
        Run first, second;
    } cases[] = {
        {Run::Split, Run::Combine},
        {Run::Combine, Run::Split},
        {Run::Split, Run::Split},
        {Run::Combine, Run::Combine},
    };
    // Three pieces of 1 K and a short one: the source, and the set it splits into.
    const std::string bytes = PatternBytes(3 * 1024 + 100, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first == Run::Split ? "split" : "combine") + " held, then " +
                     (c.second == Run::Split ? "split" : "combine"));
        TempFolder folder, flags;
        const std::string base = folder / "data";
        const std::string flag = flags / "held";
        WriteWholeFile(base, bytes);
        if (c.first == Run::Combine) {
            SplitReceiver toTheEnd;
            SplitFile(base, "1", toTheEnd);
            RemoveFile(base);
        }
        ChildProcess held(HostPath(CORE_RUN), {c.first == Run::Split ? "split" : "combine",
                                               c.first == Run::Split ? base : MakePieceName(base, 3), flag});
        ASSERT_TRUE(WaitForFile(flag)) << "the first run did not start";

        const auto before = FolderSnapshot(folder.Path());
        WithinSeconds(10, [&] {
            if (c.second == Run::Split) ExpectSplitRefused(base, FileInUse("data"));
            else ExpectRefusedUntouched(folder.Path(), MakePieceName(base, 2), FileInUse("data"));
        });
        EXPECT_EQ(FolderSnapshot(folder.Path()), before);

        RemoveFile(flag);
        ASSERT_EQ(held.Wait(), 0);
        std::map<std::string, std::string> expected;
        if (c.first == Run::Split) {
            expected["data"] = bytes;
            for (int k = 0; k < 4; ++k) expected[MakePieceName("data", k + 1)] = bytes.substr(k * 1024, 1024);
            expected["data.split.sha256"] = ReadWholeFile(CheckFileName(base));
        } else {
            expected["data"] = bytes;
        }
        EXPECT_EQ(FolderContents(folder.Path()), expected);
    }
}
