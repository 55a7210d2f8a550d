/*
 * Holds the label texts and the window layout of a dialog that does nothing but close. The layout
 * rows in the header point at these texts, and the form is built from the table of those rows.
 */
#include "About.h"

#include "toolkit/Application.h"

// The file manager is the system's own: TESSELO_FILE_MANAGER names it.
const char AboutText[] =
    "Tesselo integrates into " TESSELO_FILE_MANAGER " and gives you the option to split a large file into a "
    "number of smaller pieces, which you can combine at a later time. Ideal for sending larger files over the "
    "internet!";
const char SuggestionsText[] = "Send your suggestions to " TESSELO_CONTACT_ADDRESS;
// Label3 is 78 high, six lines of 13, and Label4 starts at 20 + 78 = 98, so a longer text needs
// both rows changed.
const char WarrantyText[] =
    "This program is provided as is, without warranty of any kind, express or implied, including but not limited "
    "to the warranties of merchantability, fitness for a particular purpose and non-infringement. You use it "
    "entirely at your own risk.";
const char LiabilityText[] =
    "In no event shall the makers be liable for any claim, damages or other liability arising from the use of "
    "this program or of the files it writes.";

namespace {

using namespace AboutRows;

constexpr const ControlLayout* Controls[] = {&GroupBox1, &Label1, &Label2, &GroupBox2, &Label3, &Label4, &Button1};

}  // namespace

// The button ends at 296 + 61 = 357 of 362 across, the lower group box at 124 + 161 = 285 of 294
// down.
const FormLayout AboutLayout = MakeFormLayout("About Tesselo " TESSELO_VERSION, FormBorder::Single, 362, 294, Controls);

TfrmAbout::TfrmAbout() : Form(AboutLayout) {}

void TfrmAbout::Button1Click()
{
    Application::CloseDialog(*this);
}
