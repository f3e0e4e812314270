// The task list's control as painted and as a user drags its rows and dividers: status marks,
// grid and selection colours read back from a memory context of the drawing layer; rows and
// dividers dragged with real mouse input under the X server.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "hgmsche/core/gui/schd_header.h"
#include "hgmsche/core/gui/schd_list.h"
#include "hgmsche/core/scheduler_messages.h"
#include "hgtest/test_root.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"

namespace hgmsche {
namespace {

using namespace platform;

using platform::draw::Canvas;

// A pixel of the 128-grey glyph pen within one pixel of the point.
bool MarkNear(const Canvas& canvas, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (canvas.At(x + dx, y + dy) == 0x808080) return true;
  return false;
}

std::uint32_t Rgb(COLORREF colour) { return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour); }

class SchdListGui : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "Task rows", wxPoint(40, 40), wxSize(560, 300));
    panel_ = new wxPanel(frame_);
    list_ = new CSchdList(panel_, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list_, 1, wxEXPAND | wxALL, 10);
    panel_->SetSizer(sizer);
    for (const auto& [title, width] : std::vector<std::pair<std::string, int>>{{"", 20}, {"Description", 200}, {"Status", 150}})
      list_->AppendColumn(title, width);
    SetWindowMessageHandler(panel_, WM_SCHED_TASK_MOVED, [this](WPARAM source, LPARAM drop) {
      moves_.emplace_back(static_cast<int>(source), static_cast<int>(drop));
      return 0;
    });
  }
  void TearDown() override { frame_->Destroy(); }

  void AddRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [status, description] : rows) {
      const int row = list_->GetItemCount();
      list_->SetRowText(status, row, 0);
      list_->SetRowText(description, row, 1);
    }
  }

  std::vector<std::string> Descriptions() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list_->GetItemCount(); ++row) texts.push_back(list_->GetRowText(row, 1));
    return texts;
  }

  void Show() {
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->IsShownOnScreen(); }));
    ASSERT_TRUE(hgtest::FocusTopLevel("Task rows"));
  }

  wxPoint Screen(int x, int y) const { return list_->ClientToScreen(wxPoint(x, y)); }
  wxPoint RowPoint(int row) const {
    const wxRect rect = list_->GetRowRect(row);
    return Screen(100, rect.y + rect.height / 2);
  }

  // Presses on the row, moves the mouse there in steps and lets go.
  void Drag(const wxPoint& from, const wxPoint& to) {
    ASSERT_TRUE(hgtest::MouseAt(from, "mousedown 1"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->HasCapture(); }));
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
      ASSERT_TRUE(hgtest::MouseAt(from + (to - from) * step / kSteps, ""));
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->IsDragging(); }));
    }
    ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !list_->IsDragging(); }));
  }

  wxFrame* frame_ = nullptr;
  wxPanel* panel_ = nullptr;
  CSchdList* list_ = nullptr;
  std::vector<std::pair<int, int>> moves_;
};

TEST_F(SchdListGui, StatusMarksGridAndSelectionAsPainted) {
  AddRows({{"0", "Done"}, {"1", "Failed"}, {" ", "Waiting"}, {"", "New"}});
  list_->SelectRow(1);
  Show();
  Canvas canvas(list_->GetClientSize().x, list_->GetClientSize().y);
  list_->Paint(canvas.dc());

  const wxRect check = list_->GetRowRect(0);
  const wxRect cross = list_->GetRowRect(1);
  // The check's corner low on the left, the cross's two lower ends.
  EXPECT_TRUE(MarkNear(canvas, 8, check.GetBottom() - 2));
  EXPECT_FALSE(MarkNear(canvas, 15, check.GetBottom() - 2));
  EXPECT_TRUE(MarkNear(canvas, 15, cross.GetBottom() - 2));
  EXPECT_TRUE(MarkNear(canvas, 5, cross.GetBottom() - 2));
  for (const int row : {2, 3}) {
    const wxRect blank = list_->GetRowRect(row);
    for (int y = blank.y + 1; y < blank.GetBottom() - 1; ++y)
      for (int x = 1; x < 18; ++x) ASSERT_EQ(canvas.At(x, y), 0xFFFFFFu) << "row " << row << " at " << x << "," << y;
  }

  // The selected row of a list without the focus: 192 grey.
  EXPECT_EQ(canvas.At(150, cross.y + 2), 0xC0C0C0u);
  EXPECT_EQ(canvas.At(150, check.y + 2), 0xFFFFFFu);
  // Below the rows: white with 192-grey lines a row apart; the grid's columns in 128 grey.
  const wxRect last = list_->GetRowRect(3);
  const int below = last.GetBottom() + last.height;
  EXPECT_EQ(canvas.At(150, below), 0xC0C0C0u);
  EXPECT_EQ(canvas.At(150, below - last.height / 2), 0xFFFFFFu);
  EXPECT_EQ(canvas.At(CSchdList::kMarkColumnEdge, below - 2), 0x808080u);
  EXPECT_EQ(canvas.At(20 + 200 - 1, below - 2), 0x808080u);

  // With the focus the selection takes the system highlight.
  list_->SetFocus();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->HasFocus(); }));
  list_->Paint(canvas.dc());
  EXPECT_EQ(canvas.At(150, cross.y + 2), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(SchdListGui, DraggedRowsMoveAndTheParentIsTold) {
  AddRows({{"0", "First"}, {"1", "Second"}, {" ", "Third"}});
  Show();

  // Below the last row: to the end, reported as the row count before the move.
  const wxRect last = list_->GetRowRect(2);
  Drag(RowPoint(0), Screen(100, last.GetBottom() + 3 * last.height));
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Second", "Third", "First"}));
  EXPECT_EQ(list_->GetRowText(2, 0), "0") << "the status goes with the row";
  EXPECT_EQ(list_->GetSelectedRow(), 2);
  ASSERT_EQ(moves_, (std::vector<std::pair<int, int>>{{0, 3}}));

  // Onto a higher row: it takes that row's place.
  Drag(RowPoint(2), RowPoint(0));
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"First", "Second", "Third"}));
  // Onto itself, and out of the list: nothing moves and nothing is told.
  Drag(RowPoint(1), RowPoint(1) + wxPoint(40, 2));
  EXPECT_EQ(moves_.size(), 2u);
  // Out of the frame, where no window of the program lies: the "not allowed" cursor, and the
  // release there moves nothing.
  ASSERT_TRUE(hgtest::MouseAt(RowPoint(0), "mousedown 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->HasCapture(); }));
  const wxRect frame = frame_->GetScreenRect();
  for (const int step : {20, 60, 120}) {
    ASSERT_TRUE(hgtest::MouseAt(wxPoint(frame.GetRight() + step, frame.GetBottom() - 20), ""));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->IsDragging(); }));
  }
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !list_->IsOverList(); }));
  ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !list_->IsDragging(); }));
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_EQ(moves_.size(), 2u);
}

TEST_F(SchdListGui, OnlyTheDividersAfterTheMarkColumnResize) {
  AddRows({{"0", "First"}});
  Show();
  const int headerMiddle = list_->Header().GetSize().y / 2;
  const auto dragDivider = [&](int x) {
    ASSERT_TRUE(hgtest::MouseAt(Screen(x - 1, headerMiddle), "mousedown 1"));
    ASSERT_TRUE(hgtest::MouseAt(Screen(x + 20, headerMiddle), ""));
    ASSERT_TRUE(hgtest::MouseAt(Screen(x + 40, headerMiddle), ""));
    ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
  };
  dragDivider(20 + 200);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list_->GetColumnWidth(1) == 240; })) << list_->GetColumnWidth(1);
  dragDivider(20);
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(list_->GetColumnWidth(0), 20);
  EXPECT_EQ(list_->GetColumnWidth(1), 240);
  // The grid follows the widened column.
  Canvas canvas(list_->GetClientSize().x, list_->GetClientSize().y);
  list_->Paint(canvas.dc());
  EXPECT_EQ(canvas.At(20 + 240 - 1, list_->GetClientSize().y - 3), 0x808080u);
}

}  // namespace
}  // namespace hgmsche
