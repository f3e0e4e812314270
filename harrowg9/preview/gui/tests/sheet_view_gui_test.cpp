// The sheet view in the preview dock as a user meets it: a worksheet shown with its column
// letters and cells, the status bar's sheet counts, a key that scrolls the rows, and a find typed
// into the sheet tool bar's edit that outlines the cell. Driven with xdotool, read back from
// screenshots with tesseract and pixel probes.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/preview/gui/tests/preview_pane_fixture.h"
#include "harrowg9/preview/gui/sheet_view.h"
#include "harrowg9/preview/preview_hosting.h"
#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

class SheetViewTest : public test::PreviewPaneFixture {
 protected:
  SheetViewTest() : PreviewPaneFixture(420) {}
  void PrepareSettings() override { settings_.block->ScreenPixelsPerInchY = 96; }
  // The screenshot's colour at a point of the sheet view's client area.
  wxColour ViewPixel(wxPoint at) const {
    CSSPreview* view = pane_->Frame()->SheetView();
    const wxPoint origin = view->ClientToScreen(at) - pane_->GetScreenPosition();
    return wxColour(shot_.GetRed(origin.x, origin.y), shot_.GetGreen(origin.x, origin.y), shot_.GetBlue(origin.x, origin.y));
  }
};

TEST_F(SheetViewTest, WorksheetShowsScrollsByKeyAndFindOutlinesTheCell) {
  hosting_.PreviewFile(std::string(HG_SHEET_FIXTURES) + "/values.wk1", 400, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::Sheet);
  CSSPreview* view = pane_->Frame()->SheetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(pane_->Frame()->ShownBand(), static_cast<int>(PreviewToolbar::Sheet));
  const std::string text = ScreenText("sheet", "1,234,567");
  EXPECT_NE(text.find("Right"), std::string::npos) << text;
  EXPECT_NE(text.find("1,234,567"), std::string::npos) << text;
  EXPECT_NE(text.find("Total sheet(s): 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Sheet: 1"), std::string::npos) << text;
  // The header row's letters, read from the strip above the cells, enlarged.
  const wxPoint corner = view->ClientToScreen(wxPoint(42, 1)) - pane_->GetScreenPosition();
  const wxImage strip = shot_.GetSubImage(wxRect(corner, wxSize(434, 20))).Scale(434 * 3, 60, wxIMAGE_QUALITY_HIGH);
  std::string letters;
  for (const char c : hgtest::ReadText(strip))
    if (c >= 'A' && c <= 'Z') letters += c;
  EXPECT_EQ(letters, "ABCDE") << hgtest::ReadText(strip);

  // Down scrolls one row: the first row's numbers leave the screen.
  PreviewState* state = pane_->Frame()->ViewState();
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(hgtest::FocusTopLevel("Preview pane"));
  ASSERT_TRUE(hgtest::MouseAt(view->ClientToScreen(wxPoint(200, 120))));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == view; }));
  ASSERT_TRUE(hgtest::Xdotool("key Down"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->SheetFirstRow == 1; }));
  std::string scrolled;
  hgtest::RunEventsUntil([&] {
    scrolled = ScreenText("scrolled", "Right");
    return scrolled.find("1,234,567") == std::string::npos;
  });
  EXPECT_EQ(scrolled.find("1,234,567"), std::string::npos) << scrolled;
  EXPECT_NE(scrolled.find("Right"), std::string::npos) << scrolled;
  ASSERT_TRUE(hgtest::Xdotool("key Up"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->SheetFirstRow == 0; }));

  // The find text typed into the sheet bar's edit and Return: the cell is outlined.
  wxTextCtrl* edit = pane_->Frame()->FindEdit(PreviewToolbar::Sheet);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->IsShownOnScreen(); }));
  ScreenText("find_edit", "");
  ASSERT_TRUE(hgtest::MouseAt(edit->ClientToScreen(wxPoint(10, 8))));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == edit; }));
  ASSERT_TRUE(hgtest::Xdotool("type --delay 20 Right"));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return state->SelectionKind == 1; }));
  EXPECT_EQ(state->SheetSelRow, 1);
  EXPECT_EQ(state->SheetSelColumn, 1);
  // The frame's left side runs down the middle of the cell's height, drawn inverted over white.
  const wxPoint side(state->SelectionFrame[0], (state->SelectionFrame[1] + state->SelectionFrame[3]) / 2);
  const wxPoint inside(state->SelectionFrame[0] + 6, (state->SelectionFrame[1] + state->SelectionFrame[3]) / 2);
  wxColour seen;
  hgtest::RunEventsUntil([&] {
    if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
    seen = ViewPixel(side);
    return seen.Red() < 80 && seen.Green() < 80 && seen.Blue() < 80;
  });
  shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/found.png"), wxBITMAP_TYPE_PNG);
  EXPECT_LT(seen.Red(), 80) << "frame at " << side.x << "," << side.y;
  EXPECT_GT(ViewPixel(inside).Red(), 150) << "the cell inside stays light";
}

}  // namespace
}  // namespace harrowg9
