// A parent that changes the tree while a notification or a compare function is out: the operation
// under way ends with its failure result and never goes on with another item.
#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// Sends the tree list new messages from inside its own notifications and compare calls, then
// checks the result, state bits and rows that the interrupted operation leaves behind. Typically a
// test builds its items, puts a lambda in parent.react (or in duringCompare for the compare
// function) and sends one outer message; the lambda then calls Delete, Insert or Send while that
// message is still being handled. A freed handle can be given to a new item, so two tests first
// fill the table to make that happen at once. The last test has no callback and runs insertion,
// sorting and deletion on 100001 items.
class TreeListReentrancy : public TreeListTest {
 protected:
  // Hands back the raw result, so that a callback can check a refusal (0) as well as a success.
  LRESULT Delete(HTREEITEM item) { return Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(item)); }

  // Fills the table (64 slots) so that the next index is found only by wrapping, and the slot of
  // item 1 is the next one given after it is freed.
  void FillTableWithFolderFirst() {
    // The folder has to be the first insertion, because the tests name it by the literal handle 1.
    const HTREEITEM folder = Insert("folder");
    ASSERT_EQ(folder, 1u);
    Insert("child", folder);
    while (Send(TVM_GETCOUNT) < 64) Insert("filler");
    // The table must not have grown by the time it holds 64 items: with spare slots left, the
    // insertion after a deletion could take one of those instead of slot 1.
    ASSERT_EQ(list->State().capacity, 64u);
  }
};

TEST_F(TreeListReentrancy, AnItemReplacedDuringExpandingIsNotExpanded) {
  FillTableWithFolderFirst();
  HTREEITEM replacement = 0;
  parent.react = [&](NMHDR* record) -> LRESULT {
    // Only the first expansion is answered; replacement doubles as the flag, since it stays 0
    // until the swap has been made.
    if (record->code != TVN_ITEMEXPANDING || replacement != 0) return 0;
    Delete(1);
    replacement = Insert("newer item in the same slot");
    // With a child the replacement could be expanded too, so an expansion that wrongly carried on
    // would show in its state.
    Insert("its child", replacement);
    return 0;
  };
  EXPECT_FALSE(Send(TVM_EXPAND, TVE_EXPAND, 1));
  // The test proves something only if the handle was really reused: a check that handle 1 still
  // exists would then pass for the wrong item.
  EXPECT_EQ(replacement, 1u);
  EXPECT_EQ(State(replacement) & TVIS_EXPANDED, 0u);
  EXPECT_TRUE(parent.Of(TVN_ITEMEXPANDED).empty());
  ExpectRowsMatchTree();
}

TEST_F(TreeListReentrancy, AnItemReplacedDuringSelectionIsNotSelected) {
  FillTableWithFolderFirst();
  bool replaced = false;
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code != TVN_SELCHANGING || replaced) return 0;
    // Set before the nested messages, so that a selection change they might cause returns at once
    // instead of replacing the item again.
    replaced = true;
    Delete(1);
    Insert("newer item in the same slot");
    return 0;
  };
  EXPECT_FALSE(Send(TVM_SELECTITEM, TVGN_CARET, 1));
  // The caret must name neither the deleted item nor the new one that now answers to handle 1.
  EXPECT_EQ(Next(0, TVGN_CARET), 0u);
  EXPECT_EQ(State(1) & TVIS_SELECTED, 0u);
  EXPECT_EQ(list->State().selectedCount, 0u);
}

TEST_F(TreeListReentrancy, DeletionsDuringDeleteNotificationsDeleteEachItemOnce) {
  const HTREEITEM folder = Insert("folder", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
  std::vector<HTREEITEM> children;
  for (int i = 0; i < 4; ++i) children.push_back(Insert("child", folder));
  const HTREEITEM other = Insert("other");
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code != TVN_DELETEITEM) return 0;
    const HTREEITEM going = reinterpret_cast<NMTREEVIEW*>(record)->itemOld.hItem;
    // Deleting children[0] from here sends its own TVN_DELETEITEM and enters this lambda again;
    // the handle test keeps that inner call from repeating the block.
    if (going == children[3]) {
      EXPECT_TRUE(Delete(children[0]));  // a sibling still waiting
      EXPECT_FALSE(Delete(children[3]));  // itself
      EXPECT_FALSE(Delete(folder));       // its parent, already going
      EXPECT_FALSE(Delete(TVI_ROOT));
      EXPECT_EQ(Insert("under the dying folder", folder), 0u);
      // Only the dying branch is closed to insertions; the root still takes new items while the
      // deletion runs.
      EXPECT_NE(Insert("beside it"), 0u);
    }
    return 0;
  };
  EXPECT_TRUE(Delete(folder));
  std::multiset<HTREEITEM> deleted;
  for (const Notice& notice : parent.Of(TVN_DELETEITEM)) deleted.insert(notice.itemOld.hItem);
  // A multiset keeps duplicates, so a second notification for children[0], once from the nested
  // call and once from the outer one, would fail here.
  EXPECT_EQ(deleted, (std::multiset<HTREEITEM>{folder, children[0], children[1], children[2], children[3]}));
  EXPECT_EQ(Texts(Children(TVI_ROOT)), (std::vector<std::string>{"other", "beside it"}));
  EXPECT_NE(State(other), 0u);
  ExpectRowsMatchTree();
}

TEST_F(TreeListReentrancy, AnItemDeletedWhileItsTextIsAskedEndsTheSearch) {
  // An item with callback text makes the search ask the parent through TVN_GETDISPINFO, which is
  // where the deletion happens.
  const HTREEITEM asked = Insert(LPSTR_TEXTCALLBACK);
  Insert("wanted");
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code == TVN_GETDISPINFO) Delete(reinterpret_cast<NMTVDISPINFO*>(record)->item.hItem);
    return 0;
  };
  TLFINDITEM wanted{TVIF_TEXT, 0, 0, 0, 0, "wanted"};
  // The next item does match, yet the result is 0: the search has lost its place with the deleted
  // item and must not go on from it.
  EXPECT_EQ(Send(TLM_FINDITEM, asked, reinterpret_cast<LPARAM>(&wanted)), 0);
  EXPECT_EQ(State(asked), 0u);
  ExpectRowsMatchTree();
}

TEST_F(TreeListReentrancy, TheTreeStaysPutWhileASortOrSortedInsertionAsks) {
  for (int i = 0; i < 3; ++i) Insert(LPSTR_TEXTCALLBACK);
  const std::vector<HTREEITEM> items = Children(TVI_ROOT);
  std::vector<LRESULT> refusals;
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code != TVN_GETDISPINFO) return 0;
    TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(record)->item;
    std::strcpy(item.pszText, item.hItem == items[0] ? "c" : item.hItem == items[1] ? "a" : "b");
    refusals.push_back(Delete(items[2]));
    refusals.push_back(static_cast<LRESULT>(Insert("intruder")));
    // The refusal also ends the recursion, as a nested sort that ran would ask for texts and come
    // back here.
    refusals.push_back(Send(TVM_SORTCHILDREN, 0, static_cast<LPARAM>(TVI_ROOT)));
    return 0;
  };
  ASSERT_TRUE(Send(TVM_SORTCHILDREN, 0, static_cast<LPARAM>(TVI_ROOT)));
  // The texts handed out are c, a and b for items 0, 1 and 2, so the sorted order is items 1, 2,
  // 0.
  EXPECT_EQ(Children(TVI_ROOT), (std::vector<HTREEITEM>{items[1], items[2], items[0]}));
  // Without this the loop below would pass even if the parent had never been asked.
  ASSERT_FALSE(refusals.empty());
  for (LRESULT refusal : refusals) EXPECT_EQ(refusal, 0);

  refusals.clear();
  // Placing "bb" in order needs the texts of its siblings, so the same lambda runs again, this
  // time in the middle of an insertion.
  EXPECT_NE(Insert("bb", TVI_ROOT, TVI_SORT), 0u);
  ASSERT_FALSE(refusals.empty());
  for (LRESULT refusal : refusals) EXPECT_EQ(refusal, 0);
  // Three items and "bb": no "intruder" got in.
  EXPECT_EQ(Send(TVM_GETCOUNT), 4);
  ExpectRowsMatchTree();
}

// The control takes a plain function pointer, which cannot capture, so the test passes its action
// through this variable. It must be set before the sort, since calling an empty std::function
// throws.
std::function<void()> duringCompare;
// Compares instead of subtracting, because the difference of two LPARAM values need not fit in an
// int.
int CompareParams(LPARAM one, LPARAM other, LPARAM) {
  duringCompare();
  return one < other ? -1 : one > other ? 1 : 0;
}

TEST_F(TreeListReentrancy, CompareFunctionsCannotInsertOrDelete) {
  std::vector<HTREEITEM> items;
  for (LPARAM value : {5, 3, 9, 1}) items.push_back(InsertWithParam("item", value));
  const HTREEITEM child = Insert("child", items[1]);
  int refused = 0;
  duringCompare = [&] {
    refused += Insert("intruder") == 0 ? 1 : 0;
    refused += Delete(items[0]) == FALSE ? 1 : 0;
    // Its children cannot go either, and the reset does not wait for them.
    Send(TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, static_cast<LPARAM>(items[1]));
  };
  TVSORTCB sort{TVI_ROOT, &CompareParams, 0};
  ASSERT_TRUE(Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  // Shows that the compare function ran and was refused something; the order and the count below
  // show that nothing slipped through.
  EXPECT_GT(refused, 0);
  // The values 5, 3, 9, 1 sort to 1, 3, 5, 9, which are items 3, 1, 0, 2.
  EXPECT_EQ(Children(TVI_ROOT), (std::vector<HTREEITEM>{items[3], items[1], items[0], items[2]}));
  EXPECT_EQ(Send(TVM_GETCOUNT), 5);
  EXPECT_EQ(Children(items[1]), std::vector<HTREEITEM>{child});
}

TEST_F(TreeListReentrancy, AParentThatExpandsTheItemItselfIsNotUndone) {
  const HTREEITEM folder = Insert("folder");
  Insert("child", folder);
  bool nested = false;
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code == TVN_ITEMEXPANDING && !nested) {
      // The nested expansion sends TVN_ITEMEXPANDING as well, so the flag goes up first to prevent
      // endless recursion.
      nested = true;
      EXPECT_TRUE(Send(TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder)));
    }
    return 0;
  };
  // The outer call finds the item already expanded and still reports success; treating it as a
  // toggle would close it again.
  EXPECT_TRUE(Send(TVM_EXPAND, TVE_EXPAND, folder));
  EXPECT_NE(State(folder) & TVIS_EXPANDED, 0u);
  ExpectRowsMatchTree();
}

TEST_F(TreeListReentrancy, ACaretChosenWhileTheOldOneIsDeletedStays) {
  const HTREEITEM going = Insert("going");
  const HTREEITEM chosen = Insert("chosen");
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, going));
  // Installed after the first selection, so it sees only the change that the deletion brings
  // about.
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code == TVN_SELCHANGED && reinterpret_cast<NMTREEVIEW*>(record)->itemOld.hItem == going) {
      EXPECT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(chosen)));
    }
    return 0;
  };
  EXPECT_TRUE(Delete(going));
  EXPECT_EQ(Next(0, TVGN_CARET), chosen);
  // Exactly one: the deletion must neither clear the caret chosen in the callback nor count the
  // old item's selection twice.
  EXPECT_EQ(list->State().selectedCount, 1u);
}

TEST_F(TreeListReentrancy, AHundredThousandItemsAreInsertedSortedAndDeleted) {
  Send(WM_SIZE, 0, MAKELPARAM(400, 600));
  // The fixed seed gives the same texts on every run.
  std::mt19937 random(3);
  const auto randomText = [&] { return std::to_string(random() % 1000000); };
  for (int i = 0; i < 50000; ++i) ASSERT_NE(Insert(randomText().c_str()), 0u);
  // Rows are laid out again from an insertion downwards: children go in below everything else.
  const HTREEITEM folder = Insert("folder", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
  for (int i = 0; i < 50000; ++i) ASSERT_NE(Insert(randomText().c_str(), folder), 0u);
  ASSERT_TRUE(Send(TVM_SORTCHILDREN, TRUE, static_cast<LPARAM>(TVI_ROOT)));
  const std::vector<std::string> texts = Texts(Children(folder));
  // The texts compare as strings, so "10" comes before "9". The sort was sent to the root, and
  // TRUE carries it down to the folder's children.
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
  // Two lots of 50000 items and the folder, which was inserted expanded and so shows its children.
  EXPECT_EQ(Send(TLM_GETROWCOUNT), 100001);
  ExpectRowsMatchTree();
  EXPECT_TRUE(Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(Send(TVM_GETCOUNT), 0);
  EXPECT_EQ(Send(TLM_GETROWCOUNT), 0);
  EXPECT_EQ(parent.Of(TVN_DELETEITEM).size(), 100001u);
}

}  // namespace
}  // namespace harrowg9
