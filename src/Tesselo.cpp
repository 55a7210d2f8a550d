// Start-up: the command line chooses the dialog of the run.
#include "Tesselo.h"

#include "dialogs/About.h"
#include "dialogs/Combine.h"
#include "dialogs/Verify.h"
#include "dialogs/frmTesselo.h"
#include "failures/Failures.h"
#include "startup/CommandLine.h"
#include "toolkit/Application.h"

namespace {

// The file name is set once the form exists and before the event loop starts, because the combine
// and verify dialogs close themselves when shown with an empty one.
int RunTesselo()
{
    const std::string command = CommandArgument(1);
    if (command == "/Split") {
        Application::SetTitle("Tesselo");
        TfrmSplitSize& frmSplitSize = Application::CreateDialogForm<TfrmSplitSize>();
        frmSplitSize.FileName = CommandArgument(2);
    } else if (command == "/Combine") {
        TfrmCombine& frmCombine = Application::CreateDialogForm<TfrmCombine>();
        frmCombine.FileName = CommandArgument(2);
    } else if (command == "/Verify") {
        TfrmVerify& frmVerify = Application::CreateDialogForm<TfrmVerify>();
        frmVerify.FileName = CommandArgument(2);
    } else {
        // The comparisons are exact, so "/split" in lower case lands here too.
        Application::CreateDialogForm<TfrmAbout>();
    }
    Application::RunEventLoop();
    Application::ReleaseForms();
    return 0;
}

}  // namespace

int StartTesselo()
{
    // Starts at 1 because a failure leaves RunTesselo before the assignment below happens; a
    // normal return makes it 0.
    int exitCode = 1;
    CatchFailure([&] { exitCode = RunTesselo(); }, Application::ShowUnhandledFailure);
    return exitCode;
}
