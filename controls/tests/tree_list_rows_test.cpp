// Rows and expansion: the shown rows always follow the tree, expansion asks the parent, and the
// caret never stays on a row that went out of sight.
#include <random>

#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// Drives expansion, collapse, sorting, deletion and scrolling through window messages and compares
// the rows, state bits and top row with the tree. One test runs 3000 seeded random steps and
// checks the rows after each; the others build small trees whose rows and notifications can be
// worked out by hand. The fixture's parent records what it is told in parent.notices, which tests
// clear before a step whose notifications they count, and parent.react lets a test refuse an
// expansion.
class TreeListRows : public TreeListTest {};

TEST_F(TreeListRows, RowsFollowTheTreeThroughEveryStepOfARandomSession) {
  // With a fixed seed a failing step can be run again. Adding, removing or reordering a draw
  // changes all the steps after it.
  std::mt19937 random(20240607);
  // The count must be above 0, as it is the divisor; the result lies between 0 and count - 1.
  const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
  std::vector<HTREEITEM> items;
  const auto anyItem = [&] { return items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))]; };
  // Keeps the handles whose state is not 0, since a deleted item's state reads as 0. It has to run
  // before the next insertion: a freed handle may be given out again, and the stale entry would
  // then pass as alive.
  const auto forget = [&] {
    std::vector<HTREEITEM> alive;
    for (HTREEITEM item : items)
      if (Send(TVM_GETITEMSTATE, item, ~0u) != 0) alive.push_back(item);
    items = alive;
  };
  Send(WM_SIZE, 0, MAKELPARAM(300, 200));
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    // Below 20 items each step inserts, so the other operations have items to draw from. After
    // that 0 to 3 insert, 4 and 5 expand or collapse, 6 sorts, 7 scrolls and anything higher
    // deletes.
    const int operation = items.size() < 20 ? 0 : pick(items.size() > 400 ? 9 : 10);
    if (operation <= 3) {
      const HTREEITEM parentItem = items.empty() || pick(4) == 0 ? TVI_ROOT : anyItem();
      // The position may lie beyond the last sibling, and the item to insert after may belong to
      // another parent or be the parent itself; the insertion has to succeed all the same.
      const HTREEITEM placements[] = {TVI_FIRST, TVI_LAST, TVI_SORT, TLI_POSITION + static_cast<HTREEITEM>(pick(4)),
                                      items.empty() ? TVI_LAST : anyItem()};
      // Just 26 different texts, so sorting and sorted insertion often meet equal ones.
      const std::string text(1, static_cast<char>('a' + pick(26)));
      const HTREEITEM added = Insert(text.c_str(), parentItem, placements[pick(5)], TVIF_STATE,
                                     pick(2) != 0 ? TVIS_EXPANDED : 0u);
      ASSERT_NE(added, 0u);
      items.push_back(added);
    } else if (operation <= 5) {
      const UINT codes[] = {TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE, TVE_COLLAPSE | TVE_COLLAPSERESET};
      // Operation 4 draws from the first three codes only; operation 5 can also draw the collapse
      // that deletes the children. The result is ignored, as the drawn item may have no children
      // or be in the wanted state already.
      Send(TVM_EXPAND, codes[pick(operation == 5 ? 4 : 3)], static_cast<LPARAM>(anyItem()));
      forget();
    } else if (operation == 6) {
      Send(TVM_SORTCHILDREN, static_cast<WPARAM>(pick(2)), static_cast<LPARAM>(pick(3) == 0 ? TVI_ROOT : anyItem()));
    } else if (operation == 7) {
      Send(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(anyItem()));
    } else {
      // The item's whole branch goes with it, so forget has to look at all handles and not just
      // this one.
      ASSERT_TRUE(Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(anyItem())));
      forget();
    }
    ExpectRowsMatchTree();
    // The top row may go one further than a full last page: 30 rows and a page of 10 allow up to
    // row 21. With fewer rows than fit, the limit is 0.
    ASSERT_LE(list->State().topRow, std::max(0, list->State().rowCount - list->State().pageRows + 1));
  }
}

TEST_F(TreeListRows, ExpandingAsksTheParentAndTellsTheStateTheItemWillHave) {
  const HTREEITEM folder = Insert("folder", TVI_ROOT, TVI_LAST, TVIF_PARAM);
  Insert("child", folder);
  parent.notices.clear();

  ASSERT_TRUE(Send(TVM_EXPAND, TVE_EXPAND, folder));
  ASSERT_EQ(parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
  // Both notifications carry the expanded bits, although the first is sent before the item
  // changes.
  for (const Notice& notice : parent.notices) {
    EXPECT_EQ(notice.action, static_cast<UINT>(TVE_EXPAND));
    EXPECT_EQ(notice.itemNew.mask, static_cast<UINT>(TVIF_HANDLE | TVIF_STATE | TVIF_PARAM));
    EXPECT_EQ(notice.itemNew.hItem, folder);
    EXPECT_EQ(notice.itemNew.state & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    EXPECT_EQ(notice.itemOld.hItem, 0u);
  }
  EXPECT_EQ(Texts(Rows()), (std::vector<std::string>{"folder", "child"}));

  parent.notices.clear();
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_COLLAPSE, folder));
  ASSERT_EQ(parent.notices.size(), 2u);
  EXPECT_EQ(parent.notices[0].action, static_cast<UINT>(TVE_COLLAPSE));
  // The notified state for a collapse lacks both bits, while the item itself keeps
  // TVIS_EXPANDEDONCE, as the next check shows.
  EXPECT_EQ(parent.notices[0].itemNew.state & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), 0u);
  EXPECT_NE(State(folder) & TVIS_EXPANDEDONCE, 0u);

  // The parent says no: nothing changes.
  parent.react = [](NMHDR* record) -> LRESULT { return record->code == TVN_ITEMEXPANDING ? 1 : 0; };
  // A refused expansion returns FALSE and leaves the child without a row.
  EXPECT_FALSE(Send(TVM_EXPAND, TVE_EXPAND, folder));
  EXPECT_EQ(State(folder) & TVIS_EXPANDED, 0u);
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(TreeListRows, PartialExpansionIsOnlyAMarkUntilTheItemTogglesForReal) {
  const HTREEITEM folder = Insert("folder");
  Insert("child", folder);
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, folder));
  EXPECT_EQ(State(folder) & (TVIS_EXPANDED | TVIS_EXPANDPARTIAL), static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDPARTIAL));
  parent.notices.clear();
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_TOGGLE, folder));
  // The first toggle only takes the partial mark away: the item stays expanded and the parent is
  // not told. The second toggle really collapses it.
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(State(folder) & (TVIS_EXPANDED | TVIS_EXPANDPARTIAL), static_cast<UINT>(TVIS_EXPANDED));
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_TOGGLE, folder));
  EXPECT_EQ(State(folder) & TVIS_EXPANDED, 0u);
  EXPECT_FALSE(Send(TVM_EXPAND, 7, folder));
}

TEST_F(TreeListRows, CollapseResetDeletesTheChildrenEvenWhenTheCollapseIsRefused) {
  const HTREEITEM folder = Insert("folder", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED | TVIS_BOLD);
  Insert("one", folder);
  Insert("two", folder);
  const HTREEITEM other = Insert("other");
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, folder));
  parent.react = [](NMHDR* record) -> LRESULT { return record->code == TVN_ITEMEXPANDING ? 1 : 0; };
  // The result reports the refused collapse, even though the reset goes ahead and deletes both
  // children.
  EXPECT_FALSE(Send(TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, folder));
  EXPECT_TRUE(Children(folder).empty());
  EXPECT_EQ(parent.Of(TVN_DELETEITEM).size(), 2u);
  // An exact comparison: the bold, expanded and selected bits must all be gone, not just the
  // expanded one.
  EXPECT_EQ(State(folder), static_cast<UINT>(TVIS_EXPANDEDONCE));
  ExpectRowsMatchTree();
  // The reset took the caret's selected bit; moving the caret on counts it once.
  EXPECT_EQ(list->State().selectedCount, 0u);
  // The old caret no longer has its selected bit, so leaving it must not lower the count;
  // selecting the other item brings it from 0 to 1.
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, other));
  EXPECT_EQ(list->State().selectedCount, 1u);
}

TEST_F(TreeListRows, CollapsingAboveTheCaretMovesItToTheNearestShownAncestor) {
  const HTREEITEM top = Insert("top", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
  const HTREEITEM middle = Insert("middle", top, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
  const HTREEITEM leaf = Insert("leaf", middle);
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, leaf));
  // Collapsing the middle first hides nothing above: the caret goes to the middle.
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_COLLAPSE, middle));
  EXPECT_EQ(Next(0, TVGN_CARET), middle);
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_EXPAND, middle));
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, leaf));
  // Clears the notifications of the earlier moves, so that only the collapse of the top item is
  // counted below.
  parent.notices.clear();
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_COLLAPSE, top));
  // The middle item is hidden by this collapse as well, so the caret has to pass it by.
  EXPECT_EQ(Next(0, TVGN_CARET), top);
  EXPECT_EQ(State(leaf) & TVIS_SELECTED, 0u);
  EXPECT_EQ(list->State().selectedCount, 1u);
  const std::vector<Notice> changed = parent.Of(TVN_SELCHANGED);
  // One change straight from the leaf to the top item, without a stop at the middle one.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].itemOld.hItem, leaf);
  EXPECT_EQ(changed[0].itemNew.hItem, top);
}

TEST_F(TreeListRows, EnsureVisibleOpensTheAncestorsNearestFirstAndScrollsTheRowIn) {
  Send(WM_SIZE, 0, MAKELPARAM(200, 15 * 4));
  const HTREEITEM top = Insert("top");
  const HTREEITEM middle = Insert("middle", top);
  const HTREEITEM leaf = Insert("leaf", middle);
  for (int i = 0; i < 10; ++i) Insert("filler", top, TVI_FIRST);
  // Here 0 says that ancestors had to be opened. The later calls return 1, including the one that
  // scrolls back to the top, and an unknown item gives -1.
  EXPECT_EQ(Send(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(leaf)), 0);
  const std::vector<Notice> expanding = parent.Of(TVN_ITEMEXPANDING);
  ASSERT_EQ(expanding.size(), 2u);
  EXPECT_EQ(expanding[0].itemNew.hItem, middle);
  EXPECT_EQ(expanding[1].itemNew.hItem, top);
  const int row = static_cast<int>(Send(TLM_GETITEMROW, 0, static_cast<LPARAM>(leaf)));
  // Each filler goes in first, ahead of the middle item: top is row 0, the fillers are rows 1 to
  // 10, the middle is 11 and the leaf 12.
  EXPECT_EQ(row, 12);
  // Scrolls no further than needed, which puts the leaf on the last row of the page.
  EXPECT_EQ(list->State().topRow, row - list->State().pageRows + 1);
  EXPECT_EQ(Send(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(leaf)), 1);
  EXPECT_EQ(Send(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(top)), 1);
  EXPECT_EQ(list->State().topRow, 0);
  EXPECT_EQ(Send(TVM_ENSUREVISIBLE, 0, 9999), -1);

  const HTREEITEM filler = Next(top, TVGN_CHILD);
  // The call returns 0 although the scroll takes place, so the next line checks the effect itself.
  EXPECT_EQ(Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(filler)), 0);
  EXPECT_EQ(Next(0, TVGN_FIRSTVISIBLE), filler);
  // No further down than the last row allows.
  Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(leaf));
  // There are 13 rows; the leaf at row 12 was asked for, but the top row stops at the same limit
  // the random session checks.
  EXPECT_EQ(list->State().topRow, 13 - list->State().pageRows + 1);
}

}  // namespace
}  // namespace harrowg9
