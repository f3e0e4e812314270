// Every page of the "Default Options" sheet as a user sees it: its first captioned control right
// of the page tree, and the page's name read back from the tree's selected row on a screenshot.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cctype>
#include <cstdlib>

#include "harrowg9/dialogs/default_options_pages.h"
#include "hgtest/test_root.h"
#include "option_sheet_fixture.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

struct PageOnScreen {
  const char* node;  // the last part of the page's caption
  int firstControl;  // its first captioned control
};

// In the sheet's order.
constexpr PageOnScreen kPages[] = {
    {"General", 1050},
    {"Compression", 1015},
    {"Folder Structures", 1000},
    {"File Filters", 8819},
    {"Date Filters", 1095},
    {"CD/DVD", 1015},
    {"Prepare Target Folder on Hard Disk", 8841},
    {"Prepare Removable Media", 1016},
    {"E-mail Notification", 30008},
    {"Brindlecot Backup Server Login", 9018},
    {"FTP Login", 1023},
    {"Transfer", 9},
    {"Connection", 1015},
    {"Restore", 1055},
    {"Event Log", 1015},
    {"Firewall", 8814},
    {"Preview", 3760},
    {"Default Folders & Settings", 1045},
};

// Letters and digits only, lower case: what OCR reads reliably.
std::string Letters(const std::string& text) {
  std::string letters;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) letters.push_back(static_cast<char>(std::tolower(c)));
  return letters;
}

// The row shows the name, or as much of it as the tree's width leaves (the last letter may be cut).
bool ShowsName(const std::string& read, const std::string& name) {
  if (read.find(name) != std::string::npos) return true;
  constexpr std::size_t kLeastShown = 10;
  return read.size() >= kLeastShown && name.starts_with(read.substr(0, read.size() - 2));
}

// Where the screenshots go: HG_SCREENSHOT_DIR when set (to look at them), else the test's root.
std::string ScreenshotFolder() {
  const char* folder = std::getenv("HG_SCREENSHOT_DIR");
  return folder && *folder ? folder : hgtest::Root();
}

// The text of the tree's selected row, read from what the screen shows.
std::string ReadSelectedRow(wxDialog& dialog, wxTreeCtrl& tree, const wxImage& shot, const std::string& name) {
  wxRect row;
  if (!tree.GetBoundingRect(tree.GetSelection(), row, true)) return "<no row>";
  row.SetPosition(tree.ClientToScreen(row.GetPosition()) - dialog.GetScreenPosition());
  row.Inflate(4, 3);
  row.Intersect(wxRect(shot.GetSize()));
  wxImage cut = shot.GetSubImage(row).ConvertToGreyscale().Scale(row.width * 4, row.height * 4, wxIMAGE_QUALITY_HIGH);
  // A margin of the row's own colour: OCR misses a short word that touches the edges.
  const unsigned char r = cut.GetRed(0, 0), g = cut.GetGreen(0, 0), b = cut.GetBlue(0, 0);
  cut.Resize(cut.GetSize() + wxSize(80, 40), wxPoint(40, 20), r, g, b);
  const std::string png = hgtest::Root() + "/" + name + "-row.png";
  if (!cut.SaveFile(png, wxBITMAP_TYPE_PNG)) return "<not saved>";
  // One thread: the machine's other tests keep the cores busy.
  return hgtest::ShellOutput("OMP_THREAD_LIMIT=1 tesseract " + hgtest::ShellQuote(png) + " stdout --psm 7 2>/dev/null");
}

TEST_F(OptionSheetTest, EachPageLiesRightOfTheTreeAndTheTreeNamesItOnTheScreen) {
  if (!hgtest::HaveProgram("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  const auto pages = MakeDefaultOptionsPages();
  std::vector<COptionPage*> shown;
  for (const auto& page : pages) shown.push_back(page.get());
  ASSERT_EQ(shown.size(), std::size(kPages));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string caption = shown[i]->Caption();
    EXPECT_EQ(caption.substr(caption.rfind(':') == std::string::npos ? 0 : caption.rfind(':') + 1), kPages[i].node);
  }
  RunSheet(shown, [&](wxDialog& dialog) {
    wxTreeCtrl& tree = Tree(dialog);
    const int treeRight = tree.GetScreenPosition().x + 200;
    int number = 0;
    for (const PageOnScreen& page : kPages) {
      SCOPED_TRACE(page.node);
      Select(dialog, page.node);
      wxWindow* first = Control(dialog, page.firstControl);
      ASSERT_NE(first, nullptr);
      EXPECT_TRUE(first->IsShownOnScreen());
      EXPECT_GE(first->GetScreenPosition().x, treeRight);
      const std::string name = "page-" + std::to_string(++number);
      const std::string path = ScreenshotFolder() + "/" + name + ".png";
      ASSERT_TRUE(hgtest::SaveScreenshot(dialog, path));
      wxImage shot;
      ASSERT_TRUE(shot.LoadFile(path, wxBITMAP_TYPE_PNG));
      const std::string read = ReadSelectedRow(dialog, tree, shot, name);
      EXPECT_TRUE(ShowsName(Letters(read), Letters(page.node))) << "read: " << read;
    }
    EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDCANCEL));
  });
}

}  // namespace
}  // namespace harrowg9
