#include "About.h"

#include "toolkit/Application.h"

#include <string_view>

namespace {

using namespace ControlFlag;

// The file manager is the system's own: TESSELO_FILE_MANAGER names it.
constexpr const char* AboutText =
    "Tesselo integrates into " TESSELO_FILE_MANAGER " and gives you the option to split a large file into a "
    "number of smaller pieces, which you can combine at a later time. Ideal for sending larger files over the "
    "internet!";
constexpr const char* SuggestionsText = "Send your suggestions to " TESSELO_CONTACT_ADDRESS;
constexpr const char* WarrantyText =
    "This program is provided as is, without warranty of any kind, express or implied, including but not limited "
    "to the warranties of merchantability, fitness for a particular purpose and non-infringement. You use it "
    "entirely at your own risk.";
constexpr const char* LiabilityText =
    "In no event shall the makers be liable for any claim, damages or other liability arising from the use of "
    "this program or of the files it writes.";

// Label2 and Label4 start right below the lines of the labels above them (five lines of
// text 1, six of text 3), so that no line is drawn over another.
constexpr int GroupBox1 = 0;
constexpr int GroupBox2 = 3;

constexpr ControlLayout Controls[] = {
    {"GroupBox1", ControlKind::GroupBox, InWindow, 8, 4, 281, 117, "About", 0},
    {"Label1", ControlKind::Label, GroupBox1, 8, 20, 261, 65, AboutText, WordWrap},
    {"Label2", ControlKind::Label, GroupBox1, 8, 85, 229, 26, SuggestionsText, WordWrap},
    {"GroupBox2", ControlKind::GroupBox, InWindow, 8, 124, 281, 161, "Disclaimer", 0},
    {"Label3", ControlKind::Label, GroupBox2, 8, 20, 261, 78, WarrantyText, WordWrap},
    {"Label4", ControlKind::Label, GroupBox2, 8, 98, 257, 52, LiabilityText, WordWrap},
    {"Button1", ControlKind::Button, InWindow, 296, 8, 61, 25, "OK", TabStop | DefaultButton | CancelButton},
};
static_assert(std::string_view(Controls[GroupBox1].name) == "GroupBox1" &&
                  std::string_view(Controls[GroupBox2].name) == "GroupBox2",
              "a label's parent is the group box it lies in");

}  // namespace

const FormLayout AboutLayout = MakeFormLayout("About Tesselo 1.1.0", FormBorder::Single, 362, 294, Controls);

TfrmAbout::TfrmAbout() : Form(AboutLayout) {}

void TfrmAbout::OnClick(int control)
{
    if (control == Button1) Button1Click();
}

void TfrmAbout::Button1Click()
{
    Application::CloseDialog(*this);
}
