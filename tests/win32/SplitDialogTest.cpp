// The split-size dialog of "/Split FILE", worked through its window: the remembered size,
// typing, Enter, Esc, Tab, Cancel, the close box and Alt+F4, the failure box and the focus after
// it, a long split followed and stopped, the dialogs of runs open together, the recovery pieces
// asked for and refused, and what ends up on disk and in the registry.
#include "Driver.h"

#include "dialogs/frmTesselo.h"
#include "failures/Failures.h"
#include "jobs/SplitFile.h"
#include "names/SizeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

namespace {

class SplitDialog : public ::testing::Test {
protected:
    void SetUp() override { ForgetMaxSize(); }
    void TearDown() override { ForgetMaxSize(); }

    // Waits until the run's dialog is up with the focus in the size field, which is when a
    // person would start typing. Its caption names the file it splits.
    HWND Open(TesseloRun& run, const std::string& caption = "Tesselo - report.doc")
    {
        HWND dialog = run.WaitForDialog(caption);
        if (!dialog) return nullptr;
        field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
        WaitUntil([&] { return run.Focus() == field; });
        return dialog;
    }

    std::string SplitArguments() const { return "/Split \"" + source + "\""; }

    // The files in the folder besides the source.
    std::vector<std::string> Pieces() const
    {
        std::vector<std::string> names = FileNames(folder.Path());
        names.erase(std::remove(names.begin(), names.end(), "report.doc"), names.end());
        return names;
    }

    // Checks the pieces against the source: their names, their sizes and their bytes.
    void ExpectPieces(const std::string& bytes, const std::vector<std::size_t>& sizes) const
    {
        std::vector<std::string> names;
        for (std::size_t ordinal = 1; ordinal <= sizes.size(); ++ordinal)
            names.push_back("report.doc.00" + std::to_string(ordinal) + ".split");
        // The pieces' check file sorts after them.
        if (!sizes.empty()) names.push_back("report.doc.split.sha256");
        ASSERT_EQ(Pieces(), names);
        std::size_t offset = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(ReadWholeFile(folder / names[i]), bytes.substr(offset, sizes[i])) << names[i];
            offset += sizes[i];
        }
        EXPECT_EQ(offset, bytes.size());
        EXPECT_EQ(ReadWholeFile(source), bytes) << "the source changed";
    }

    TempFolder folder;
    const std::string source = folder / "report.doc";
    const std::string bytes = PatternBytes(2500, 7);
    HWND field = nullptr;
};

// Enter splits with the remembered size.
TEST_F(SplitDialog, EnterUsesRememberedSize)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("1");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(run.Focus(), field) << "the size field should have the focus";
    EXPECT_EQ(Text(field), "1");
    DWORD selectionStart = 99, selectionEnd = 99;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
    EXPECT_EQ(selectionStart, 0u);
    EXPECT_EQ(selectionEnd, 1u) << "the whole remembered size should be selected";

    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    ExpectPieces(bytes, {1024, 1024, 452});
    EXPECT_EQ(StoredMaxSize(), "1");
}

struct TypedSize {
    const char* name;
    const char* typed;
    std::vector<std::size_t> pieceSizes;
};
// GoogleTest shows a case by its name (in a failure, in the list of tests).
void PrintTo(const TypedSize& c, std::ostream* out)
{
    *out << c.name;
}

class TypedSizeSplit : public SplitDialog, public ::testing::WithParamInterface<TypedSize> {};

// What is typed replaces the remembered size (64 K, which would give a single piece), is used
// for the split and is remembered exactly as typed.
TEST_P(TypedSizeSplit, UsesTypedText)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("64");
    TesseloRun run(SplitArguments());
    ASSERT_TRUE(Open(run));
    Type(run.Focus(), GetParam().typed);
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == GetParam().typed; }))
        << "the field holds '" << Text(field) << "'";
    PressKey(run.Focus(), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    ExpectPieces(bytes, GetParam().pieceSizes);
    EXPECT_EQ(StoredMaxSize(), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TypedSizeSplit,
                         ::testing::Values(TypedSize{"Decimal", "2", {2048, 452}},
                                           TypedSize{"BlankThenHex", " $1", {1024, 1024, 452}},
                                           // Sizes as the terminal takes them, bytes rounded down to K.
                                           TypedSize{"Unit", "2K", {2048, 452}},
                                           TypedSize{"FractionOfAUnit", "1.5kib", {1024, 1024, 452}},
                                           TypedSize{"Named", "fat32", {2500}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailedSplit {
    const char* name;
    std::string typed;
    bool sourceExists;
    std::string message;
};
void PrintTo(const FailedSplit& c, std::ostream* out)
{
    *out << c.name;
}

class FailedSplitDialog : public SplitDialog, public ::testing::WithParamInterface<FailedSplit> {};

// The failure box comes up captioned with the title of a split run. Once it is dismissed by a
// click on its OK button, the dialog is back as it was, with the focus in the size field and its
// text selected; nothing is written or remembered, and Esc ends the run.
TEST_P(FailedSplitDialog, StaysOpen)
{
    if (GetParam().sourceExists) WriteWholeFile(source, bytes);
    StoreMaxSize("7");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    Type(run.Focus(), GetParam().typed);
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == GetParam().typed; }));
    PressKey(run.Focus(), VK_RETURN);

    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box) << "no failure box";
    EXPECT_EQ(Caption(box), "Tesselo");
    std::string message = MessageText(box);
    // A word too long for a line is broken over lines.
    message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
    EXPECT_EQ(message, GetParam().message);
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the dialog takes no input while the box is up";
    SaveScreenshot(box, std::string("failure-box-") + GetParam().name);

    ClickWithMouse(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(dialog); }));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(Text(field), GetParam().typed);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(StoredMaxSize(), "7");

    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; })) << "the focus should be back in the size field";
    DWORD selectionStart = 99, selectionEnd = 99;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart), reinterpret_cast<LPARAM>(&selectionEnd));
    EXPECT_EQ(selectionStart, 0u);
    EXPECT_EQ(selectionEnd, GetParam().typed.size()) << "the whole text should be selected";
    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(StoredMaxSize(), "7");
    EXPECT_TRUE(Pieces().empty());
}

const std::string LongText(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSplitDialog,
    ::testing::Values(FailedSplit{"NotANumber", "12a", true, FailureBoxText(NotAnInteger("12a").Message())},
                      FailedSplit{"MissingSource", "5", false, FailureBoxText(InOutErrorMessage(ErrorFileNotFound))},
                      FailedSplit{"UnderAK", "0.5K", true,
                                  FailureBoxText(PieceSizeOutOfRange("0.5K", MinPieceK, MaxPieceK).Message())},
                      // Quoted up to 60 characters.
                      FailedSplit{"LongText", LongText, true, FailureBoxText(NotAnInteger(LongText).Message())}),
    [](const auto& info) { return std::string(info.param.name); });

// A remembered text longer than 255 characters is no size anyone typed: the field stays empty.
TEST_F(SplitDialog, ShowsRememberedSizeUpTo255)
{
    WriteWholeFile(source, bytes);
    const struct {
        std::string remembered, shown;
    } cases[] = {
        {std::string(255, '7'), std::string(255, '7')},
        {std::string(256, '7'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered.size());
        StoreMaxSize(c.remembered);
        TesseloRun run(SplitArguments());
        ASSERT_TRUE(Open(run));
        EXPECT_EQ(Text(field), c.shown);
        PressKey(run.Focus(), VK_ESCAPE);
        ASSERT_TRUE(run.WaitForExit());
        EXPECT_EQ(StoredMaxSize(), c.remembered);
    }
}

TEST_F(SplitDialog, WithoutAPathOKDoesNothing)
{
    StoreMaxSize("9");
    TesseloRun run("/Split");
    HWND dialog = Open(run, "Tesselo");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(field), "9");
    PressKey(run.Focus(), VK_RETURN);
    Click(DialogItem(dialog, SplitSizeRows::cmdOK));
    ASSERT_TRUE(run.RunsOnFor(1000)) << "OK ended the run";
    EXPECT_TRUE(run.MessageBoxes().empty());
    EXPECT_EQ(run.Dialogs("Tesselo"), std::vector<HWND>{dialog});

    Click(DialogItem(dialog, SplitSizeRows::cmdCancel));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(StoredMaxSize(), "9");
}

// Ways to leave the dialog without splitting, each after a new size has been typed.
enum class Leave { Escape, CancelClick, EnterOnCancel, CloseBox, AltF4 };

struct Leaving {
    const char* name;
    Leave how;
};
void PrintTo(const Leaving& c, std::ostream* out)
{
    *out << c.name;
}

class LeavingSplitDialog : public SplitDialog, public ::testing::WithParamInterface<Leaving> {};

// Leaving the dialog ends the run without splitting or saving.
TEST_P(LeavingSplitDialog, EndsTheRun)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("3");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    Type(run.Focus(), "8");
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == "8"; }));

    switch (GetParam().how) {
    case Leave::Escape: PressKey(run.Focus(), VK_ESCAPE); break;
    case Leave::CancelClick: Click(DialogItem(dialog, SplitSizeRows::cmdCancel)); break;
    case Leave::EnterOnCancel:
        // Tab goes from the size field to the recovery pieces, to OK, then to Cancel; Enter then
        // clicks Cancel, not OK.
        PressKey(run.Focus(), VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, SplitSizeRows::txtRecoveryPieces); }));
        PressKey(run.Focus(), VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, SplitSizeRows::cmdOK); }));
        PressKey(run.Focus(), VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return run.Focus() == DialogItem(dialog, SplitSizeRows::cmdCancel); }));
        PressKey(run.Focus(), VK_RETURN);
        break;
    case Leave::CloseBox: CloseWithCloseBox(dialog); break;
    case Leave::AltF4: PressSystemKey(run.Focus(), VK_F4); break;
    }
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(StoredMaxSize(), "3");
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingSplitDialog,
                         ::testing::Values(Leaving{"Escape", Leave::Escape}, Leaving{"CancelClick", Leave::CancelClick},
                                           Leaving{"EnterOnCancel", Leave::EnterOnCancel},
                                           Leaving{"CloseBox", Leave::CloseBox}, Leaving{"AltF4", Leave::AltF4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecoveryAsked {
    const char* name;
    const char* remembered;  // nullptr: none stored
    const char* typed;       // nullptr: the field left as it is
    std::uint32_t pieces;    // the recovery the split is to write
    bool percent;
    const char* stored;
};
void PrintTo(const RecoveryAsked& c, std::ostream* out)
{
    *out << c.name;
}

class RecoverySplit : public SplitDialog, public ::testing::WithParamInterface<RecoveryAsked> {};

// The recovery pieces field shows what is remembered; Tab reaches it from the size field with its
// text selected, so that typing replaces it. The split writes, file for file and byte for byte,
// what the split job writes with the recovery files asked for, and the field's text is
// remembered in the registry beside the size.
TEST_P(RecoverySplit, WritesTheRecoveryFilesAsked)
{
    const RecoveryAsked& c = GetParam();
    WriteWholeFile(source, bytes);
    StoreMaxSize("1");
    if (c.remembered) StoreRecoveryPieces(c.remembered);
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    HWND recovery = DialogItem(dialog, SplitSizeRows::txtRecoveryPieces);
    EXPECT_EQ(Text(recovery), c.remembered ? c.remembered : "");
    PressKey(run.Focus(), VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == recovery; })) << "Tab should go to the recovery pieces";
    DWORD selectionStart = 99, selectionEnd = 99;
    SendMessageA(recovery, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                 reinterpret_cast<LPARAM>(&selectionEnd));
    EXPECT_EQ(selectionStart, 0u);
    EXPECT_EQ(selectionEnd, Text(recovery).size()) << "the whole remembered text should be selected";
    if (c.typed) {
        Type(recovery, c.typed);
        ASSERT_TRUE(WaitUntil([&] { return Text(recovery) == c.typed; }))
            << "the field holds '" << Text(recovery) << "'";
    }
    if (c.typed && std::string(c.typed) == "2") SaveScreenshot(dialog, "split-dialog-recovery");
    PressKey(recovery, VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);

    // The same split by the job itself, in a folder of its own.
    const TempFolder theirs;
    WriteWholeFile(theirs / "report.doc", bytes);
    SplitReceiver toTheEnd;
    RecoveryRequest asked;
    asked.pieces = c.pieces;
    asked.percent = c.percent;
    ASSERT_TRUE(SplitFile(theirs / "report.doc", "1", toTheEnd, asked));
    const auto written = FolderContents(folder.Path());
    EXPECT_EQ(Changes(FolderContents(theirs.Path()), written), "");
    EXPECT_EQ(written.count("report.doc.split.par2"), c.pieces > 0 ? 1u : 0u);
    EXPECT_EQ(StoredMaxSize(), "1");
    EXPECT_EQ(StoredRecoveryPieces(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Recovery, RecoverySplit,
                         ::testing::Values(RecoveryAsked{"NeverSet", nullptr, nullptr, 0, false, ""},
                                           RecoveryAsked{"CountTyped", nullptr, "2", 2, false, "2"},
                                           RecoveryAsked{"RememberedPercentage", "50%", nullptr, 50, true, "50%"},
                                           RecoveryAsked{"NoneTyped", "2", "0", 0, false, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Recovery pieces that the terminal's -r refuses are refused with its message before anything is
// written: once the box is dismissed, the focus is back in the field, and nothing is remembered.
TEST_F(SplitDialog, RefusesRecoveryBeforeWriting)
{
    WriteWholeFile(source, bytes);
    StoreMaxSize("1");
    StoreRecoveryPieces("2");
    TesseloRun run(SplitArguments());
    HWND dialog = Open(run);
    ASSERT_TRUE(dialog);
    HWND recovery = DialogItem(dialog, SplitSizeRows::txtRecoveryPieces);
    PressKey(run.Focus(), VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == recovery; }));
    Type(recovery, "101%");
    ASSERT_TRUE(WaitUntil([&] { return Text(recovery) == "101%"; }));
    PressKey(recovery, VK_RETURN);

    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box) << "no failure box";
    EXPECT_EQ(MessageText(box), FailureBoxText(NotARecoveryCount("101%", 32768).Message()));
    EXPECT_TRUE(Pieces().empty());
    ClickWithMouse(GetDlgItem(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(dialog); }));
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == recovery; })) << "the focus should be back in the field";
    EXPECT_EQ(Text(recovery), "101%");
    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(ReadWholeFile(source), bytes);
    EXPECT_EQ(StoredMaxSize(), "1");
    EXPECT_EQ(StoredRecoveryPieces(), "2");
}

// What the split-size dialog says in its caption while it splits FILE: how far it is, in
// percent; -1 while it shows no percentage.
int PercentShown(HWND dialog, const std::string& file)
{
    std::smatch match;
    const std::string caption = Caption(dialog);
    if (!std::regex_match(caption, match, std::regex(R"(Tesselo - (.+) \((\d+)%\))")) || match[1] != file) return -1;
    return std::stoi(match[2]);
}

// The length of a file and the time it was last written.
struct FileStamp {
    ULONGLONG length = 0;
    FILETIME lastWritten{};
    bool operator==(const FileStamp& other) const
    {
        return length == other.length && CompareFileTime(&lastWritten, &other.lastWritten) == 0;
    }
};

FileStamp StampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
    return {ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow, data.ftLastWriteTime};
}

// A file of this length that holds no data on the disk: quick to make, quick to read.
void MakeSparseFile(const std::string& path, LONGLONG length)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = length;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
}

// A split of a large file runs long enough to be watched and stopped, even emulated: while it
// runs, the caption says how far it is, the window is drawn when asked and answers at once, and
// the pointer over it is the busy one. Stopped, it leaves no piece, the source as it was (its
// length and time: a sparse file of 4 GiB is not read back here) and the size not remembered;
// the dialog stays open with its usual pointer, and splits again when asked. Close on the
// program's taskbar entry stops it as the close box does.
TEST_F(SplitDialog, LongSplitShowsAndStops)
{
    const std::string large = folder / "large.bin";
    MakeSparseFile(large, LONGLONG{4} << 30);
    const FileStamp before = StampOf(large);
    StoreMaxSize("1");
    TesseloRun run("/Split \"" + large + "\"");
    HWND dialog = Open(run, "Tesselo - large.bin");
    ASSERT_TRUE(dialog);
    Type(run.Focus(), "16384");
    ASSERT_TRUE(WaitUntil([&] { return Text(field) == "16384"; }));
    const HWND ok = DialogItem(dialog, SplitSizeRows::cmdOK), cancel = DialogItem(dialog, SplitSizeRows::cmdCancel);
    const HWND status = DialogItem(dialog, SplitSizeRows::lblStatus);
    EXPECT_EQ(Text(status), "");

    const struct {
        const char* how;
        std::function<void()> start, stop;
    } cases[] = {
        {"OK and Cancel clicked", [&] { ClickWithMouse(ok); }, [&] { ClickWithMouse(cancel); }},
        {"Enter, then Esc", [&] { PressKey(field, VK_RETURN); }, [&] { PressKey(run.Focus(), VK_ESCAPE); }},
        {"OK clicked, then the close box", [&] { ClickWithMouse(ok); }, [&] { CloseWithCloseBox(dialog); }},
        {"OK clicked, then Close on the taskbar entry", [&] { ClickWithMouse(ok); }, [&] { CloseFromTaskbar(dialog); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.start();
        int first = -1;
        ASSERT_TRUE(WaitUntil([&] { return (first = PercentShown(dialog, "large.bin")) >= 0; }))
            << "the caption reads " << Caption(dialog);
        // The dialog itself says that it splits, and how far.
        EXPECT_TRUE(WaitUntil([&] { return Text(status).rfind("Splitting: ", 0) == 0; }))
            << "the status line reads " << Text(status);
        EXPECT_EQ(Text(cancel), "Stop");
        AskToRedraw(dialog);
        DWORD slowest = 0;
        EXPECT_TRUE(WaitUntil([&] {
            const DWORD start = GetTickCount();
            EXPECT_TRUE(AnswersWithin(dialog, 5000)) << "the program does not answer";
            slowest = std::max(slowest, GetTickCount() - start);
            return Redrawn(dialog);
        })) << "the window was not drawn while the split ran";
        EXPECT_LT(slowest, 1000u) << "the program answers slowly while it splits";
        // Moved over the window, the pointer stays what it is now: busy, as it is not over the
        // window once the split has stopped.
        MoveMouseTo(ok);
        MoveMouseTo(field);
        const HCURSOR busy = CursorShown();
        EXPECT_FALSE(WaitUntil([&] { return CursorShown() != busy; }, 500)) << "the pointer changes during the split";
        // Still running, further on (each block is hashed too, slowly where the program runs
        // emulated).
        EXPECT_TRUE(WaitUntil([&] { return PercentShown(dialog, "large.bin") > first; }))
            << "the caption reads " << Caption(dialog);

        c.stop();
        ASSERT_TRUE(WaitUntil([&] { return Caption(dialog) == "Tesselo - large.bin"; }))
            << "the caption reads " << Caption(dialog);
        ASSERT_TRUE(run.RunsOnFor(500)) << "the stop ended the run";
        EXPECT_EQ(Text(status), "");
        EXPECT_EQ(Text(cancel), "Cancel");
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(Text(field), "16384");
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"large.bin"});
        EXPECT_TRUE(StampOf(large) == before) << "the source changed";
        EXPECT_EQ(StoredMaxSize(), "1");
        MoveMouseTo(ok);
        MoveMouseTo(field);
        EXPECT_TRUE(WaitUntil([&] { return CursorShown() != busy; })) << "the pointer is still the busy one";
    }

    PressKey(run.Focus(), VK_ESCAPE);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_EQ(StoredMaxSize(), "1");
}

// Runs started together each show their dialog apart: the second a caption's height lower and
// further right than the first, which is centred; a run started once the first has ended takes
// its place again.
TEST_F(SplitDialog, ShownApartFromAnother)
{
    const std::string names[] = {"one.doc", "two.doc", "three.doc"};
    for (const std::string& name : names) WriteWholeFile(folder / name, bytes);
    const auto place = [&](TesseloRun& run, const std::string& name) {
        RECT rect{};
        EXPECT_TRUE(GetWindowRect(run.WaitForDialog("Tesselo - " + name), &rect)) << "no dialog for " << name;
        return rect;
    };
    TesseloRun first("/Split \"" + (folder / names[0]) + "\"");
    const RECT firstPlace = place(first, names[0]);
    TesseloRun second("/Split \"" + (folder / names[1]) + "\"");
    const RECT secondPlace = place(second, names[1]);

    const int width = firstPlace.right - firstPlace.left, height = firstPlace.bottom - firstPlace.top;
    EXPECT_EQ(firstPlace.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2) << "centred";
    EXPECT_EQ(firstPlace.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2) << "centred";
    const int step = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(secondPlace.left, firstPlace.left + step);
    EXPECT_EQ(secondPlace.top, firstPlace.top + step);

    CloseWithCloseBox(first.WaitForDialog("Tesselo - " + names[0]));
    ASSERT_TRUE(first.WaitForExit());
    TesseloRun third("/Split \"" + (folder / names[2]) + "\"");
    const RECT thirdPlace = place(third, names[2]);
    EXPECT_TRUE(EqualRect(&thirdPlace, &firstPlace)) << "the first run's place is free again";
}

}  // namespace
