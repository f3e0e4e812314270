// Items: the table and its indices, where insertions land, deletion and its notifications, reading
// and changing items, user data, navigation and search.
#include <cstring>

#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// Adds nothing to TreeListTest; it gives these tests a suite name of their own.
class TreeListItems : public TreeListTest {};

TEST_F(TreeListItems, TableGrowsBy64ThenByHalfAndReusesIndicesOnlyAfterWrapping) {
  // The table goes from nothing to 64 and from 64 to 160; both steps fit capacity + capacity / 2 +
  // 64, as 64 + 32 + 64 = 160. The loop brings the count to exactly 64, so the 65th item is the
  // first that does not fit.
  Insert("first");
  EXPECT_EQ(list->State().capacity, 64u);
  for (int i = 2; i <= 64; ++i) Insert("more");
  EXPECT_EQ(list->State().capacity, 64u);
  Insert("65th");
  EXPECT_EQ(list->State().capacity, 160u);

  // A new control numbers its items from 1 again, which the handle comparisons below rely on.
  Recreate(kTreeStyle);
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(Insert("x"), static_cast<HTREEITEM>(i));
  // Index 5 is free from here on, yet the next insertion gets 11. The search for a free index goes
  // on from the last one handed out, so a handle the application still remembers does not soon
  // name another item.
  ASSERT_TRUE(Send(TVM_DELETEITEM, 0, 5));
  for (HTREEITEM expected = 11; expected <= 64; ++expected) ASSERT_EQ(Insert("y"), expected);
  // The search wrapped past the end of the table: the freed index comes back.
  EXPECT_EQ(Insert("z"), 5u);
}

// A root with A, B, C; B holds b1, b2, b3 (expanded).
class PlacementTest : public TreeListTest {
 protected:
  void SetUp() override {
    a = Insert("A");
    // The expanded state is given before B has children, so inserting below B has to update the
    // rows as well as the tree.
    b = Insert("B", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
    // C comes before B's children in handle order but after them in row order, so code that mixes
    // up the two orders fails these tests.
    c = Insert("C");
    b1 = Insert("b1", b);
    b2 = Insert("b2", b);
    b3 = Insert("b3", b);
  }
  HTREEITEM a = 0, b = 0, c = 0, b1 = 0, b2 = 0, b3 = 0;
};

TEST_F(PlacementTest, InsertAfterPlacesTheItemAsTheCodeSays) {
  struct Case {
    const char* name;
    // Passed to Insert as the parent. With TLI_AFTERPARENT and TLI_BEFOREPARENT it is the item to
    // stand beside, so the new item becomes its sibling and expectedParent lies one level higher.
    HTREEITEM parentItem;
    HTREEITEM after;
    HTREEITEM expectedParent;
    std::vector<std::string> expectedSiblings;
  };
  // TLI_POSITION + n counts from 0: 2 lands between b2 and b3, and 9 among three children means
  // the end. An after item that is not a child of the given parent, such as a for b, does not fail
  // the insertion but also means the end.
  const std::vector<Case> cases = {
      {"first", b, TVI_FIRST, b, {"new", "b1", "b2", "b3"}},
      {"last", b, TVI_LAST, b, {"b1", "b2", "b3", "new"}},
      {"root as after ignores the parent", b, TVI_ROOT, TVI_ROOT, {"A", "B", "C", "new"}},
      {"after a sibling", b, b1, b, {"b1", "new", "b2", "b3"}},
      {"after an item of another parent goes last", b, a, b, {"b1", "b2", "b3", "new"}},
      {"position 0", b, TLI_POSITION + 0, b, {"new", "b1", "b2", "b3"}},
      {"position 2", b, TLI_POSITION + 2, b, {"b1", "b2", "new", "b3"}},
      {"position beyond the last", b, TLI_POSITION + 9, b, {"b1", "b2", "b3", "new"}},
      {"after the parent", b1, TLI_AFTERPARENT, b, {"b1", "new", "b2", "b3"}},
      {"before the parent", b2, TLI_BEFOREPARENT, b, {"b1", "new", "b2", "b3"}},
      {"before a first parent", b1, TLI_BEFOREPARENT, b, {"new", "b1", "b2", "b3"}},
      {"after a top-level parent", a, TLI_AFTERPARENT, TVI_ROOT, {"A", "new", "B", "C"}},
  };
  for (const Case& placement : cases) {
    SCOPED_TRACE(placement.name);
    const HTREEITEM added = Insert("new", placement.parentItem, placement.after);
    ASSERT_NE(added, 0u);
    EXPECT_EQ(Texts(Children(placement.expectedParent)), placement.expectedSiblings);
    // A top-level item answers 0 as its parent, not TVI_ROOT, so the expected value is translated
    // before comparing.
    const HTREEITEM parentOfNew = Next(added, TVGN_PARENT);
    EXPECT_EQ(parentOfNew, placement.expectedParent == TVI_ROOT ? 0u : placement.expectedParent);
    EXPECT_EQ(list->State().items[added]->level, placement.expectedParent == TVI_ROOT ? 0u : 1u);
    // The checks above read the tree; this one compares the rows with it, since an insertion can
    // get one right and the other wrong.
    ExpectRowsMatchTree();
    // Takes the new item out again, so the next case starts from the same six items.
    ASSERT_TRUE(Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(added)));
  }
}

TEST_F(TreeListItems, SortedInsertionGoesBeforeTheFirstEqualSiblingProbed) {
  for (const char* text : {"a", "b", "b", "b", "c"}) Insert(text);
  // Handles taken before the insertion: the three b's have the same text, and only their handles
  // tell them apart. Index 2 is the middle of the five siblings and also the middle b.
  const std::vector<HTREEITEM> before = Children(TVI_ROOT);
  // The search probes the middle "b" first, and stops there: equal without regard to case.
  const HTREEITEM added = Insert("B", TVI_ROOT, TVI_SORT);
  // The new item stands before index 2, where the probe hit, and not before index 1, the first of
  // the equal siblings. Sorted insertion therefore promises no order among equals.
  EXPECT_EQ(Children(TVI_ROOT),
            (std::vector<HTREEITEM>{before[0], before[1], added, before[2], before[3], before[4]}));
  EXPECT_EQ(Texts(Children(TVI_ROOT)), (std::vector<std::string>{"a", "b", "B", "b", "b", "c"}));

  // "0" sorts before "a" and "zz" after "c", so these two run the search out to both ends of the
  // list.
  Insert("0", TVI_ROOT, TVI_SORT);
  Insert("zz", TVI_ROOT, TVI_SORT);
  const std::vector<std::string> texts = Texts(Children(TVI_ROOT));
  EXPECT_EQ(texts.front(), "0");
  EXPECT_EQ(texts.back(), "zz");
}

// One call of the compare function. The texts are kept as copies, so a record stays readable after
// the call whatever becomes of the pointers.
struct ProbeCall {
  HWND control;
  HTREEITEM probed;
  std::string probedText;
  std::string newText;
  LPARAM probedParam;
  LPARAM newParam;
};
// Global because the compare function is a plain function without an argument for user data. It
// outlives a test, so a test clears it before use.
std::vector<ProbeCall> probeCalls;

// The result places the new item relative to the probed one: negative puts it before, positive
// after. That is the sign for the second item of the pair, the reverse of what a qsort comparison
// returns. Probing 20 for a new 35 returns 1, and the search goes on to the right.
int CompareByParam(HWND control, HTREEITEM probed, const char* probedText, const char* newText, LPARAM probedParam,
                   LPARAM newParam) {
  probeCalls.push_back(ProbeCall{control, probed, probedText, newText, probedParam, newParam});
  // Compared rather than subtracted, because the difference of two LPARAM values need not fit into
  // the int returned.
  return newParam < probedParam ? -1 : newParam > probedParam ? 1 : 0;
}

TEST_F(TreeListItems, SortedInsertionByCallbackFollowsTheCompareFunction) {
  for (LPARAM value : {10, 20, 30, 40}) InsertWithParam("old", value);
  // Drops what earlier calls recorded, so that index 0 below is this insertion's first probe.
  probeCalls.clear();
  const HTREEITEM added = InsertWithParam("new", 35, TVI_ROOT, TLI_SORTCB, reinterpret_cast<HTREEITEM>(&CompareByParam));
  std::vector<LPARAM> order;
  // The old items share one text, so the order is read from their params.
  for (HTREEITEM child : Children(TVI_ROOT)) order.push_back(Param(child));
  EXPECT_EQ(order, (std::vector<LPARAM>{10, 20, 30, 35, 40}));
  // The lines below read element 0, so an empty record has to end the test here.
  ASSERT_FALSE(probeCalls.empty());
  EXPECT_EQ(probeCalls[0].control, kWindow);
  // Of the four siblings 1 to 4 the first probe is the second, (0 + 3) / 2 = index 1, which holds
  // 20.
  EXPECT_EQ(probeCalls[0].probed, 2u);
  EXPECT_EQ(probeCalls[0].probedParam, 20);
  EXPECT_EQ(probeCalls[0].probedText, "old");
  EXPECT_EQ(probeCalls[0].newText, "new");
  EXPECT_EQ(probeCalls[0].newParam, 35);
  EXPECT_NE(added, 0u);
}

TEST_F(TreeListItems, AChildUnderACollapsedParentWithChildrenLeavesTheRowsAlone) {
  const HTREEITEM folder = Insert("folder");
  Insert("one", folder);
  // A row below the folder: if the insertion wrongly added a row for the hidden child, this one
  // would move.
  Insert("after");
  const std::vector<HTREEITEM> rows = Rows();
  Insert("two", folder);
  EXPECT_EQ(Rows(), rows);
  ExpectRowsMatchTree();

  // Once the folder is expanded the same kind of insertion has to reach the rows. "three" goes
  // directly below the folder, and "two", inserted while it was collapsed, shows up as well.
  ASSERT_TRUE(Send(TVM_EXPAND, TVE_EXPAND, folder));
  Insert("three", folder, TVI_FIRST);
  EXPECT_EQ(Texts(Rows()), (std::vector<std::string>{"folder", "three", "one", "two", "after"}));
  ExpectRowsMatchTree();
}

TEST_F(TreeListItems, TheButtonFollowsTheChildrenFieldGivenAtInsertion) {
  // Looks the item up by its handle on every call, so it sees what later insertions and deletions
  // did to the flag.
  const auto button = [&](HTREEITEM item) { return (list->State().items[item]->flags & kShowButton) != 0; };
  TVINSERTSTRUCT insert;
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  // Filled in by hand because TVIF_CHILDREN in the mask decides the case: with it cChildren fixes
  // the button, without it the button follows the actual children.
  insert.item.mask = TVIF_CHILDREN;
  insert.item.cChildren = 0;
  const auto never = static_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  insert.item.cChildren = 1;
  const auto always = static_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  const HTREEITEM following = Insert("follows its children");

  EXPECT_FALSE(button(never));
  EXPECT_TRUE(button(always));
  EXPECT_FALSE(button(following));
  // The fixed 0 has to hold both when a child arrives and when it goes again. The item without the
  // field gets its button with its first child.
  const HTREEITEM child = Insert("child", never);
  Insert("child", following);
  EXPECT_FALSE(button(never));
  EXPECT_TRUE(button(following));
  Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(child));
  EXPECT_FALSE(button(never));
}

TEST_F(TreeListItems, DeletingTheCaretTellsOfTheEmptySelectionBeforeTheDeletion) {
  const HTREEITEM folder = Insert("folder", TVI_ROOT, TVI_LAST, TVIF_PARAM);
  const HTREEITEM inner = Insert("inner", folder);
  const HTREEITEM last = Insert("last", folder);
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, folder));
  // Drops the notices of the insertions and of the selection, so index 0 is the first one the
  // deletion sends.
  parent.notices.clear();

  ASSERT_TRUE(Send(TVM_DELETEITEM, 0, folder));
  // Children first, each time the last one; then the caret's change, then its own deletion.
  EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TVN_DELETEITEM, TVN_DELETEITEM, TVN_SELCHANGED, TVN_DELETEITEM}));
  EXPECT_EQ(parent.notices[0].itemOld.hItem, last);
  EXPECT_EQ(parent.notices[1].itemOld.hItem, inner);
  const Notice& changed = parent.notices[2];
  EXPECT_EQ(changed.itemOld.hItem, folder);
  // The folder still exists when this notice is sent, but its selected bit is already off.
  EXPECT_EQ(changed.itemOld.state & TVIS_SELECTED, 0u);
  // Handle 0 with an empty mask means that no item takes over the caret.
  EXPECT_EQ(changed.itemNew.hItem, 0u);
  EXPECT_EQ(changed.itemNew.mask, 0u);
  // The mask names the fields that are filled in. The param is among them, so the parent can
  // release what it attached to the item.
  EXPECT_EQ(parent.notices[3].itemOld.mask, static_cast<UINT>(TVIF_HANDLE | TVIF_PARAM));
  EXPECT_EQ(parent.notices[3].from, kWindow);
  EXPECT_EQ(parent.notices[3].id, kChildId);
  EXPECT_EQ(Next(0, TVGN_CARET), 0u);
  EXPECT_EQ(list->State().selectedCount, 0u);
  EXPECT_EQ(Send(TVM_GETCOUNT), 0);
}

TEST_F(TreeListItems, UserDataIsSizedBeforeTheFirstItemAndNeverMoves) {
  // One byte above 16 MiB is refused with -1. An accepted size is answered with the size itself.
  EXPECT_EQ(Send(TLM_SETITEMDATASIZE, 0, 0x1000001), -1);
  EXPECT_EQ(Send(TLM_SETITEMDATASIZE, 0, 24), 24);
  const HTREEITEM first = Insert("first");
  // With an item in the table the size is fixed: the answer is 0 and the 24 bytes stay in force.
  EXPECT_EQ(Send(TLM_SETITEMDATASIZE, 0, 48), 0);
  EXPECT_EQ(Send(TLM_GETITEMDATASIZE), 24);

  auto* data = reinterpret_cast<unsigned char*>(Send(TLM_GETITEMDATA, 0, static_cast<LPARAM>(first)));
  ASSERT_NE(data, nullptr);
  // New user data starts zeroed, so an application can tell an item it has not filled in yet.
  EXPECT_EQ(std::vector<unsigned char>(data, data + 24), std::vector<unsigned char>(24, 0));
  std::memset(data, 0xAB, 24);
  // 201 items exceed the capacities 64 and 160, so the table grows more than once. The data has to
  // keep its address all the same, since an application may hold on to the pointer.
  for (int i = 0; i < 200; ++i) Insert("growing the table");
  EXPECT_EQ(reinterpret_cast<unsigned char*>(Send(TLM_GETITEMDATA, 0, static_cast<LPARAM>(first))), data);
  // The last of the 24 bytes shows that the contents survived to their end.
  EXPECT_EQ(data[23], 0xAB);
  EXPECT_EQ(Send(TLM_GETITEMDATA, 0, 9999), 0);
}

TEST_F(TreeListItems, NavigationCodesAnswerFromTheTreeTheRowsAndTheSelection) {
  // Without multiple selection b2 and c could not both be selected, and the cases below need both.
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_MULTISELECT, TLS_EX_MULTISELECT);
  const HTREEITEM a = Insert("a");
  const HTREEITEM b = Insert("b");
  const HTREEITEM b1 = Insert("b1", b);
  // b is not expanded, so b2 is selected without having a row. Codes that answer from the rows
  // pass over it: the next visible item after b is c.
  const HTREEITEM b2 = Insert("b2", b, TVI_LAST, TVIF_STATE, TVIS_SELECTED);
  const HTREEITEM c = Insert("c", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_SELECTED);
  // A client 500 pixels high holds the three rows, so the visible codes have a full page to answer
  // from.
  Send(WM_SIZE, 0, MAKELPARAM(200, 500));

  struct Case {
    UINT code;
    HTREEITEM item;
    LRESULT expected;
  };
  // The caret is expected on c, the item inserted last with the selected state. An unknown handle
  // such as 9999 answers 0, just like a search that finds no item.
  const std::vector<Case> cases = {
      {TVGN_ROOT, 0, static_cast<LRESULT>(a)},
      {TVGN_NEXT, a, static_cast<LRESULT>(b)},
      {TVGN_PREVIOUS, b, static_cast<LRESULT>(a)},
      {TVGN_PARENT, b2, static_cast<LRESULT>(b)},
      {TVGN_PARENT, b, 0},
      {TVGN_CHILD, b, static_cast<LRESULT>(b1)},
      {TVGN_CHILD, TVI_ROOT, static_cast<LRESULT>(a)},
      {TVGN_FIRSTVISIBLE, 0, static_cast<LRESULT>(a)},
      {TVGN_NEXTVISIBLE, b, static_cast<LRESULT>(c)},
      {TVGN_PREVIOUSVISIBLE, c, static_cast<LRESULT>(b)},
      {TVGN_LASTVISIBLE, 0, static_cast<LRESULT>(c)},
      {TVGN_CARET, 0, static_cast<LRESULT>(c)},
      {11, a, 0},
      {14, TVI_ROOT, static_cast<LRESULT>(b2)},
      {14, b2, static_cast<LRESULT>(c)},
      {17, b, static_cast<LRESULT>(b2)},
      {17, b2, 0},
      {18, b, static_cast<LRESULT>(b2)},
      {18, TVI_ROOT, static_cast<LRESULT>(c)},
      {TVGN_NEXT, 9999, 0},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(testing::Message() << "code " << step.code << " item " << step.item);
    EXPECT_EQ(Send(TVM_GETNEXTITEM, step.code, static_cast<LPARAM>(step.item)), step.expected);
  }
}

TEST_F(TreeListItems, FindMatchesTextParamAndStateFromTheChosenStart) {
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  const HTREEITEM folder = Insert("Folder");
  // "Report" and "report" differ in one letter's case: a search that minds case passes the first
  // and finds the second, and with TLFIND_NOCASE the first one wins.
  const HTREEITEM one = Insert("Report", folder, TVI_LAST, TVIF_PARAM);
  const HTREEITEM two = Insert("report", folder, TVI_LAST, TVIF_STATE, TVIS_BOLD);
  // Only the second report has a cell in column 1, so the first serves the case of a missing cell.
  SetCellText(two, 1, "size");

  struct Case {
    const char* name;
    HTREEITEM start;
    TLFINDITEM wanted;
    HTREEITEM expected;
  };
  // The column follows the mask in the braces. TLFIND_CHILDREN searches below the start and
  // TLFIND_NEXT begins at the sibling after it; with neither, the start itself is tested. Column 5
  // does not exist and finds nothing, although an empty text would match a missing cell in column
  // 1.
  const std::vector<Case> cases = {
      {"text among the children", folder, {TVIF_TEXT | TLFIND_CHILDREN, 0, 0, 0, 0, "report"}, two},
      {"text without case", folder, {TVIF_TEXT | TLFIND_CHILDREN | TLFIND_NOCASE, 0, 0, 0, 0, "REPORT"}, one},
      {"from the next sibling", one, {TVIF_TEXT | TLFIND_NEXT | TLFIND_NOCASE, 0, 0, 0, 0, "report"}, two},
      {"the start itself", one, {TVIF_TEXT, 0, 0, 0, 0, "Report"}, one},
      {"state under a mask", folder, {TVIF_STATE | TLFIND_CHILDREN, 0, TVIS_BOLD, TVIS_BOLD, 0, nullptr}, two},
      {"text of a cell", folder, {TVIF_TEXT | TLFIND_CHILDREN, 1, 0, 0, 0, "size"}, two},
      {"a missing cell reads empty", folder, {TVIF_TEXT | TLFIND_CHILDREN, 1, 0, 0, 0, ""}, one},
      {"a column beyond the count", folder, {TVIF_TEXT | TLFIND_CHILDREN, 5, 0, 0, 0, ""}, 0},
      {"the top level", TVI_ROOT, {TVIF_TEXT | TLFIND_CHILDREN, 0, 0, 0, 0, "Folder"}, folder},
      {"nothing there", folder, {TVIF_TEXT | TLFIND_CHILDREN, 0, 0, 0, 0, "missing"}, 0},
  };
  for (const Case& search : cases) {
    SCOPED_TRACE(search.name);
    EXPECT_EQ(Send(TLM_FINDITEM, search.start, reinterpret_cast<LPARAM>(&search.wanted)),
              static_cast<LRESULT>(search.expected));
  }
}

TEST_F(TreeListItems, GetHandsOutTheControlsTextOrACopyThatFits) {
  const HTREEITEM item = Insert("a longer text");
  TVITEM fields;
  // With TLIF_TEXTPTR the control hands out a pointer to its own text and needs no buffer.
  // cchTextMax then comes back as 14: 13 characters and the terminating null.
  fields.mask = static_cast<UINT>(TVIF_TEXT) | TLIF_TEXTPTR;
  fields.hItem = item;
  ASSERT_TRUE(Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields)));
  EXPECT_STREQ(fields.pszText, "a longer text");
  EXPECT_EQ(fields.cchTextMax, 14);

  // Seven bytes hold six characters and the null, so the copy is cut to "a long" and still
  // terminated.
  char buffer[7];
  fields.mask = TVIF_TEXT;
  fields.pszText = buffer;
  fields.cchTextMax = sizeof buffer;
  ASSERT_TRUE(Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields)));
  EXPECT_STREQ(buffer, "a long");

  TVITEM change;
  change.mask = TVIF_TEXT | TVIF_HANDLE;
  change.hItem = item;
  // LPSTR_TEXTCALLBACK is a marker and not a text. It may be compared as a pointer but must not be
  // read as a string.
  change.pszText = LPSTR_TEXTCALLBACK;
  EXPECT_EQ(Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&change)), 0);
  // fields still points at buffer, so the marker found afterwards was put there by the control.
  fields.mask = TVIF_TEXT;
  ASSERT_TRUE(Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields)));
  EXPECT_EQ(fields.pszText, LPSTR_TEXTCALLBACK);

  change.hItem = 9999;
  EXPECT_EQ(Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&change)), -1);
  change.hItem = item;
  // With TLIF_COLUMN in the mask cChildren carries the column number. This test inserts no
  // columns, so column 3 is refused with -1.
  change.mask = TVIF_TEXT | TLIF_COLUMN;
  change.cChildren = 3;
  EXPECT_EQ(Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&change)), -1);
}

}  // namespace
}  // namespace harrowg9
