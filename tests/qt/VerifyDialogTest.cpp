// The verify dialog of a "/Verify" run: what it finds of a whole set, a damaged, a missing and
// an unlisted piece, its progress by the piece being read, Esc while it reads and once it has
// ended, a set without a check file; no file is changed but by a rebuild the user asked for, where
// recovery files can rebuild the lost pieces.
#include "RecoverableSet.h"
#include "TesseloRun.h"
#include "TestFiles.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "jobs/SplitFile.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct VerifyState {
    QString label;
    int maximum = -1, position = -1;
    bool okEnabled = false, aboutEnabled = false;
};

VerifyState StateOf(QWidget* dialog)
{
    auto* bar = ControlOf<QProgressBar>(dialog, "pgbVerify");
    auto* label = ControlOf<QLabel>(dialog, "lblVerify");
    auto* ok = ControlOf<QPushButton>(dialog, "cmdOK");
    auto* about = ControlOf<QPushButton>(dialog, "cmdAbout");
    if (!bar || !label || !ok || !about) return {};
    return {label->text(), bar->maximum(), bar->value(), ok->isEnabled(), about->isEnabled()};
}

// A set as the split cuts it: pieces of this many K and the check file.
void CutSet(const std::string& base, std::size_t length, const char* sizeK)
{
    WriteWholeFile(base, PatternBytes(length, 5));
    SplitReceiver toTheEnd;
    ASSERT_TRUE(SplitFile(base, sizeK, toTheEnd));
    std::remove(base.c_str());
}

// A display as slow as a remote one, so that the verify goes on no faster than the bar is drawn:
// each paint of the bar is shown to the test, and takes longer than the dialog waits between
// updates.
class BarPaints : public QObject {
public:
    explicit BarPaints(std::function<void(QWidget* dialog)> seen) : seen_(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~BarPaints() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->objectName() == "pgbVerify") {
            seen_(static_cast<QWidget*>(object)->window());
            QThread::msleep(60);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> seen_;
};

}  // namespace

// The result of each kind of set, started from a piece or the check file, closed with Enter or
// Esc; the folder is the same byte for byte after.
TEST(VerifyDialog, EndsWithWhatItFound)
{
    using Change = void (*)(const std::string& base);
    const struct {
        const char* set;
        Change change;
        const char* started;
        const char* said;
        Qt::Key close;
    } cases[] = {
        {"whole, from a piece", [](const std::string&) {}, "data.002.split", "data: all 3 pieces OK", Qt::Key_Return},
        {"whole, from the check file", [](const std::string&) {}, "data.split.sha256", "data: all 3 pieces OK",
         Qt::Key_Escape},
        {"a damaged piece",
         [](const std::string& base) {
             std::string bytes = ReadWholeFile(base + ".002.split");
             bytes[700] ^= 1;
             WriteWholeFile(base + ".002.split", bytes);
         },
         "data.001.split", "data: 2 of 3 pieces OK, 1 DAMAGED\ndata.002.split: DAMAGED", Qt::Key_Return},
        {"a missing piece", [](const std::string& base) { std::remove((base + ".003.split").c_str()); },
         "data.001.split", "data: 2 of 3 pieces OK, 1 MISSING\ndata.003.split: MISSING", Qt::Key_Escape},
        {"damaged, missing and unlisted",
         [](const std::string& base) {
             WriteWholeFile(base + ".001.split", PatternBytes(1024, 9));
             std::remove((base + ".002.split").c_str());
             WriteWholeFile(base + ".004.split", PatternBytes(10, 9));
         },
         "data.003.split",
         "data: 1 of 3 pieces OK, 1 DAMAGED, 1 MISSING, 1 NOT IN THE CHECK FILE\ndata.001.split: DAMAGED\n"
         "data.002.split: MISSING\ndata.004.split: NOT IN THE CHECK FILE",
         Qt::Key_Return},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const TempFolder files;
        const std::string base = files / "data";
        CutSet(base, 2500, "1");
        c.change(base);
        const auto before = FolderSnapshot(files.Path());

        const RunResult run = RunTesselo({"/Verify", files / c.started}, {[&] {
                                             QDialog* dialog = TheDialog("Verify");
                                             const VerifyState state = StateOf(dialog);
                                             EXPECT_EQ(state.label, c.said);
                                             EXPECT_EQ(state.position, state.maximum);
                                             EXPECT_TRUE(state.okEnabled && state.aboutEnabled);
                                             EXPECT_EQ(QApplication::focusWidget(),
                                                       ControlOf<QPushButton>(dialog, "cmdOK"));
                                             if (&c == &cases[2]) SaveScreenshot(dialog, "verify-dialog");
                                             PressKey(dialog, c.close);
                                         }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(FolderSnapshot(files.Path()), before);
    }
}

// More pieces not OK than the label holds: three named, the rest counted.
TEST(VerifyDialog, CountsWhatTheLabelCannotHold)
{
    const TempFolder files;
    const std::string base = files / "data";
    CutSet(base, 6 * 1024, "1");
    for (const char* piece : {".002.split", ".003.split", ".004.split", ".005.split", ".006.split"})
        std::remove((base + piece).c_str());

    const RunResult run = RunTesselo({"/Verify", base + ".001.split"}, {[&] {
                                         QDialog* dialog = TheDialog("Verify");
                                         EXPECT_EQ(StateOf(dialog).label,
                                                   "data: 1 of 6 pieces OK, 5 MISSING\ndata.002.split: MISSING\n"
                                                   "data.003.split: MISSING\ndata.004.split: MISSING\nand 2 more");
                                         PressKey(dialog, Qt::Key_Return);
                                     }});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(FileNames(files.Path()), (std::vector<std::string>{"data.001.split", "data.split.sha256"}));
}

// While it reads, the label names the piece being read, in order, and the bar moves within each
// piece; OK and About wait for the end.
TEST(VerifyDialog, ShowsEachPieceAsItIsRead)
{
    const TempFolder files;
    const std::string base = files / "data";
    CutSet(base, 3 * (4 << 20), "4096");
    std::vector<VerifyState> painted;
    const BarPaints paints([&](QWidget* dialog) { painted.push_back(StateOf(dialog)); });

    const RunResult run = RunTesselo({"/Verify", base + ".001.split"}, {[&] {
                                         QDialog* dialog = TheDialog("Verify");
                                         EXPECT_EQ(StateOf(dialog).label, "data: all 3 pieces OK");
                                         ClickWithMouse(ControlOf<QPushButton>(dialog, "cmdOK"));
                                     }});
    EXPECT_EQ(run.exitCode, 0);

    std::vector<QString> named;
    std::vector<int> positions;
    for (const VerifyState& paint : painted) {
        if (paint.okEnabled) break;
        EXPECT_FALSE(paint.aboutEnabled);
        EXPECT_EQ(paint.maximum, 1000);
        positions.push_back(paint.position);
        if (named.empty() || named.back() != paint.label) named.push_back(paint.label);
    }
    std::vector<QString> pieces;
    for (const char* piece : {".001.split", ".002.split", ".003.split"})
        pieces.push_back(QString::fromStdString("Verifying : " + base + piece));
    // The first paint may come before the first block is read, with the name as started.
    EXPECT_EQ(std::vector<QString>(named.end() - std::min<std::ptrdiff_t>(3, named.size()), named.end()), pieces);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    for (int piece : {0, 1, 2})
        EXPECT_TRUE(std::any_of(positions.begin(), positions.end(),
                                [&](int p) { return p > piece * 333 + 10 && p < piece * 333 + 323; }))
            << "the bar did not move within piece " << piece + 1;
}

// Esc while it reads stops it, and the label says so; Esc once more closes the dialog.
TEST(VerifyDialog, EscStops)
{
    const TempFolder files;
    const std::string base = files / "data";
    CutSet(base, 3 * (4 << 20), "4096");
    const auto before = FolderSnapshot(files.Path());
    int stoppedAt = -1;
    const BarPaints slowBar([](QWidget*) {});

    const RunResult run = RunTesselo(
        {"/Verify", base + ".001.split"},
        {When([&] { return StateOf(TheDialog("Verify")).position >= 400; },
              [&] {
                  QDialog* dialog = TheDialog("Verify");
                  stoppedAt = StateOf(dialog).position;
                  PressKey(dialog, Qt::Key_Escape);
              }),
         [&] {
             QDialog* dialog = TheDialog("Verify");
             const VerifyState state = StateOf(dialog);
             EXPECT_EQ(state.label, QString::fromStdString("Verifying : " + base + ".002.split\nStopped"));
             EXPECT_LT(state.position, 667);
             EXPECT_TRUE(state.okEnabled && state.aboutEnabled);
             PressKey(dialog, Qt::Key_Escape);
         }});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 2u);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_GE(stoppedAt, 400);
    EXPECT_EQ(FolderSnapshot(files.Path()), before);
}

// A set without a check file cannot be verified: the box says why, the label that it failed.
TEST(VerifyDialog, SetWithoutCheckFile)
{
    const TempFolder files;
    const std::string base = files / "data";
    CutSet(base, 2500, "1");
    std::remove((base + ".split.sha256").c_str());
    const auto before = FolderSnapshot(files.Path());

    const RunResult run = RunTesselo(
        {"/Verify", base + ".001.split"}, {[&] {
            QDialog* dialog = TheDialog("Verify");
            EXPECT_EQ(StateOf(dialog).label, QString::fromStdString("Verifying : " + base + ".001.split\nFailed."));
            PressKey(dialog, Qt::Key_Return);
        }});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(run.boxes[0].text.contains("data.split.sha256")) << run.boxes[0].text.toStdString();
    EXPECT_EQ(FolderSnapshot(files.Path()), before);
}

// Where recovery files can rebuild the lost pieces, the dialog ends with the offer to, No the
// default. Yes: the label names the pieces while they are rebuilt and the bar counts the bytes;
// then it says what verify finds now and which pieces were rebuilt, each as it was split, with
// the damaged copy kept beside it. No, clicked or taken with Enter: every file is as it was.
TEST(VerifyDialog, OffersToRebuildLostPieces)
{
    for (const Answer& c : YesNoOrEnter("repair-question")) {
        SCOPED_TRACE(c.how);
        const TwoPiecesLost set;
        ASSERT_TRUE(set.split);
        const std::string damaged = ReadWholeFile(set.base + ".003.split");
        const auto before = FolderSnapshot(set.files.Path());
        std::vector<VerifyState> painted;
        const BarPaints paints([&](QWidget* dialog) { painted.push_back(StateOf(dialog)); });

        const RunResult run = RunTesselo(
            {"/Verify", set.base + ".split.sha256"}, {[&] {
                QDialog* dialog = TheDialog("Verify");
                const VerifyState state = StateOf(dialog);
                EXPECT_EQ(state.label, c.yes ? "data: all 3 pieces OK\ndata.002.split: REBUILT\n"
                                                   "data.003.split: REBUILT\n1 damaged copy kept as .damaged"
                                                 : "data: 1 of 3 pieces OK, 1 DAMAGED, 1 MISSING\n"
                                                   "data.002.split: MISSING\ndata.003.split: DAMAGED");
                EXPECT_EQ(state.position, state.maximum);
                EXPECT_TRUE(state.okEnabled && state.aboutEnabled);
                EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
                if (c.yes) SaveScreenshot(dialog, "verify-dialog-rebuilt");
                PressKey(dialog, Qt::Key_Return);
            }},
            c.watcher);

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].text, QString::fromStdString(RepairPiecesQuestion("data", 1, 1, "\n\n")));
        EXPECT_EQ(run.boxes[0].text, "1 piece of data is missing and 1 is damaged; the recovery files can rebuild "
                                     "them.\n\nRebuild them now?");
        EXPECT_EQ(run.boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(run.boxes[0].defaultButton, QMessageBox::No);
        if (!c.yes) {
            EXPECT_EQ(ChangedFiles(before, FolderSnapshot(set.files.Path())), "");
            continue;
        }
        // Every piece as the split wrote it, the damaged copy beside its piece, the rest untouched.
        auto expected = before;
        expected["data.003.split.damaged"] = expected["data.003.split"];
        const std::string mode = before.at("data.001.split").substr(0, 5);
        for (int ordinal : {1, 2, 3}) {
            const std::string name = "data.00" + std::to_string(ordinal) + ".split";
            expected[name] = mode + set.bytes.substr((ordinal - 1) << 20, 1 << 20);
        }
        EXPECT_EQ(ChangedFiles(expected, FolderSnapshot(set.files.Path())), "");
        EXPECT_EQ(ReadWholeFile(set.base + ".003.split.damaged"), damaged);
        // The rebuild on the bar, the buttons waiting for its end.
        const QString rebuilding = QString::fromStdString("Rebuilding : " + set.base + ".002.split\nand 1 more");
        const auto seen = std::count_if(painted.begin(), painted.end(), [&](const VerifyState& state) {
            EXPECT_TRUE(state.label != rebuilding || (!state.okEnabled && !state.aboutEnabled));
            return state.label == rebuilding;
        });
        EXPECT_GT(seen, 0) << "the rebuild was never drawn";
    }
}

// More pieces rebuilt than the label holds beside the line of the damaged copies: two named, the
// rest counted. Every piece is as it was split.
TEST(VerifyDialog, CountsTheRebuiltPiecesItCannotList)
{
    const TempFolder files;
    const std::string base = files / "data";
    const std::string bytes = PatternBytes(6 * 1024, 8);
    ASSERT_TRUE(CutWithRecovery(base, bytes, "1", 5));
    for (const char* piece : {".001.split", ".002.split", ".004.split", ".006.split"})
        std::remove((base + piece).c_str());
    Damage(base + ".005.split");

    const RunResult run = RunTesselo({"/Verify", base + ".003.split"}, {[&] {
                                         QDialog* dialog = TheDialog("Verify");
                                         EXPECT_EQ(StateOf(dialog).label,
                                                   "data: all 6 pieces OK\ndata.001.split: REBUILT\n"
                                                   "data.002.split: REBUILT\nand 3 more\n"
                                                   "1 damaged copy kept as .damaged");
                                         PressKey(dialog, Qt::Key_Return);
                                     }},
                                     [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::Yes)); });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    for (int ordinal = 1; ordinal <= 6; ++ordinal)
        EXPECT_EQ(ReadWholeFile(base + ".00" + std::to_string(ordinal) + ".split"),
                  bytes.substr((ordinal - 1) * 1024, 1024));
    EXPECT_TRUE(FileExists(base + ".005.split.damaged"));
}

// Esc while the lost pieces are rebuilt stops the rebuild: the label says that no piece was
// changed, and none was.
TEST(VerifyDialog, EscStopsTheRebuild)
{
    const TwoPiecesLost set;
    ASSERT_TRUE(set.split);
    const auto before = FolderSnapshot(set.files.Path());
    bool stopped = false;
    // The person stops it as soon as the dialog shows the rebuild: a key pressed once the program
    // takes events again (a bar may be drawn at once as its value is set).
    const BarPaints paints([&](QWidget* dialog) {
        if (!stopped && StateOf(dialog).label.startsWith("Rebuilding")) {
            stopped = true;
            QTimer::singleShot(0, dialog, [dialog] { PressKey(dialog, Qt::Key_Escape); });
        }
    });

    const RunResult run = RunTesselo(
        {"/Verify", set.base + ".001.split"}, {[&] {
            QDialog* dialog = TheDialog("Verify");
            const VerifyState state = StateOf(dialog);
            EXPECT_EQ(state.label, QString::fromStdString("Rebuilding : " + set.base +
                                                          ".002.split\nand 1 more\nStopped: no piece was changed"));
            EXPECT_TRUE(state.okEnabled && state.aboutEnabled);
            PressKey(dialog, Qt::Key_Escape);
        }},
        [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::Yes)); });

    EXPECT_TRUE(stopped);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 1u);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(ChangedFiles(before, FolderSnapshot(set.files.Path())), "");
}

// Nothing is offered for a whole set with recovery files; where they cannot rebuild every lost
// piece, the box says how many more recovery slices are needed. No file is changed.
TEST(VerifyDialog, OffersOnlyWhatCanBeRebuilt)
{
    const struct {
        const char* set;
        std::vector<const char*> removed;
        const char* said;
        std::string box;
    } cases[] = {
        {"whole", {}, "data: all 3 pieces OK", ""},
        {"three lost of two",
         {".001.split", ".002.split"},
         "data: 0 of 3 pieces OK, 1 DAMAGED, 2 MISSING\ndata.001.split: MISSING\ndata.002.split: MISSING\n"
         "data.003.split: DAMAGED",
         RecoveryTooSmall("data", 3, 1).Message()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const TempFolder files;
        const std::string base = files / "data";
        ASSERT_TRUE(CutWithRecovery(base, PatternBytes(2500, 3), "1", 2));
        if (!c.removed.empty()) Damage(base + ".003.split");
        for (const char* piece : c.removed) std::remove((base + piece).c_str());
        const auto before = FolderSnapshot(files.Path());

        const RunResult run = RunTesselo({"/Verify", base + ".003.split"}, {[&] {
                                             QDialog* dialog = TheDialog("Verify");
                                             EXPECT_EQ(StateOf(dialog).label, c.said);
                                             EXPECT_TRUE(StateOf(dialog).okEnabled);
                                             PressKey(dialog, Qt::Key_Return);
                                         }});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        if (c.box.empty()) {
            EXPECT_TRUE(run.boxes.empty());
        } else {
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0].text, BoxText(c.box));
            EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
        }
        EXPECT_EQ(ChangedFiles(before, FolderSnapshot(files.Path())), "");
    }
}
