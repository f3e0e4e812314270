// The tab window's rules without a window: which tab is active and which page shows after adds,
// deletes and clicks, where pages and tabs go, and the office strip's scroll buttons.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "controls/gui_tab_model.h"

namespace harrowg9 {
namespace {

using namespace platform;

class RecordingHost : public TabPageHost {
 public:
  void ShowPage(HWND page, int showCommand) override { shown[page] = showCommand; }
  void PlacePage(HWND page, int x, int y, int width, int height) override { placed[page] = RECT{x, y, width, height}; }
  bool PageAlive(HWND page) override { return !dead.count(page); }
  // Seven pixels a character.
  int CaptionWidth(const std::string& caption) override { return 7 * static_cast<int>(caption.size()); }

  std::map<HWND, int> shown;
  std::map<HWND, RECT> placed;
  std::set<HWND> dead;
};

class GuiTabModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabs.SetTabMode(2);
    tabs.RecalcLayout(RECT{0, 0, 300, 200});
  }
  RecordingHost host;
  GuiTabModel tabs{host};
};

TEST_F(GuiTabModelTest, TheFirstTabShowsAndLaterPagesStayHiddenUntilChosen) {
  tabs.AddTab(1, "Log", 0);
  tabs.AddTab(2, "Errors", 1);
  EXPECT_EQ(tabs.GetCurTab(), 0);
  EXPECT_EQ(host.shown[1], kPageShow);
  EXPECT_EQ(host.shown[2], kPageHide);
  // The pages fill the client area below the strip.
  EXPECT_EQ(host.placed[2].left, 2);
  EXPECT_EQ(host.placed[2].top, 22);
  EXPECT_TRUE(tabs.SetCurTab(1));
  EXPECT_FALSE(tabs.SetCurTab(1));
  EXPECT_FALSE(tabs.SetCurTab(2));
  EXPECT_EQ(host.shown[1], kPageHide);
  EXPECT_EQ(host.shown[2], kPageShow);
  // Tabs lie side by side from x = 5; the active one reaches 10 pixels further.
  EXPECT_EQ(tabs.Tab(0).rect.left, 5);
  EXPECT_EQ(tabs.Tab(0).rect.right, 4 + 21 + 14);
  EXPECT_EQ(tabs.Tab(1).rect.right, 4 + 35 + 56 + 10);
  EXPECT_EQ(tabs.TabAt(POINT{tabs.Tab(1).rect.left + 2, 5}), 1);
  EXPECT_EQ(tabs.TabAt(POINT{290, 5}), -1);
}

TEST_F(GuiTabModelTest, AStackedStripMakesEachNewTabActive) {
  tabs.SetStacked(true);
  tabs.AddTab(1, "Log", 0);
  tabs.AddTab(2, "Errors", 1);
  EXPECT_EQ(tabs.GetCurTab(), 1);
  EXPECT_EQ(host.shown[2], kPageShowMaximized);
  EXPECT_TRUE(host.placed.empty());
}

TEST_F(GuiTabModelTest, DeletesKeepAValidActiveTab) {
  struct Case {
    const char* name;
    int active, removed, expectActive;
    HWND shownPage;  // 0: no page shown by the delete
  };
  const Case cases[] = {
      {"active last tab: the previous one", 2, 2, 1, 2},
      {"active first tab: the next one moves in", 0, 0, 0, 2},
      {"a tab before the active one", 2, 0, 1, 0},
      {"a tab after the active one", 0, 2, 0, 0},
      {"past the end: nothing", 1, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost fresh;
    GuiTabModel model(fresh);
    model.AddTab(1, "a", 0);
    model.AddTab(2, "b", 0);
    model.AddTab(3, "c", 0);
    model.SetCurTab(c.active);
    fresh.shown.clear();
    model.DeleteTab(c.removed);
    EXPECT_EQ(model.GetCurTab(), c.expectActive);
    EXPECT_LT(model.GetCurTab(), model.Count());
    if (c.shownPage != 0) {
      EXPECT_EQ(fresh.shown[c.shownPage], kPageShow);
    } else {
      EXPECT_TRUE(fresh.shown.empty());
    }
  }
}

TEST_F(GuiTabModelTest, TabsWhosePagesAreGoneAreRemoved) {
  tabs.AddTab(1, "a", 0);
  tabs.AddTab(2, "b", 0);
  tabs.AddTab(3, "c", 0);
  tabs.SetCurTab(2);
  host.dead = {2, 3};
  EXPECT_TRUE(tabs.RemoveDeadPages());
  ASSERT_EQ(tabs.Count(), 1);
  EXPECT_EQ(tabs.Tab(0).window, 1);
  EXPECT_EQ(tabs.GetCurTab(), 0);
  EXPECT_FALSE(tabs.RemoveDeadPages());
}

TEST_F(GuiTabModelTest, TheActiveTabsSlopeLeavesTheCaptionBeforeItUncovered) {
  tabs.AddTab(1, "Log", 0);
  tabs.AddTab(2, "Errors", 0);
  tabs.SetCurTab(1);
  tabs.PlaceDrawnTabs(0, 21);
  EXPECT_EQ(tabs.Tab(1).rect.left - GuiTabModel::kActiveSlope, tabs.Tab(0).rect.right);
  EXPECT_EQ(tabs.TotalWidth(), tabs.Tab(1).rect.right - tabs.Tab(0).rect.left);
}

TEST_F(GuiTabModelTest, ScrollButtonsFollowTheOverflow) {
  tabs.AddTab(1, "First page", 0);
  tabs.AddTab(2, "Second page", 0);
  tabs.AddTab(3, "Third page", 0);
  const int total = tabs.TotalWidth();
  // Everything fits: both disabled.
  GuiTabModel::ScrollButtons buttons = tabs.UpdateScrolling(total + 5);
  EXPECT_FALSE(buttons.left);
  EXPECT_FALSE(buttons.right);
  // Too narrow: Scroll Right only, until the tabs have moved.
  buttons = tabs.UpdateScrolling(total - 40);
  EXPECT_FALSE(buttons.left);
  EXPECT_TRUE(buttons.right);
  tabs.ScrollBy(-GuiTabModel::kScrollStep);
  buttons = tabs.UpdateScrolling(total - 40);
  EXPECT_TRUE(buttons.left);
  EXPECT_TRUE(buttons.right);
  // Scrolled far enough that the end shows: Scroll Right goes off.
  tabs.ScrollBy(-7 * GuiTabModel::kScrollStep);
  buttons = tabs.UpdateScrolling(total - 40);
  EXPECT_TRUE(buttons.left);
  EXPECT_FALSE(buttons.right);
  // Drawn tabs follow the offset; the active first tab starts after its slope's room.
  tabs.PlaceDrawnTabs(0, 21);
  EXPECT_EQ(tabs.Tab(0).rect.left, -80 + GuiTabModel::kActiveSlope);
  // Room for all again: the offset returns to 0.
  buttons = tabs.UpdateScrolling(total + 100);
  EXPECT_EQ(tabs.ScrollOffset(), 0);
  EXPECT_FALSE(buttons.left);
  EXPECT_FALSE(buttons.right);
}

}  // namespace
}  // namespace harrowg9
