// What only the POSIX file layer has: its failures, in the system's words and with Windows
// codes, and the special files and symbolic links that may stand under the name of a piece.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "files/PosixErrors.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"
#include "proof/HashThread.h"

#include "ChildProcess.h"
#include "ExpectFailure.h"
#include "Refusals.h"
#include "TestFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void MakeFifo(const std::string& name)
{
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0) << name;
}

void MakeSymlink(const std::string& target, const std::string& name)
{
    ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0) << name;
}

// What a run refused because of a link leaves: every file of the set's folder and of the folder
// the links lead into, the targets among them, byte for byte and with its permissions.
struct Folders {
    TempFolder set, elsewhere;
    std::map<std::string, std::string> Snapshot() const
    {
        auto snapshot = FolderSnapshot(set.Path());
        for (const auto& [name, contents] : FolderSnapshot(elsewhere.Path())) snapshot["elsewhere/" + name] = contents;
        return snapshot;
    }
};

}  // namespace

// No combine follows a link: a link under the name of a piece or of the output, dangling or
// not, is refused before any file is touched, and each run ends at once (a time limit fails a
// loop). A FIFO is refused before it is opened: were it opened, the run would wait forever.
TEST(PosixFiles, CombineRefusesFifosAndLinks)
{
    const struct {
        const char* what;
        std::function<void(const Folders& folders, const std::string& base)> make;
        Exception expected;
    } cases[] = {
        {"a FIFO as piece 2",
         [](const Folders&, const std::string& base) {
             RemoveFile(MakePieceName(base, 2));
             MakeFifo(MakePieceName(base, 2));
         },
         NotARegularFile("data.002.split")},
        {"a FIFO as the output",
         [](const Folders&, const std::string& base) {
             RemoveFile(base);
             MakeFifo(base);
         },
         NotARegularFile("data")},
        {"piece 2 a link to piece 1",
         [](const Folders&, const std::string& base) {
             RemoveFile(MakePieceName(base, 2));
             MakeSymlink("data.001.split", MakePieceName(base, 2));
         },
         LinkNotFollowed("data.002.split")},
        {"piece 2 a link to another's file of its length",
         [](const Folders& folders, const std::string& base) {
             RemoveFile(MakePieceName(base, 2));
             MakeSymlink(folders.elsewhere / "private", MakePieceName(base, 2));
         },
         LinkNotFollowed("data.002.split")},
        {"the last piece a link to another's file",
         [](const Folders& folders, const std::string& base) {
             RemoveFile(MakePieceName(base, 3));
             MakeSymlink(folders.elsewhere / "short", MakePieceName(base, 3));
         },
         LinkNotFollowed("data.003.split")},
        {"a link planted as the next piece",
         [](const Folders& folders, const std::string& base) {
             MakeSymlink(folders.elsewhere / "short", MakePieceName(base, 4));
         },
         LinkNotFollowed("data.004.split")},
        {"piece 2 a dangling link",
         [](const Folders& folders, const std::string& base) {
             RemoveFile(MakePieceName(base, 2));
             MakeSymlink(folders.elsewhere / "none", MakePieceName(base, 2));
         },
         LinkNotFollowed("data.002.split")},
        {"a dangling link as the next piece",
         [](const Folders&, const std::string& base) { MakeSymlink("nowhere", MakePieceName(base, 4)); },
         LinkNotFollowed("data.004.split")},
        {"piece 2 a link to a folder",
         [](const Folders& folders, const std::string& base) {
             RemoveFile(MakePieceName(base, 2));
             MakeSymlink(folders.elsewhere.Path(), MakePieceName(base, 2));
         },
         LinkNotFollowed("data.002.split")},
        {"the check file a link",
         [](const Folders& folders, const std::string& base) {
             MakeSymlink(folders.elsewhere / "private", base + ".split.sha256");
         },
         LinkNotFollowed("data.split.sha256")},
        {"the output a link to another's file",
         [](const Folders& folders, const std::string& base) {
             RemoveFile(base);
             MakeSymlink(folders.elsewhere / "private", base);
         },
         LinkNotFollowed("data")},
        {"the output a dangling link",
         [](const Folders& folders, const std::string& base) {
             RemoveFile(base);
             MakeSymlink(folders.elsewhere / "none", base);
         },
         LinkNotFollowed("data")},
        {"the output a link to piece 1",
         [](const Folders&, const std::string& base) {
             RemoveFile(base);
             MakeSymlink("data.001.split", base);
         },
         LinkNotFollowed("data")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folders folders;
        WriteWholeFile(folders.elsewhere / "private", "secret 789");
        WriteWholeFile(folders.elsewhere / "short", "priv!");
        ::chmod((folders.elsewhere / "private").c_str(), 0600);
        const std::string base = folders.set / "data";
        WriteWholeFile(base, "the original");
        WriteWholeFile(MakePieceName(base, 1), "0123456789");
        WriteWholeFile(MakePieceName(base, 2), "0123456789");
        WriteWholeFile(MakePieceName(base, 3), "0123456789");
        c.make(folders, base);
        const auto before = folders.Snapshot();
        WithinSeconds(10, [&] { ExpectRefusedUntouched(folders.set.Path(), MakePieceName(base, 1), c.expected); });
        EXPECT_EQ(folders.Snapshot(), before);
    }
}

// A hard link is a file of its own, with the same standing under each of its names: a piece
// that is one is joined, and the file under its other name stays as it was.
TEST(PosixFiles, CombineJoinsAHardLinkedPiece)
{
    Folders folders;
    const std::string base = folders.set / "data";
    WriteWholeFile(MakePieceName(base, 1), "0123456789");
    WriteWholeFile(folders.elsewhere / "copy", "abcde");
    MakeHardLink(folders.elsewhere / "copy", MakePieceName(base, 2));
    const auto elsewhere = FolderSnapshot(folders.elsewhere.Path());
    Recorder recorder;
    EXPECT_EQ(CombinePieces(MakePieceName(base, 1), recorder), CombineResult::Done);
    EXPECT_EQ(FolderContents(folders.set.Path()), (std::map<std::string, std::string>{{"data", "0123456789abcde"}}));
    EXPECT_EQ(FolderSnapshot(folders.elsewhere.Path()), elsewhere);
}

// A split never writes through a link, dangling or not, nor opens a FIFO: refused before a byte
// is written, with every file, the link's target and the source as they were.
TEST(PosixFiles, SplitAvoidsLinksAndFifos)
{
    const struct {
        const char* what;
        std::function<void(const Folders& folders, const std::string& source)> make;
        Exception expected;
    } cases[] = {
        {"piece 1 a link to the source",
         [](const Folders&, const std::string& source) { MakeSymlink("data", MakePieceName(source, 1)); },
         LinkNotFollowed("data.001.split")},
        {"piece 1 a link into another folder",
         [](const Folders& folders, const std::string& source) {
             MakeSymlink("../" + FileNamePart(folders.elsewhere.Path()) + "/thesis", MakePieceName(source, 1));
         },
         LinkNotFollowed("data.001.split")},
        {"piece 1 a dangling link",
         [](const Folders& folders, const std::string& source) {
             MakeSymlink(folders.elsewhere / "new", MakePieceName(source, 1));
         },
         LinkNotFollowed("data.001.split")},
        {"piece 1 a link to a folder",
         [](const Folders& folders, const std::string& source) {
             MakeSymlink(folders.elsewhere.Path(), MakePieceName(source, 1));
         },
         LinkNotFollowed("data.001.split")},
        {"piece 1 a FIFO", [](const Folders&, const std::string& source) { MakeFifo(MakePieceName(source, 1)); },
         NotARegularFile("data.001.split")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folders folders;
        WriteWholeFile(folders.elsewhere / "thesis", "four years of work");
        const std::string source = folders.set / "data";
        WriteWholeFile(source, PatternBytes(3000, 6));
        c.make(folders, source);
        const auto before = folders.Snapshot();
        WithinSeconds(10, [&] { ExpectSplitRefused(source, c.expected); });
        EXPECT_EQ(folders.Snapshot(), before);
    }
}

// A link under the name of a later piece stops the split there: what it leads to is never
// written, and the split ends at once.
TEST(PosixFiles, SplitStopsAtALaterLink)
{
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling" : "to a file");
        Folders folders;
        if (!dangling) WriteWholeFile(folders.elsewhere / "thesis", "four years of work");
        const std::string source = folders.set / "data";
        WriteWholeFile(source, PatternBytes(3000, 6));
        MakeSymlink(folders.elsewhere / "thesis", MakePieceName(source, 2));
        const auto elsewhere = FolderSnapshot(folders.elsewhere.Path());
        WithinSeconds(10, [&] { ExpectSplitRefused(source, LinkNotFollowed("data.002.split")); });
        EXPECT_EQ(FolderSnapshot(folders.elsewhere.Path()), elsewhere);
        EXPECT_EQ(FolderContents(folders.set.Path())["data.002.split"],
                  "<link to " + folders.elsewhere / "thesis" + ">");
        EXPECT_EQ(ReadWholeFile(source), PatternBytes(3000, 6));
    }
}

// Each failure carries the code Windows gives for the same situation, which the program acts
// on, and says in the system's words what went wrong with which file.
TEST(PosixFiles, FailureInTheSystemsWords)
{
    TempFolder folder;
    WriteWholeFile(folder / "file", "x");
    const struct {
        int error;
        std::string name;
        std::uint32_t code;
        const char* message;
    } cases[] = {
        {ENOENT, folder / "missing", ErrorFileNotFound, "Cannot read “missing”: No such file or directory"},
        {ENOENT, folder / "missing/file", ErrorPathNotFound, "Cannot read “file”: No such file or directory"},
        {ENOTDIR, folder / "file/x", ErrorPathNotFound, "Cannot read “x”: Not a directory"},
        {EMFILE, "x", ErrorTooManyOpenFiles, "Cannot read “x”: Too many open files"},
        {ENFILE, "x", ErrorTooManyOpenFiles, "Cannot read “x”: Too many open files in system"},
        {EACCES, "x", ErrorAccessDenied, "Cannot read “x”: Permission denied"},
        {EPERM, "x", ErrorAccessDenied, "Cannot read “x”: Operation not permitted"},
        {EISDIR, "x", ErrorAccessDenied, "Cannot read “x”: Is a directory"},
        {EROFS, "x", ErrorAccessDenied, "Cannot read “x”: Read-only file system"},
        {ENOSPC, "x", ErrorDiskFull, "Cannot read “x”: No space left on device"},
        {ENAMETOOLONG, "x", ErrorFilenameExceedsRange, "Cannot read “x”: File name too long"},
        {EIO, "x", ErrorIoDevice, "Cannot read “x”: Input/output error"},
        {EDQUOT, "x", ErrorDiskQuotaExceeded, "Cannot read “x”: Disk quota exceeded"},
        {EPROTO, "x", ErrorGenFailure, "Cannot read “x”: Protocol error"},
        {ENOENT, "/", ErrorFileNotFound, "Cannot read “/”: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const EInOutError failure = FileStepFailure("read", c.error, c.name);
        EXPECT_EQ(failure.ErrorCode(), c.code);
        EXPECT_EQ(failure.Message(), c.message);
    }
}

// The split says which step failed on which file.
TEST(PosixFiles, SplitNamesFailedStepAndFile)
{
    TempFolder folder;
    // A source whose piece names are one character too long for the file system.
    const std::string longName(NAME_MAX - 9, 'n');
    WriteWholeFile(folder / longName, "data");
    SplitReceiver toTheEnd;
    ExpectInOutError([&] { SplitFile(folder / "missing/report.doc", "1", toTheEnd); }, ErrorPathNotFound,
                     "Cannot lock the pieces of “report.doc”: No such file or directory");
    // Refused before the piece is created: no file step has failed, so there is no code.
    ExpectFailure(PieceNamesTooLong(longName), [&] { SplitFile(folder / longName, "1", toTheEnd); });
    EXPECT_EQ(FolderContents(folder.Path()).size(), 1u);
}

// A source of more than 2 TiB in pieces of 1 K would need more pieces than an ordinal counts:
// the split refuses the size, naming the smallest it can cut, before it writes anything. A
// sparse source takes no room on the disk.
TEST(PosixFiles, SizeTooSmallForTheOrdinalsRefused)
{
    TempFolder folder;
    const std::string source = folder / "huge.img";
    const off_t mostPieces = 2147483647;
    WriteWholeFile(source, "");
    ASSERT_EQ(::truncate(source.c_str(), mostPieces * 1024 + 1), 0);
    SplitReceiver toTheEnd;
    ExpectFailure(TooManyPieces("1", 2), [&] { SplitFile(source, "1", toTheEnd); });
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"huge.img"});
    EXPECT_EQ(SizeOf(source), mostPieces * 1024 + 1);
}

// A range the hash thread cannot read back fails the digest of its piece with the system's
// failure, naming the file; the piece after it is hashed as if nothing had happened.
TEST(PosixFiles, RangeNotReadBackFailsItsDigest)
{
    TempFolder folder;
    const std::string fifo = folder / "fifo";
    MakeFifo(fifo);
    BlockFile unreadable = OpenExisting(fifo);
    HashThread hash;
    hash.AddFrom(unreadable, 0, 4096);
    hash.EndPiece();
    hash.Add("abc", 3);
    hash.EndPiece();
    EXPECT_EQ(ExpectFailure(FailureKind::FileStep, [&] { hash.TakeDigest(); }).Message(),
              "Cannot read “fifo”: Illegal seek");
    EXPECT_EQ(HexOf(hash.TakeDigest()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Running out of file handles is "too many open files".
TEST(PosixFiles, OutOfFileHandles)
{
    TempFolder folder;
    const std::string name = folder / "file";
    WriteWholeFile(name, "x");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    std::vector<BlockFile> open;
    std::uint32_t code = 0;
    std::string message;
    try {
        for (int i = 0; i < 64; ++i) open.push_back(OpenExisting(name));
    } catch (const EInOutError& failure) {
        code = failure.ErrorCode();
        message = failure.Message();
    }
    open.clear();
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(code, ErrorTooManyOpenFiles);
    EXPECT_EQ(message, "Cannot open “file”: Too many open files");
}

// Pieces are created with the source's permission bits, and the joined file with those of
// piece 1: from the first byte on, not changed afterwards. A file replaced after Yes, or one a
// stopped join goes on into, loses any permission the pieces lack, and gains none.
TEST(PosixFiles, PermissionsKeptFromTheFirstByte)
{
    const mode_t savedMask = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0604, 0700, 0755}) {
        SCOPED_TRACE(mode);
        TempFolder folder;
        const std::string base = folder / "data";
        const std::string bytes = PatternBytes(2 * 1024 + 10, 3);
        WriteWholeFile(base, bytes);
        ::chmod(base.c_str(), mode);
        char expected[8];
        std::snprintf(expected, sizeof expected, "%04o", static_cast<unsigned>(mode));

        class Watcher : public SplitReceiver, public Recorder {
        public:
            bool OnSplitProgress(const std::string&, std::int64_t, std::int64_t) override
            {
                if (seen.empty()) seen = ModeOf(watched);
                return true;
            }
            void OnPieceStarted(std::int32_t position) override
            {
                if (position == 2) seen = ModeOf(watched);
            }
            std::string watched, seen;
        } watcher;
        watcher.watched = MakePieceName(base, 1);
        SplitFile(base, "1", watcher);
        EXPECT_EQ(watcher.seen, expected) << "piece 1 after its first block";
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(ModeOf(MakePieceName(base, k)), expected) << k;

        RemoveFile(base);
        watcher.watched = JoinPartName(base);
        watcher.seen.clear();
        EXPECT_EQ(CombinePieces(MakePieceName(base, 1), watcher), CombineResult::Done);
        EXPECT_EQ(watcher.seen, expected) << "the output after piece 1";
        EXPECT_EQ(ModeOf(base), expected);
        EXPECT_EQ(ReadWholeFile(base), bytes);
    }

    const struct {
        mode_t existing, pieces, after;
    } replaced[] = {{0666, 0600, 0600}, {0644, 0640, 0640}, {0600, 0644, 0600}, {0640, 0604, 0600}};
    // The same for a file that holds the first piece of a stopped join, when the join goes on.
    for (const bool continued : {false, true}) {
        for (const auto& r : replaced) {
            SCOPED_TRACE(std::to_string(r.existing) + (continued ? " continued" : " replaced"));
            TempFolder folder;
            const std::string base = folder / "data";
            WriteWholeFile(base, continued ? "0123456789" : "the original");
            ::chmod(base.c_str(), r.existing);
            const std::string piece = MakePieceName(base, continued ? 2 : 1);
            WriteWholeFile(piece, continued ? "abcde" : "0123456789");
            ::chmod(piece.c_str(), r.pieces);
            Recorder yes;
            EXPECT_EQ(CombinePieces(piece, yes), CombineResult::Done);
            EXPECT_EQ(ReadWholeFile(base), continued ? "0123456789abcde" : "0123456789");
            char after[8];
            std::snprintf(after, sizeof after, "%04o", static_cast<unsigned>(r.after));
            EXPECT_EQ(ModeOf(base), after);
        }
    }
    ::umask(savedMask);
}

// The combine run by another user, in a folder shared with a user who planted a link to that
// user's private file as the next piece: refused, the private file unread and unchanged, and
// no output made. Without the link the same run joins the set, so the setting is real.
TEST(PosixFiles, PlantedLinkLeavesAnotherUsersFileUnread)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the combine as another user";
    constexpr const char* Victim = "65534";
    const auto asVictim = [&](const std::string& path) {
        if (::chown(path.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "cannot give " << path << " to the user";
    };
    TempFolder shared, home;
    ::chmod(shared.Path().c_str(), 0777);
    ::chmod(home.Path().c_str(), 0700);
    asVictim(home.Path());
    const std::string secret = "the victim's private notes";
    WriteWholeFile(home / "private", secret);
    ::chmod((home / "private").c_str(), 0600);
    asVictim(home / "private");
    const std::string base = shared / "o";
    std::string joined;
    for (int k = 1; k <= 3; ++k) {
        const std::string bytes = PatternBytes(26, static_cast<std::uint32_t>(k));
        WriteWholeFile(MakePieceName(base, k), bytes);
        asVictim(MakePieceName(base, k));
        joined += bytes;
    }
    MakeSymlink(home / "private", MakePieceName(base, 4));

    const auto sharedBefore = FolderSnapshot(shared.Path());
    const auto homeBefore = FolderSnapshot(home.Path());
    const auto combine = [&] {
        ChildProcess run("/usr/bin/setpriv", {"--reuid", Victim, "--regid", Victim, "--clear-groups", CORE_RUN,
                                              "combine", MakePieceName(base, 1)});
        return run.Wait();
    };
    EXPECT_EQ(combine(), 1);
    EXPECT_EQ(FolderSnapshot(shared.Path()), sharedBefore);
    EXPECT_EQ(FolderSnapshot(home.Path()), homeBefore);
    EXPECT_FALSE(PieceExists(base));

    RemoveFile(MakePieceName(base, 4));
    EXPECT_EQ(combine(), 0);
    EXPECT_EQ(ReadWholeFile(base), joined);
    EXPECT_EQ(FolderSnapshot(home.Path()), homeBefore);
}

// A piece that the user who runs the combine may not read is refused before the join begins:
// no output is left, and every piece is as it was. Once it may be read, the same run joins.
TEST(PosixFiles, UnreadablePieceRefusedWithEveryFileAsItWas)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the combine as another user";
    constexpr const char* User = "65534";
    TempFolder shared;
    ::chmod(shared.Path().c_str(), 0777);
    const std::string base = shared / "o";
    std::string joined;
    for (int k = 1; k <= 3; ++k) {
        const std::string bytes = PatternBytes(26, static_cast<std::uint32_t>(k));
        WriteWholeFile(MakePieceName(base, k), bytes);
        joined += bytes;
        // Piece 2 stays root's own, readable by no one else.
        if (k != 2 && ::chown(MakePieceName(base, k).c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown " << k;
    }
    ::chmod(MakePieceName(base, 2).c_str(), 0600);

    const auto before = FolderSnapshot(shared.Path());
    const auto combine = [&] {
        ChildProcess run("/usr/bin/setpriv", {"--reuid", User, "--regid", User, "--clear-groups", CORE_RUN, "combine",
                                              MakePieceName(base, 1)});
        return run.Wait();
    };
    EXPECT_EQ(combine(), 1);
    EXPECT_EQ(FolderSnapshot(shared.Path()), before);
    EXPECT_FALSE(PieceExists(base));

    ::chmod(MakePieceName(base, 2).c_str(), 0644);
    EXPECT_EQ(combine(), 0);
    EXPECT_EQ(ReadWholeFile(base), joined);
}
