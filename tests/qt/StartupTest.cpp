// Start-up from the arguments: which dialog a run shows, and a failure outside every handler.
#include "TesseloRun.h"
#include "TestFiles.h"

#include "failures/Failures.h"
#include "toolkit/Application.h"
#include "toolkit/ApplicationTitle.h"
#include "toolkit/Platform.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <iostream>

namespace {

// The title is the file name up to its first period, capitalised.
TEST(DefaultApplicationTitle, FromFileName)
{
    EXPECT_EQ(DefaultApplicationTitle("C:\\Program Files\\Tesselo\\Tesselo.exe"), "Tesselo");
    EXPECT_EQ(DefaultApplicationTitle("C:\\Apps\\TESSELO.EXE"), "Tesselo");
    EXPECT_EQ(DefaultApplicationTitle("C:\\old\\tess.old.exe"), "tess");
    EXPECT_EQ(DefaultApplicationTitle("D:\\x.y\\Other.exe"), "Other");
    EXPECT_EQ(DefaultApplicationTitle("/usr/bin/tesselo"), "tesselo");
    EXPECT_EQ(DefaultApplicationTitle("TeSSelo"), "Tesselo");
}

// Any other first argument shows the About box.
TEST(Startup, OtherArgumentShowsAbout)
{
    const TempFolder files;
    WriteWholeFile(files / "report.doc", "report");
    WriteWholeFile(files / "report.doc.001.split", "piece");
    const std::string source = files / "report.doc", piece = files / "report.doc.001.split";
    using Close = void (*)(QWidget*);
    const struct {
        std::vector<std::string> arguments;
        Close close;
    } cases[] = {
        {{}, [](QWidget* d) { PressKey(d, Qt::Key_Return); }},
        {{"/split", source}, [](QWidget* d) { ClickWithMouse(ControlOf<QPushButton>(d, "Button1")); }},
        {{"/SPLIT", source}, [](QWidget* d) { CloseWithCloseBox(d); }},
        {{"/Split2", source}, [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
        {{"/combine", piece}, [](QWidget* d) { PressKey(d, Qt::Key_Return); }},
        {{"Combine", piece}, [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "no arguments" : c.arguments[0]);
        const RunResult run = RunTesselo(c.arguments, {[&] {
                                             QDialog* about = TheDialog("About Tesselo " TESSELO_VERSION);
                                             EXPECT_EQ(QApplication::focusWidget(),
                                                       ControlOf<QPushButton>(about, "Button1"));
                                             c.close(about);
                                         }});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.stepsTaken, 1u);
        EXPECT_TRUE(run.endedByItself);
        EXPECT_EQ(run.shownWindows, QStringList{"About Tesselo " TESSELO_VERSION});
        EXPECT_EQ(FileNames(files.Path()), (std::vector<std::string>{"report.doc", "report.doc.001.split"}));
    }
}

// A failure that escaped every handler: the box without owner, then exit code 1.
TEST(StartupDeathTest, UnhandledFailureEndsRun)
{
    EXPECT_EXIT(
        {
            QTimer::singleShot(0, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) std::exit(3);
                std::cerr << "[" << box->windowTitle().toStdString() << "|" << box->icon() << "|"
                          << (box->parentWidget() ? "owned" : "no owner") << "|" << box->text().toStdString() << "]";
                PressKey(box, Qt::Key_Return);
            });
            Application::ShowUnhandledFailure(NotAnInteger("x"));
        },
        ::testing::ExitedWithCode(1),
        "\\[Application Error\\|3\\|no owner\\|Exception EConvertError in module QtDialogsTest at [0-9A-F]{8}\\.\n" +
            NotAnInteger("x").Message() + "\\.\\]");
}

// A handler that raises something that is no failure at all: the guard shows a plain failure
// box, captioned with the title, and the program goes on after it.
TEST(Startup, GuardShowsUnknownFailureAndGoesOn)
{
    Application::SetTitle("Tesselo");
    QStringList boxes;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes << box->windowTitle() + "|" + QString::number(box->icon()) + "|" +
                     QString::number(box->standardButtons().toInt()) + "|" + box->text();
        PressKey(box, Qt::Key_Return);
    });
    Application::Guard([] { throw 42; });
    EXPECT_EQ(boxes, QStringList{"Tesselo|" + QString::number(QMessageBox::Critical) + "|" +
                                 QString::number(QMessageBox::Ok) + "|An unknown failure occurred."});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A code address is named by its module and its offset in it.
TEST(Startup, AddressNamesModuleAndOffset)
{
    const std::string program = Platform::ProgramFileName();
    EXPECT_EQ(program.substr(program.find_last_of('/') + 1), "QtDialogsTest");
    const Platform::CodeLocation location = Platform::LocateCode(NotAnInteger("x").RaiseAddress());
    EXPECT_EQ(location.module, "QtDialogsTest");
    EXPECT_GT(location.offset, 0u);
    EXPECT_LT(location.offset, static_cast<std::uintptr_t>(SizeOf(program)));
}

}  // namespace
