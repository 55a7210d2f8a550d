// The settings store against real INI files, with QSettings pointed at a temporary folder.
#include "settings/SettingsStore.h"
#include "startup/Failures.h"

#include "TestFiles.h"

#include <QSettings>
#include <gtest/gtest.h>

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

std::string MessageOf(void (*call)())
{
    try {
        call();
    } catch (const ERegistryException& failure) {
        return failure.Message();
    }
    return "no failure";
}

}  // namespace

TEST_F(SettingsStoreQt, NothingStoredGivesEmptyText)
{
    EXPECT_EQ(LoadMaxSize(), "");
}

TEST_F(SettingsStoreQt, SavedTextComesBackAsTyped)
{
    for (const std::string text : {"1000", "  $40", "not a number", "a, b", ""}) {
        SaveMaxSize(text);
        EXPECT_EQ(LoadMaxSize(), text);
    }
    EXPECT_NE(ReadWholeFile(user / "Oxwald/Tesselo.ini").find("MaxSize="), std::string::npos);
}

TEST_F(SettingsStoreQt, TheMachineWideValueServesUntilTheUserSavesOne)
{
    WriteWholeFile(machine / "Oxwald/Tesselo.ini", "[General]\nMaxSize=1440\n");
    EXPECT_EQ(LoadMaxSize(), "1440");
    SaveMaxSize("99");
    EXPECT_EQ(LoadMaxSize(), "99");
    EXPECT_EQ(ReadWholeFile(machine / "Oxwald/Tesselo.ini"), "[General]\nMaxSize=1440\n");
}

TEST_F(SettingsStoreQt, AValueThatIsNoTextIsAnInvalidDataType)
{
    for (const char* stored : {"MaxSize=1, 2\n", "MaxSize=@ByteArray(12)\n"}) {
        WriteWholeFile(user / "Oxwald/Tesselo.ini", std::string("[General]\n") + stored);
        EXPECT_EQ(MessageOf([] { LoadMaxSize(); }), "Invalid data type for 'MaxSize'") << stored;
    }
}

TEST_F(SettingsStoreQt, AFileThatCannotBeReadFailsToGetData)
{
    MakeFolder(user / "Oxwald/Tesselo.ini");
    EXPECT_EQ(MessageOf([] { LoadMaxSize(); }), "Failed to get data for 'MaxSize'");
}

TEST_F(SettingsStoreQt, AFileThatCannotBeWrittenFailsToSetData)
{
    REQUIRE_SPECIAL_FILES();
    const std::string settings = SpecialPath("settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings));
    EXPECT_EQ(MessageOf([] { SaveMaxSize("20"); }), "Failed to set data for 'MaxSize'");
    EXPECT_EQ(ReadWholeFile(settings + "/Oxwald/Tesselo.ini"), "[General]\nMaxSize=10\n");
}
