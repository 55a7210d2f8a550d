// Tesselo.exe's identity as Windows sees it: the version information, the program
// icon, the application manifest and the kind of executable it is. The program is opened as a data file with
// the Win32 API and its resources are read back the way Explorer reads them; the
// executable's headers are read from its bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const WORD Dutch = MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH);  // 0x0413
const WORD CodePage = 1252;                                // 0x04E4

// The program's version in the four numbers of a Windows version, the last one 0.
constexpr const char* FileVersion = TESSELO_VERSION ".0";

struct StringEntry {
    const char* key;
    const char* value;
};

// The string table "041304E4", in the order it is written in the program.
const StringEntry Strings[] = {
    {"CompanyName", "Oxwald"},
    {"FileDescription", "Splits and combines files for transfer over narrow connections"},
    {"FileVersion", FileVersion},
    {"InternalName", ""},
    {"LegalCopyright", ""},
    {"LegalTrademarks", ""},
    {"OriginalFilename", ""},
    {"ProductName", "Tesselo"},
    {"ProductVersion", FileVersion},
    {"Comments", ""},
};

struct IconImage {
    int size;
    int bitCount;
};

// The images of the icon group "MAINICON", in order.
const IconImage Icons[] = {{16, 4}, {16, 24}, {32, 4}, {32, 24}};

// The standard Windows 16-colour palette, as RGBQUAD bytes (blue, green, red, 0).
const BYTE Palette16[16][4] = {
    {0x00, 0x00, 0x00, 0}, {0x00, 0x00, 0x80, 0}, {0x00, 0x80, 0x00, 0}, {0x00, 0x80, 0x80, 0},
    {0x80, 0x00, 0x00, 0}, {0x80, 0x00, 0x80, 0}, {0x80, 0x80, 0x00, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0x80, 0x80, 0x80, 0}, {0x00, 0x00, 0xFF, 0}, {0x00, 0xFF, 0x00, 0}, {0x00, 0xFF, 0xFF, 0},
    {0xFF, 0x00, 0x00, 0}, {0xFF, 0x00, 0xFF, 0}, {0xFF, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0xFF, 0},
};

// The program under test. The build passes its path as the build tree spells it;
// under Wine a Unix path is reached through drive Z:.
std::string programPath()
{
    std::string path = TESSELO_EXE_PATH;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The program's resources, through the module loader.
class Resources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = LoadLibraryExA(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
    static void TearDownTestSuite()
    {
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(module, nullptr) << "cannot open " << programPath() << " (error " << GetLastError() << ")";
    }

    // The bytes of one resource in Dutch, which must be there.
    static std::vector<BYTE> resource(LPCSTR type, LPCSTR name)
    {
        HRSRC found = FindResourceExA(module, type, name, Dutch);
        if (!found) throw std::runtime_error("resource not found in language 0x0413");
        HGLOBAL loaded = LoadResource(module, found);
        auto bytes = static_cast<const BYTE*>(LockResource(loaded));
        if (!bytes) throw std::runtime_error("resource cannot be loaded");
        return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
    }

    // Every language the named resource is written in.
    static std::vector<WORD> languages(LPCSTR type, LPCSTR name)
    {
        std::vector<WORD> found;
        EnumResourceLanguagesA(module, type, name, addLanguage, reinterpret_cast<LONG_PTR>(&found));
        return found;
    }
    static BOOL CALLBACK addLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list)
    {
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
        return TRUE;
    }

    static HMODULE module;
};
HMODULE Resources::module = nullptr;

// The version information block as GetFileVersionInfoA hands it out.
std::vector<BYTE> versionInfo()
{
    std::string path = programPath();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) throw std::runtime_error("no version information");
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
        throw std::runtime_error("version information cannot be read");
    return block;
}

// One node of a VS_VERSIONINFO block: the block itself, StringFileInfo, a string
// table, a string, VarFileInfo, Translation.
struct VersionNode {
    std::wstring key;
    WORD type = 0;  // 1: the value is text
    std::vector<BYTE> value;
    std::vector<VersionNode> children;

    std::string text() const
    {  // the value as text, without its terminator
        std::string out;
        for (size_t i = 0; i + 1 < value.size(); i += 2)
            if (WCHAR c = WCHAR(value[i] | value[i + 1] << 8)) out += char(c);
        return out;
    }
    const VersionNode& child(const std::wstring& name) const
    {
        for (const VersionNode& c : children)
            if (c.key == name) return c;
        throw std::runtime_error("version information block lacks a child node");
    }
};

WORD word(const std::vector<BYTE>& bytes, size_t at)
{
    if (at + 2 > bytes.size()) throw std::runtime_error("version information block ends early");
    return WORD(bytes[at] | bytes[at + 1] << 8);
}

size_t align4(size_t n)
{
    return (n + 3) & ~size_t(3);
}

// Reads the node at `at`: wLength, wValueLength, wType, the key, padding, the value,
// padding, then the children up to wLength.
VersionNode parseNode(const std::vector<BYTE>& bytes, size_t at)
{
    VersionNode node;
    size_t end = at + word(bytes, at);
    size_t valueLength = word(bytes, at + 2);
    node.type = word(bytes, at + 4);
    if (end > bytes.size() || end < at + 6) throw std::runtime_error("version information node has a bad length");
    size_t p = at + 6;
    while (WCHAR c = word(bytes, p)) {
        node.key += c;
        p += 2;
    }
    p = align4(p + 2);
    size_t valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    if (p + valueBytes > end) throw std::runtime_error("version information value runs past its node");
    node.value.assign(bytes.begin() + p, bytes.begin() + p + valueBytes);
    for (p = align4(p + valueBytes); p < end; p = align4(p + word(bytes, p)))
        node.children.push_back(parseNode(bytes, p));
    return node;
}

// The fixed fields are those of the program's version.
TEST(VersionInfo, FixedFieldsAreTheVersion)
{
    WORD major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(TESSELO_VERSION, "%hu.%hu.%hu", &major, &minor, &patch), 3) << TESSELO_VERSION;
    std::vector<BYTE> block = versionInfo();
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));

    const struct {
        const char* field;
        DWORD actual, expected;
    } fields[] = {
        {"dwSignature", fixed->dwSignature, 0xFEEF04BD},
        {"dwFileVersionMS", fixed->dwFileVersionMS, MAKELONG(minor, major)},
        {"dwFileVersionLS", fixed->dwFileVersionLS, MAKELONG(0, patch)},
        {"dwProductVersionMS", fixed->dwProductVersionMS, MAKELONG(minor, major)},
        {"dwProductVersionLS", fixed->dwProductVersionLS, MAKELONG(0, patch)},
        {"dwFileFlagsMask", fixed->dwFileFlagsMask, 0x3F},
        {"dwFileFlags", fixed->dwFileFlags, 0},
        {"dwFileOS", fixed->dwFileOS, VOS__WINDOWS32},
        {"dwFileType", fixed->dwFileType, VFT_APP},
        {"dwFileSubtype", fixed->dwFileSubtype, 0},
        {"dwFileDateMS", fixed->dwFileDateMS, 0},
        {"dwFileDateLS", fixed->dwFileDateLS, 0},
    };
    for (const auto& f : fields) EXPECT_EQ(f.actual, f.expected) << f.field;
}

// The translation is Dutch in code page 1252 only.
TEST(VersionInfo, TranslationIsDutch1252)
{
    std::vector<BYTE> block = versionInfo();
    WORD* pairs = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs), &length));
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(pairs[0], 0x0413);
    EXPECT_EQ(pairs[1], 0x04E4);
}

TEST(VersionInfo, StringTableHoldsEveryEntry)
{
    std::vector<BYTE> block = versionInfo();
    for (const StringEntry& s : Strings) {
        std::string query = std::string("\\StringFileInfo\\041304E4\\") + s.key;
        char* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << s.key << " is missing";
        EXPECT_EQ(std::string(value, strnlen(value, length)), s.value) << s.key;
    }
}

// The version block is Dutch, with its strings in order.
TEST_F(Resources, VersionBlockIsDutch)
{
    EXPECT_EQ(languages(RT_VERSION, MAKEINTRESOURCEA(1)), std::vector<WORD>{Dutch});

    VersionNode root = parseNode(resource(RT_VERSION, MAKEINTRESOURCEA(1)), 0);
    EXPECT_EQ(root.key, L"VS_VERSION_INFO");
    EXPECT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));

    const VersionNode& stringInfo = root.child(L"StringFileInfo");
    ASSERT_EQ(stringInfo.children.size(), 1u);
    const VersionNode& table = stringInfo.children[0];
    EXPECT_EQ(table.key, L"041304E4");

    std::vector<std::string> expected, actual;
    for (const StringEntry& s : Strings) expected.push_back(std::string(s.key) + "=" + s.value);
    for (const VersionNode& s : table.children) {
        EXPECT_EQ(s.type, 1) << "entry " << actual.size() << " is not text";
        actual.push_back(std::string(s.key.begin(), s.key.end()) + "=" + s.text());
    }
    EXPECT_EQ(actual, expected);

    std::vector<BYTE> translation = root.child(L"VarFileInfo").child(L"Translation").value;
    EXPECT_EQ(translation, (std::vector<BYTE>{0x13, 0x04, 0xE4, 0x04}));
}

// The application manifest: one, id 1, that Windows accepts as it starts the program, asking
// for UTF-8 as the active code page, naming Windows 7 to 11 and the program's version, and
// nothing that would change where the remembered size is written, nor the system's scaling of
// what the program draws.
TEST_F(Resources, ManifestUtf8Windows7To11)
{
    EXPECT_EQ(languages(RT_MANIFEST, MAKEINTRESOURCEA(1)), std::vector<WORD>{0});
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    const std::string manifest(bytes, SizeofResource(module, found));

    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    const std::string path = programPath();
    context.lpSource = path.c_str();
    context.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE activation = CreateActCtxA(&context);
    EXPECT_NE(activation, INVALID_HANDLE_VALUE) << "Windows refuses the manifest (error " << GetLastError() << ")";
    if (activation != INVALID_HANDLE_VALUE) ReleaseActCtx(activation);

    const char* const wanted[] = {
        "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>",
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // Windows 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // Windows 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // Windows 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
    };
    for (const char* text : wanted) EXPECT_NE(manifest.find(text), std::string::npos) << "lacks " << text;
    const std::string identity = std::string("name=\"Oxwald.Tesselo\" version=\"") + FileVersion + "\"";
    EXPECT_NE(manifest.find(identity), std::string::npos) << "lacks " << identity;
    EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '{'), 4) << "only the four systems";
    for (const char* text : {"requestedExecutionLevel", "gdiScaling"})
        EXPECT_EQ(manifest.find(text), std::string::npos) << "holds " << text;
}

// The manifest's activation context as Windows makes it when it starts the program, active while
// the object lives.
class ProgramContext {
public:
    explicit ProgramContext(const std::string& program)
    {
        ACTCTXA context{};
        context.cbSize = sizeof context;
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        context.lpSource = program.c_str();
        context.lpResourceName = MAKEINTRESOURCEA(1);
        context_ = CreateActCtxA(&context);
        if (context_ != INVALID_HANDLE_VALUE && !ActivateActCtx(context_, &cookie_)) cookie_ = 0;
    }
    ~ProgramContext()
    {
        if (cookie_) DeactivateActCtx(0, cookie_);
        if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
    }
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    bool Active() const { return cookie_ != 0; }
    // A setting of the manifest's windowsSettings, in the namespace of the year it came with, as
    // Windows reads it; empty when it has none.
    std::wstring Setting(const wchar_t* year, const wchar_t* name) const
    {
        const std::wstring settings = std::wstring(L"http://schemas.microsoft.com/SMI/") + year + L"/WindowsSettings";
        wchar_t value[64] = L"";
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, context_, settings.c_str(), name, value, std::size(value), &written)) return {};
        return value;
    }

private:
    HANDLE context_ = INVALID_HANDLE_VALUE;
    ULONG_PTR cookie_ = 0;
};

// The file of the common controls that a program loads, in lower case.
std::string CommonControlsFile()
{
    HMODULE library = LoadLibraryA("comctl32.dll");
    if (!library) return {};
    char path[MAX_PATH] = "";
    GetModuleFileNameA(library, path, MAX_PATH);
    FreeLibrary(library);
    std::string file = path;
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    return file;
}

// The manifest asks for the common controls of version 6, which Windows then loads for the
// program from their side-by-side assembly, and for awareness of each monitor's resolution: PerMonitorV2, with the per-monitor
// form of the older setting ("true/pm") for systems before Windows 10 version 1703.
TEST_F(Resources, ManifestCommonControls6AndMonitorDpi)
{
    const ProgramContext context(programPath());
    ASSERT_TRUE(context.Active()) << "Windows refuses the manifest (error " << GetLastError() << ")";
    EXPECT_EQ(context.Setting(L"2016", L"dpiAwareness"), L"PerMonitorV2");
    EXPECT_EQ(context.Setting(L"2005", L"dpiAware"), L"true/pm");
    EXPECT_NE(CommonControlsFile().find("\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
              std::string::npos)
        << CommonControlsFile();
}

#pragma pack(push, 2)
struct GroupIconHeader {
    WORD reserved, type, count;
};
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

size_t rowBytes(size_t bits)
{
    return (bits + 31) / 32 * 4;
}

// MAINICON holds four classic images, in Dutch.
TEST_F(Resources, MainIconHoldsFourImages)
{
    EXPECT_EQ(languages(RT_GROUP_ICON, "MAINICON"), std::vector<WORD>{Dutch});

    std::vector<BYTE> group = resource(RT_GROUP_ICON, "MAINICON");
    const size_t count = std::size(Icons);
    ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + count * sizeof(GroupIconEntry));
    GroupIconHeader header;
    memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.reserved, 0);
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, count);

    for (size_t i = 0; i < count; ++i) {
        const IconImage& want = Icons[i];
        SCOPED_TRACE("image " + std::to_string(i) + ": " + std::to_string(want.size) + "x" + std::to_string(want.size) +
                     " at " + std::to_string(want.bitCount) + " bpp");
        GroupIconEntry entry;
        memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        EXPECT_EQ(entry.width, want.size);
        EXPECT_EQ(entry.height, want.size);
        EXPECT_EQ(entry.colours, want.bitCount == 4 ? 16 : 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, want.bitCount);

        std::vector<BYTE> image = resource(RT_ICON, MAKEINTRESOURCEA(entry.id));
        EXPECT_EQ(image.size(), entry.bytes);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER bmp;
        memcpy(&bmp, image.data(), sizeof bmp);
        EXPECT_EQ(bmp.biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(bmp.biWidth, want.size);
        EXPECT_EQ(bmp.biHeight, 2 * want.size);  // the colour bitmap, then the mask
        EXPECT_EQ(bmp.biPlanes, 1);
        EXPECT_EQ(bmp.biBitCount, want.bitCount);
        EXPECT_EQ(bmp.biCompression, DWORD(BI_RGB));

        // Header, palette, colour bitmap, then a 1-bit mask: nothing more, nothing less.
        const size_t paletteBytes = want.bitCount == 4 ? sizeof Palette16 : 0;
        const size_t colourRow = rowBytes(want.size * want.bitCount);
        const size_t maskRow = rowBytes(want.size);
        const BYTE* palette = image.data() + sizeof bmp;
        const BYTE* colour = palette + paletteBytes;
        const BYTE* mask = colour + colourRow * want.size;
        ASSERT_EQ(image.size(), sizeof bmp + paletteBytes + (colourRow + maskRow) * want.size);
        if (want.bitCount == 4) {
            EXPECT_EQ(memcmp(palette, Palette16, sizeof Palette16), 0) << "not the standard palette";
        }

        // The background is see-through, and a see-through pixel is black in the colour
        // bitmap so that nothing shows through the mask.
        int transparent = 0, tinted = 0;
        for (int y = 0; y < want.size; ++y) {
            for (int x = 0; x < want.size; ++x) {
                if (!(mask[y * maskRow + x / 8] & (0x80 >> (x % 8)))) continue;
                ++transparent;
                const BYTE* px = colour + y * colourRow;
                if (want.bitCount == 4 ? (px[x / 2] >> (x % 2 ? 0 : 4)) & 0xF
                                       : px[3 * x] | px[3 * x + 1] | px[3 * x + 2])
                    ++tinted;
            }
        }
        EXPECT_GT(transparent, 0);
        EXPECT_LT(transparent, want.size * want.size);
        EXPECT_EQ(tinted, 0);

        HICON icon = CreateIconFromResourceEx(image.data(), DWORD(image.size()), TRUE, 0x00030000, want.size, want.size,
                                              LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr) << "Windows refuses the image";
        if (icon) DestroyIcon(icon);
    }
}

// The program file's bytes, with bounds-checked reads.
struct FileBytes {
    std::vector<char> bytes;
    template <class T>
    T at(size_t offset) const
    {
        if (offset > bytes.size() || sizeof(T) > bytes.size() - offset)
            throw std::runtime_error("read past the end of the program file");
        T value;
        memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
};

// The program is a 32-bit GUI program without the mingw runtime DLLs.
TEST(Executable, IsA32BitGuiWithoutMingwDlls)
{
    std::ifstream in(programPath(), std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << programPath();
    FileBytes file{std::vector<char>(std::istreambuf_iterator<char>(in), {})};

    auto dos = file.at<IMAGE_DOS_HEADER>(0);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    const size_t ntAt = dos.e_lfanew;
    auto nt = file.at<IMAGE_NT_HEADERS32>(ntAt);
    ASSERT_EQ(nt.Signature, DWORD(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    ASSERT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);  // PE32
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // Where a virtual address lies in the file.
    const size_t sectionsAt = ntAt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    auto fileOffset = [&](DWORD rva) -> size_t {
        for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            auto s = file.at<IMAGE_SECTION_HEADER>(sectionsAt + i * sizeof(IMAGE_SECTION_HEADER));
            DWORD span = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + span)
                return s.PointerToRawData + (rva - s.VirtualAddress);
        }
        throw std::runtime_error("address outside every section");
    };

    ASSERT_GT(nt.OptionalHeader.NumberOfRvaAndSizes, DWORD(IMAGE_DIRECTORY_ENTRY_IMPORT));
    DWORD importsRva = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    ASSERT_NE(importsRva, 0u);
    std::vector<std::string> dlls;
    for (size_t at = fileOffset(importsRva);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto import = file.at<IMAGE_IMPORT_DESCRIPTOR>(at);
        if (import.Name == 0) break;
        std::string name;
        for (size_t p = fileOffset(import.Name); char c = file.at<char>(p); ++p)
            name += char(std::tolower(static_cast<unsigned char>(c)));
        dlls.push_back(name);
    }

    EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end());
    for (const std::string& dll : dlls)
        for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread"})
            EXPECT_NE(dll.rfind(runtime, 0), 0u) << "imports " << dll;
}

}  // namespace
