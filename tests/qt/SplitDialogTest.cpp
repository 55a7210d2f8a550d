// The split-size dialog of a "/Split" run: the remembered size, typing, OK, Cancel, failures.
#include "ChildProcess.h"
#include "SettingsFolder.h"
#include "TesseloRun.h"
#include "TestFiles.h"

#include "failures/Failures.h"
#include "jobs/SplitFile.h"
#include "names/SizeText.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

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

// The split takes the remembered or the typed size, and remembers it.
TEST_F(SplitDialog, SplitsAndRemembersTheSize)
{
    const struct {
        const char* remembered;
        const char* typed;  // replaces the remembered size, which is selected
        const char* how;
        Confirm confirm;
        std::vector<std::string> pieces;
        const char* saved;
    } cases[] = {
        {"1",
         "",
         "Enter in the edit field",
         [](QWidget* d) { PressKey(d, Qt::Key_Return); },
         {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split", "report.doc.004.split",
          "report.doc.005.split"},
         "1"},
        {"1",
         "2",
         "a click on OK",
         [](QWidget* d) { ClickWithMouse(ControlOf<QPushButton>(d, "cmdOK")); },
         {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split"},
         "2"},
        {"",
         "  $1000",
         "Tab past the recovery field to OK, then Enter",
         [](QWidget* d) {
             PressKey(d, Qt::Key_Tab);
             PressKey(d, Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget(), ControlOf<QWidget>(d, "cmdOK"));
             PressKey(d, Qt::Key_Return);
         },
         {"report.doc.001.split"},
         "  $1000"},
        // Sizes as the terminal takes them; what is remembered is what was typed.
        {"1",
         "2K",
         "a size with a unit, Enter",
         [](QWidget* d) { PressKey(d, Qt::Key_Return); },
         {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split"},
         "2K"},
        {"1.5kib",
         "",
         "a remembered size with a unit, Enter",
         [](QWidget* d) { PressKey(d, Qt::Key_Return); },
         {"report.doc.001.split", "report.doc.002.split", "report.doc.003.split", "report.doc.004.split",
          "report.doc.005.split"},
         "1.5kib"},
        {"",
         "fat32",
         "a named size, Enter",
         [](QWidget* d) { PressKey(d, Qt::Key_Return); },
         {"report.doc.001.split"},
         "fat32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const SettingsFolder caseSettings;
        if (*c.remembered) caseSettings.Remember(c.remembered);
        const TempFolder caseFiles;
        const std::string caseSource = caseFiles / "report.doc";
        WriteWholeFile(caseSource, bytes);

        const RunResult run = RunTesselo({"/Split", caseSource}, {[&] {
                                             QDialog* dialog = TheDialog("Tesselo - report.doc");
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
        names.push_back("report.doc.split.sha256");
        EXPECT_EQ(FileNames(caseFiles.Path()), names);
        std::string joined;
        for (const std::string& piece : c.pieces) joined += ReadWholeFile(caseFiles / piece);
        EXPECT_EQ(joined, bytes);
        EXPECT_EQ(ReadWholeFile(caseSource), bytes);
        EXPECT_EQ(LoadMaxSize(), c.saved);
    }
}

// However the failure box is dismissed, the focus is back where it was in the dialog, which
// takes the keys again: Esc ends the run.
TEST_F(SplitDialog, FailureLeavesDialogAsItWas)
{
    const std::string longText(100, 'x');
    const struct {
        std::string path;
        std::string typed;
        const char* focused;  // where the focus is when OK is pressed: Enter there
        BoxWatcher dismiss;   // none: Enter
        QString message;
    } cases[] = {
        {source, "12a", "txtMaxSize", {}, BoxText(NotAnInteger("12a").Message())},
        {source, "0.5K", "txtMaxSize", {}, BoxText(PieceSizeOutOfRange("0.5K", MinPieceK, MaxPieceK).Message())},
        {source, "0", "cmdOK", [](QMessageBox& box) { PressKey(&box, Qt::Key_Escape); },
         BoxText(PieceSizeOutOfRange("0", MinPieceK, MaxPieceK).Message())},
        {files / "missing.doc", "2", "txtMaxSize", [](QMessageBox& box) { CloseWithCloseBox(&box); },
         "Cannot open “missing.doc”: No such file or directory."},
        {source, longText, "cmdOK", [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::Ok)); },
         BoxText(NotAnInteger(longText).Message())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        settings.Remember("1");
        const std::string before = settings.Contents();
        const QString caption = QString::fromStdString("Tesselo - " + c.path.substr(c.path.find_last_of('/') + 1));
        QDialog* dialog = nullptr;

        const RunResult run = RunTesselo(
            {"/Split", c.path},
            {[&] {
                 dialog = TheDialog(caption);
                 TypeText(dialog, c.typed);
                 if (std::string(c.focused) == "cmdOK") {
                     PressKey(dialog, Qt::Key_Tab);
                     PressKey(dialog, Qt::Key_Tab);
                 }
                 PressKey(dialog, Qt::Key_Return);
             },
             [&] {
                 // The box has come and gone: the dialog is as the failure left it.
                 EXPECT_TRUE(dialog->isVisible());
                 EXPECT_EQ(QApplication::activeWindow(), dialog);
                 EXPECT_EQ(QApplication::focusWidget(), ControlOf<QWidget>(dialog, c.focused));
                 EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), QString::fromStdString(c.typed));
                 EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"report.doc"});
                 EXPECT_EQ(settings.Contents(), before);
                 PressKey(dialog, Qt::Key_Escape);
             }},
            [&](QMessageBox& box) {
                if (c.typed == "12a") SaveScreenshot(&box, "failure-box");
                if (c.dismiss) c.dismiss(box);
            });

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(run.stepsTaken, 2u);
        ASSERT_EQ(run.boxes.size(), 1u);
        const BoxSeen& box = run.boxes.front();
        // A word too long for a line is broken over lines.
        EXPECT_EQ(QString(box.text).remove('\n'), c.message);
        EXPECT_EQ(box.caption, "Tesselo");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.modality, Qt::ApplicationModal);
        EXPECT_EQ(box.blockedWindows, QStringList{caption});
        EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"report.doc"});
        EXPECT_EQ(settings.Contents(), before);
    }
}

// Each field is named by its label for a screen reader, and Alt with the label's mnemonic brings
// the focus to it from the buttons; the labels read as before.
TEST_F(SplitDialog, FieldsNamedByTheirLabels)
{
    settings.Remember("1");
    const RunResult run = RunTesselo(
        {"/Split", source}, {[&] {
            QDialog* dialog = TheDialog("Tesselo - report.doc");
            const struct {
                const char* field;
                const char* label;
                const char* text;
                Qt::Key mnemonic;
            } fields[] = {
                {"txtMaxSize", "Label1", "Max size (K):", Qt::Key_M},
                {"txtRecoveryPieces", "lblRecoveryPieces", "Recovery pieces:", Qt::Key_R},
            };
            for (const auto& f : fields) {
                SCOPED_TRACE(f.field);
                auto* edit = ControlOf<QLineEdit>(dialog, f.field);
                auto* label = ControlOf<QLabel>(dialog, f.label);
                EXPECT_EQ(label->buddy(), edit);
                EXPECT_EQ(edit->accessibleName(), f.text);
                EXPECT_EQ(label->text(), QString("&") + f.text);
                // Tab goes from field to field, then to OK.
                for (int press = 0; press < 4 && QApplication::focusWidget() != ControlOf<QWidget>(dialog, "cmdOK");
                     ++press)
                    PressKey(dialog, Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), ControlOf<QWidget>(dialog, "cmdOK"));
                QTest::keyClick(dialog->windowHandle(), f.mnemonic, Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }
            PressKey(dialog, Qt::Key_Escape);
        }});
    EXPECT_EQ(run.stepsTaken, 1u);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"report.doc"});
}

// A remembered text longer than 255 characters is no size anyone typed: the field stays empty.
TEST_F(SplitDialog, ShowsRememberedSizeUpTo255)
{
    const struct {
        std::string remembered;
        std::string shown;
    } cases[] = {
        {std::string(255, '7'), std::string(255, '7')},
        {std::string(256, '7'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered.size());
        settings.Remember(c.remembered);
        const std::string before = settings.Contents();
        QString shown = "none";
        const RunResult run = RunTesselo({"/Split", source}, {[&] {
                                             QDialog* dialog = TheDialog("Tesselo - report.doc");
                                             shown = ControlOf<QLineEdit>(dialog, "txtMaxSize")->text();
                                             PressKey(dialog, Qt::Key_Escape);
                                         }});
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(shown, QString::fromStdString(c.shown));
        EXPECT_EQ(settings.Contents(), before);
    }
}

RecoveryRequest Recovery(std::uint32_t pieces, bool percent = false)
{
    RecoveryRequest request;
    request.pieces = pieces;
    request.percent = percent;
    return request;
}

// The folder a split of report.doc with these bytes leaves, as the split job writes it with these
// recovery files asked for: what the dialog is to leave, file for file and byte for byte.
std::map<std::string, std::string> AsTheJobSplits(const std::string& bytes, const char* sizeK,
                                                  const RecoveryRequest& recovery)
{
    const TempFolder folder;
    WriteWholeFile(folder / "report.doc", bytes);
    SplitReceiver toTheEnd;
    EXPECT_TRUE(SplitFile(folder / "report.doc", sizeK, toTheEnd, recovery));
    return FolderContents(folder.Path());
}

// par2 verify on the recovery files of report.doc in the folder: its exit code, 0 when every
// piece is proven by them.
int Par2Verify(const std::string& folder)
{
    ChildProcess par2("/bin/sh", {"-c", "cd '" + folder + "' && par2 verify report.doc.split.par2 > /dev/null 2>&1"});
    return par2.Wait();
}

// The recovery pieces field, reached with Tab from the size field, takes what -r takes; empty or
// 0 asks for none. The split writes the recovery files asked for beside its pieces, as the job
// does, and par2 accepts them; what the field holds is remembered beside the size.
TEST_F(SplitDialog, SplitsWithTheRecoveryAsked)
{
    const struct {
        const char* how;
        const char* remembered;  // nullptr: none stored
        const char* typed;       // nullptr: the field left as it is; "": emptied
        RecoveryRequest asked;
        const char* saved;
    } cases[] = {
        {"never set", nullptr, nullptr, {}, ""},
        {"a count typed", nullptr, "2", Recovery(2), "2"},
        {"a remembered percentage", "40%", nullptr, Recovery(40, true), "40%"},
        {"0 typed over a remembered count", "3", "0", {}, "0"},
        {"a remembered count emptied", "3", "", {}, ""},
        {"as many as the pieces", nullptr, "5", Recovery(5), "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const SettingsFolder caseSettings;
        if (c.remembered) caseSettings.Remember("1", c.remembered);
        else caseSettings.Remember("1");
        const TempFolder caseFiles;
        WriteWholeFile(caseFiles / "report.doc", bytes);

        const RunResult run = RunTesselo({"/Split", caseFiles / "report.doc"}, {[&] {
                                             QDialog* dialog = TheDialog("Tesselo - report.doc");
                                             auto* field = ControlOf<QLineEdit>(dialog, "txtRecoveryPieces");
                                             ASSERT_TRUE(field);
                                             EXPECT_EQ(field->text(), c.remembered ? c.remembered : "");
                                             PressKey(dialog, Qt::Key_Tab);
                                             EXPECT_EQ(QApplication::focusWidget(), field);
                                             EXPECT_EQ(field->selectedText(), field->text());
                                             if (c.typed && !*c.typed) PressKey(dialog, Qt::Key_Backspace);
                                             if (c.typed) TypeText(dialog, c.typed);
                                             if (&c == &cases[1]) SaveScreenshot(dialog, "split-dialog-recovery");
                                             PressKey(dialog, Qt::Key_Return);
                                         }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(FolderContents(caseFiles.Path()), AsTheJobSplits(bytes, "1", c.asked));
        if (c.asked.pieces > 0) {
            EXPECT_TRUE(FileExists(caseFiles / "report.doc.split.par2"));
            EXPECT_EQ(Par2Verify(caseFiles.Path()), 0);
        }
        EXPECT_EQ(LoadMaxSize(), "1");
        EXPECT_EQ(LoadRecoveryPieces(), c.saved);
    }
}

// Recovery pieces that -r would refuse are refused with its message before anything is written:
// the box is dismissed, the dialog is as it was with the focus back in the field, and nothing is
// remembered.
TEST_F(SplitDialog, RefusesRecoveryBeforeWriting)
{
    for (const std::string typed : {"x", "101%", "0%", "32769", "-1", " 2", "2 pieces"}) {
        SCOPED_TRACE(typed);
        settings.Remember("1", "2");
        const std::string before = settings.Contents();
        QDialog* dialog = nullptr;
        const RunResult run = RunTesselo(
            {"/Split", source},
            {[&] {
                 dialog = TheDialog("Tesselo - report.doc");
                 PressKey(dialog, Qt::Key_Tab);
                 TypeText(dialog, typed);
                 PressKey(dialog, Qt::Key_Return);
             },
             [&] {
                 EXPECT_EQ(QApplication::activeWindow(), dialog);
                 EXPECT_EQ(QApplication::focusWidget(), ControlOf<QWidget>(dialog, "txtRecoveryPieces"));
                 EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtRecoveryPieces")->text(), QString::fromStdString(typed));
                 EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), "1");
                 PressKey(dialog, Qt::Key_Escape);
             }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 2u);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, BoxText(NotARecoveryCount(typed, 32768).Message()));
        EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"report.doc"});
        EXPECT_EQ(ReadWholeFile(source), bytes);
        EXPECT_EQ(settings.Contents(), before);
    }
}

// A remembered value that cannot be read leaves its own field empty and is shown; the other is
// read all the same.
TEST_F(SplitDialog, EachRememberedValueOnItsOwn)
{
    const struct {
        const char* stored;
        const char* size;
        const char* recovery;
        const char* failing;
    } cases[] = {
        {"MaxSize=7\nRecoveryPieces=1, 2\n", "7", "", "RecoveryPieces"},
        {"MaxSize=1, 2\nRecoveryPieces=10%\n", "", "10%", "MaxSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteWholeFile(settings.File(), std::string("[General]\n") + c.stored);
        const RunResult run = RunTesselo({"/Split", source}, {[&] {
                                             QDialog* dialog = TheDialog("Tesselo - report.doc");
                                             EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), c.size);
                                             EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtRecoveryPieces")->text(),
                                                       c.recovery);
                                             PressKey(dialog, Qt::Key_Escape);
                                         }});
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, BoxText(InvalidDataType(c.failing).Message() + " in “" + settings.File() + "”"));
        EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"report.doc"});
    }
}

// A failure while the dialog is created is shown before its window.
TEST_F(SplitDialog, CreateFailureShownFirst)
{
    // A folder where the settings file should be: it cannot be read.
    MakeFolder(settings.File());
    bool windowShownBeforeTheBox = true;
    const RunResult run = RunTesselo(
        {"/Split", source}, {[&] {
            QDialog* dialog = TheDialog("Tesselo - report.doc");
            EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), "");
            PressKey(dialog, Qt::Key_Escape);
        }},
        [&](QMessageBox&) { windowShownBeforeTheBox = !Dialogs("Tesselo - report.doc").empty(); });

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 1u);
    EXPECT_FALSE(windowShownBeforeTheBox);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, BoxText(FailedToGetData("MaxSize").Message() + " in “" + settings.File() + "”"));
    EXPECT_EQ(run.boxes[0].caption, "Tesselo");
    EXPECT_EQ(run.shownWindows, QStringList{"Tesselo - report.doc"});
}

TEST_F(SplitDialog, WithoutAPathOkDoesNothing)
{
    settings.Remember("7");
    QDialog* dialog = nullptr;
    // OK by Enter, then by a click: the program goes on to the next step; Cancel ends it.
    const RunResult run = RunTesselo({"/Split"},
                                     {[&] {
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

// Esc, Cancel and the close box end the run without splitting.
TEST_F(SplitDialog, EscCancelAndCloseBoxEnd)
{
    const struct {
        const char* how;
        Confirm cancel;
    } cases[] = {
        {"Esc", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
        {"a click on Cancel", [](QWidget* d) { ClickWithMouse(ControlOf<QPushButton>(d, "cmdCancel")); }},
        {"Enter on Cancel",
         [](QWidget* d) {
             for (int press = 0; press < 3; ++press) PressKey(d, Qt::Key_Tab);
             EXPECT_EQ(QApplication::focusWidget(), ControlOf<QWidget>(d, "cmdCancel"));
             PressKey(d, Qt::Key_Return);
         }},
        {"the close box", [](QWidget* d) { CloseWithCloseBox(d); }},
    };
    settings.Remember("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const RunResult run = RunTesselo({"/Split", source}, {[&] {
                                             QDialog* dialog = TheDialog("Tesselo - report.doc");
                                             TypeText(dialog, "9");
                                             c.cancel(dialog);
                                         }});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"report.doc"});
        EXPECT_EQ(settings.Contents(), "[General]\nMaxSize=1\n");
    }
}

// What the split-size dialog of this file says in its caption while the split runs: how far it
// is, in percent; -1 while it shows no percentage.
int PercentShown(QWidget* dialog, const QString& file)
{
    static const QRegularExpression running(R"(^Tesselo - (.+) \((\d+)%\)$)");
    const QRegularExpressionMatch match = running.match(dialog ? dialog->windowTitle() : "");
    return match.hasMatch() && match.captured(1) == file ? match.captured(2).toInt() : -1;
}

// The status line and the cancel button's text: what the dialog itself says of a split.
QStringList SplitShown(QWidget* dialog)
{
    return {ControlOf<QLabel>(dialog, "lblStatus")->text(), ControlOf<QPushButton>(dialog, "cmdCancel")->text()};
}

// Counts the paint events of the widgets of one window.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    void Count(QWidget* window)
    {
        window_ = window;
        paints_ = 0;
    }
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() && window_ &&
            static_cast<QWidget*>(object)->window() == window_)
            ++paints_;
        return false;
    }

private:
    QWidget* window_ = nullptr;
    int paints_ = 0;
};

struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// A split of 4 GiB runs long enough to be watched and stopped: the source is a sparse file,
// quick to make, with no byte of data on the disk; the pieces are written out.
TEST_F(SplitDialog, LongSplitShowsAndStops)
{
    const struct {
        const char* how;
        Confirm stop;
    } cases[] = {
        {"a click on Cancel", [](QWidget* d) { ClickWithMouse(ControlOf<QPushButton>(d, "cmdCancel")); }},
        {"Esc", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
        {"the close box", [](QWidget* d) { CloseWithCloseBox(d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const TempFolder caseFiles;
        const std::string large = caseFiles / "large.bin";
        WriteWholeFile(large, "");
        std::filesystem::resize_file(large, std::uintmax_t{4} << 30);
        const struct stat before = StatusOf(large);
        ASSERT_EQ(before.st_blocks, 0);
        settings.Remember("1");
        const std::string remembered = settings.Contents();
        QDialog* dialog = nullptr;
        PaintCounter painted;
        int firstPercent = -1;
        const RunResult run = RunTesselo(
            {"/Split", large},
            {[&] {
                 dialog = TheDialog("Tesselo - large.bin");
                 EXPECT_EQ(SplitShown(dialog), QStringList({"", "Cancel"}));
                 TypeText(dialog, "16384");
                 PressKey(dialog, Qt::Key_Return);
             },
             When([&] { return PercentShown(dialog, "large.bin") >= 0; },
                  [&] {
                      firstPercent = PercentShown(dialog, "large.bin");
                      EXPECT_EQ(SplitShown(dialog), QStringList({QString("Splitting: %1%").arg(firstPercent), "Stop"}));
                      ASSERT_TRUE(QApplication::overrideCursor());
                      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
                      // The window is to be drawn again, as when it is uncovered on the screen.
                      painted.Count(dialog);
                      dialog->update();
                  }),
             When([&] { return PercentShown(dialog, "large.bin") > firstPercent; },
                  [&] {
                      EXPECT_GT(painted.Paints(), 0) << "not drawn while the split ran";
                      EXPECT_LT(PercentShown(dialog, "large.bin"), 50);
                      c.stop(dialog);
                  }),
             [&] {
                 // Stopped: the dialog is as it was before OK, and it goes on taking input.
                 EXPECT_TRUE(dialog->isVisible());
                 EXPECT_EQ(dialog->windowTitle(), "Tesselo - large.bin");
                 EXPECT_EQ(SplitShown(dialog), QStringList({"", "Cancel"}));
                 EXPECT_EQ(ControlOf<QLineEdit>(dialog, "txtMaxSize")->text(), "16384");
                 EXPECT_EQ(FileNames(caseFiles.Path()), std::vector<std::string>{"large.bin"});
                 PressKey(dialog, Qt::Key_Escape);
             }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 4u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_FALSE(QApplication::overrideCursor());
        EXPECT_EQ(FileNames(caseFiles.Path()), std::vector<std::string>{"large.bin"});
        const struct stat after = StatusOf(large);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_blocks, 0) << "data written into the source";
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(settings.Contents(), remembered);
    }
}

}  // namespace
