// The combine dialog of a "/Combine" run: the join as the window is shown, its live progress,
// a set it refuses, the question before it replaces a file, a failure midway, the About windows
// it opens.
#include "RecoverableSet.h"
#include "TesseloRun.h"
#include "TestFiles.h"
#include "failures/Failures.h"
#include "failures/Notices.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"

#include "dialogs/Combine.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// The bytes of pieces with these ordinals, joined: each piece has its own.
std::string PieceBytes(const std::vector<int>& ordinals, std::size_t length = 1500)
{
    std::string joined;
    for (int ordinal : ordinals) joined += PatternBytes(length, static_cast<std::uint32_t>(ordinal));
    return joined;
}

std::string PieceName(const std::string& base, int ordinal)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%03d.split", ordinal);
    return base + suffix;
}

void MakePieces(const std::string& base, const std::vector<int>& ordinals, std::size_t length = 1500)
{
    for (int ordinal : ordinals) WriteWholeFile(PieceName(base, ordinal), PieceBytes({ordinal}, length));
}

// Pieces of four blocks of the copy: the bar has steps within each.
constexpr std::size_t FourBlocks = 4 << 20;

struct CombineState {
    QString label;
    int maximum = -1, position = -1;
    bool okEnabled = false, aboutEnabled = false;
};

CombineState StateOf(QWidget* dialog)
{
    auto* bar = ControlOf<QProgressBar>(dialog, "pgbCombine");
    auto* label = ControlOf<QLabel>(dialog, "lblCombine");
    auto* ok = ControlOf<QPushButton>(dialog, "cmdOK");
    auto* about = ControlOf<QPushButton>(dialog, "cmdAbout");
    if (!bar || !label || !ok || !about) return {};
    return {label->text(), bar->maximum(), bar->value(), ok->isEnabled(), about->isEnabled()};
}

void ExpectState(const CombineState& state, const QString& label, int maximum, int position, bool enabled)
{
    EXPECT_EQ(state.label, label);
    EXPECT_EQ(state.maximum, maximum);
    EXPECT_EQ(state.position, position);
    EXPECT_EQ(state.okEnabled, enabled);
    EXPECT_EQ(state.aboutEnabled, enabled);
}

// The set is joined from any of its pieces, and the dialog reports Done.
TEST(CombineDialog, JoinsFromAnyPiece)
{
    const struct {
        const char* set;
        std::vector<int> pieces;
        const char* started;
        std::vector<int> joined;
        std::vector<std::string> left;
    } cases[] = {
        {"three pieces, from the second", {1, 2, 3}, "data.002.split", {1, 2, 3}, {"data"}},
        {"one piece", {1}, "data.001.split", {1}, {"data"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const TempFolder files;
        const std::string base = files / "data";
        MakePieces(base, c.pieces);
        const int count = static_cast<int>(c.joined.size());

        const RunResult run = RunTesselo(
            {"/Combine", files / c.started}, {[&] {
                QDialog* dialog = TheDialog("Combine");
                ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base + "\nDone."), count, count,
                            true);
                EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
                if (&c == &cases[0]) SaveScreenshot(dialog, "combine-dialog");
                PressKey(dialog, Qt::Key_Return);
            }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(FileNames(files.Path()), c.left);
        if (!c.joined.empty()) {
            EXPECT_EQ(ReadWholeFile(base), PieceBytes(c.joined));
        }
    }
}

// The bar and the percent of the taskbar for sets too large for the steps in 32 bits, told to
// the dialog's receiver as the combine tells them: the piece at five sixths, half copied.
TEST(CombineDialog, ProgressOfVeryLargeSets)
{
    const struct {
        std::int32_t count;
        int maximum, position;
    } cases[] = {
        // 100 steps a piece: the steps times 100 pass 2^31 beyond piece 214,748.
        {300000, 30000000, 24999950},
        // Too many pieces for 100 steps each in the bar: a step a piece.
        {30000000, 30000000, 24999999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TfrmCombine dialog;
        dialog.AttachWindow(CreateFormWindow(dialog));
        CombineReceiver& receiver = dialog;
        receiver.OnPieceCount(c.count, std::int64_t{c.count} * 1024);
        receiver.OnPieceStarted(c.count / 6 * 5);
        EXPECT_TRUE(receiver.OnPieceProgress(512, 1024));

        QWidget* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowTitle() == "Combine") window = widget;
        ASSERT_TRUE(window);
        const CombineState state = StateOf(window);
        EXPECT_EQ(state.maximum, c.maximum);
        EXPECT_EQ(state.position, c.position);
        EXPECT_EQ(Application::ProgressPercent(), 83);
        Application::EndProgress();
    }
}

// A display as slow as a remote one: every repaint of the bar takes longer than the combine
// waits between updates, so each notification of the combine finds the display due for an
// update again, and the join goes on no faster than the bar is drawn. Each drawing of the bar
// is told to the test as it is seen.
class SlowBar : public QObject {
public:
    explicit SlowBar(std::function<void(QWidget* dialog)> seen) : seen_(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~SlowBar() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->objectName() == "pgbCombine") {
            seen_(static_cast<QWidget*>(object)->window());
            QThread::msleep(60);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> seen_;
};

// The dialog shows its progress by the bytes while the pieces are joined.
TEST(CombineDialog, ShowsProgressByTheBytes)
{
    const TempFolder files;
    const std::string base = files / "data";
    MakePieces(base, {1, 2, 3}, FourBlocks);
    struct Painted {
        CombineState state;
        bool visible;
        std::int64_t written;
        bool finalName;
    };
    std::vector<Painted> painted;
    const std::string part = JoinPartName(base);
    const SlowBar slowBar([&](QWidget* dialog) {
        const bool finalName = FileExists(base);
        const std::string output = finalName ? base : part;
        painted.push_back({StateOf(dialog), dialog->isVisible(), FileExists(output) ? SizeOf(output) : -1, finalName});
    });

    const RunResult run = RunTesselo(
        {"/Combine", base + ".001.split"}, {[&] {
            QDialog* dialog = TheDialog("Combine");
            ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base + "\nDone."), 3, 3, true);
            ClickWithMouse(ControlOf<QPushButton>(dialog, "cmdOK"));
        }});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 1u);

    // While the buttons are disabled the combine is still running; while it joins, the bar
    // counts each piece in a hundred steps.
    std::vector<int> positions;
    for (const Painted& paint : painted) {
        if (paint.state.okEnabled) break;
        EXPECT_TRUE(paint.visible);
        EXPECT_EQ(paint.state.label, QString::fromStdString("Combining : " + base));
        if (paint.state.maximum != 300) continue;
        positions.push_back(paint.state.position);
        EXPECT_EQ(paint.state.position == 300, paint.written == 3 * std::int64_t{FourBlocks})
            << "the bar stands at " << paint.state.position << " with " << paint.written << " bytes joined";
        // Until every piece is in, the join is under its part file's name, never the final one.
        if (paint.state.position < 300) {
            EXPECT_FALSE(paint.finalName) << "at " << paint.state.position;
        }
    }
    ASSERT_FALSE(positions.empty()) << "the window was not drawn while the pieces were joined";
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 300);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    for (int piece : {0, 1, 2})
        EXPECT_TRUE(std::any_of(positions.begin(), positions.end(),
                                [&](int position) { return position > piece * 100 && position < piece * 100 + 100; }))
            << "the bar did not move within piece " << piece + 1;
}

// Stopped, the join leaves its part file with the pieces joined so far, nothing under the final
// name, and every other piece as it was, and the label says which remain; the dialog gives back
// its buttons.
TEST(CombineDialog, StoppedLeavesWhatLabelSays)
{
    using Stop = void (*)(QWidget * dialog);
    const struct {
        const char* how;
        Stop stop;
        int from;  // the bar's position (of 300) from which the person stops the join
        const char* said;
        std::vector<int> joined, remaining;
    } cases[] = {
        {"the close box", [](QWidget* d) { CloseWithCloseBox(d); }, 125, "Stopped. Pieces 2 to 3 remain.", {1}, {2, 3}},
        {"Esc", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }, 225, "Stopped. Piece 3 remains.", {1, 2}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const TempFolder files;
        const std::string base = files / "data";
        MakePieces(base, {1, 2, 3}, FourBlocks);
        const SlowBar slowBar([](QWidget*) {});
        int stoppedAt = -1;

        const RunResult run = RunTesselo(
            {"/Combine", base + ".001.split"},
            {When([&] { return StateOf(TheDialog("Combine")).position >= c.from; },
                  [&] {
                      QDialog* dialog = TheDialog("Combine");
                      stoppedAt = StateOf(dialog).position;
                      c.stop(dialog);
                  }),
             [&] {
                 QDialog* dialog = TheDialog("Combine");
                 const CombineState state = StateOf(dialog);
                 EXPECT_EQ(state.label, QString::fromStdString("Combining : " + base + "\n" + c.said +
                                                               "\nCombine any remaining piece to continue."));
                 EXPECT_TRUE(state.okEnabled && state.aboutEnabled);
                 EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
                 PressKey(dialog, Qt::Key_Return);
             }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 2u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_LT(stoppedAt, c.from + 100) << "not stopped within the piece";
        EXPECT_FALSE(FileExists(base));
        EXPECT_EQ(ReadWholeFile(JoinPartName(base)), PieceBytes(c.joined, FourBlocks));
        std::vector<std::string> left;
        for (int ordinal : c.remaining) {
            left.push_back(PieceName("data", ordinal));
            EXPECT_EQ(ReadWholeFile(PieceName(base, ordinal)), PieceBytes({ordinal}, FourBlocks));
        }
        left.push_back("data.split.part");
        EXPECT_EQ(FileNames(files.Path()), left);
    }
}

// The display catches up at most every 50 milliseconds.
TEST(CombineDialog, DisplayCatchesUpEvery50Ms)
{
    const TempFolder files;
    const std::string base = files / "data";
    for (const char* piece : {".001.split", ".002.split"}) WriteWholeFile(base + piece, PatternBytes(16 << 20, 1));

    // The program takes no other events than the display's while the combine runs, before its
    // event loop: a timer due at every turn shows each time it lets events be handled.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> turns;
    QTimer everyTurn;
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() == 0) turns.push_back(clock.elapsed());
    });
    everyTurn.start(0);
    const RunResult run = RunTesselo({"/Combine", base + ".001.split"},
                                     {[&] { PressKey(TheDialog("Combine"), Qt::Key_Return); }});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(turns.empty()) << "the display was never brought up to date";
    for (std::size_t turn = 1; turn < turns.size(); ++turn) EXPECT_GE(turns[turn] - turns[turn - 1], 45);
}

// A set with a gap is refused with every file as it was.
TEST(CombineDialog, SetWithAGapIsRefused)
{
    const TempFolder files;
    const std::string base = files / "data";
    MakePieces(base, {1, 2, 4});
    // A file under the base path too: nothing is asked about a set that cannot be joined.
    WriteWholeFile(base, "older data");
    const std::map<std::string, std::string> before = FolderContents(files.Path());
    QDialog* dialog = nullptr;

    const RunResult run = RunTesselo(
        {"/Combine", files / "data.004.split"}, {[&] {
            dialog = TheDialog("Combine");
            // Refused before a piece is counted: the bar as it was made.
            ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base + "\nFailed."), 100, 0, true);
            EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
            PressKey(dialog, Qt::Key_Return);
        }});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 1u);
    EXPECT_TRUE(run.endedByItself);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, BoxText(IncompletePieceSet("data.003.split").Message()));
    EXPECT_EQ(run.boxes[0].caption, "Tesselo");
    EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(run.boxes[0].blockedWindows, QStringList{"Combine"});
    EXPECT_EQ(FolderContents(files.Path()), before);
}

// A box grows with its longest word: a long file name is broken over lines, whole.
TEST(CombineDialog, LongFileBoxFitsTheScreen)
{
    const TempFolder files;
    const std::string name(200, 'n');
    MakePieces(files / name, {1, 3});

    const RunResult run = RunTesselo({"/Combine", files / (name + ".001.split")},
                                     {[&] { PressKey(TheDialog("Combine"), Qt::Key_Return); }});

    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(QString(run.boxes[0].text).remove('\n'), BoxText(IncompletePieceSet(name + ".002.split").Message()));
    EXPECT_LE(run.boxes[0].width, QGuiApplication::primaryScreen()->geometry().width());
}

// An existing file is replaced only when the user answers Yes.
TEST(CombineDialog, ReplacesOnlyAfterYes)
{
    const struct {
        const char* how;
        BoxWatcher answer;  // none: Enter
        bool replaced;
    } cases[] = {
        {"a click on Yes",
         [](QMessageBox& box) {
             SaveScreenshot(&box, "replace-question");
             ClickWithMouse(box.button(QMessageBox::Yes));
         },
         true},
        {"a click on No", [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::No)); }, false},
        {"Esc", [](QMessageBox& box) { PressKey(&box, Qt::Key_Escape); }, false},
        {"Enter", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const TempFolder files;
        const std::string base = files / "data";
        MakePieces(base, {1, 2, 3});
        // Longer than the joined pieces: the replaced file keeps none of its bytes.
        WriteWholeFile(base, PatternBytes(5000, 99));
        const std::map<std::string, std::string> before = FolderContents(files.Path());

        // Declined, the run ends by itself; replaced, it reports done.
        std::vector<Step> steps;
        if (c.replaced)
            steps.push_back([&] {
                QDialog* dialog = TheDialog("Combine");
                ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base + "\nDone."), 3, 3, true);
                PressKey(dialog, Qt::Key_Return);
            });
        const RunResult run = RunTesselo({"/Combine", base + ".002.split"}, steps, c.answer);

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, steps.size());
        EXPECT_TRUE(run.endedByItself);
        ASSERT_EQ(run.boxes.size(), 1u);
        const BoxSeen& box = run.boxes[0];
        EXPECT_EQ(box.text, QString::fromStdString(base + " already exists.\n\nReplace it with the joined pieces?"));
        EXPECT_EQ(box.caption, "Tesselo");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton, QMessageBox::No);
        EXPECT_EQ(box.modality, Qt::ApplicationModal);
        EXPECT_EQ(box.blockedWindows, QStringList{"Combine"});
        if (c.replaced) {
            EXPECT_EQ(FileNames(files.Path()), std::vector<std::string>{"data"});
            EXPECT_EQ(ReadWholeFile(base), PieceBytes({1, 2, 3}));
        } else {
            EXPECT_EQ(FolderContents(files.Path()), before);
        }
    }
}

// A failure midway leaves the join as a stop does, and the dialog says it failed.
TEST(CombineDialog, FailureMidwaySaysFailed)
{
    REQUIRE_SPECIAL_FILES();
    // Two pieces of 24 KiB fill 48 KiB of the disk's 64 KiB: the bytes of the first do not fit
    // a second time.
    const std::string disk = SpecialPath("full-dialog");
    const std::string joined = PatternBytes(48 * 1024, 5);
    const std::map<std::string, std::string> pieces = {{"data.001.split", joined.substr(0, 24 * 1024)},
                                                       {"data.002.split", joined.substr(24 * 1024)}};
    for (const auto& [name, bytes] : pieces) WriteWholeFile(disk + "/" + name, bytes);
    QDialog* dialog = nullptr;

    const RunResult run = RunTesselo(
        {"/Combine", disk + "/data.001.split"}, {[&] {
            dialog = TheDialog("Combine");
            ExpectState(StateOf(dialog),
                        QString::fromStdString("Combining : " + disk +
                                               "/data\nFailed.\nCombine any remaining piece to continue."),
                        200, 0, true);
            EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
            PressKey(dialog, Qt::Key_Return);
        }});
    // The disk is emptied for the next test before anything is checked.
    std::map<std::string, std::string> left = FolderContents(disk);
    for (const auto& [name, bytes] : left) std::remove((disk + "/" + name).c_str());

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 1u);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.shownWindows, QStringList{"Combine"});
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "Cannot write “data.split.part”: No space left on device.");
    EXPECT_EQ(run.boxes[0].caption, "Tesselo");
    EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(run.boxes[0].blockedWindows, QStringList{"Combine"});
    // Nothing was joined: the output that the run created is gone again, as after a stop; every
    // piece is there as it was.
    EXPECT_EQ(left, pieces);
}

// A set cut by the split: pieces of 1 K and the check file, the source gone as after its travel.
std::string SplitAndSend(const std::string& base, std::size_t length)
{
    const std::string bytes = PatternBytes(length, 3);
    WriteWholeFile(base, bytes);
    SplitReceiver toTheEnd;
    EXPECT_TRUE(SplitFile(base, "1", toTheEnd));
    std::remove(base.c_str());
    return bytes;
}

// A damaged piece stops the join before it is deleted, and the box names it; once a good copy
// is back, combining again asks to continue and finishes the join.
TEST(CombineDialog, DamagedPieceStopsTheJoin)
{
    const TempFolder files;
    const std::string base = files / "data";
    const std::string bytes = SplitAndSend(base, 2560);
    const std::string good = ReadWholeFile(PieceName(base, 2));
    std::string bad = good;
    bad[100] ^= 4;
    WriteWholeFile(PieceName(base, 2), bad);
    const std::string checkFile = ReadWholeFile(base + ".split.sha256");

    const RunResult damaged = RunTesselo({"/Combine", base + ".003.split"}, {[&] {
                                             QDialog* dialog = TheDialog("Combine");
                                             EXPECT_EQ(StateOf(dialog).label,
                                                       QString::fromStdString("Combining : " + base + "\nFailed."));
                                             PressKey(dialog, Qt::Key_Return);
                                         }});
    EXPECT_EQ(damaged.exitCode, 0);
    ASSERT_EQ(damaged.boxes.size(), 1u);
    EXPECT_EQ(damaged.boxes[0].text, BoxText(PieceDamaged("data.002.split").Message()));
    EXPECT_EQ(damaged.boxes[0].icon, QMessageBox::Critical);
    const std::map<std::string, std::string> left = {{"data.002.split", bad},
                                                     {"data.003.split", bytes.substr(2048)},
                                                     {"data.split.part", bytes.substr(0, 1024)},
                                                     {"data.split.sha256", checkFile}};
    EXPECT_EQ(FolderContents(files.Path()), left);

    WriteWholeFile(PieceName(base, 2), good);
    const RunResult finished = RunTesselo(
        {"/Combine", base + ".002.split"}, {[&] {
            QDialog* dialog = TheDialog("Combine");
            ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base + "\nDone."), 3, 3, true);
            PressKey(dialog, Qt::Key_Return);
        }},
        [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::Yes)); });
    EXPECT_EQ(finished.exitCode, 0);
    ASSERT_EQ(finished.boxes.size(), 1u);
    EXPECT_EQ(finished.boxes[0].text, "data.split.part holds piece 1 of 3. Continue the join with the rest?");
    EXPECT_EQ(finished.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(finished.boxes[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(FolderContents(files.Path()), (std::map<std::string, std::string>{{"data", bytes}}));
}

// No to the question of continuing a stopped join ends the run with every file as it was: a
// join stopped in its part file, or by an earlier version under the final name. No is the
// default, most of all where no check file proves what the file holds.
TEST(CombineDialog, StoppedJoinIsLeftOnNo)
{
    for (const char* output : {"data.split.part", "data"})
        for (const bool withCheckFile : {true, false}) {
            SCOPED_TRACE(std::string(output) + (withCheckFile ? ", with a check file" : ", without a check file"));
            const TempFolder files;
            const std::string base = files / "data";
            const std::string bytes = SplitAndSend(base, 3000);
            WriteWholeFile(files / output, bytes.substr(0, 2048 + 100));
            for (int ordinal : {1, 2}) std::remove(PieceName(base, ordinal).c_str());
            if (!withCheckFile) std::remove((base + ".split.sha256").c_str());
            const std::map<std::string, std::string> before = FolderContents(files.Path());

            const RunResult run = RunTesselo({"/Combine", base + ".003.split"}, {});
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.endedByItself);
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0].text,
                      QString(output) + (withCheckFile ? " holds pieces 1 to 2 of 3. Continue the join with the rest?"
                                                       : " is as long as pieces 1 to 2 of 3, but without a check file "
                                                         "it cannot be proven to hold them. Continue the join with "
                                                         "the rest?"));
            EXPECT_EQ(run.boxes[0].defaultButton, QMessageBox::No);
            EXPECT_EQ(FolderContents(files.Path()), before);
        }
}

// A piece that cannot be deleted once joined leaves the join complete, and the user is told
// which and why, in the label and in a box.
TEST(CombineDialog, UndeletablePieceIsTold)
{
    REQUIRE_SPECIAL_FILES();
    // Piece 2 of this set is immutable: no one may delete it.
    const std::string base = SpecialPath("locked/pieces/data");
    WriteWholeFile(MakePieceName(base, 1), "one");
    WriteWholeFile(MakePieceName(base, 3), "thr");
    const RunResult run = RunTesselo(
        {"/Combine", MakePieceName(base, 1)}, {[&] {
            ExpectState(StateOf(TheDialog("Combine")),
                        QString::fromStdString("Combining : " + base + "\nDone.\n" + PiecesKeptLine(1)), 3, 3, true);
            PressKey(TheDialog("Combine"), Qt::Key_Return);
        }});
    const std::string joined = ReadWholeFile(base);
    std::remove(base.c_str());

    EXPECT_EQ(joined, "onetwothr");
    EXPECT_FALSE(FileExists(MakePieceName(base, 1)));
    EXPECT_FALSE(FileExists(MakePieceName(base, 3)));
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text,
              BoxText(PiecesKept("data", {{"data.002.split", "Operation not permitted"}}).Message()));
    EXPECT_EQ(run.boxes[0].caption, "Tesselo");
}

// Where recovery files can rebuild the lost pieces, the combine asks first, with No the default.
// Yes: while they are rebuilt, the label names them and the bar counts the bytes rebuilt; then the
// set is joined, and whole: the pieces, their check file, the recovery files and the damaged copy
// go. No, clicked or taken with Enter: the run ends with every file as it was.
TEST(CombineDialog, RebuildsLostPiecesFirst)
{
    for (const Answer& c : YesNoOrEnter("rebuild-question")) {
        SCOPED_TRACE(c.how);
        const TwoPiecesLost set;
        ASSERT_TRUE(set.split);
        const std::map<std::string, std::string> before = FolderSnapshot(set.files.Path());
        std::vector<CombineState> painted;
        const SlowBar slowBar([&](QWidget* dialog) { painted.push_back(StateOf(dialog)); });

        std::vector<Step> steps;
        if (c.yes)
            steps.push_back([&] {
                QDialog* dialog = TheDialog("Combine");
                ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + set.base + "\nDone."), 3, 3, true);
                PressKey(dialog, Qt::Key_Return);
            });
        const RunResult run = RunTesselo({"/Combine", set.base + ".001.split"}, steps, c.watcher);

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, steps.size());
        EXPECT_TRUE(run.endedByItself);
        ASSERT_EQ(run.boxes.size(), 1u);
        const BoxSeen& box = run.boxes[0];
        EXPECT_EQ(box.text, QString::fromStdString(RebuildPiecesQuestion("data", 1, 1, "\n\n")));
        EXPECT_EQ(box.text, "1 piece of data is missing and 1 is damaged; the recovery files can rebuild them.\n\n"
                            "Rebuild them and join?");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton, QMessageBox::No);
        if (!c.yes) {
            EXPECT_EQ(ChangedFiles(before, FolderSnapshot(set.files.Path())), "");
            continue;
        }
        EXPECT_EQ(FileNames(set.files.Path()), std::vector<std::string>{"data"});
        EXPECT_EQ(ReadWholeFile(set.base), set.bytes);
        // The rebuild, then the join, each on the bar.
        const auto labelled = [&](const char* start) {
            return std::find_if(painted.begin(), painted.end(),
                                [&](const CombineState& state) { return state.label.startsWith(start); });
        };
        const auto firstRebuild = labelled("Rebuilding"), firstJoin = labelled("Combining");
        ASSERT_LT(firstRebuild, firstJoin) << "the rebuild was not drawn before the join";
        for (auto state = firstRebuild; state != firstJoin; ++state) {
            EXPECT_EQ(state->label, QString::fromStdString("Rebuilding : " + set.base + ".002.split\nand 1 more"));
            EXPECT_EQ(state->maximum, 1000);
            EXPECT_FALSE(state->okEnabled || state->aboutEnabled);
        }
    }
}

// Stopped while the lost pieces are rebuilt, the label says that no piece was changed, and none
// was: every file is as it was, and no rebuilt piece is left under another name.
TEST(CombineDialog, StopWhileRebuildingChangesNothing)
{
    using Stop = void (*)(QWidget * dialog);
    const struct {
        const char* how;
        Stop stop;
    } cases[] = {
        {"Esc", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
        {"the close box", [](QWidget* d) { CloseWithCloseBox(d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const TwoPiecesLost set;
        ASSERT_TRUE(set.split);
        const std::map<std::string, std::string> before = FolderSnapshot(set.files.Path());
        bool stopped = false;
        // The person stops it as soon as the dialog shows the rebuild: once the program takes
        // events again (a bar may be drawn at once as its value is set).
        const SlowBar slowBar([&](QWidget* dialog) {
            if (!stopped && StateOf(dialog).label.startsWith("Rebuilding")) {
                stopped = true;
                QTimer::singleShot(0, dialog, [dialog, stop = c.stop] { stop(dialog); });
            }
        });

        const RunResult run = RunTesselo(
            {"/Combine", set.base + ".001.split"}, {[&] {
                QDialog* dialog = TheDialog("Combine");
                const CombineState state = StateOf(dialog);
                EXPECT_EQ(state.label, QString::fromStdString("Rebuilding : " + set.base +
                                                              ".002.split\nand 1 more\nStopped: no piece was changed"));
                EXPECT_TRUE(state.okEnabled && state.aboutEnabled);
                EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
                PressKey(dialog, Qt::Key_Return);
            }},
            [](QMessageBox& box) { ClickWithMouse(box.button(QMessageBox::Yes)); });

        EXPECT_TRUE(stopped);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(ChangedFiles(before, FolderSnapshot(set.files.Path())), "");
    }
}

// More pieces lost than the recovery files can rebuild: the box says how many more recovery
// slices are needed, nothing is asked, and every file is as it was.
TEST(CombineDialog, TooFewRecoveryFilesChangeNothing)
{
    const TwoPiecesLost set;
    ASSERT_TRUE(set.split);
    std::remove((set.base + ".001.split").c_str());
    const std::map<std::string, std::string> before = FolderSnapshot(set.files.Path());

    const RunResult run = RunTesselo({"/Combine", set.base + ".003.split"}, {[&] {
                                         QDialog* dialog = TheDialog("Combine");
                                         ExpectState(StateOf(dialog), "Failed.", 100, 0, true);
                                         PressKey(dialog, Qt::Key_Return);
                                     }});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, BoxText(RecoveryTooSmall("data", 3, 1).Message()));
    EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(ChangedFiles(before, FolderSnapshot(set.files.Path())), "");
}

// Without a path the program ends at once.
TEST(CombineDialog, WithoutAPathEndsAtOnce)
{
    const RunResult run = RunTesselo({"/Combine"}, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.shownWindows, QStringList{"Combine"});
    EXPECT_TRUE(run.boxes.empty());
}

// Every click on About opens one more About window.
TEST(CombineDialog, AboutOpensAWindowPerClick)
{
    const TempFolder files;
    MakePieces(files / "data", {1});
    QDialog* combine = nullptr;
    const QString about = "About Tesselo " TESSELO_VERSION;

    const RunResult run = RunTesselo({"/Combine", files / "data.001.split"},
                                     {[&] {
                                          combine = TheDialog("Combine");
                                          ClickWithMouse(ControlOf<QPushButton>(combine, "cmdAbout"));
                                      },
                                      [&] {
                                          ASSERT_EQ(Dialogs(about).size(), 1u);
                                          EXPECT_EQ(QApplication::activeWindow(), Dialogs(about)[0]);
                                          SaveScreenshot(Dialogs(about)[0], "about-dialog");
                                          ClickWithMouse(ControlOf<QPushButton>(combine, "cmdAbout"));
                                      },
                                      [&] {
                                          const std::vector<QDialog*> abouts = Dialogs(about);
                                          ASSERT_EQ(abouts.size(), 2u);
                                          EXPECT_EQ(QApplication::activeWindow(), abouts[1]);
                                          // One above the other, both centred on the screen.
                                          const QRect screen = QGuiApplication::primaryScreen()->geometry();
                                          EXPECT_EQ(abouts[0]->geometry(), abouts[1]->geometry());
                                          EXPECT_LE(
                                              (abouts[1]->geometry().center() - screen.center()).manhattanLength(), 1);
                                          PressKey(abouts[1], Qt::Key_Return);
                                      },
                                      [&] {
                                          EXPECT_EQ(Dialogs(about).size(), 1u);
                                          EXPECT_TRUE(combine->isVisible());
                                          ClickWithMouse(ControlOf<QPushButton>(combine, "cmdOK"));
                                      }});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 4u);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.shownWindows, (QStringList{"Combine", about, about}));
}

// However an About window is closed, the focus is back on the About button that opened it.
TEST(CombineDialog, AboutGivesTheFocusBack)
{
    using Close = void (*)(QWidget * about);
    const struct {
        const char* how;
        Close close;
    } cases[] = {
        {"Enter", [](QWidget* a) { PressKey(a, Qt::Key_Return); }},
        {"Esc", [](QWidget* a) { PressKey(a, Qt::Key_Escape); }},
        {"a click on OK", [](QWidget* a) { ClickWithMouse(ControlOf<QPushButton>(a, "Button1")); }},
        {"the close box", [](QWidget* a) { CloseWithCloseBox(a); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const TempFolder files;
        MakePieces(files / "data", {1});
        QDialog* combine = nullptr;

        const RunResult run = RunTesselo({"/Combine", files / "data.001.split"},
                                         {[&] {
                                              combine = TheDialog("Combine");
                                              PressKey(combine, Qt::Key_Tab);
                                              PressKey(combine, Qt::Key_Return);
                                          },
                                          [&] { c.close(TheDialog("About Tesselo " TESSELO_VERSION)); },
                                          [&] {
                                              EXPECT_TRUE(Dialogs("About Tesselo " TESSELO_VERSION).empty());
                                              EXPECT_EQ(QApplication::activeWindow(), combine);
                                              EXPECT_EQ(QApplication::focusWidget(),
                                                        ControlOf<QPushButton>(combine, "cmdAbout"));
                                              ClickWithMouse(ControlOf<QPushButton>(combine, "cmdOK"));
                                          }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 3u);
        EXPECT_TRUE(run.endedByItself);
    }
}

}  // namespace
