// The bar of toolbar bands as a user meets it on a display: a band made narrower than its
// toolbar shows a chevron at its right end, whose drop-down holds the hidden buttons; the
// buttons, shown or copied, send their commands to the window that holds the bar.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/panel.h>

#include <vector>

#include "controls/gui/chev_bar.h"
#include "controls/gui/chev_drop.h"
#include "controls/gui/gui_tool_button.h"
#include "controls/gui/trans_tool_bar.h"
#include "controls/toolbar_layouts.h"
#include "controls/control_messages.h"
#include "hgtest/test_root.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

using namespace platform;

constexpr int kRotate = 43392;
constexpr int kZoomIn = 41008;

// A frame whose panel holds the bands with the image bar in one band, 600 pixels wide; the
// panel records the commands it receives.
class ChevBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool drives the window";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    frame = new wxFrame(nullptr, wxID_ANY, "Toolbars", wxPoint(30, 30), wxSize(640, 160));
    auto* panel = new wxPanel(frame);
    SetWindowMessageHandler(panel, WM_COMMAND, [this](WPARAM wParam, LPARAM) {
      commands.push_back(static_cast<int>(LOWORD(wParam)));
      return 0;
    });
    bands = new CChevBar(panel);
    bands->SetSize(0, 0, 600, 40);
    bar = new CTransToolBar;
    ASSERT_EQ(bar->LoadButtons(bands, PreviewToolbarLayout(PreviewToolbar::Image)), 1);
    ASSERT_EQ(bands->AddBar(bar, 1, "", kBandBreak), 1);
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return bar->IsShownOnScreen(); }));
    ASSERT_TRUE(hgtest::FocusTopLevel("Toolbars"));
  }
  void TearDown() override {
    if (frame != nullptr) frame->Destroy();
  }

  wxFrame* frame = nullptr;
  CChevBar* bands = nullptr;
  CTransToolBar* bar = nullptr;
  std::vector<int> commands;
};

TEST_F(ChevBarTest, ANarrowBandOffersItsHiddenButtonsBehindTheChevron) {
  // Everything fits: no chevron, and a press offers nothing.
  EXPECT_FALSE(bands->Chevron(0)->IsShown());
  bands->OnChevronPushed(0);
  EXPECT_EQ(bands->Drop(), nullptr);

  // A shown button sends its command.
  ASSERT_TRUE(hgtest::MouseAt(bar->ButtonFor(kZoomIn)->GetScreenRect().GetPosition() + wxPoint(10, 10)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return commands == std::vector<int>{kZoomIn}; }));

  // 200 pixels less the chevron show the buttons up to "Select"; "Rotate" is cut.
  bands->SetSize(200, 40);
  CGuiToolButton* chevron = bands->Chevron(0);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return chevron->IsShownOnScreen(); }));
  EXPECT_EQ(chevron->GetPosition().x, 200 - CChevBar::kChevronWidth);
  wxImage shot;
  ASSERT_TRUE(hgtest::CaptureScreen(*chevron, shot));
  shot.SaveFile(wxString::FromUTF8(hgtest::Root() + "/chevron.png"), wxBITMAP_TYPE_PNG);
  int ink = 0;
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x) ink += shot.GetRed(x, y) < 60 && shot.GetGreen(x, y) < 60 && shot.GetBlue(x, y) < 60;
  EXPECT_GE(ink, 10) << "the chevron's arrowheads";

  ASSERT_TRUE(hgtest::MouseAt(chevron->GetScreenRect().GetPosition() + wxPoint(5, 8)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return bands->Drop() != nullptr && bands->Drop()->IsShownOnScreen(); }));
  const std::vector<CGuiToolButton*>& copies = bands->Drop()->Copies();
  ASSERT_EQ(copies.size(), 4u);
  EXPECT_EQ(copies.front()->Command(), kRotate);
  // The drop-down opens below the chevron.
  EXPECT_GE(bands->Drop()->GetScreenPosition().y, chevron->GetScreenRect().GetBottom());
  wxImage dropShot;
  ASSERT_TRUE(hgtest::CaptureScreen(*bands->Drop(), dropShot));
  dropShot.SaveFile(wxString::FromUTF8(hgtest::Root() + "/chevron-drop.png"), wxBITMAP_TYPE_PNG);

  ASSERT_TRUE(hgtest::MouseAt(copies.front()->GetScreenRect().GetPosition() + wxPoint(10, 10)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return commands.size() == 2; }));
  EXPECT_EQ(commands.back(), kRotate);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !bands->Drop()->IsShown(); }));
}

// A busy program reads the click after the pointer has already moved on: the button goes by
// where it was released, so the click still counts.
TEST_F(ChevBarTest, AClickReadAfterThePointerMovedOnStillCounts) {
  const wxRect button = bar->ButtonFor(kZoomIn)->GetScreenRect();
  ASSERT_TRUE(hgtest::MouseAt(button.GetPosition() + wxPoint(10, 10)));
  ASSERT_TRUE(hgtest::MouseAt(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40), ""));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return commands == std::vector<int>{kZoomIn}; }));
}

wxButton* ButtonLabelled(wxWindow& root, const wxString& label) {
  for (wxWindow* child : root.GetChildren())
    if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->GetLabel() == label) return button;
  return nullptr;
}

TEST_F(ChevBarTest, TheCustomiseDialogRemovesAButtonAndDefaultButtonsBringsItBack) {
  ASSERT_NE(bar->ButtonFor(41015), nullptr);

  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Customize Buttons");
        // "Fit Image", the first current button, is chosen; Remove takes it off the bar.
        wxButton* remove = ButtonLabelled(dialog, "&Remove");
        ASSERT_NE(remove, nullptr);
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return remove->IsShownOnScreen(); }));
        EXPECT_TRUE(hgtest::SaveScreenshot(dialog, hgtest::Root() + "/customize.png"));
        ASSERT_TRUE(hgtest::MouseAt(remove->GetScreenRect().GetPosition() + wxPoint(8, 8)));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return bar->ShownRows().size() == 11u; }));
        EXPECT_EQ(bar->ButtonFor(41015), nullptr);
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  SendMessage(WindowHandleOf(bar), WM_COMMAND, ID_CUSTOMIZE_TOOLBAR, 0);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_EQ(bar->ShownRows().size(), 11u);

  SendMessage(WindowHandleOf(bar), WM_COMMAND, ID_DEFAULT_TOOLBAR, 0);
  EXPECT_EQ(bar->ShownRows().size(), 12u);
  EXPECT_NE(bar->ButtonFor(41015), nullptr);
}

// The bar's own menu, as a user opens it: a right click on the bar, or Shift+F10 while a button
// has the focus. Its second entry puts the default buttons back; its first opens the customise
// dialog.
TEST_F(ChevBarTest, TheBarsMenuOpensByRightClickAndByShiftF10) {
  bool menuOpened = false;
  std::string menuKeys;
  bar->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    event.Skip();
    menuOpened = true;
    bar->CallAfter([&] { hgtest::Xdotool("key --delay 60 " + menuKeys); });
  });

  bar->ShowRows({0, 1});
  menuKeys = "Down Down Return";
  ASSERT_TRUE(hgtest::MouseAt(bar->GetScreenRect().GetPosition() + wxPoint(bar->FullWidth() + 20, 10), "click 3"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened && bar->ShownRows().size() == 12u; }))
      << "the right click's menu did not put the default buttons back";

  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Customize Buttons");
        ASSERT_TRUE(hgtest::FocusTopLevel("Customize Buttons"));
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  menuOpened = false;
  menuKeys = "Down Return";
  CGuiToolButton* zoom = bar->ButtonFor(kZoomIn);
  zoom->SetFocus();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == zoom; }));
  ASSERT_TRUE(hgtest::Xdotool("key shift+F10"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return script.Ran(); })) << "Shift+F10 did not offer the customise dialog";
  EXPECT_TRUE(menuOpened);
  EXPECT_FALSE(script.LeftOpen());
}

}  // namespace
}  // namespace harrowg9
