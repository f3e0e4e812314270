// The options sheet on a display, over the real holders of three option pages with small page
// windows bound to a few of their members.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/treectrl.h>

#include <cstdlib>
#include <vector>

#include "controls/gui/control_windows.h"
#include "controls/gui/tests/bound_page_window.h"
#include "controls/gui/tests/tree_item_named.h"
#include "controls/gui/tree_sheet_dialog.h"
#include "controls/help_topic.h"
#include "controls/tree_prop_sheet.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/dialogs/tests/settings_fixture.h"
#include "hgtest/test_root.h"
#include "platform/draw/tests/test_icons.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;
using namespace settings;

// Runs the options sheet modally and checks what a user would see and what ends up in the settings
// store. The fixture registers a small page window for three page ids, builds the page holders and
// puts them into a sheet. A test hands its steps to a ModalScript before calling DoModal, because
// DoModal blocks and the steps run against the open dialog while it does. The steps work through
// the tree, the tabs, keys or screenshots, and close the dialog with a button or the Return key.
// After DoModal returns, tests compare the result, the holders' members or the stored settings.
constexpr int kApplyId = 12321;
// Markers and controls of the test pages.
constexpr int kGeneralMarker = 3001;
constexpr int kSilent = 3002;
constexpr int kTrayMenu = 3003;
constexpr int kCompressionMarker = 3011;
constexpr int kLevel = 3012;
constexpr int kLoginMarker = 3021;
constexpr int kHostField = 3022;

// The FTP login page, made to refuse being left when asked to.
class LoginPage : public CConfigFTP1 {
 public:
  // The same two arguments are given to the other two page holders in SetUp.
  LoginPage() : CConfigFTP1(1, 0) {}
  // Tests flip this while the sheet is open, so one run can show both a refused and an allowed
  // page change.
  bool refuseLeaving = false;
  // FALSE keeps the page active: the sheet has to stay on it, whether the change came from the
  // tree, a tab or Ctrl+Tab.
  BOOL OnKillActive() override { return refuseLeaving ? FALSE : TRUE; }
};

// Owns the three page holders and a sheet over them in tree mode. The pages make five tree nodes:
// "Backup" with "General" and "Compression" below it, and "Remote Backup" with "FTP Login" below
// it.
class TreeSheetDialogTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    InstallControlWindows();
    // The id selects the factory for a page, and the static_cast inside relies on it: the holder
    // shown under 30355 has to be a CConfigAdvancedPage. The same pairing of id and type holds for
    // the two registrations below.
    OptionPageWindows::Register(30355, [](wxWindow& parent, TreeSheetPage& page) -> std::unique_ptr<PageWindow> {
      auto& general = static_cast<CConfigAdvancedPage&>(page);
      auto window = std::make_unique<BoundPageWindow>(parent, kGeneralMarker);
      // The box is tied to the holder's member, so a press shows up in general->m_bSilent once the
      // page is left, and Cancel has to undo it.
      window->AddCheck(kSilent, general.m_bSilent);
      window->AddCheck(kTrayMenu, general.m_bTrayMenu);
      return window;
    });
    OptionPageWindows::Register(10, [](wxWindow& parent, TreeSheetPage& page) -> std::unique_ptr<PageWindow> {
      auto window = std::make_unique<BoundPageWindow>(parent, kCompressionMarker);
      window->AddNumber(kLevel, static_cast<CConfigCompressPage&>(page).m_nCompressionLevel);
      return window;
    });
    OptionPageWindows::Register(30350, [](wxWindow& parent, TreeSheetPage& page) -> std::unique_ptr<PageWindow> {
      auto window = std::make_unique<BoundPageWindow>(parent, kLoginMarker);
      window->AddText(kHostField, static_cast<CConfigFTP1&>(page).m_strHost);
      return window;
    });
    general = std::make_unique<CConfigAdvancedPage>(1, 0);
    compression = std::make_unique<CConfigCompressPage>(1, 0);
    login = std::make_unique<LoginPage>();
    sheet = std::make_unique<CTreePropSheet>(48435);
    // The %s takes the text of the selected node, so "Backup" gives "R&D: Backup". The ampersand
    // is there for the test that looks for it on the screen.
    sheet->m_strEmptyPageText = "R&D: %s";
    // The order of adding fixes the page indexes the tests use: General is 0, Compression 1 and
    // FTP Login 2. The sheet gets plain pointers; the fixture stays the owner.
    sheet->AddPage(general.get());
    sheet->AddPage(compression.get());
    sheet->AddPage(login.get());
  }

  // For tree mode only: with m_bTreeMode off there is no control with this id, and the dereference
  // would be of a null pointer. The same goes for Frame.
  static wxTreeCtrl& Tree(wxDialog& dialog) { return *static_cast<wxTreeCtrl*>(FindDesignedControl(dialog, kPageTreeId)); }
  static CPropPageFrame& Frame(wxDialog& dialog) {
    return *dynamic_cast<CPropPageFrame*>(FindDesignedControl(dialog, kPageFrameId));
  }
  // Asks for visibility on the screen, which takes the parents into account: a marker on a hidden
  // page counts as not shown although the marker itself was never hidden. A page whose window does
  // not exist yet gives false as well.
  static bool Shown(wxDialog& dialog, int designedId) {
    wxWindow* control = FindDesignedControl(dialog, designedId);
    return control && control->IsShownOnScreen();
  }
  // The counterpart of Tree for a sheet run with m_bTreeMode off.
  static wxNotebook& Tabs(wxDialog& dialog) {
    return *static_cast<wxNotebook*>(FindDesignedControl(dialog, kPageTabsId));
  }
  static wxString Selected(wxDialog& dialog) {
    const wxTreeItemId item = Tree(dialog).GetSelection();
    return item.IsOk() ? Tree(dialog).GetItemText(item) : wxString();
  }
  // Hands the dialog a made-up key event directly, without the X server, so the step has been
  // handled when this returns and the caller can check the selection at once.
  static void CtrlTab(wxDialog& dialog, bool shift) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_TAB;
    key.SetControlDown(true);
    key.SetShiftDown(shift);
    key.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(key);
  }

  // The holders are declared before the sheet, so the sheet, which points to them, is destroyed
  // first.
  std::unique_ptr<CConfigAdvancedPage> general;
  std::unique_ptr<CConfigCompressPage> compression;
  std::unique_ptr<LoginPage> login;
  std::unique_ptr<CTreePropSheet> sheet;
};

TEST_F(TreeSheetDialogTest, TwoRootNodesAndARootNodeHidesThePageForTheEmptyPageText) {
  std::vector<UINT> helpAsked;
  // The handler writes into a local vector, so the previous handler has to be put back before the
  // test ends.
  const HelpTopicHandler previous = SetHelpTopicHandler([&](UINT id) { helpAsked.push_back(id); });
  hgtest::ModalScript script([&](wxDialog& dialog) {
    // Pressed while General is still the shown page, which is why the topic recorded at the end is
    // 30355, the id of that page.
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_HELP)));
    EXPECT_EQ(dialog.GetTitle(), "Default Options");
    wxTreeCtrl& tree = Tree(dialog);
    // The false counts direct children only: two top nodes here, not all five nodes of the tree.
    EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem(), false), 2u);
    EXPECT_EQ(tree.GetChildrenCount(ItemNamed(tree, "Backup"), false), 2u);
    EXPECT_EQ(tree.GetChildrenCount(ItemNamed(tree, "Remote Backup"), false), 1u);
    EXPECT_EQ(Selected(dialog), "General");
    EXPECT_TRUE(Shown(dialog, kGeneralMarker));
    EXPECT_EQ(FindDesignedControl(dialog, kApplyId), nullptr);
    for (const int button : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(ID_HELP)})
      EXPECT_NE(FindDesignedControl(dialog, button), nullptr) << button;

    tree.SelectItem(ItemNamed(tree, "Backup"));
    EXPECT_EQ(Selected(dialog), "Backup");
    EXPECT_FALSE(Shown(dialog, kGeneralMarker));
    EXPECT_EQ(Frame(dialog).GetMessageText(), "R&D: Backup");
    // A node without a page leaves the sheet with no active page, reported as -1 rather than as
    // the page shown last.
    EXPECT_EQ(sheet->GetActiveIndex(), -1);

    // Goes from a node without a page to one with a page, so the message has to give way to the
    // page again.
    tree.SelectItem(ItemNamed(tree, "FTP Login"));
    EXPECT_TRUE(Shown(dialog, kLoginMarker));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
  SetHelpTopicHandler(previous);
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(helpAsked, (std::vector<UINT>{30355}));
}

TEST_F(TreeSheetDialogTest, CtrlTabStepsThroughTheTreeAndWrapsBothWays) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    std::vector<wxString> seen;
    // Starting on General, five steps go once round the five nodes and end on General. Nodes
    // without a page are stops too, and after FTP Login, the last node, comes Backup, the first.
    for (int step = 0; step < 5; ++step) {
      CtrlTab(dialog, false);
      seen.push_back(Selected(dialog));
    }
    EXPECT_EQ(seen, (std::vector<wxString>{"Compression", "Remote Backup", "FTP Login", "Backup", "General"}));
    // Backwards from General comes its parent, Backup; one more step wraps from the first node to
    // the last, FTP Login.
    CtrlTab(dialog, true);
    EXPECT_EQ(Selected(dialog), "Backup");
    CtrlTab(dialog, true);
    EXPECT_EQ(Selected(dialog), "FTP Login");
    EXPECT_TRUE(Shown(dialog, kLoginMarker));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  sheet->DoModal();
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(TreeSheetDialogTest, APageThatRefusesToBeLeftKeepsItsNode) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxTreeCtrl& tree = Tree(dialog);
    tree.SelectItem(ItemNamed(tree, "FTP Login"));
    // Set only after the login page is shown, so that the next change is the one refused.
    login->refuseLeaving = true;
    tree.SelectItem(ItemNamed(tree, "General"));
    // The selection has to return to the node of the page still shown; otherwise the tree would
    // name one page while another is visible.
    EXPECT_EQ(Selected(dialog), "FTP Login");
    EXPECT_TRUE(Shown(dialog, kLoginMarker));
    EXPECT_FALSE(Shown(dialog, kGeneralMarker));
    CtrlTab(dialog, false);
    EXPECT_EQ(Selected(dialog), "FTP Login");
    // Lifted before the sheet is closed, so the refusal plays no part in Cancel.
    login->refuseLeaving = false;
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  sheet->DoModal();
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(TreeSheetDialogTest, WithoutTheTreeThePagesLieOnTabsThatStepWrapAndKeepARefusingPage) {
  // Has to be set before DoModal, which builds the dialog either with a tree and frame or with
  // tabs.
  sheet->m_bTreeMode = FALSE;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(FindDesignedControl(dialog, kPageTreeId), nullptr);
    EXPECT_EQ(FindDesignedControl(dialog, kPageFrameId), nullptr);
    wxNotebook& tabs = Tabs(dialog);
    ASSERT_EQ(tabs.GetPageCount(), 3u);
    // A tab carries the page's full path, with "::" between the parts that are separate nodes in
    // the tree.
    EXPECT_EQ(tabs.GetPageText(2), "Remote Backup::FTP Login");
    EXPECT_TRUE(Shown(dialog, kGeneralMarker));

    tabs.SetSelection(2);
    EXPECT_TRUE(Shown(dialog, kLoginMarker));
    EXPECT_FALSE(Shown(dialog, kGeneralMarker));
    login->refuseLeaving = true;
    tabs.SetSelection(1);
    // The notebook may come back to the refusing page only after further events have run, so the
    // test waits for index 2 instead of checking at once.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return tabs.GetSelection() == 2; }));
    // From tab 2 an allowed step would wrap to 0, so a selection that is still 2 proves the
    // refusal.
    CtrlTab(dialog, false);
    EXPECT_EQ(tabs.GetSelection(), 2);
    EXPECT_TRUE(Shown(dialog, kLoginMarker));
    login->refuseLeaving = false;

    // Tabs hold pages alone, so the wrap is over three stops: forward from 2 to 0, then back from
    // 0 to 2.
    CtrlTab(dialog, false);
    EXPECT_EQ(tabs.GetSelection(), 0);
    EXPECT_TRUE(Shown(dialog, kGeneralMarker));
    CtrlTab(dialog, true);
    EXPECT_EQ(tabs.GetSelection(), 2);
    EXPECT_TRUE(Shown(dialog, kLoginMarker));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(sheet->DoModal(), IDOK);
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(TreeSheetDialogTest, TabGoesFromTheTreeThroughThePageToOkAndCancel) {
  std::vector<int> order;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    // A window an earlier test gave the keyboard to may have taken it along when it closed, and no
    // window manager hands it to the new dialog: the user clicks into the dialog first.
    EXPECT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    // Until the toolkit has taken the dialog's activation, it may put the focus back where it was.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return dialog.IsActive(); }));
    // A fixed starting point: the four steps below are counted from the tree.
    Tree(dialog).SetFocus();
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == &Tree(dialog); }));
    for (int step = 0; step < 4; ++step) {
      wxWindow* focus = wxWindow::FindFocus();
      // Leaving early makes the list shorter than the four expected ids, so lost focus still fails
      // the comparison after DoModal.
      if (!focus) break;
      focus->Navigate(wxNavigationKeyEvent::IsForward);
      // The focus may move only once events have run. The result is not checked here, because a
      // step that goes nowhere records the same id again and fails the comparison of the order.
      hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() != focus; });
      // Window ids are turned back into the designed ids so they can be compared with IDOK and the
      // page's constants; 0 stands for no focus.
      order.push_back(wxWindow::FindFocus() ? DesignedIdFromWx(wxWindow::FindFocus()->GetId()) : 0);
    }
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  sheet->DoModal();
  EXPECT_EQ(order, (std::vector<int>{kSilent, kTrayMenu, IDOK, IDCANCEL}));
}

TEST_F(TreeSheetDialogTest, OkWritesTheShownPagesAndLeavesThePagesNeverShownUntouched) {
  // The starting value comes from the holder, so the test works whichever way the box stands at
  // first.
  const int silent = general->m_bSilent;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_TRUE(hgtest::PressControl(dialog, kSilent));
    Tree(dialog).SelectItem(ItemNamed(Tree(dialog), "Compression"));
    // ChangeValue sends no text event, so the 3 can reach the holder only by the field being read
    // when OK is pressed.
    static_cast<wxTextCtrl*>(FindDesignedControl(dialog, kLevel))->ChangeValue("3");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(sheet->DoModal(), IDOK);
  // One press inverts the box: a start value of 0 has to be stored as 1, any other as 0.
  EXPECT_EQ(ReadSetting(kNoCompletionMessage), silent ? 0 : 1);
  EXPECT_EQ(ReadSetting(kCompressionLevel), 3);
  EXPECT_EQ(compression->m_nCompressionLevel, 3);
  // The login page's section was never written.
  std::string section = kSettingsStoreKey;
  // Builds the registry path of the section that holds the host setting. Opening it has to fail,
  // since the login page was never shown.
  section.append("\\").append(kHost.section);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, section.c_str(), KEY_READ, &key), ERROR_SUCCESS);
}

// A keyboard user types a value and presses Return: OK, as the sheet's default button.
TEST_F(TreeSheetDialogTest, ReturnInAFieldPressesOk) {
  // The last step is a real key press that the dialog handles through its event loop, so the
  // dialog can still be open when the steps return. Hence the ByInput ending instead of a pressed
  // button.
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        Tree(dialog).SelectItem(ItemNamed(Tree(dialog), "Compression"));
        auto* level = static_cast<wxTextCtrl*>(FindDesignedControl(dialog, kLevel));
        level->SetFocus();
        // A failed ASSERT here leaves the steps, not the test: the checks after DoModal still run.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return level->HasFocus(); }));
        ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
        // Selects the old number so that the 4 replaces it; without this the digit would be added
        // to what is there and the wait for exactly "4" would fail.
        ASSERT_TRUE(hgtest::Xdotool("key ctrl+a"));
        ASSERT_TRUE(hgtest::Xdotool("type 4"));
        // Typed keys arrive by way of the X server, so Return is held back until the field shows
        // the new value.
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return level->GetValue() == "4"; }));
        ASSERT_TRUE(hgtest::Xdotool("key Return"));
      },
      hgtest::ModalScript::Ending::ByInput);
  EXPECT_EQ(sheet->DoModal(), IDOK);
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(ReadSetting(kCompressionLevel), 4);
}

TEST_F(TreeSheetDialogTest, CancelPutsTheShownPagesMembersBackAndWritesNothing) {
  // Both start values are kept, as the members themselves change while the sheet is open.
  const int silent = general->m_bSilent;
  const int level = compression->m_nCompressionLevel;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_TRUE(hgtest::PressControl(dialog, kSilent));
    Tree(dialog).SelectItem(ItemNamed(Tree(dialog), "Compression"));
    static_cast<wxTextCtrl*>(FindDesignedControl(dialog, kLevel))->ChangeValue("1");
    // Leaving Compression moves its field into the holder, as leaving General did before. The two
    // checks that follow make sure there really is something for Cancel to undo.
    Tree(dialog).SelectItem(ItemNamed(Tree(dialog), "General"));
    EXPECT_NE(general->m_bSilent, silent);
    EXPECT_EQ(compression->m_nCompressionLevel, 1);
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(sheet->DoModal(), IDCANCEL);
  EXPECT_EQ(general->m_bSilent, silent);
  EXPECT_EQ(compression->m_nCompressionLevel, level);
  // Members put back are not enough: nothing may have been written to the store on the way, not
  // even the old values.
  EXPECT_TRUE(StoreIsEmpty());
}

// The screen as the sheet shows it, in the dialog's own coordinates.
struct Screen {
  wxImage image;
  // The dialog's top left corner on the screen, which is pixel (0, 0) of the image.
  wxPoint origin;
  // Takes a point in screen coordinates. With the origin at (100, 50), the point (110, 60) reads
  // pixel (10, 10). The point has to lie within the dialog.
  wxColour At(const wxPoint& point) const {
    const wxPoint at = point - origin;
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
  }
};

// Saves a picture of the dialog under the test root and reads it back as pixels. A failed load
// leaves the image invalid, so callers check IsOk before they read a colour.
Screen Capture(wxDialog& dialog, const std::string& name) {
  const std::string path = hgtest::Root() + "/" + name + ".png";
  EXPECT_TRUE(hgtest::SaveScreenshot(dialog, path));
  std::printf("screenshot: %s\n", path.c_str());
  // LoadFile can read PNG only with its handler present. It is added once per process, and wxImage
  // then owns it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  Screen screen;
  screen.image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
  screen.origin = dialog.GetScreenRect().GetTopLeft();
  return screen;
}

// Allows a difference of 2 in each channel, so 255 and 253 match but 255 and 252 do not.
bool SameColour(const wxColour& a, const wxColour& b) {
  return std::abs(a.Red() - b.Red()) <= 2 && std::abs(a.Green() - b.Green()) <= 2 && std::abs(a.Blue() - b.Blue()) <= 2;
}

TEST_F(TreeSheetDialogTest, ScreenshotShowsTheTreeOnTheLeftAndThePageOnAButtonFaceFrameRightOfIt) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    const Screen screen = Capture(dialog, "tree_sheet");
    ASSERT_TRUE(screen.image.IsOk());
    const wxRect tree = Tree(dialog).GetScreenRect();
    wxWindow* frameWindow = FindDesignedControl(dialog, kPageFrameId);
    const wxRect frame = frameWindow->GetScreenRect();
    const wxRect marker = FindDesignedControl(dialog, kGeneralMarker)->GetScreenRect();
    // The tree and its gap take the left 200 pixels of the pages' row; the frame follows.
    EXPECT_EQ(tree.width, 195);
    // The tree's 195 pixels and a gap of 5 make the 200.
    EXPECT_EQ(frame.x - tree.x, 200);
    EXPECT_GE(marker.x, frame.x);
    // Sampled 5 pixels inside the marker, away from its edge.
    EXPECT_TRUE(SameColour(screen.At(marker.GetTopLeft() + wxPoint(5, 5)), *wxRED));
    // Inside the tree, below its few nodes: the tree's background, not the frame's.
    EXPECT_TRUE(SameColour(screen.At(wxPoint(tree.x + tree.width / 2, tree.GetBottom() - 10)),
                           Tree(dialog).GetBackgroundColour()));
    // The frame, clear of the page's controls, is button face.
    EXPECT_TRUE(SameColour(screen.At(wxPoint(frame.GetRight() - 10, frame.GetBottom() - 10)),
                           wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  sheet->DoModal();
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(TreeSheetDialogTest, AMessageWithAnAmpersandShowsTheAmpersand) {
  hgtest::ModalScript script([&](wxDialog& dialog) {
    Tree(dialog).SelectItem(ItemNamed(Tree(dialog), "Backup"));
    const Screen screen = Capture(dialog, "tree_sheet_message");
    ASSERT_TRUE(screen.image.IsOk());
    wxWindow* frameWindow = FindDesignedControl(dialog, kPageFrameId);
    const wxRect frame = frameWindow->GetScreenRect();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // The columns where the centred message left ink.
    int left = frame.GetRight();
    // Both limits start at the opposite edge and move towards each other's side as ink is found. A
    // blank frame leaves left greater than right, which the ASSERT_LT below catches.
    int right = frame.x;
    for (int x = frame.x; x <= frame.GetRight(); ++x)
      for (int y = frame.y; y <= frame.GetBottom(); ++y)
        if (!SameColour(screen.At(wxPoint(x, y)), face)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_LT(left, right);
    // Sets the font in which the expected widths are measured. The picture has already been taken,
    // so this does not change what was scanned.
    frameWindow->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int withAmpersand = frameWindow->GetTextExtent("R&D: Backup").x;
    // The width the message would have if the ampersand were taken as a mnemonic prefix and
    // dropped.
    const int withoutAmpersand = frameWindow->GetTextExtent("RD: Backup").x;
    // Both limits are inclusive, hence the + 1: ink from column 40 to 129 is 90 wide. The 3 pixels
    // of tolerance are needed because a text extent also counts blank space beside the letters.
    EXPECT_NEAR(right - left + 1, withAmpersand, 3);
    EXPECT_GT(right - left + 1, withoutAmpersand + 3);
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  sheet->DoModal();
  EXPECT_FALSE(script.LeftOpen());
}

TEST_F(TreeSheetDialogTest, PageIconsShowInTheTreeInTheCaptionBarAndOnTheTabs) {
  // A sheet of its own over the fixture's pages, since the icons are passed along when the pages
  // are added.
  CTreePropSheet icons(48435);
  const HICON red = SolidIcon(0xFF0000);
  const HICON blue = SolidIcon(0x0000FF);
  icons.AddPage(general.get(), red);
  icons.AddPage(compression.get());
  icons.AddPage(login.get(), blue);
  // The icons are destroyed before the sheet is shown, so it passes only if it draws from images
  // of its own.
  DestroyIcon(red);
  DestroyIcon(blue);
  icons.m_bTreeIcons = TRUE;
  icons.m_bShowPageCaption = TRUE;

  hgtest::ModalScript tree([&](wxDialog& dialog) {
    wxTreeCtrl& nodes = Tree(dialog);
    ASSERT_NE(nodes.GetImageList(), nullptr);
    // Two images for three pages: a page without an icon takes no place in the list. So General
    // has image 0, Compression -1 and FTP Login 1, not 2.
    EXPECT_EQ(nodes.GetImageList()->GetImageCount(), 2);
    EXPECT_EQ(nodes.GetItemImage(ItemNamed(nodes, "General")), 0);
    EXPECT_EQ(nodes.GetItemImage(ItemNamed(nodes, "Compression")), -1);
    EXPECT_EQ(nodes.GetItemImage(ItemNamed(nodes, "FTP Login")), 1);

    const Screen screen = Capture(dialog, "tree_sheet_icons");
    ASSERT_TRUE(screen.image.IsOk());
    // The node's icon stands left of its text.
    wxRect text;
    // The true asks for the rectangle of the text alone; with the whole item, the icon would fall
    // inside it. The result is in the tree's client coordinates, so it is converted before the
    // picture is read.
    ASSERT_TRUE(nodes.GetBoundingRect(ItemNamed(nodes, "General"), text, true));
    const wxPoint row = nodes.ClientToScreen(wxPoint(0, text.y + text.height / 2));
    const wxPoint textStart = nodes.ClientToScreen(text.GetTopLeft());
    bool redBeforeText = false;
    // Looks along the middle of the row from the tree's left edge to the start of the text, so the
    // exact place of the icon does not matter.
    for (int x = row.x; x < textStart.x; ++x) redBeforeText |= SameColour(screen.At(wxPoint(x, row.y)), *wxRED);
    EXPECT_TRUE(redBeforeText);
    // The caption bar above the page: its icon 3 pixels in, then the node's text.
    const wxRect frame = FindDesignedControl(dialog, kPageFrameId)->GetScreenRect();
    const int bar = Frame(dialog).GetCaptionBarHeight();
    EXPECT_GT(bar, 16);
    EXPECT_EQ(Frame(dialog).GetCaptionText(), "General");
    // 3 + 8 is 11 pixels in, inside the icon; the next check, 1 pixel in, falls in the margin
    // before it and must not be red.
    EXPECT_TRUE(SameColour(screen.At(wxPoint(frame.x + 3 + 8, frame.y + bar / 2)), *wxRED));
    EXPECT_FALSE(SameColour(screen.At(wxPoint(frame.x + 1, frame.y + bar / 2)), *wxRED));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(icons.DoModal(), IDCANCEL);
  EXPECT_FALSE(tree.LeftOpen());

  // The same sheet is run a second time, now with tabs. The icon indexes have to be the same as in
  // the tree.
  icons.m_bTreeMode = FALSE;
  hgtest::ModalScript tabs([&](wxDialog& dialog) {
    ASSERT_NE(Tabs(dialog).GetImageList(), nullptr);
    EXPECT_EQ(Tabs(dialog).GetPageImage(0), 0);
    EXPECT_EQ(Tabs(dialog).GetPageImage(1), -1);
    EXPECT_EQ(Tabs(dialog).GetPageImage(2), 1);
    EXPECT_TRUE(hgtest::PressControl(dialog, IDCANCEL));
  });
  EXPECT_EQ(icons.DoModal(), IDCANCEL);
  EXPECT_FALSE(tabs.LeftOpen());
}

}  // namespace
}  // namespace harrowg9
