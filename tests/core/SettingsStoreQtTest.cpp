// The settings store against real INI files, with QSettings pointed at a temporary folder.
#include "failures/Failures.h"
#include "settings/SettingsStore.h"

#include "MessageOf.h"
#include "TestFiles.h"

#include <QSettings>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class SettingsStoreQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeFolder(user / "Oxwald");
        MakeFolder(machine / "Oxwald");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(user.Path()));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString::fromStdString(machine.Path()));
    }

    TempFolder user;
    TempFolder machine;
};

}  // namespace

// Nothing stored gives empty text.
TEST_F(SettingsStoreQt, NothingStoredIsEmpty)
{
    EXPECT_EQ(LoadMaxSize(), "");
}

// Saved text comes back as typed.
TEST_F(SettingsStoreQt, SavedTextComesBack)
{
    for (const std::string text : {"1000", "  $40", "not a number", "a, b", ""}) {
        SaveMaxSize(text);
        EXPECT_EQ(LoadMaxSize(), text);
    }
    EXPECT_NE(ReadWholeFile(user / "Oxwald/Tesselo.ini").find("MaxSize="), std::string::npos);
}

// The machine-wide value serves until the user saves one.
TEST_F(SettingsStoreQt, MachineValueUntilUserSaves)
{
    WriteWholeFile(machine / "Oxwald/Tesselo.ini", "[General]\nMaxSize=1440\n");
    EXPECT_EQ(LoadMaxSize(), "1440");
    SaveMaxSize("99");
    EXPECT_EQ(LoadMaxSize(), "99");
    EXPECT_EQ(ReadWholeFile(machine / "Oxwald/Tesselo.ini"), "[General]\nMaxSize=1440\n");
}

// Each failure names the file it concerns, the user's or the machine-wide one.
TEST_F(SettingsStoreQt, NoTextIsInvalidDataType)
{
    const struct {
        std::string file;
        const char* stored;
    } cases[] = {
        {user / "Oxwald/Tesselo.ini", "MaxSize=1, 2\n"},
        {user / "Oxwald/Tesselo.ini", "MaxSize=@ByteArray(12)\n"},
        {machine / "Oxwald/Tesselo.ini", "MaxSize=1, 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.stored);
        WriteWholeFile(c.file, std::string("[General]\n") + c.stored);
        EXPECT_EQ(MessageOf([] { LoadMaxSize(); }), InvalidDataType("MaxSize").Message() + " in “" + c.file + "”");
        std::remove(c.file.c_str());
    }
}

// A file that cannot be read fails to get data.
TEST_F(SettingsStoreQt, UnreadableFileFailsToGet)
{
    for (const std::string& file : {user / "Oxwald/Tesselo.ini", machine / "Oxwald/Tesselo.ini"}) {
        SCOPED_TRACE(file);
        MakeFolder(file);
        EXPECT_EQ(MessageOf([] { LoadMaxSize(); }), FailedToGetData("MaxSize").Message() + " in “" + file + "”");
        ::rmdir(file.c_str());
    }
}

// The user's value serves whatever the machine-wide file holds.
TEST_F(SettingsStoreQt, UserValueWinsOverMachine)
{
    WriteWholeFile(user / "Oxwald/Tesselo.ini", "[General]\nMaxSize=64\n");
    MakeFolder(machine / "Oxwald/Tesselo.ini");
    EXPECT_EQ(LoadMaxSize(), "64");
}

// A file that cannot be written fails to set data.
TEST_F(SettingsStoreQt, UnwritableFileFailsToSet)
{
    REQUIRE_SPECIAL_FILES();
    const std::string settings = SpecialPath("settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings));
    EXPECT_EQ(MessageOf([] { SaveMaxSize("20"); }),
              FailedToSetData("MaxSize").Message() + " in “" + settings + "/Oxwald/Tesselo.ini”");
    EXPECT_EQ(ReadWholeFile(settings + "/Oxwald/Tesselo.ini"), "[General]\nMaxSize=10\n");
}

// The recovery pieces are a value of their own beside the size, "RecoveryPieces", kept as typed;
// a failure names the value at fault, and the other is read all the same.
TEST_F(SettingsStoreQt, RecoveryPiecesBesideTheSize)
{
    EXPECT_EQ(LoadRecoveryPieces(), "");
    SaveMaxSize("1440");
    for (const std::string text : {"2", "10%", " 3", "1,5", ""}) {
        SaveRecoveryPieces(text);
        EXPECT_EQ(LoadRecoveryPieces(), text);
        EXPECT_EQ(LoadMaxSize(), "1440");
    }
    const std::string file = user / "Oxwald/Tesselo.ini";
    WriteWholeFile(file, "[General]\nMaxSize=1440\nRecoveryPieces=1, 2\n");
    EXPECT_EQ(MessageOf([] { LoadRecoveryPieces(); }),
              InvalidDataType("RecoveryPieces").Message() + " in “" + file + "”");
    EXPECT_EQ(LoadMaxSize(), "1440");
}
