// Selection by the program: the caret item and cell, several selected items, the parent's say, the
// drop highlight and own colours of cells.
#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// Changes the selection, the drop highlight and cell colours by message and checks the control's
// answers, its selected count and what the parent was told. A selection change goes through
// TVN_SELCHANGING, which the parent can refuse by returning 1, and then TVN_SELCHANGED; tests
// install a refusing parent.react only after the selection they start from is in place. Cells are
// named by item and column, and a column other than the first can hold the caret only while
// TLS_EX_CELLSELECT is set. SetState sends state bits through TVM_SETITEM, so that route can be
// compared with TVM_SELECTITEM.
class TreeListSelection : public TreeListTest {
 protected:
  // Only the bits in mask are to change. The column travels in cChildren, which TLIF_COLUMN
  // announces.
  int SetState(HTREEITEM item, UINT state, UINT mask, int column = 0) {
    TVITEM fields;
    fields.mask = TVIF_STATE | TVIF_HANDLE | TLIF_COLUMN;
    fields.hItem = item;
    fields.cChildren = column;
    fields.state = state;
    fields.stateMask = mask;
    return static_cast<int>(Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&fields)));
  }
};

TEST_F(TreeListSelection, SelectingTellsTheParentBeforeAndAfterWithBothCells) {
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  const HTREEITEM first = Insert("first", TVI_ROOT, TVI_LAST, TVIF_PARAM);
  const HTREEITEM second = Insert("second");
  // Has to come before TLM_SELECTCELL, as without this style the selection of column 1 would land
  // on the tree column.
  Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_CELLSELECT);
  ASSERT_TRUE(Send(TLM_SELECTCELL, 1, static_cast<LPARAM>(first)));
  parent.notices.clear();

  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, second));
  ASSERT_EQ(parent.Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
  const Notice& changing = parent.notices[0];
  EXPECT_EQ(changing.action, static_cast<UINT>(TVC_UNKNOWN));
  EXPECT_EQ(changing.itemOld.mask, static_cast<UINT>(0x801C));
  EXPECT_EQ(changing.itemOld.hItem, first);
  // cChildren carries the column of the cell: the old caret was in column 1, and selecting by item
  // alone moves it to column 0.
  EXPECT_EQ(changing.itemOld.cChildren, 1);
  // Before the change the old item still has its selected bit, while the new item is described as
  // it will be; in TVN_SELCHANGED the old bit is gone.
  EXPECT_NE(changing.itemOld.state & TVIS_SELECTED, 0u);
  EXPECT_EQ(changing.itemNew.hItem, second);
  EXPECT_EQ(changing.itemNew.cChildren, 0);
  EXPECT_NE(changing.itemNew.state & TVIS_SELECTED, 0u);
  const Notice& changed = parent.notices[1];
  EXPECT_EQ(changed.itemOld.state & TVIS_SELECTED, 0u);
  EXPECT_NE(changed.itemNew.state & TVIS_SELECTED, 0u);
  EXPECT_EQ(Next(0, TVGN_CARET), second);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, 13), 0);
  EXPECT_EQ(list->State().selectedCount, 1u);

  // Without cell selection the caret stays on the tree column.
  Send(TVM_SETEXTENDEDSTYLE, 0, 0);
  ASSERT_TRUE(Send(TLM_SELECTCELL, 1, static_cast<LPARAM>(first)));
  EXPECT_EQ(Send(TVM_GETNEXTITEM, 13), 0);
}

TEST_F(TreeListSelection, ARefusedChangeLeavesTheSelectionAlone) {
  const HTREEITEM first = Insert("first");
  const HTREEITEM second = Insert("second");
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, first));
  parent.notices.clear();
  parent.react = [](NMHDR* record) -> LRESULT { return record->code == TVN_SELCHANGING ? 1 : 0; };
  EXPECT_FALSE(Send(TVM_SELECTITEM, TVGN_CARET, second));
  EXPECT_EQ(Next(0, TVGN_CARET), first);
  EXPECT_EQ(State(second) & TVIS_SELECTED, 0u);
  // After a refusal no TVN_SELCHANGED follows.
  EXPECT_EQ(parent.Codes(), std::vector<UINT>{TVN_SELCHANGING});
}

TEST_F(TreeListSelection, TheSelectedBitOfSetItemGoesThroughTheSelection) {
  Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_MULTISELECT);
  const HTREEITEM first = Insert("first");
  const HTREEITEM second = Insert("second");
  EXPECT_EQ(SetState(first, TVIS_SELECTED | TVIS_BOLD, TVIS_SELECTED | TVIS_BOLD), 0);
  EXPECT_EQ(SetState(second, TVIS_SELECTED, TVIS_SELECTED), 0);
  // With multiple selection the second item takes the caret and the first stays selected, hence a
  // count of 2.
  EXPECT_EQ(Next(0, TVGN_CARET), second);
  EXPECT_EQ(list->State().selectedCount, 2u);
  EXPECT_NE(State(first) & TVIS_BOLD, 0u);

  // A deselected item beside the caret has changed by the time the parent hears of it.
  UINT stateSeen = ~0u;
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code == TVN_SELCHANGED) stateSeen = State(first);
    return 0;
  };
  EXPECT_EQ(SetState(first, 0, TVIS_SELECTED), 0);
  // stateSeen starts with all bits set, so this also fails if the notification never comes.
  EXPECT_EQ(stateSeen & TVIS_SELECTED, 0u);
  EXPECT_EQ(list->State().selectedCount, 1u);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, 14, static_cast<LPARAM>(TVI_ROOT)), static_cast<LRESULT>(second));

  EXPECT_EQ(SetState(second, 0, TVIS_SELECTED), 0);
  // Deselecting the caret item itself leaves no caret at all, unlike deselecting the item beside
  // it above.
  EXPECT_EQ(Next(0, TVGN_CARET), 0u);
  EXPECT_EQ(list->State().selectedCount, 0u);
}

TEST_F(TreeListSelection, SingleExpandClosesTheOldBranchAndOpensTheNew) {
  // Comes before the first insertion, so that the items belong to the control with the
  // single-expand style.
  Recreate(kTreeStyle | TVS_SINGLEEXPAND);
  const HTREEITEM a = Insert("a");
  const HTREEITEM a1 = Insert("a1", a);
  Insert("a1x", a1);
  const HTREEITEM b = Insert("b");
  Insert("b1", b);
  // The expanded bit cannot be given directly.
  EXPECT_EQ(SetState(a, TVIS_EXPANDED, TVIS_EXPANDED), 0);
  // The call above reports 0 like a successful one, so only the state shows that the bit was not
  // taken.
  EXPECT_EQ(State(a) & TVIS_EXPANDED, 0u);

  // The selected item sits in a closed branch: its parent has to open to show it, and the item
  // then opens as the newly selected one.
  ASSERT_EQ(Send(TVM_SELECTITEM, TVGN_CARET, a1), TRUE);
  EXPECT_NE(State(a) & TVIS_EXPANDED, 0u);
  EXPECT_NE(State(a1) & TVIS_EXPANDED, 0u);
  ASSERT_EQ(parent.Of(TVN_SINGLEEXPAND).size(), 1u);
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, b));
  // Selecting in another branch closes the old one at both levels, not just at the item that had
  // the caret.
  EXPECT_EQ(State(a) & TVIS_EXPANDED, 0u);
  EXPECT_EQ(State(a1) & TVIS_EXPANDED, 0u);
  EXPECT_NE(State(b) & TVIS_EXPANDED, 0u);
  ExpectRowsMatchTree();
}

TEST_F(TreeListSelection, DropHighlightAndOwnColoursNameExistingCellsOnly) {
  const HTREEITEM first = Insert("first");
  // Without columns the tree column still takes the highlight.
  EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_DROPHILITE, first));
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_DROPHILITE), static_cast<LRESULT>(first));
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  const HTREEITEM item = Insert("item");
  Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_CELLSELECT);
  // Column 1 exists, but this item has no cell there yet, so the highlight is refused.
  EXPECT_EQ(Send(TLM_SETDROPCELL, 1, static_cast<LPARAM>(item)), FALSE);
  EXPECT_EQ(Send(TLM_GETCELLTEXTCOLOR, item, 1), -1);

  // Setting a colour makes the cell.
  EXPECT_EQ(Send(TLM_SETCELLTEXTCOLOR, item | (1u << 24), 0x0000FF), -1);
  EXPECT_EQ(Send(TLM_GETCELLTEXTCOLOR, item, 1), 0x0000FF);
  // Passing -1 removes the colour and returns the one that was set.
  EXPECT_EQ(Send(TLM_SETCELLTEXTCOLOR, item | (1u << 24), -1), 0x0000FF);
  EXPECT_EQ(Send(TLM_GETCELLTEXTCOLOR, item, 1), -1);
  EXPECT_EQ(Send(TLM_SETCELLBKCOLOR, item, 0x00FF00), -1);
  EXPECT_EQ(Send(TLM_GETCELLBKCOLOR, item, 0), 0x00FF00);
  // There is no column 5. The -1 looks the same as "no earlier colour", so the result alone does
  // not tell a caller that nothing was set.
  EXPECT_EQ(Send(TLM_SETCELLBKCOLOR, item | (5u << 24), 0x00FF00), -1);

  // The same call failed earlier; it works now because the cell made for the colour remains after
  // the colour is removed.
  EXPECT_EQ(Send(TLM_SETDROPCELL, 1, static_cast<LPARAM>(item)), TRUE);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_DROPHILITE), static_cast<LRESULT>(item));
  EXPECT_EQ(Send(TVM_GETNEXTITEM, 12), 1);
  EXPECT_EQ(Send(TLM_SETDROPCELL, 2, static_cast<LPARAM>(item)), FALSE);
  // A failed request also takes away the highlight that was there before.
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_DROPHILITE), 0);
  EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_DROPHILITE, item));
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_DROPHILITE), static_cast<LRESULT>(item));
  // Item 0 clears the highlight and counts as success.
  EXPECT_EQ(Send(TLM_SETDROPCELL, 0, 0), TRUE);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_DROPHILITE), 0);
}

TEST_F(TreeListSelection, ACaretCellLeavesADeletedColumnEvenWhenTheParentRefuses) {
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  InsertFixedColumn(2, 100);
  const HTREEITEM item = Insert("item");
  Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_CELLSELECT);
  ASSERT_TRUE(Send(TLM_SELECTCELL, 2, static_cast<LPARAM>(item)));
  // Installed once the caret is in column 2, since it would otherwise refuse that selection too.
  parent.react = [](NMHDR* record) -> LRESULT { return record->code == TVN_SELCHANGING ? 1 : 0; };
  EXPECT_TRUE(Send(TLM_DELETECOLUMN, 2));
  // The refusal cannot hold the caret in a column that is gone: it moves to column 0 and stays on
  // the same item.
  EXPECT_EQ(Send(TVM_GETNEXTITEM, 13), 0);
  EXPECT_EQ(Next(0, TVGN_CARET), item);
}

}  // namespace
}  // namespace harrowg9
