// The combine dialog of a "/Combine" run: the join as the window is shown, its live progress,
// a failure midway, the About windows it opens.
#include "TesseloRun.h"
#include "TestFiles.h"

#include "startup/ApplicationTitle.h"
#include "toolkit/Platform.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// The bytes of pieces with these ordinals, joined: each piece has its own.
std::string PieceBytes(const std::vector<int>& ordinals)
{
    std::string joined;
    for (int ordinal : ordinals) joined += PatternBytes(1500, static_cast<std::uint32_t>(ordinal));
    return joined;
}

void MakePieces(const std::string& base, const std::vector<int>& ordinals)
{
    for (int ordinal : ordinals) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%03d.split", ordinal);
        WriteWholeFile(base + suffix, PieceBytes({ordinal}));
    }
}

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

TEST(CombineDialog, JoinsTheSetFromAnyOfItsPiecesAndReportsDone)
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
        {"a gap after 002", {1, 2, 4}, "data.004.split", {1, 2}, {"data", "data.004.split"}},
        {"no pieces", {}, "data.001.split", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const TempFolder files;
        const std::string base = files / "data";
        MakePieces(base, c.pieces);
        const int count = static_cast<int>(c.joined.size());

        const RunResult run = RunTesselo({"/Combine", files / c.started}, {[&] {
            QDialog* dialog = TheDialog("Combine");
            ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base + "\nDone."), count, count, true);
            EXPECT_EQ(QApplication::focusWidget(), ControlOf<QPushButton>(dialog, "cmdOK"));
            if (&c == &cases[0]) SaveScreenshot(dialog, "combine-dialog");
            PressKey(dialog, Qt::Key_Return);
        }});

        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(FileNamesIn(files.Path()), c.left);
        if (!c.joined.empty()) {
            EXPECT_EQ(ReadWholeFile(base), PieceBytes(c.joined));
        }
    }
}

TEST(CombineDialog, ShowsItsProgressWhileThePiecesAreJoined)
{
    const TempFolder files;
    const std::string base = files / "data";
    MakePieces(base, {1, 2, 3});

    // A display as slow as a remote one: every repaint of the bar takes a while, so each
    // notification of the combine finds the display due for an update again.
    struct Painted {
        CombineState state;
        bool visible;
    };
    std::vector<Painted> painted;
    class SlowBar : public QObject {
    public:
        explicit SlowBar(std::vector<Painted>& painted) : painted_(painted) { qApp->installEventFilter(this); }
        ~SlowBar() override { qApp->removeEventFilter(this); }

    protected:
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && object->objectName() == "pgbCombine") {
                QWidget* dialog = static_cast<QWidget*>(object)->window();
                painted_.push_back({StateOf(dialog), dialog->isVisible()});
                QThread::msleep(100);
            }
            return false;
        }

    private:
        std::vector<Painted>& painted_;
    } slowBar(painted);

    const RunResult run = RunTesselo({"/Combine", base + ".001.split"},
                                     {[&] { ClickWithMouse(ControlOf<QPushButton>(TheDialog("Combine"), "cmdOK")); }});
    EXPECT_EQ(run.exitCode, 0);

    // While the buttons are disabled the combine is still running.
    std::vector<int> positions;
    for (const Painted& paint : painted) {
        if (paint.state.okEnabled) break;
        EXPECT_TRUE(paint.visible);
        EXPECT_EQ(paint.state.label, QString::fromStdString("Combining : " + base));
        positions.push_back(paint.state.position);
    }
    ASSERT_FALSE(positions.empty()) << "the window was not drawn while the pieces were joined";
    EXPECT_EQ(positions.front(), 0);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    for (int piece : {1, 2, 3})
        EXPECT_NE(std::find(positions.begin(), positions.end(), piece), positions.end()) << "piece " << piece;
}

TEST(CombineDialog, LetsTheDisplayCatchUpAtMostEvery50Milliseconds)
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

TEST(CombineDialog, AFailureMidwayLeavesTheJoinAsItStoodWithTheButtonsDisabled)
{
    REQUIRE_SPECIAL_FILES();
    // Piece 2 of this set is immutable: it cannot be opened for reading and writing.
    const std::string base = SpecialPath("locked/combine/data");
    WriteWholeFile(base + ".001.split", "one");
    WriteWholeFile(base + ".003.split", "three");
    QDialog* dialog = nullptr;

    const RunResult run = RunTesselo({"/Combine", base + ".001.split"},
                                     {[&] {
                                          dialog = TheDialog("Combine");
                                          ExpectState(StateOf(dialog), QString::fromStdString("Combining : " + base), 3,
                                                      1, false);
                                          EXPECT_FALSE(qobject_cast<QPushButton*>(QApplication::focusWidget()));
                                          PressKey(dialog, Qt::Key_Return);
                                      },
                                      [&] { PressKey(dialog, Qt::Key_Escape); },
                                      [&] { CloseWithCloseBox(dialog); }});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stepsTaken, 3u);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.shownWindows, QStringList{"Combine"});
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "File access denied.");
    EXPECT_EQ(run.boxes[0].caption, QString::fromStdString(DefaultApplicationTitle(Platform::ProgramFileName())));
    EXPECT_EQ(run.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(run.boxes[0].blockedWindows, QStringList{"Combine"});
    EXPECT_EQ(ReadWholeFile(base), "one");
    EXPECT_FALSE(FileExists(base + ".001.split"));
    EXPECT_EQ(ReadWholeFile(base + ".002.split") + ReadWholeFile(base + ".003.split"), "twothree");
    for (const std::string& name : {base, base + ".003.split"}) std::remove(name.c_str());
}

TEST(CombineDialog, WithoutAPathTheProgramEndsAtOnce)
{
    const RunResult run = RunTesselo({"/Combine"}, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.endedByItself);
    EXPECT_EQ(run.shownWindows, QStringList{"Combine"});
    EXPECT_TRUE(run.boxes.empty());
}

TEST(CombineDialog, EveryClickOnAboutOpensOneMoreAboutWindow)
{
    const TempFolder files;
    MakePieces(files / "data", {1});
    QDialog* combine = nullptr;
    const QString about = "About Tesselo 1.1.0";

    const RunResult run = RunTesselo(
        {"/Combine", files / "data.001.split"},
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
             EXPECT_LE((abouts[1]->geometry().center() - screen.center()).manhattanLength(), 1);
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

}  // namespace
