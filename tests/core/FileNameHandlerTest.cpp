#include "failures/Failures.h"
#include "files/FileNameHandler.h"

#include "TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs the test inside a folder of its own and goes back afterwards.
class InFolder {
public:
    explicit InFolder(const std::string& path) : previous_(fs::current_path()) { fs::current_path(path); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

std::string Join(const std::string& folder, std::initializer_list<const char*> names)
{
    fs::path path(folder);
    for (const char* name : names) path /= name;
    return path.string();
}

}  // namespace

// Paths come back absolute, with their components resolved.
TEST(ExpandLongFileName, ResolvesToAbsolute)
{
    TempFolder folder;
    const std::string here = ExpandLongFileName(folder.Path());
    MakeFolder(folder / "sub");
    WriteWholeFile(folder / "a.bin.001.split", "x");
    InFolder inside(folder.Path());

    EXPECT_EQ(ExpandLongFileName("a.bin.001.split"), Join(here, {"a.bin.001.split"}));
    EXPECT_EQ(ExpandLongFileName(Join("sub", {"..", "b.001.split"})), Join(here, {"b.001.split"}));
    EXPECT_EQ(ExpandLongFileName(Join(here, {"sub", ".", "..", "a.bin.001.split"})), Join(here, {"a.bin.001.split"}));
    EXPECT_EQ(ExpandLongFileName(Join(here, {"a.bin.001.split"})), Join(here, {"a.bin.001.split"}));
    EXPECT_EQ(ExpandLongFileName(Join(here, {"missing.001.split"})), Join(here, {"missing.001.split"}));
}

// A long path comes back whole or is refused.
TEST(ExpandLongFileName, LongPathWholeOrRefused)
{
    TempFolder folder;
    const std::string here = ExpandLongFileName(folder.Path());
    InFolder inside(folder.Path());
    for (std::size_t length : {254u, 259u, 300u, 1000u}) {
        const std::string name = std::string(length - here.size() - 11, 'n') + ".001.split";
        const std::string whole = Join(here, {name.c_str()});
        ASSERT_EQ(whole.size(), length);
        try {
            EXPECT_EQ(ExpandLongFileName(name), whole);
        } catch (const EInOutError& failure) {
            // A system that cannot take a path this long says so; it never gets a shortened one.
            EXPECT_GT(length, 259u) << failure.Message();
        }
    }
}
