// The customise dialog's working list over the image bar's layout: adding, removing, moving and
// resetting rows, and what stays available.
#include <gtest/gtest.h>

#include <vector>

#include "controls/toolbar_customization.h"

namespace harrowg9 {
namespace {

TEST(ToolbarCustomization, RowsMoveBetweenTheListsAndResetRestoresTheLayout) {
  const ToolbarLayoutRecord& record = PreviewToolbarLayout(PreviewToolbar::Image);
  ToolbarCustomization list(record, DefaultToolbarRows(record));
  ASSERT_EQ(list.Current().size(), 12u);
  // Everything shown: only a separator can be added.
  EXPECT_EQ(list.Available(), std::vector<int>{3});

  list.Remove(1);  // Zoom-in
  EXPECT_EQ(list.Available(), (std::vector<int>{3, 1}));
  list.Add(1, 0);
  EXPECT_EQ(list.Current().front(), 1);
  list.Add(1, 5);  // shown already: refused
  list.Add(3, 99); // separators repeat, at the end
  EXPECT_EQ(list.Current().size(), 13u);
  EXPECT_EQ(list.Current().back(), 3);

  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(list.Current()[1], 1);
  EXPECT_TRUE(list.MoveUp(1));
  EXPECT_EQ(list.Current()[0], 1);
  EXPECT_FALSE(list.MoveDown(12));

  list.Reset();
  EXPECT_EQ(list.Current(), DefaultToolbarRows(record));
}

TEST(ToolbarCustomization, ButtonInfoAnswersForRowsOnly) {
  const ToolbarLayoutRecord& record = PreviewToolbarLayout(PreviewToolbar::Media);
  ToolbarButtonInfo info;
  ASSERT_TRUE(GetToolbarButtonInfo(record, 15, info));
  EXPECT_EQ(info.command, 40999);
  EXPECT_EQ(info.text, "Playback");
  ASSERT_TRUE(GetToolbarButtonInfo(record, 0, info));
  EXPECT_EQ(info.style, kToolbarSeparator);
  EXPECT_EQ(info.text, "");
  EXPECT_FALSE(GetToolbarButtonInfo(record, 20, info));
  EXPECT_FALSE(GetToolbarButtonInfo(record, -1, info));
}

}  // namespace
}  // namespace harrowg9
