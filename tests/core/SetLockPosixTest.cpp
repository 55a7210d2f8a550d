// The set's lock in a folder shared with another user, sticky as /tmp is: the owner of a set
// splits and joins it, with a second user's files under the lock's names, and that user can
// neither keep the owner's runs from taking the set nor take or hold a run's lock.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "names/PieceSet.h"

#include "ChildProcess.h"
#include "TestFiles.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uid_t OwnerId = 65534, OtherId = 65533;

// The arguments that run a program as the user.
std::vector<std::string> AsUser(uid_t user, std::vector<std::string> command)
{
    const std::string id = std::to_string(user);
    std::vector<std::string> arguments{"--reuid", id, "--regid", id, "--clear-groups"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

// A shell command run as the user; its exit code once it ends.
int RunAs(uid_t user, const std::string& script, const std::vector<std::string>& arguments = {})
{
    std::vector<std::string> command{"/bin/sh", "-c", script, "sh"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess run("/usr/bin/setpriv", AsUser(user, command));
    return run.Wait();
}

void GiveTo(const std::string& path, uid_t user)
{
    if (::lchown(path.c_str(), user, user) != 0) ADD_FAILURE() << "cannot give " << path << " to " << user;
}

bool WaitForFile(const std::string& name)
{
    for (int i = 0; i < 2000; ++i) {
        if (FileExists(name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The names in the folder that begin as the lock files of the set "data" do, and belong to
// the user.
std::vector<std::string> LockFilesOf(const std::string& folder, uid_t user)
{
    std::vector<std::string> found;
    for (const std::string& name : FileNames(folder)) {
        struct stat info {};
        if (name.rfind(".tesselo.data", 0) == 0 && ::lstat((folder + "/" + name).c_str(), &info) == 0 &&
            info.st_uid == user)
            found.push_back(name);
    }
    return found;
}

}  // namespace

// What the other user leaves under the lock's name as it was, and under one of the form each
// run's lock takes: an unreadable file, a file that user holds with flock, a link to the set's
// source, a FIFO. With each, the owner's split, held in its middle, cannot be opened by the
// other user, keeps a second split of the owner's out, and ends as it would alone; the owner's
// combine then joins the set. Every file is as it was after.
TEST(SetLockPosix, AnotherUserCannotBlockTheSet)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as two other users";
    enum class Plant { Unreadable, Held, Link, Fifo };
    const std::pair<Plant, const char*> plants[] = {
        {Plant::Unreadable, "an unreadable file"},
        {Plant::Held, "a file held with flock"},
        {Plant::Link, "a link"},
        {Plant::Fifo, "a FIFO"},
    };
    const std::string bytes = PatternBytes(3 * 1024 + 100, 7);
    // Each case on its own, so that one that fails to start does not end the others.
    const auto withPlant = [&](Plant plant) {
        TempFolder shared, flags;
        ::chmod(shared.Path().c_str(), 01777);
        ::chmod(flags.Path().c_str(), 0777);
        const std::string base = shared / "data";
        WriteWholeFile(base, bytes);
        GiveTo(base, OwnerId);
        const std::string planted[] = {shared / ".tesselo.data", shared / ".tesselo.data.Qw3rty"};
        for (const std::string& name : planted) {
            switch (plant) {
            case Plant::Unreadable:
                WriteWholeFile(name, "planted");
                ::chmod(name.c_str(), 0);
                break;
            case Plant::Held: WriteWholeFile(name, "planted"); break;
            case Plant::Link: ASSERT_EQ(::symlink(base.c_str(), name.c_str()), 0); break;
            case Plant::Fifo: ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); break;
            }
            GiveTo(name, OtherId);
        }
        // The other user holds both files with flock until the flag is gone.
        const std::string holding = flags / "holding";
        std::optional<ChildProcess> holder;
        if (plant == Plant::Held) {
            holder.emplace("/usr/bin/setpriv",
                           AsUser(OtherId, {"flock", "-o", planted[0], "flock", "-o", planted[1], "/bin/sh", "-c",
                                            ": > \"$0\"; while [ -e \"$0\" ]; do sleep 0.05; done", holding}));
            ASSERT_TRUE(WaitForFile(holding)) << "the other user does not hold the files";
        }
        const auto before = FolderSnapshot(shared.Path());

        const std::string flag = flags / "held";
        ChildProcess split("/usr/bin/setpriv", AsUser(OwnerId, {CORE_RUN, "split", base, flag}));
        ASSERT_TRUE(WaitForFile(flag)) << "the owner's split did not start";
        const std::vector<std::string> locks = LockFilesOf(shared.Path(), OwnerId);
        ASSERT_EQ(locks.size(), 1u) << "the owner's split holds no lock file of its own";
        EXPECT_NE(RunAs(OtherId, "{ exec 3< \"$1\"; } 2> /dev/null", {shared / locks.front()}), 0)
            << "the other user opened the run's lock";
        const std::string refusal = flags / "refusal";
        EXPECT_EQ(RunAs(OwnerId, "\"$1\" split \"$2\" > \"$3\"", {CORE_RUN, base, refusal}), 1);
        EXPECT_EQ(ReadWholeFile(refusal), FileInUse("data").Message() + "\n");
        RemoveFile(flag);
        EXPECT_EQ(split.Wait(), 0);
        EXPECT_EQ(ListPieces(base).size(), 4u);

        RemoveFile(base);
        ChildProcess combine("/usr/bin/setpriv", AsUser(OwnerId, {CORE_RUN, "combine", MakePieceName(base, 1)}));
        EXPECT_EQ(combine.Wait(), 0);
        EXPECT_EQ(FolderSnapshot(shared.Path()), before);
        EXPECT_EQ(ReadWholeFile(base), bytes);
        if (holder) {
            RemoveFile(holding);
            EXPECT_EQ(holder->Wait(), 0);
        }
    };
    for (const auto& [plant, what] : plants) {
        SCOPED_TRACE(what);
        withPlant(plant);
    }
}

// A lock file left by a run that ended without removing it (killed) keeps no later run out,
// and goes with the next run; a lock file of another set beside it is left alone.
TEST(SetLockPosix, LockLeftByAnEndedRunIsRemoved)
{
    TempFolder folder;
    const std::string base = folder / "data";
    const std::string bytes = PatternBytes(2 * 1024, 3);
    WriteWholeFile(base, bytes);
    WriteWholeFile(folder / ".tesselo.data.Left01", "");
    WriteWholeFile(folder / ".tesselo.data.bin.Left02", "");
    ChildProcess split(CORE_RUN, {"split", base});
    EXPECT_EQ(split.Wait(), 0);
    EXPECT_EQ(FileNames(folder.Path()),
              (std::vector<std::string>{".tesselo.data.bin.Left02", "data", MakePieceName("data", 1),
                                        MakePieceName("data", 2), "data.split.sha256"}));
}

// Runs of one set started at one moment, as a file manager starts one for each selected file:
// each finds the others' new lock files, and all but one must give way, not all of them. One
// split takes the set, every other is refused as in use, and no lock file is left.
TEST(SetLockPosix, RunsStartedTogetherOneTakesTheSet)
{
    constexpr int Runs = 6;
    const std::string bytes = PatternBytes(3 * 1024 + 100, 11);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder, flags;
        const std::string base = folder / "data";
        WriteWholeFile(base, bytes);
        std::vector<std::unique_ptr<ChildProcess>> runs;
        for (int k = 0; k < Runs; ++k)
            runs.push_back(std::make_unique<ChildProcess>(
                "/bin/sh", std::vector<std::string>{"-c", "exec \"$0\" split \"$1\" \"$2\" > \"$3\"", CORE_RUN, base,
                                                    flags / ("held." + std::to_string(k)),
                                                    flags / ("said." + std::to_string(k))}));
        // Each run either holds the set (its flag) or has said why not.
        const auto settled = [&] {
            int held = 0, said = 0;
            for (int k = 0; k < Runs; ++k) {
                if (FileExists(flags / ("held." + std::to_string(k)))) ++held;
                const std::string out = flags / ("said." + std::to_string(k));
                if (FileExists(out) && !ReadWholeFile(out).empty()) ++said;
            }
            return std::make_pair(held, said);
        };
        for (int i = 0; i < 1000 && settled().first + settled().second < Runs; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(settled(), std::make_pair(1, Runs - 1));
        for (int k = 0; k < Runs; ++k) {
            const std::string flag = flags / ("held." + std::to_string(k));
            if (FileExists(flag)) {
                RemoveFile(flag);
                EXPECT_EQ(runs[k]->Wait(), 0);
            } else {
                EXPECT_EQ(runs[k]->Wait(), 1);
                EXPECT_EQ(ReadWholeFile(flags / ("said." + std::to_string(k))), FileInUse("data").Message() + "\n");
            }
        }
        EXPECT_EQ(FileNames(folder.Path()),
                  (std::vector<std::string>{"data", MakePieceName("data", 1), MakePieceName("data", 2),
                                            MakePieceName("data", 3), MakePieceName("data", 4), "data.split.sha256"}));
    }
}
