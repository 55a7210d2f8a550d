// The settings store against the real registry (of the Wine prefix under test).
#include "failures/Failures.h"
#include "settings/SettingsStore.h"

#include "ExpectFailure.h"

#include <windows.h>
#include <gtest/gtest.h>

namespace {

constexpr const char* KeyPath = "Software\\Oxwald\\Tesselo";

class SettingsStoreRegistry : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteKeyA(HKEY_LOCAL_MACHINE, KeyPath); }
    void TearDown() override { RegDeleteKeyA(HKEY_LOCAL_MACHINE, KeyPath); }

    static void Plant(DWORD type, const void* data, DWORD size, const char* valueName = "MaxSize")
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static bool Stored(DWORD& type, std::string& data)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        char buffer[256];
        DWORD size = sizeof buffer;
        const bool found = RegQueryValueExA(key, "MaxSize", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                           ERROR_SUCCESS;
        RegCloseKey(key);
        data.assign(buffer, found ? size : 0);
        return found;
    }

    static bool KeyExists()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
};

}  // namespace

// A load with nothing stored creates the key and gives empty text.
TEST_F(SettingsStoreRegistry, LoadCreatesTheKey)
{
    ASSERT_FALSE(KeyExists());
    EXPECT_EQ(LoadMaxSize(), "");
    EXPECT_TRUE(KeyExists());
}

// The text is saved as typed, with one zero byte.
TEST_F(SettingsStoreRegistry, SavesTextAsTyped)
{
    for (const std::string text : {"1000", "  $40", "not a number", ""}) {
        SaveMaxSize(text);
        DWORD type = 0;
        std::string data;
        ASSERT_TRUE(Stored(type, data));
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(data, text + '\0');
        EXPECT_EQ(LoadMaxSize(), text);
    }
}

// Text is read up to its first zero byte, unexpanded.
TEST_F(SettingsStoreRegistry, ReadsUpToFirstZero)
{
    Plant(REG_SZ, "12\0junk", 7);
    EXPECT_EQ(LoadMaxSize(), "12");
    Plant(REG_SZ, "34", 2);
    EXPECT_EQ(LoadMaxSize(), "34");
    Plant(REG_EXPAND_SZ, "%TEMP%5\0", 8);
    EXPECT_EQ(LoadMaxSize(), "%TEMP%5");
    Plant(REG_BINARY, "", 0);
    EXPECT_EQ(LoadMaxSize(), "");
}

// A value that is no text is an invalid data type until it is saved over.
TEST_F(SettingsStoreRegistry, NoTextIsInvalidDataType)
{
    const DWORD number = 1000;
    Plant(REG_DWORD, &number, sizeof number);
    ExpectFailure(InvalidDataType("MaxSize"), [] { LoadMaxSize(); });
    Plant(REG_MULTI_SZ, "1\0002\0\0", 5);
    ExpectFailure(InvalidDataType("MaxSize"), [] { LoadMaxSize(); });

    SaveMaxSize("77");
    EXPECT_EQ(LoadMaxSize(), "77");
}

// The recovery pieces are a value of their own beside the size, "RecoveryPieces", kept as typed;
// a failure names the value at fault, and the other is read all the same.
TEST_F(SettingsStoreRegistry, RecoveryPiecesBesideTheSize)
{
    EXPECT_EQ(LoadRecoveryPieces(), "");
    SaveMaxSize("1440");
    for (const std::string text : {"2", "10%", " 3", ""}) {
        SaveRecoveryPieces(text);
        EXPECT_EQ(LoadRecoveryPieces(), text);
        EXPECT_EQ(LoadMaxSize(), "1440");
    }
    const DWORD number = 2;
    Plant(REG_DWORD, &number, sizeof number, "RecoveryPieces");
    ExpectFailure(InvalidDataType("RecoveryPieces"), [] { LoadRecoveryPieces(); });
    EXPECT_EQ(LoadMaxSize(), "1440");
    SaveRecoveryPieces("5%");
    EXPECT_EQ(LoadRecoveryPieces(), "5%");
}
