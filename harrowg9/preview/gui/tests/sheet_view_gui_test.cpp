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
#include "lanvik32/sheets/sheet_frame.h"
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
  // Tesseract's reading of a part of the pane, once it holds `expected`.
  std::string PartText(const wxRect& part, const std::string& expected) {
    std::string text;
    hgtest::RunEventsUntil([&] {
      if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
      text = hgtest::ReadText(shot_.GetSubImage(part.Intersect(wxRect(shot_.GetSize()))));
      return text.find(expected) != std::string::npos;
    });
    return text;
  }
  // A cell as the screen shows it, and the status bar below the view: each read on its own, as
  // the bold row numbers on grey run into the cells' text when the whole pane is read at once.
  wxRect CellPart(int column, int row) const {
    PreviewState* state = pane_->Frame()->ViewState();
    platform::RECT cell{};
    if (state == nullptr || !lanvik32::GetCellRect(*state, column, row, state->SheetIndex, &cell)) return {};
    const wxPoint corner =
        pane_->Frame()->SheetView()->ClientToScreen(wxPoint(cell.left, cell.top)) - pane_->GetScreenPosition();
    return wxRect(corner, wxSize(cell.right - cell.left, cell.bottom - cell.top));
  }
  wxRect StatusPart() const {
    const wxRect view = pane_->Frame()->SheetView()->GetScreenRect();
    const int top = view.GetBottom() + 1 - pane_->GetScreenPosition().y;
    return wxRect(0, top, pane_->GetSize().x, pane_->GetSize().y - top);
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

// A BIFF7 workbook another program wrote shows its cells as their formats say; a BIFF5 worksheet
// shows its text box and its picture over the cells.
TEST_F(SheetViewTest, WorkbooksShowFormattedCellsTextBoxesAndPictures) {
  hosting_.PreviewFile(std::string(HG_SHEET_FIXTURES) + "/gnumeric7.xls", 401, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::Sheet);
  // B5 and B12: a number with thousands and a date, as their formats in column A say.
  const std::string number = PartText(CellPart(1, 4), "1,234.50");
  EXPECT_NE(number.find("1,234.50"), std::string::npos) << number;
  const std::string date = PartText(CellPart(1, 11), "2000-01-01");
  EXPECT_NE(date.find("2000-01-01"), std::string::npos) << date;
  const std::string status = PartText(StatusPart(), "Total sheet(s): 2");
  EXPECT_NE(status.find("Total sheet(s): 2"), std::string::npos) << status;

  hosting_.PreviewFile(std::string(HG_SHEET_FIXTURES) + "/objects5.xls", 401, false);
  ASSERT_EQ(pane_->Frame()->CurrentView(), PreviewViewClass::Sheet);
  ScreenText("objects", "objects5.xls");
  PreviewState* state = pane_->Frame()->ViewState();
  ASSERT_NE(state, nullptr);
  // The cells and the box's text, read from the sheet's top-left corner, enlarged.
  platform::RECT d6, g5;
  ASSERT_TRUE(lanvik32::GetCellRect(*state, 3, 5, state->SheetIndex, &d6));
  const wxPoint corner = pane_->Frame()->SheetView()->ClientToScreen(wxPoint(42, 22)) - pane_->GetScreenPosition();
  const wxSize size(d6.right - 42, d6.bottom - 22);
  const wxImage cells = shot_.GetSubImage(wxRect(corner, size)).Scale(size.x * 3, size.y * 3, wxIMAGE_QUALITY_HIGH);
  const std::string drawing = hgtest::ReadText(cells);
  EXPECT_NE(drawing.find("Figures"), std::string::npos) << drawing;
  // The box's first line, grey, so that the yellow does not hide the letters.
  platform::RECT b3;
  ASSERT_TRUE(lanvik32::GetCellRect(*state, 1, 2, state->SheetIndex, &b3));
  const wxPoint line = pane_->Frame()->SheetView()->ClientToScreen(wxPoint(b3.left + 1, b3.top)) - pane_->GetScreenPosition();
  const wxSize lineSize(d6.left - b3.left - 4, b3.bottom - b3.top + 2);
  const std::string boxText = hgtest::ReadText(
      shot_.GetSubImage(wxRect(line, lineSize)).ConvertToGreyscale().Scale(lineSize.x * 4, lineSize.y * 4, wxIMAGE_QUALITY_HIGH));
  EXPECT_NE(boxText.find("Boxed note"), std::string::npos) << boxText;
  // Inside the box below its text: its yellow fill; in the picture (middle of F3 to H8): green.
  ASSERT_TRUE(lanvik32::GetCellRect(*state, 6, 4, state->SheetIndex, &g5));
  const wxColour fill = ViewPixel(wxPoint(d6.left - 8, d6.top + 3));
  EXPECT_TRUE(fill.Red() > 200 && fill.Green() > 200 && fill.Blue() < 80)
      << fill.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
  const wxColour picture = ViewPixel(wxPoint(g5.left + 5, g5.top + 3));
  EXPECT_TRUE(picture.Red() < 80 && picture.Green() > 200 && picture.Blue() < 80)
      << picture.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

}  // namespace
}  // namespace harrowg9
