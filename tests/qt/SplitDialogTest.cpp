// The split-size dialog of a "/Split" run: the remembered size, typing, OK, Cancel, failures.
#include "SettingsFolder.h"
#include "TesseloRun.h"
#include "TestFiles.h"

#include "settings/SettingsStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SplitDialog : public ::testing::Test {
protected:
    void SetUp() override { WriteWholeFile(source, bytes); }

    SettingsFolder settings;
    TempFolder files;
    const std::string source = files / "report.doc";
    const std::string bytes = PatternBytes(5000, 7);
};

using Confirm = void (*)(QWidget* dialog);

TEST_F(SplitDialog, SplitsWithTheRememberedOrTypedSizeAndRemembersIt)
{
    const struct {
        const char* remembered;
        const char* typed;  // replaces the remembered size, which is selected
        const char* how;
        Confirm confirm;
        std::vector<std::string> pieces;
        const char* saved;
    } cases[] = {
        {"1", "", "Enter in the edit field", [](QWidget* d) { PressKey(d, Qt::Key_Return); },
         {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split", "report.doc.004.split",
          "report.doc.005.split"},
         "1"},
        {"1", "2", "a click on OK", [](QWidget* d) { ClickWithMouse(ControlOf<QPushButton>(d, "cmdOK")); },
         {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split"}, "2"},
        {"", "  $1000", "Tab to OK, then Enter",
         [](QWidget* d) {
             PressKey(d, Qt::Key_Tab);
             PressKey(d, Qt::Key_Return);
         },
         {"report.doc.001.split"}, "  $1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const SettingsFolder caseSettings;
        if (*c.remembered) caseSettings.Remember(c.remembered);
        const TempFolder caseFiles;
        const std::string caseSource = caseFiles / "report.doc";
        WriteWholeFile(caseSource, bytes);

        const RunResult run = RunTesselo({"/Split", caseSource}, {[&] {
            QDialog* dialog = TheDialog("Tesselo");
            auto* edit = ControlOf<QLineEdit>(dialog, "txtMaxSize");
            ASSERT_TRUE(edit);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), c.remembered);
            EXPECT_EQ(edit->selectedText(), c.remembered);
            if (&c == &cases[0]) SaveScreenshot(dialog, "split-dialog");
            TypeText(dialog, c.typed);
            c.confirm(dialog);
        }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.boxes.empty());
        std::vector<std::string> names = c.pieces;
        names.insert(names.begin(), "report.doc");
        EXPECT_EQ(FileNamesIn(caseFiles.Path()), names);
        std::string joined;
        for (const std::string& piece : c.pieces) joined += ReadWholeFile(caseFiles / piece);
        EXPECT_EQ(joined, bytes);
        EXPECT_EQ(ReadWholeFile(caseSource), bytes);
        EXPECT_EQ(LoadMaxSize(), c.saved);
    }
}

TEST_F(SplitDialog, AFailedSplitIsShownAndTheDialogStaysAsItWas)
{
    const struct {
        std::string path;
        const char* typed;
        QString message;
    } cases[] = {
        {source, "12a", "'12a' is not a valid integer value."},
        {source, "0", "'0' is not a valid piece size: enter 1 to 2097151 K."},
        {files / "missing.doc", "2", "Cannot open “missing.doc”: No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        settings.Remember("1");
        const std::string before = settings.Contents();
        QDialog* dialog = nullptr;

        const RunResult run = RunTesselo(
            {"/Split", c.path},
            {[&] {
                 dialog = TheDialog("Tesselo");
                 TypeText(dialog, c.typed);
                 PressKey(dialog, Qt::Key_Return);
                 // The box has come and gone: the dialog is as the failure left it.
                 EXPECT_TRUE(dialog->isVisible());
                 EXPECT_EQ(QApplication::activeWindow(), dialog);
                 EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), c.typed);
                 EXPECT_EQ(FileNamesIn(files.Path()), std::vector<std::string>{"report.doc"});
                 EXPECT_EQ(settings.Contents(), before);
             },
             [&] { PressKey(dialog, Qt::Key_Escape); }},
            [&](QMessageBox& box) {
                if (c.message.startsWith("'12a'")) SaveScreenshot(&box, "failure-box");
            });

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(run.stepsTaken, 2u);
        ASSERT_EQ(run.boxes.size(), 1u);
        const BoxSeen& box = run.boxes.front();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.caption, "Tesselo");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.modality, Qt::ApplicationModal);
        EXPECT_EQ(box.blockedWindows, QStringList{"Tesselo"});
        EXPECT_EQ(FileNamesIn(files.Path()), std::vector<std::string>{"report.doc"});
        EXPECT_EQ(settings.Contents(), before);
    }
}

TEST_F(SplitDialog, AFailureWhileTheDialogIsCreatedIsShownBeforeItsWindow)
{
    // A folder where the settings file should be: it cannot be read.
    MakeFolder(settings.File());
    bool windowShownBeforeTheBox = true;
    const RunResult run = RunTesselo(
        {"/Split", source},
        {[&] {
             QDialog* dialog = TheDialog("Tesselo");
             EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), "");
             PressKey(dialog, Qt::Key_Escape);
         }},
        [&](QMessageBox&) { windowShownBeforeTheBox = !Dialogs("Tesselo").empty(); });

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 1u);
    EXPECT_FALSE(windowShownBeforeTheBox);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text,
              QString::fromStdString("Failed to get data for 'MaxSize' in “" + settings.File() + "”."));
    EXPECT_EQ(run.boxes[0].caption, "Tesselo");
    EXPECT_EQ(run.shownWindows, QStringList{"Tesselo"});
}

TEST_F(SplitDialog, WithoutAPathOkDoesNothing)
{
    settings.Remember("7");
    QDialog* dialog = nullptr;
    // OK by Enter, then by a click: the program goes on to the next step; Cancel ends it.
    const RunResult run = RunTesselo(
        {"/Split"}, {[&] {
                         dialog = TheDialog("Tesselo");
                         EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), "7");
                         PressKey(dialog, Qt::Key_Return);
                     },
                     [&] { ClickWithMouse(ControlOf<QPushButton>(dialog, "cmdOK")); },
                     [&] { ClickWithMouse(ControlOf<QPushButton>(dialog, "cmdCancel")); }});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 3u);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(settings.Contents(), "[General]\nMaxSize=7\n");
}

TEST_F(SplitDialog, EscCancelAndTheCloseBoxEndTheRunWithoutSplitting)
{
    const struct {
        const char* how;
        Confirm cancel;
    } cases[] = {
        {"Esc", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
        {"a click on Cancel", [](QWidget* d) { ClickWithMouse(ControlOf<QPushButton>(d, "cmdCancel")); }},
        {"Enter on Cancel",
         [](QWidget* d) {
             PressKey(d, Qt::Key_Tab);
             PressKey(d, Qt::Key_Tab);
             PressKey(d, Qt::Key_Return);
         }},
        {"the close box", [](QWidget* d) { CloseWithCloseBox(d); }},
    };
    settings.Remember("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const RunResult run = RunTesselo({"/Split", source}, {[&] {
                                             QDialog* dialog = TheDialog("Tesselo");
                                             TypeText(dialog, "9");
                                             c.cancel(dialog);
                                         }});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(FileNamesIn(files.Path()), std::vector<std::string>{"report.doc"});
        EXPECT_EQ(settings.Contents(), "[General]\nMaxSize=1\n");
    }
}

}  // namespace
