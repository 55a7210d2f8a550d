// The setup program as a Windows user meets it, under Wine, in a prefix of its own
// (installer.sh): after a silent install (suite Installed) the files, the Start-menu entry, the
// Explorer verbs and the uninstall entry are in place, the verbs run the installed program
// on a file as Explorer runs them, and the PATH is as it was; the uninstall entry's quiet command
// (suite Uninstall) then removes everything the setup program made (suite Uninstalled) but the
// remembered piece size. Installed again with /PATH, its folder is on the PATH, where cmd finds
// "tesselo" (suite OnThePath); the uninstaller as Apps & features starts it (suite
// AskingUninstall) asks whether to forget that size: No keeps it, Yes takes it away with its key.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const SplitVerbKey = "Software\\Classes\\*\\shell\\TesseloSplit";
const char* const PieceTypeKey = "Software\\Classes\\Tesselo.Piece";
const char* const PieceExtensionKey = "Software\\Classes\\.split";
const char* const CheckVerbKey = "Software\\Classes\\SystemFileAssociations\\.sha256\\shell\\TesseloVerify";
const char* const UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tesselo";
const char* const SettingsKey = "Software\\Oxwald\\Tesselo";
const char* const EnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The registry as a 32-bit program (Tesselo, its setup) sees it, and as 64-bit Explorer does.
const REGSAM Views[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

// Starts a command line as Apps & features does; its process, or nothing when it cannot start.
HANDLE StartCommand(std::string command)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limit = 30000)
{
    for (DWORD start = GetTickCount();; Sleep(50)) {
        if (condition()) return true;
        if (GetTickCount() - start > limit) return false;
    }
}

std::string Folder(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}
// Where the 32-bit setup program puts Tesselo: "C:\Program Files (x86)\Tesselo" on 64-bit Windows.
std::string InstallDir()
{
    return Folder(CSIDL_PROGRAM_FILES) + "\\Tesselo";
}
std::string InstalledProgram()
{
    return InstallDir() + "\\Tesselo.exe";
}
std::string StartMenuEntry()
{
    return Folder(CSIDL_COMMON_PROGRAMS) + "\\Tesselo.lnk";
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

bool KeyExists(const char* key, REGSAM view)
{
    HKEY handle;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ | view, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// A text value under HKLM, "" naming the key's default value; nothing when it is not there.
std::optional<std::string> Text(const char* key, const char* value, REGSAM view)
{
    char data[1024];
    DWORD size = sizeof data;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, *value ? value : nullptr, RRF_RT_REG_SZ | view, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::string(data);
}

// The machine's PATH as stored, its variables not expanded.
std::string MachinePath()
{
    std::vector<char> data(32768);
    DWORD size = static_cast<DWORD>(data.size());
    if (RegGetValueA(HKEY_LOCAL_MACHINE, EnvironmentKey, "Path", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, data.data(), &size) != ERROR_SUCCESS)
        return "(missing)";
    return data.data();
}

// How many of the PATH's folders are the program folder.
int TimesOnThePath()
{
    const std::string path = ";" + MachinePath() + ";";
    const std::string entry = ";" + InstallDir() + ";";
    int times = 0;
    for (std::size_t at = path.find(entry); at != std::string::npos; at = path.find(entry, at + 1)) ++times;
    return times;
}

// The path of a file of the build, as this program names it.
std::string BuiltFile(std::string built)
{
    if (built[0] == '/') built = "Z:" + built;
    std::replace(built.begin(), built.end(), '/', '\\');
    return built;
}

// An entry of the string table of a program's version information.
std::string VersionString(const std::string& program, const char* name)
{
    DWORD ignored;
    std::vector<char> block(GetFileVersionInfoSizeA(program.c_str(), &ignored));
    char* value = nullptr;
    UINT length = 0;
    if (block.empty() || !GetFileVersionInfoA(program.c_str(), 0, DWORD(block.size()), block.data()) ||
        !VerQueryValueA(block.data(), (std::string("\\StringFileInfo\\041304E4\\") + name).c_str(),
                        reinterpret_cast<void**>(&value), &length))
        return "(none)";
    return value;
}

// A visible top-level window whose caption begins with `caption`, of one process or of any,
// holding a control with the id `control` unless that is 0.
struct WindowSearch {
    std::string caption;
    DWORD process;
    HWND found;
    int control = 0;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto& s = *reinterpret_cast<WindowSearch*>(param);
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (IsWindowVisible(window) && std::string(text).rfind(s.caption, 0) == 0 && (!s.process || owner == s.process) &&
        (!s.control || GetDlgItem(window, s.control))) {
        s.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowStartingWith(const std::string& caption, DWORD process = 0)
{
    WindowSearch search{caption, process, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const std::string& caption, DWORD process = 0)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowStartingWith(caption, process)) != nullptr; });
    return found;
}

// A window of any process captioned `caption` that holds a control with the id `control`.
HWND WaitForWindowWith(const std::string& caption, int control)
{
    WindowSearch search{caption, 0, nullptr, control};
    WaitUntil([&] {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

std::string WindowText(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND Child(HWND dialog, const char* className, const char* text = nullptr)
{
    return FindWindowExA(dialog, nullptr, className, text);
}

// Whether a control of the dialog shows this text.
bool ShowsText(HWND dialog, const std::string& text)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (WindowText(child) == text) return true;
    return false;
}

// Closes a window with its close box and waits for its process to end; its exit code.
DWORD CloseAndWait(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = STILL_ACTIVE;
    if (process && WaitForSingleObject(process, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    if (process) CloseHandle(process);
    return code;
}

// Runs a verb of a file as Explorer does, from the file's own type or from a class of its
// context menu such as "*" (Explorer merges the classes into one menu; Wine's ShellExecuteEx
// looks only at the file's type unless it is given the class). The started process, to be
// closed by the caller; nothing when the verb is not found.
HANDLE RunVerb(const char* verb, const std::string& file, const char* fileClass = nullptr)
{
    SHELLEXECUTEINFOA run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | (fileClass ? SEE_MASK_CLASSNAME : 0);
    run.lpClass = fileClass;
    run.lpVerb = verb;
    run.lpFile = file.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&run)) return nullptr;
    return run.hProcess;
}

// The program, its console companion and the uninstaller are alone in the program folder.
TEST(Installed, OnlyProgramsAndUninstaller)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((InstallDir() + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << InstallDir() << " is missing";
    do {
        if (found.cFileName[0] != '.') names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Tesselo.com", "Tesselo.exe", "Uninstall.exe"}));

    std::string program = Bytes(InstalledProgram());
    EXPECT_FALSE(program.empty());
    EXPECT_TRUE(program == Bytes(BuiltFile(TESSELO_EXE_PATH))) << "the installed Tesselo.exe is not the one built";
    std::string console = Bytes(InstallDir() + "\\Tesselo.com");
    EXPECT_FALSE(console.empty());
    EXPECT_TRUE(console == Bytes(BuiltFile(TESSELO_COM_PATH))) << "the installed Tesselo.com is not the one built";
}

// Without /PATH, the PATH is left as it was.
TEST(Installed, NotOnThePathUnasked)
{
    EXPECT_NE(MachinePath(), "(missing)");
    EXPECT_EQ(TimesOnThePath(), 0) << MachinePath();
}

// Installed with /PATH: the program folder is on the PATH once, and cmd, given that PATH, runs
// "tesselo" as the console companion.
TEST(OnThePath, CmdRunsTesselo)
{
    ASSERT_EQ(TimesOnThePath(), 1) << MachinePath();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string output = std::string(temp) + "tesselo-version.txt";
    DeleteFileA(output.c_str());
    char expanded[32768];
    ExpandEnvironmentStringsA(MachinePath().c_str(), expanded, sizeof expanded);
    SetEnvironmentVariableA("PATH", expanded);
    const HANDLE process = StartCommand("cmd /c tesselo --version > \"" + output + "\"");
    ASSERT_TRUE(process);
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(Bytes(output), "Tesselo " TESSELO_VERSION "\r\n");
    DeleteFileA(output.c_str());
}

// The verbs and the piece type are registered in both views of the registry.
TEST(Installed, VerbsAndPieceTypeInBothViews)
{
    const std::string program = "\"" + InstalledProgram() + "\"";
    const struct {
        std::string key;
        const char* value;
        std::string expected;
    } entries[] = {
        {SplitVerbKey, "", "Split with Tesselo"},
        {std::string(SplitVerbKey) + "\\command", "", program + " /Split \"%1\""},
        {PieceExtensionKey, "", "Tesselo.Piece"},
        {PieceTypeKey, "", "Tesselo piece"},
        {std::string(PieceTypeKey) + "\\DefaultIcon", "", InstalledProgram() + ",0"},
        {std::string(PieceTypeKey) + "\\shell", "", "TesseloCombine"},
        {std::string(PieceTypeKey) + "\\shell\\TesseloCombine", "", "Combine with Tesselo"},
        {std::string(PieceTypeKey) + "\\shell\\TesseloCombine\\command", "", program + " /Combine \"%1\""},
        {std::string(PieceTypeKey) + "\\shell\\TesseloVerify", "", "Verify with Tesselo"},
        {std::string(PieceTypeKey) + "\\shell\\TesseloVerify\\command", "", program + " /Verify \"%1\""},
        {CheckVerbKey, "", "Verify with Tesselo"},
        {std::string(CheckVerbKey) + "\\command", "", program + " /Verify \"%1\""},
    };
    for (REGSAM view : Views)
        for (const auto& e : entries)
            EXPECT_EQ(Text(e.key.c_str(), e.value, view).value_or("(missing)"), e.expected)
                << e.key << " in the " << (view == KEY_WOW64_32KEY ? "32" : "64") << "-bit view";
}

// The uninstall entry takes name, version and publisher from the program.
TEST(Installed, UninstallEntryFromProgram)
{
    const std::string uninstaller = "\"" + InstallDir() + "\\Uninstall.exe\"";
    const struct {
        const char* value;
        std::string expected;
    } entries[] = {
        {"DisplayName", "Tesselo"},       {"DisplayVersion", TESSELO_VERSION ".0"},
        {"Publisher", "Oxwald"},          {"DisplayIcon", InstalledProgram() + ",0"},
        {"UninstallString", uninstaller}, {"QuietUninstallString", uninstaller + " /S"},
    };
    for (const auto& e : entries)
        EXPECT_EQ(Text(UninstallKey, e.value, KEY_WOW64_32KEY).value_or("(missing)"), e.expected) << e.value;
    EXPECT_EQ(Text(UninstallKey, "DisplayVersion", KEY_WOW64_32KEY), VersionString(InstalledProgram(), "FileVersion"));
    EXPECT_EQ(Text(UninstallKey, "Publisher", KEY_WOW64_32KEY), VersionString(InstalledProgram(), "CompanyName"));
}

TEST(Installed, StartMenuEntryShowsTheAboutBox)
{
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    const std::string path = StartMenuEntry();
    std::wstring entry(path.begin(), path.end());
    ASSERT_EQ(file->Load(entry.c_str(), STGM_READ), S_OK) << StartMenuEntry();
    char target[MAX_PATH] = "", arguments[MAX_PATH] = "x";
    link->GetPath(target, MAX_PATH, nullptr, 0);
    link->GetArguments(arguments, MAX_PATH);
    EXPECT_STREQ(target, InstalledProgram().c_str());
    EXPECT_STREQ(arguments, "");
    file->Release();
    link->Release();

    HANDLE started = RunVerb(nullptr, StartMenuEntry());
    if (started) CloseHandle(started);
    HWND about = WaitForWindow("About Tesselo");
    ASSERT_NE(about, nullptr) << "the Start-menu entry shows no About box";
    EXPECT_EQ(CloseAndWait(about), 0u);
}

// Split with Tesselo on a file whose folder and name hold blanks, Verify with Tesselo on a piece
// and on the check file, then Combine with Tesselo on its first piece: the pieces come next to
// the file, the verify finds them whole and changes nothing, the file comes back whole.
TEST(Installed, VerbsSplitVerifyAndCombine)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "verb test";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string source = folder + "\\my report.doc";
    std::string content;
    for (int i = 0; i < 2500; ++i) content += char('a' + i % 23);
    Write(source, content);

    HANDLE split = RunVerb("TesseloSplit", source, "*");
    ASSERT_NE(split, nullptr) << "ShellExecuteEx refuses the verb (error " << GetLastError() << ")";
    // The split dialog: the program's window captioned "Tesselo" that holds the size field.
    HWND dialog = nullptr, size = nullptr;
    WaitUntil([&] {
        dialog = FindWindowStartingWith("Tesselo", GetProcessId(split));
        return dialog && (size = Child(dialog, "Edit")) != nullptr;
    });
    CloseHandle(split);
    ASSERT_NE(size, nullptr) << "no split dialog";
    SendMessageA(size, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
    DWORD process = 0;
    GetWindowThreadProcessId(dialog, &process);
    HANDLE running = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, process);
    PostMessageA(Child(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    ASSERT_EQ(WaitForSingleObject(running, 30000), WAIT_OBJECT_0) << "the split did not end";
    CloseHandle(running);

    const std::string pieces[] = {source + ".001.split", source + ".002.split", source + ".003.split"};
    for (const std::string& piece : pieces) EXPECT_TRUE(Exists(piece)) << piece;
    EXPECT_TRUE(Bytes(pieces[0]) + Bytes(pieces[1]) + Bytes(pieces[2]) == content) << "the pieces are not the file";
    EXPECT_EQ(Text(SettingsKey, "MaxSize", KEY_WOW64_32KEY), "1");

    const std::string checkFile = source + ".split.sha256";
    const std::string sums = Bytes(checkFile);
    const struct {
        std::string file;
        const char* fileClass;
    } verified[] = {{pieces[1], nullptr}, {checkFile, "SystemFileAssociations\\.sha256"}};
    for (const auto& v : verified) {
        HANDLE verify = RunVerb("TesseloVerify", v.file, v.fileClass);
        ASSERT_NE(verify, nullptr) << v.file << ": ShellExecuteEx refuses the verb (error " << GetLastError() << ")";
        HWND dialog = WaitForWindow("Verify", GetProcessId(verify));
        CloseHandle(verify);
        ASSERT_NE(dialog, nullptr) << "no verify dialog for " << v.file;
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(dialog, "my report.doc: all 3 pieces OK"); })) << v.file;
        EXPECT_EQ(CloseAndWait(dialog), 0u);
    }
    EXPECT_TRUE(Bytes(pieces[0]) + Bytes(pieces[1]) + Bytes(pieces[2]) == content) << "a verify changed the pieces";
    EXPECT_EQ(Bytes(checkFile), sums);

    ASSERT_TRUE(DeleteFileA(source.c_str()));
    HANDLE combine = RunVerb("TesseloCombine", pieces[0]);
    ASSERT_NE(combine, nullptr) << "ShellExecuteEx refuses the verb (error " << GetLastError() << ")";
    HWND combined = WaitForWindow("Combine", GetProcessId(combine));
    CloseHandle(combine);
    ASSERT_NE(combined, nullptr) << "no combine dialog";
    // The dialog is up while it joins the pieces.
    EXPECT_TRUE(WaitUntil([&] { return !Exists(pieces[2]); })) << "the pieces are still there";
    EXPECT_TRUE(Bytes(source) == content) << "the file did not come back whole";
    for (const std::string& piece : pieces) EXPECT_FALSE(Exists(piece)) << piece;
    EXPECT_EQ(CloseAndWait(combined), 0u);
    DeleteFileA(source.c_str());
    RemoveDirectoryA(folder.c_str());
}

// Apps & features runs this command to uninstall without a question.
TEST(Uninstall, QuietUninstallStringRuns)
{
    std::optional<std::string> command = Text(UninstallKey, "QuietUninstallString", KEY_WOW64_32KEY);
    ASSERT_TRUE(command);
    const HANDLE process = StartCommand(*command);
    ASSERT_TRUE(process) << *command;
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    CloseHandle(process);
}

// Nothing the setup program made is left.
TEST(Uninstalled, LeavesNothing)
{
    for (const std::string& path : {InstallDir(), StartMenuEntry()}) EXPECT_FALSE(Exists(path)) << path;
    for (REGSAM view : Views)
        for (const char* key : {SplitVerbKey, PieceTypeKey, PieceExtensionKey, CheckVerbKey, UninstallKey})
            EXPECT_FALSE(KeyExists(key, view))
                << key << " in the " << (view == KEY_WOW64_32KEY ? "32" : "64") << "-bit view";
    EXPECT_NE(MachinePath(), "(missing)");
    EXPECT_EQ(TimesOnThePath(), 0) << MachinePath();
}

// A silent uninstall keeps the remembered size.
TEST(Uninstalled, KeepsTheRememberedSize)
{
    EXPECT_EQ(Text(SettingsKey, "MaxSize", KEY_WOW64_32KEY), "1");
}

struct UninstallAnswer {
    const char* name;
    int button;       // IDYES or IDNO
    bool remembered;  // the size is still there afterwards
};

class AskingUninstall : public ::testing::TestWithParam<UninstallAnswer> {};

// The uninstall entry's command, as Apps & features runs it: its wizard's Uninstall, then the
// question about the size remembered since the verbs split a file with 1 K, answered; Close.
TEST_P(AskingUninstall, AnswerDecidesOnTheRememberedSize)
{
    ASSERT_EQ(Text(SettingsKey, "MaxSize", KEY_WOW64_32KEY), "1") << "no size remembered to ask about";
    std::optional<std::string> command = Text(UninstallKey, "UninstallString", KEY_WOW64_32KEY);
    ASSERT_TRUE(command);
    const HANDLE process = StartCommand(*command);
    ASSERT_TRUE(process) << *command;
    CloseHandle(process);

    // The wizard runs from a copy of the uninstaller: found by its caption and its Next button.
    HWND wizard = WaitForWindowWith("Tesselo Uninstall", IDOK);
    ASSERT_NE(wizard, nullptr) << "no uninstall wizard";
    HWND next = GetDlgItem(wizard, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(next) != FALSE; }));
    EXPECT_EQ(WindowText(next), "&Uninstall");
    PostMessageA(next, BM_CLICK, 0, 0);

    HWND box = WaitForWindowWith("Tesselo Uninstall", IDYES);
    ASSERT_NE(box, nullptr) << "no question about the remembered size";
    EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), "Forget the piece size Tesselo remembers (1 K)?");
    ASSERT_NE(GetDlgItem(box, IDNO), nullptr);
    PostMessageA(GetDlgItem(box, GetParam().button), BM_CLICK, 0, 0);

    // Done: the Next button comes back as Close.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && WindowText(next) == "&Close" && IsWindowEnabled(next); }))
        << "the uninstall did not finish; its button reads " << WindowText(next);
    EXPECT_FALSE(Exists(InstalledProgram()));
    if (GetParam().remembered) {
        EXPECT_EQ(Text(SettingsKey, "MaxSize", KEY_WOW64_32KEY), "1");
    } else {
        EXPECT_FALSE(KeyExists(SettingsKey, KEY_WOW64_32KEY));
        EXPECT_FALSE(KeyExists("Software\\Oxwald", KEY_WOW64_32KEY)) << "its empty company key is left";
    }
    PostMessageA(next, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(wizard); })) << "Close does not end the uninstaller";
}

INSTANTIATE_TEST_SUITE_P(Answers, AskingUninstall,
                         ::testing::Values(UninstallAnswer{"No", IDNO, true}, UninstallAnswer{"Yes", IDYES, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
