// The office tab strip and its tool buttons as a user meets them on a display: tabs clicked with
// the pointer through xdotool, the strip's scroll buttons, and the colours read back from
// screenshots by pixel probes.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <string>

#include "controls/gui/gui_tab_wnd.h"
#include "controls/gui/gui_tool_button.h"
#include "controls/tests/colour_scheme_scope.h"
#include "controls/control_messages.h"
#include "hgtest/test_root.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {
namespace {

using namespace platform;
using namespace harrowg9::testing;

// Checks the tab window and the tool button by real pointer input, then by their state, the
// messages the parent panel receives and the colours on the screen. The tab tests call MakeTabs,
// AddPage and ShowFrame in that order, because pages need the tab window as parent and the pointer
// needs it on the screen. Input and painting arrive through the event loop, so the checks wait
// with RunEventsUntil for a state. Where nothing should happen, they let events run for a fixed
// time first.
constexpr COLORREF kTabBottom = RGB(147, 174, 230);

// Compares the three channels exactly, with no tolerance. The point counts from the picture's top
// left corner and must lie inside it.
bool IsColour(const wxImage& image, wxPoint at, COLORREF colour) {
  return image.GetRed(at.x, at.y) == GetRValue(colour) && image.GetGreen(at.x, at.y) == GetGValue(colour) &&
         image.GetBlue(at.x, at.y) == GetBValue(colour);
}

// Holds one frame per test; destroying it takes the panel, tabs and pages along, since they are
// its children. The colour scheme is set when the fixture is built, before any window exists, and
// lasts as long as the fixture.
class GuiTabWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool drives the window";
    // SaveFile needs the PNG handler. The list of handlers is shared by the process, so it is
    // added only if no earlier test did so.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no frame was made.
    if (frame != nullptr) frame->Destroy();
  }

  // A frame with the tab window at (10, 10) of its panel; the panel counts WM_PREVIEW_RELAYOUT.
  void MakeTabs(const char* title, int width, int height) {
    frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(30, 30), wxSize(width + 40, height + 60));
    panel = new wxPanel(frame);
    SetWindowMessageHandler(panel, WM_PREVIEW_RELAYOUT, [this](WPARAM wParam, LPARAM lParam) {
      ++relayouts;
      // The two parameters are joined with OR, so the result is 0 only if both are 0.
      relayoutParams = wParam | static_cast<WPARAM>(lParam);
      return 0;
    });
    tabs = new CGuiTabbed;
    // RECT takes edges, not sizes: a width of 360 gives a right edge of 370.
    ASSERT_TRUE(tabs->Create(0, RECT{10, 10, 10 + width, 10 + height}, panel, 100));
  }
  wxWindow* AddPage(const char* caption, const wxColour& colour) {
    auto* page = new wxPanel(tabs);
    page->SetBackgroundColour(colour);
    tabs->AddTab(WindowHandleOf(page), caption, 0);
    return page;
  }
  void ShowFrame() {
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tabs->IsShownOnScreen(); }));
  }
  wxImage Screenshot(wxWindow& window, const std::string& name) {
    wxImage image;
    EXPECT_TRUE(hgtest::CaptureScreen(window, image));
    image.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
  }
  // Clicks the middle of the tab. The rectangle is read at each call, since scrolling moves the
  // tabs, and is turned from the window's coordinates into the screen's.
  bool ClickTab(int index) {
    const RECT rect = tabs->TabRect(index);
    return hgtest::MouseAt(tabs->ClientToScreen(wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)));
  }
  // The active tab's gradient: nearly white at its top, the tab colour in its bottom row.
  void ExpectActiveGradient(const wxImage& shot, int index) {
    const RECT rect = tabs->TabRect(index);
    const int x = rect.left + 3;
    // A RECT's bottom edge lies just outside it, so the last row of the tab is bottom - 1.
    EXPECT_TRUE(IsColour(shot, wxPoint(x, rect.bottom - 1), kTabBottom)) << "tab " << index;
    EXPECT_GE(shot.GetBlue(x, rect.top + 1), 250);
    EXPECT_GE(shot.GetRed(x, rect.top + 1), 240);
  }

  ColourSchemeScope scheme{kBlueHighlight};
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  CGuiTabbed* tabs = nullptr;
  int relayouts = 0;
  // Starts at 1 so that a 0 can only have come from a received message.
  WPARAM relayoutParams = 1;
};

TEST_F(GuiTabWndTest, ClickingTheSecondTabShowsItsPageAndTellsTheParent) {
  MakeTabs("Tabs", 360, 200);
  wxWindow* log = AddPage("Log", *wxGREEN);
  wxWindow* errors = AddPage("Errors", *wxYELLOW);
  ShowFrame();
  // The page added first is the active one, without any click.
  EXPECT_EQ(tabs->GetCurTab(), 0);
  EXPECT_TRUE(log->IsShown());
  EXPECT_FALSE(errors->IsShown());
  ExpectActiveGradient(Screenshot(*tabs, "tabs-first"), 0);

  ASSERT_TRUE(ClickTab(1));
  // Waits for the message and the page together, as the screenshot below needs the new page on the
  // screen.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return relayouts == 1 && errors->IsShownOnScreen(); }));
  EXPECT_EQ(relayoutParams, 0u);
  EXPECT_EQ(tabs->GetCurTab(), 1);
  EXPECT_FALSE(log->IsShown());
  const wxImage shot = Screenshot(*tabs, "tabs-second");
  ExpectActiveGradient(shot, 1);
  // The page shows below the strip.
  const wxPoint inPage(tabs->GetClientSize().x / 2, tabs->GetClientSize().y / 2);
  EXPECT_TRUE(IsColour(shot, inPage, RGB(255, 255, 0)));

  // A click beside the tabs changes nothing and tells nobody.
  ASSERT_TRUE(hgtest::MouseAt(tabs->ClientToScreen(wxPoint(200, 8))));
  // The condition is never true, so this just runs events for 200 ms: time for a wrong message to
  // arrive before the count is checked.
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(relayouts, 1);
  EXPECT_EQ(tabs->GetCurTab(), 1);
}

// Only the plain strip names its tabs in a tip: the one under the pointer, none beside them.
TEST_F(GuiTabWndTest, ThePlainStripsTipNamesTheTabUnderThePointer) {
  MakeTabs("Tips", 360, 200);
  AddPage("Log", *wxGREEN);
  AddPage("Errors", *wxYELLOW);
  ShowFrame();
  const auto pointAt = [&](int index) {
    const RECT rect = tabs->TabRect(index);
    // The empty action moves the pointer without clicking, so the active tab stays as it is.
    return hgtest::MouseAt(tabs->ClientToScreen(wxPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2)), "");
  };
  ASSERT_TRUE(pointAt(1));
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(tabs->GetToolTipText(), "") << "the office strip has no tab tips";

  // Mode 0 is the plain strip. pointAt reads TabRect afresh, so it follows any change of layout
  // this brings.
  tabs->SetTabMode(0);
  ASSERT_TRUE(pointAt(0));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tabs->GetToolTipText() == "Log"; })) << tabs->GetToolTipText();
  ASSERT_TRUE(pointAt(1));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tabs->GetToolTipText() == "Errors"; })) << tabs->GetToolTipText();
  ASSERT_TRUE(hgtest::MouseAt(tabs->ClientToScreen(wxPoint(200, 8)), ""));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tabs->GetToolTipText().empty(); })) << tabs->GetToolTipText();
}

TEST_F(GuiTabWndTest, ScrollButtonsFollowTabsThatDoNotFitAndCloseDoesNothing) {
  MakeTabs("Scrolling tabs", 220, 120);
  for (const char* caption : {"First page", "Second page", "Third page", "Fourth page"}) AddPage(caption, *wxWHITE);
  ShowFrame();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tabs->ScrollRightEnabled(); }));
  EXPECT_FALSE(tabs->ScrollLeftEnabled());
  wxWindow* scrollRight = tabs->FindWindow(CGuiTabbed::kScrollRightId);
  wxWindow* close = tabs->FindWindow(CGuiTabbed::kCloseId);
  ASSERT_NE(scrollRight, nullptr);
  ASSERT_NE(close, nullptr);
  // Noted before scrolling, as the place to measure the shift from.
  const int firstLeft = tabs->TabRect(0).left;
  ASSERT_TRUE(hgtest::MouseAt(scrollRight->GetScreenRect().GetPosition() + wxPoint(4, 4)));
  // Scrolling left becomes possible only once the strip has moved away from its start, so this
  // shows that the click was handled.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tabs->ScrollLeftEnabled(); }));
  EXPECT_LE(tabs->TabRect(0).left, firstLeft - GuiTabModel::kScrollStep);

  EXPECT_TRUE(close->IsEnabled());
  ASSERT_TRUE(hgtest::MouseAt(close->GetScreenRect().GetPosition() + wxPoint(4, 4)));
  // The close button is enabled and takes the click, but all four tabs must still be there after
  // the wait.
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(tabs->TabCount(), 4);
  Screenshot(*tabs, "tabs-scrolled");

  // Wide enough for every tab again: the tabs return to the start and both scroll buttons go off.
  // The first tab is the active one: it starts after its slope's room.
  tabs->SetSize(700, 120);
  // The frame has to grow too: the tab window now ends at x = 710 in the panel, beyond the old
  // frame's width of 260.
  frame->SetSize(760, 200);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !tabs->ScrollLeftEnabled() && !tabs->ScrollRightEnabled(); }));
  ASSERT_EQ(tabs->GetCurTab(), 0);
  EXPECT_EQ(tabs->TabRect(0).left, GuiTabModel::kActiveSlope);
}

TEST_F(GuiTabWndTest, AToolButtonLightsWhileHoveredAndPressedAndGoesDarkOnLeaving) {
  frame = new wxFrame(nullptr, wxID_ANY, "Tool button", wxPoint(30, 30), wxSize(200, 120));
  panel = new wxPanel(frame);
  int commands = 0;
  SetWindowMessageHandler(panel, WM_COMMAND, [&](WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == 321) ++commands;
    return 0;
  });
  auto* button = new CGuiToolButton(panel, 321, "Press me");
  button->SetColourStyle(kOfficeColourStyle, false);
  // At 40 by 24 pixels the middle is (20, 12) and the corner pixels probed below are (0, 0) and
  // (39, 23).
  button->SetSize(20, 20, 40, 24);
  frame->Show();
  frame->Raise();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return button->IsShownOnScreen(); }));
  ASSERT_TRUE(hgtest::FocusTopLevel("Tool button"));
  const wxPoint middle = button->GetScreenRect().GetPosition() + wxPoint(20, 12);

  // Press and release are sent apart, so that the pressed look lasts long enough to be captured.
  ASSERT_TRUE(hgtest::MouseAt(middle, "mousedown 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return button->Pressed(); }));
  wxImage shot;
  // Pressed() can turn true before the button is repainted, so the screenshot is taken again until
  // the colour shows.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return hgtest::CaptureScreen(*button, shot) && IsColour(shot, wxPoint(20, 12), CGuiToolButton::kOfficePressed);
  }));
  EXPECT_TRUE(IsColour(shot, wxPoint(0, 0), GetThemeProbeColour()));
  EXPECT_TRUE(IsColour(shot, wxPoint(39, 23), GetThemeProbeColour()));
  ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return commands == 1 && !button->Pressed(); }));
  // The pointer is still over the button after the release, so it goes to the hover colour and not
  // back to dark.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return hgtest::CaptureScreen(*button, shot) && IsColour(shot, wxPoint(20, 12), CGuiToolButton::kOfficeHover);
  }));

  // Leaving: the next hover tick takes the highlight away.
  ASSERT_TRUE(hgtest::MouseAt(button->GetScreenRect().GetPosition() + wxPoint(100, 50), ""));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !button->Hovered(); }));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return hgtest::CaptureScreen(*button, shot) && !IsColour(shot, wxPoint(20, 12), CGuiToolButton::kOfficeHover);
  }));
  // Leaving the button sends nothing: the one command is from the click.
  EXPECT_EQ(commands, 1);
}

}  // namespace
}  // namespace harrowg9
