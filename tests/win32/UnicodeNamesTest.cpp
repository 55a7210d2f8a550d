// Names in any script, as the Explorer passes them (a wide command line): split and joined byte
// for byte, shown whole in the dialogs, and never taken for a look-alike, also when Tesselo.com
// hands them on. Where the system's code page is not UTF-8 (Tesselo.exe built without its
// manifest's code page, as Windows before 10 version 1903 runs it), a name the code page cannot
// carry is refused and no file touched.
#include "DrawnText.h"
#include "Driver.h"

#include "dialogs/Combine.h"
#include "dialogs/frmTesselo.h"
#include "failures/Failures.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The test's folders have ASCII paths.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring PieceName(const std::wstring& base, int ordinal)
{
    return base + L".00" + std::to_wstring(ordinal) + L".split";
}

void WriteFileW(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// The file's bytes; "<missing>" when there is no such file.
std::string ReadFileW(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    CloseHandle(file);
    return bytes;
}

// Every file of a folder by its wide name, with its bytes.
std::map<std::wstring, std::string> ContentsW(const std::wstring& folder)
{
    std::map<std::wstring, std::string> contents;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return contents;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") contents[name] = ReadFileW(folder + L"\\" + name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return contents;
}

std::wstring CaptionW(HWND window)
{
    wchar_t caption[1024] = L"";
    GetWindowTextW(window, caption, 1024);
    return caption;
}

// The text of a control, read wide.
std::wstring TextW(HWND control)
{
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, StepLimit, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        StepLimit, &copied);
    text.resize(copied);
    return text;
}

// The run's dialog, whatever its caption; nullptr when none came.
HWND WaitForAnyDialog(const TesseloRun& run)
{
    HWND dialog = nullptr;
    WaitUntil([&] {
        for (HWND window : run.VisibleWindows())
            if (ClassName(window) == "#32770" && !IsMessageBox(window)) dialog = window;
        return dialog != nullptr;
    });
    return dialog;
}

std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

// Splits source at the remembered size of 1 K, pressing Enter in the dialog; checks the caption.
void SplitWithEnter(const std::wstring& source, const std::wstring& name)
{
    StoreMaxSize("1");
    TesseloRun run(L"/Split " + Quoted(source));
    HWND dialog = WaitForAnyDialog(run);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(CaptionW(dialog), L"Tesselo - " + name);
    HWND field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
    PressKey(field, VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_TRUE(run.MessageBoxes().empty());
}

struct ScriptName {
    const char* script;
    const wchar_t* name;
};

class NameInAnyScript : public ::testing::TestWithParam<ScriptName> {
protected:
    void TearDown() override { ForgetMaxSize(); }
    TempFolder folder;
};

// Split from the command line, the dialog's caption shows the name; the pieces carry it; the
// combine's label shows the rebuilt file's path, and the file is the source byte for byte.
TEST_P(NameInAnyScript, SplitAndJoined)
{
    const std::wstring name = GetParam().name;
    const std::wstring source = Wide(folder.Path()) + L"\\" + name;
    const std::string bytes = PatternBytes(2500, 11);
    WriteFileW(source, bytes);

    SplitWithEnter(source, name);
    EXPECT_EQ(ReadFileW(PieceName(source, 1)), bytes.substr(0, 1024));
    EXPECT_EQ(ReadFileW(PieceName(source, 2)), bytes.substr(1024, 1024));
    EXPECT_EQ(ReadFileW(PieceName(source, 3)), bytes.substr(2048));
    EXPECT_EQ(ReadFileW(source), bytes) << "the source changed";
    ASSERT_EQ(ContentsW(Wide(folder.Path())).size(), 5u) << "the source, its three pieces and their check file";

    ASSERT_TRUE(DeleteFileW(source.c_str()));
    TesseloRun run(L"/Combine " + Quoted(PieceName(source, 2)));
    HWND dialog = run.WaitForDialog("Combine");
    ASSERT_TRUE(dialog);
    HWND label = DialogItem(dialog, CombineRows::lblCombine);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(DialogItem(dialog, CombineRows::cmdOK)) != FALSE; }));
    EXPECT_EQ(TextW(label), L"Combining : " + source + L"\r\nDone.");
    // Drawn with its file name whole (a path too wide is shortened before it), "Done." below.
    const Picture drawn = PictureOf(label);
    ASSERT_FALSE(drawn.pixels.empty()) << "the label could not be seen on the screen";
    const std::optional<POINT> fileName = FindDrawnText(drawn, name);
    const std::optional<POINT> done = FindDrawnText(drawn, L"Done.");
    EXPECT_TRUE(fileName && done) << "drawn: the file name " << bool(fileName) << ", Done. " << bool(done) << "; see "
                                  << SaveScreenshot(label, std::string("label-") + GetParam().script);
    if (fileName && done) {
        EXPECT_LT(fileName->y, done->y);
    }
    SaveScreenshot(label, std::string("label-") + GetParam().script);
    EXPECT_TRUE(run.MessageBoxes().empty());
    EXPECT_EQ(ReadFileW(source), bytes);
    EXPECT_EQ(ContentsW(Wide(folder.Path())).size(), 1u) << "the pieces should be gone";
    PressKey(DialogItem(dialog, CombineRows::cmdOK), VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, NameInAnyScript,
                         ::testing::Values(ScriptName{"Greek", L"Αναφορά του έτους.txt"},
                                           ScriptName{"Japanese", L"年次報告書.txt"}),
                         [](const auto& info) { return std::string(info.param.script); });

// In the code page of western Europe, ł has the look-alike l and ź has z: a name passed as its
// look-alike would cut the other file.
TEST(LookAlikeName, LeavesTheLookAlike)
{
    TempFolder folder;
    const std::wstring source = Wide(folder.Path()) + L"\\łódź.txt";
    const std::wstring lookAlike = Wide(folder.Path()) + L"\\lódz.txt";
    const std::string bytes = PatternBytes(1500, 21);
    WriteFileW(source, bytes);
    WriteFileW(lookAlike, PatternBytes(1500, 22));
    auto expected = ContentsW(Wide(folder.Path()));

    SplitWithEnter(source, L"łódź.txt");
    ForgetMaxSize();
    expected[L"łódź.txt.001.split"] = bytes.substr(0, 1024);
    expected[L"łódź.txt.002.split"] = bytes.substr(1024);
    expected[L"łódź.txt.split.sha256"] = ReadFileW(source + L".split.sha256");
    EXPECT_EQ(ContentsW(Wide(folder.Path())), expected);
}

// The console companion, Tesselo.com, given a command line that is the dialogs': it hands the
// line to Tesselo.exe beside it as typed, a name in any script included, and ends as that ends.
TEST(ConsoleHandOver, SplitDialogOfTheProgramBeside)
{
    TempFolder folder;
    const std::wstring name = L"żółw 報告.txt";
    const std::wstring source = Wide(folder.Path()) + L"\\" + name;
    const std::string bytes = PatternBytes(1500, 6);
    WriteFileW(source, bytes);
    StoreMaxSize("1");
    TesseloRun run(L"/Split " + Quoted(source), HostPath(TESSELO_COM_PATH));
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindWindowW(nullptr, (L"Tesselo - " + name).c_str())) != nullptr; });
    ASSERT_TRUE(dialog) << "no split dialog";
    DWORD owner = 0;
    GetWindowThreadProcessId(dialog, &owner);
    EXPECT_NE(owner, run.ProcessId()) << "the dialog should be Tesselo.exe's";
    EXPECT_TRUE(run.Running()) << "Tesselo.com should wait for Tesselo.exe";
    Click(DialogItem(dialog, SplitSizeRows::cmdOK));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    ForgetMaxSize();
    EXPECT_EQ(ReadFileW(source + L".001.split") + ReadFileW(source + L".002.split"), bytes);
    EXPECT_EQ(ContentsW(Wide(folder.Path())).size(), 4u) << "the file, its two pieces and their check file";
}

// The program as built, but without its manifest: the system's code page, here western
// European (1252), as on Windows before 10 version 1903.
std::string SystemCodePageProgram()
{
    return HostPath(TESSELO_SYSTEM_CODE_PAGE_EXE_PATH);
}

struct UncarriedName {
    const char* name;
    const wchar_t* command;
    const wchar_t* fileName;
};

class SystemCodePage : public ::testing::TestWithParam<UncarriedName> {};

// The failure box says why, the run ends with exit code 1 once it is dismissed, and every
// file, the look-alike's included, is as it was.
TEST_P(SystemCodePage, RefusesNameNotCarried)
{
    ASSERT_NE(GetACP(), static_cast<UINT>(CP_UTF8)) << "the system's code page should not be UTF-8 here";
    TempFolder folder;
    const std::wstring path = Wide(folder.Path()) + L"\\";
    for (const wchar_t* name : {L"łódź.txt", L"lódz.txt", L"Αναφορά.txt", L"年次報告書.txt"})
        WriteFileW(path + name, PatternBytes(1500, 3));
    WriteFileW(path + L"Αναφορά.txt.001.split", PatternBytes(1024, 4));
    WriteFileW(path + L"Αναφορά.txt.002.split", PatternBytes(10, 5));
    const auto before = ContentsW(Wide(folder.Path()));
    StoreMaxSize("1");

    TesseloRun run(std::wstring(GetParam().command) + L" " + Quoted(path + GetParam().fileName),
                   SystemCodePageProgram());
    HWND box = run.WaitForMessageBox();
    ASSERT_TRUE(box) << "no failure box";
    EXPECT_EQ(Caption(box), "Tesselo");
    EXPECT_EQ(MessageText(box), FailureBoxText(NameNotCarried().Message()));
    for (HWND window : run.VisibleWindows()) EXPECT_TRUE(IsMessageBox(window)) << "no dialog should open";
    ClickWithMouse(GetDlgItem(box, IDOK));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 1u);
    ForgetMaxSize();
    EXPECT_EQ(ContentsW(Wide(folder.Path())), before);
}

INSTANTIATE_TEST_SUITE_P(Names, SystemCodePage,
                         ::testing::Values(UncarriedName{"LookAlikeSplit", L"/Split", L"łódź.txt"},
                                           UncarriedName{"GreekSplit", L"/Split", L"Αναφορά.txt"},
                                           UncarriedName{"JapaneseSplit", L"/Split", L"年次報告書.txt"},
                                           UncarriedName{"GreekCombine", L"/Combine", L"Αναφορά.txt.002.split"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name the code page has every letter of goes through as before.
TEST(SystemCodePageRun, TakesANameItCanCarry)
{
    TempFolder folder;
    const std::wstring source = Wide(folder.Path()) + L"\\lódz.txt";
    WriteFileW(source, PatternBytes(1500, 3));
    StoreMaxSize("1");
    TesseloRun run(L"/Split " + Quoted(source), SystemCodePageProgram());
    HWND dialog = WaitForAnyDialog(run);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(CaptionW(dialog), L"Tesselo - lódz.txt");
    EXPECT_TRUE(run.MessageBoxes().empty());
    HWND field = DialogItem(dialog, SplitSizeRows::txtMaxSize);
    ASSERT_TRUE(WaitUntil([&] { return run.Focus() == field; }));
    PressKey(field, VK_RETURN);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0u);
    ForgetMaxSize();
    EXPECT_EQ(ContentsW(Wide(folder.Path())).size(), 4u) << "lódz.txt, its two pieces and their check file";
}

}  // namespace
