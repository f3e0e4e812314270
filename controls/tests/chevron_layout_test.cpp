// The chevron's choice of hidden buttons and the drop-down's place, and the toolbar layouts kept
// as data.
#include <gtest/gtest.h>

#include <vector>

#include "controls/chevron_layout.h"
#include "controls/toolbar_layouts.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Buttons 23 pixels wide side by side, a separator of 8 after the second.
std::vector<ToolbarButtonPlace> Row() {
  // The first field is 0 for the separator, and the results checked below are positions in this
  // list, not that field. The separator takes position 2, so the last three buttons happen to have
  // equal position and first field (3, 4, 5), while the first two differ: position 0 holds 1.
  return {{1, false, RECT{0, 0, 23, 22}},  {2, false, RECT{23, 0, 46, 22}},  {0, true, RECT{46, 0, 54, 22}},
          {3, false, RECT{54, 0, 77, 22}}, {4, false, RECT{77, 0, 100, 22}}, {5, false, RECT{100, 0, 123, 22}}};
}

TEST(ChevronLayout, TheDropDownHoldsTheButtonsNotWhollyVisible) {
  struct Case {
    const char* name;
    int bandWidth;
    std::vector<int> hidden;
  };
  // Each width is the part left for buttons plus the chevron's 12 pixels. With 135 the visible
  // part ends at 123, exactly the last button's right edge, which still counts as wholly visible;
  // with 134 it ends at 122 and position 5 is hidden. With 59 it ends at 47, inside the separator
  // at 46 to 54, yet position 2 is not reported. With 12 nothing is left and both leading buttons
  // join the list.
  const Case cases[] = {
      {"everything fits: nothing to offer", 123 + 12, {}},
      {"the last button cut by one pixel", 122 + 12, {5}},
      {"the separator is never copied", 47 + 12, {3, 4, 5}},
      {"a band no wider than its chevron", 12, {0, 1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HiddenButtons(Row(), ChevronVisiblePart(c.bandWidth, 22, 12)), c.hidden);
  }
  // A button taller than the band is not wholly visible either.
  std::vector<ToolbarButtonPlace> tall = {{9, false, RECT{0, 0, 23, 30}}};
  // Width is no obstacle here, 188 pixels against 23, so the height of 30 against 22 decides
  // alone. The result is position 0, not the button's 9.
  EXPECT_EQ(HiddenButtons(tall, ChevronVisiblePart(200, 22, 12)), std::vector<int>{0});
}

TEST(ChevronLayout, RowsOfFourAtMost) {
  EXPECT_EQ(ChevronDropRows(1), 1);
  // Four buttons still fill one row; a fifth starts a second one, and a started row counts in
  // full, so 9 buttons need 3.
  EXPECT_EQ(ChevronDropRows(4), 1);
  EXPECT_EQ(ChevronDropRows(5), 2);
  EXPECT_EQ(ChevronDropRows(9), 3);
}

TEST(ChevronLayout, TheDropDownStaysOnTheScreen) {
  const SIZE screen{1024, 768};
  const SIZE size{100, 60};
  struct Case {
    POINT at, expected;
  };
  // The furthest allowed corner is 1024 - 100 = 924 across and 768 - 60 = 708 down. Each axis is
  // limited by itself: 1000 becomes 924 while its 300 stays.
  const Case cases[] = {
      {{500, 300}, {500, 300}},
      {{1000, 300}, {924, 300}},
      {{500, 740}, {500, 708}},
      {{1020, 760}, {924, 708}},
  };
  for (const Case& c : cases) {
    const POINT placed = ClampToScreen(c.at, size, screen);
    EXPECT_EQ(placed.x, c.expected.x);
    EXPECT_EQ(placed.y, c.expected.y);
  }
}

TEST(ToolbarLayouts, TheFourBarsHoldTheirRowsAndLabels) {
  struct Case {
    PreviewToolbar bar;
    UINT id;
    UINT hot, normal;
    std::size_t rows;
    int firstCommand;
  };
  const Case cases[] = {
      {PreviewToolbar::Text, 124, 151, 116, 24, 43048},
      {PreviewToolbar::Image, 127, 153, 118, 12, 41015},
      {PreviewToolbar::Media, 126, 152, 117, 20, 40999},
      {PreviewToolbar::Sheet, 125, 154, 119, 23, 43048},
  };
  for (const Case& c : cases) {
    const ToolbarLayoutRecord& record = PreviewToolbarLayout(c.bar);
    EXPECT_EQ(record.id, c.id);
    EXPECT_EQ(record.hotBitmap, c.hot);
    EXPECT_EQ(record.normalBitmap, c.normal);
    EXPECT_EQ(record.rows.size(), c.rows);
    EXPECT_EQ(record.buttonCount, static_cast<int>(c.rows));
    EXPECT_EQ(record.controlStyle, 0x8800u);
    // Zero means no command seen yet, so separators ahead of the first button would not disturb
    // the comparison after the loop.
    int firstCommand = 0;
    for (const ToolbarButtonEntry& row : record.rows) {
      if (row.style == kToolbarSeparator) {
        EXPECT_EQ(row.image, -1);
        continue;
      }
      if (firstCommand == 0) firstCommand = row.command;
      EXPECT_FALSE(ToolbarButtonLabel(row).empty()) << row.command;
    }
    EXPECT_EQ(firstCommand, c.firstCommand);
  }
  // Row positions count separators too; 11 is the last of this bar's 12 rows.
  const ToolbarLayoutRecord& image = PreviewToolbarLayout(PreviewToolbar::Image);
  EXPECT_EQ(image.rows[0].style, kToolbarCheck);
  EXPECT_EQ(ToolbarButtonLabel(image.rows[11]), "Reload");
  EXPECT_EQ(ToolbarButtonLabel(PreviewToolbarLayout(PreviewToolbar::Text).rows[15]), "Find Text");
}

}  // namespace
}  // namespace harrowg9
