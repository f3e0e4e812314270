// The tree list driven as a user drives it, by the window messages of the mouse and the keyboard
// without a display: hit testing, single and multiple selection, branches, check boxes and the
// incremental search with its pauses on a clock of the test's own.
#include <string>
#include <utility>

#include "controls/tree_list_search.h"
#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// A window whose held keys the test sets.
class KeyboardWindow : public TreeListWindow {
 public:
  void Invalidate(const RECT&) override {}
  void SetScrollBar(int, int, int, int) override {}
  // Keyboard messages carry no modifier keys, so the control asks here. The mouse helpers pass
  // theirs in the message instead.
  bool KeyHeld(WPARAM key) override { return (key == VK_SHIFT && shift) || (key == VK_CONTROL && control); }
  void TakeFocus() override { ++focusAsked; }
  void ShowTip(const std::string& text, POINT at, FontHandle) override {
    tip = text;
    tipAt = at;
    ++tipsShown;
  }
  void HideTip() override { tip.clear(); }
  HWND CreateTipWindow() override { return 0x7171; }
  std::string tip;
  POINT tipAt;
  int tipsShown = 0;
  bool shift = false;
  bool control = false;
  int focusAsked = 0;
};

// The mask keeps a negative x out of the upper word: -5 becomes 0xFFFB, and y keeps its own bits.
LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

class TreeListInput : public TreeListTest {
 protected:
  TreeListInput() {
    shownIn = &window;
    Recreate(kTreeStyle);
    list->Resize(300, 200);
    // The clock is set by a free function and not on the list, so it outlives this fixture unless
    // the destructor takes it back.
    SetTreeListSearchClock([this] { return now; });
  }
  ~TreeListInput() override {
    DropList();
    // The clock captures this fixture, so leaving it in place would give later tests a dangling
    // pointer. The list goes first, while its clock still works.
    SetTreeListSearchClock({});
  }

  // The middle of a row's label (no columns, so no header), and of its expand button.
  int RowMiddle(int row) const { return row * list->State().itemHeight + list->State().itemHeight / 2; }
  // A root label starts one indent in, as the button takes the first one; each level adds another.
  // The 6 pixels move the point into the text.
  LPARAM Label(int row, int level = 0) const { return At(list->State().indent * (level + 1) + 6, RowMiddle(row)); }
  LPARAM Button(int row, int level = 0) const {
    return At(list->State().indent * level + list->State().buttonCentre, RowMiddle(row));
  }
  // The keys go in as MK_ flags of both messages; the window's shift and control fields are left
  // alone.
  void Click(LPARAM point, WPARAM keys = 0) {
    Send(WM_LBUTTONDOWN, keys, point);
    Send(WM_LBUTTONUP, keys, point);
  }
  // Walks the shown rows, so the result is in row order and not in click order, and a selected
  // item in a closed branch is missing from it.
  std::vector<HTREEITEM> Selected() {
    std::vector<HTREEITEM> selected;
    for (HTREEITEM item : Rows())
      if (State(item) & TVIS_SELECTED) selected.push_back(item);
    return selected;
  }
  HTREEITEM Caret() { return Next(0, TVGN_CARET); }
  // The clock moves on before each character, so step is the pause ahead of the key, the first one
  // included.
  void Type(const char* text, std::uint64_t step) {
    for (const char* c = text; *c != '\0'; ++c) {
      now += step;
      Send(WM_CHAR, static_cast<WPARAM>(*c), 1);
    }
  }

  KeyboardWindow window;
  std::uint64_t now = 100000;
};

TEST_F(TreeListInput, HitTestNamesThePartUnderThePoint) {
  const HTREEITEM docs = Insert("Docs");
  const HTREEITEM help = Insert("Help.txt", docs);
  Send(TVM_EXPAND, TVE_EXPAND, docs);
  const int indent = list->State().indent;
  // "Docs" is 28 pixels wide. The cases probe both sides of the label's end: 4 pixels past the
  // text still count as label, 6 do not. The client is 200 pixels high, so y = 200 is the first
  // line below it.
  const int textWidth = FixedMeasurer::kCharWidth * 4;
  struct Case {
    const char* what;
    POINT point;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {"expand button", {list->State().buttonCentre, RowMiddle(0)}, TVHT_ONITEMBUTTON, docs},
      {"label", {indent + 2, RowMiddle(0)}, TVHT_ONITEMLABEL, docs},
      {"end of the label", {indent + textWidth + 4, RowMiddle(0)}, TVHT_ONITEMLABEL, docs},
      {"right of the label", {indent + textWidth + 6, RowMiddle(0)}, TVHT_ONITEMRIGHT, docs},
      {"indent of a child", {indent + 3, RowMiddle(1)}, TVHT_ONITEMINDENT, help},
      {"below the rows", {20, RowMiddle(5)}, TVHT_NOWHERE, 0},
      {"left of the client", {-1, 5}, TVHT_TOLEFT, 0},
      {"below the client", {20, 200}, TVHT_BELOW, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVHITTESTINFO info;
    info.pt = c.point;
    EXPECT_EQ(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), static_cast<LRESULT>(c.item));
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(info.hItem, c.item);
  }

  // Cells: the column in the top byte, text, beside the text, beyond the last column.
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  SetCellText(docs, 1, "abc");
  // The columns bring a header with them, so the points now have to lie below it to reach the
  // first row.
  const int top = list->State().headerHeight;
  // Column 1 covers x from 100 to 199 and "abc" is 21 pixels wide. So 103 is on the text, 150
  // beside it, and 250 past the last column.
  const struct {
    int x;
    UINT flags;
  } cells[] = {{103, (1u << 24) | TLHT_ONCELLTEXT}, {150, (1u << 24) | TLHT_ONCELLRIGHT}, {250, TLHT_BEYONDCOLUMNS}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.x);
    TVHITTESTINFO info;
    info.pt = POINT{c.x, top + 3};
    EXPECT_EQ(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), static_cast<LRESULT>(docs));
    EXPECT_EQ(info.flags, c.flags);
  }
}

TEST_F(TreeListInput, ShiftAndCtrlClicksBuildAMultipleSelection) {
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_MULTISELECT, TLS_EX_MULTISELECT);
  std::vector<HTREEITEM> items;
  for (const char* text : {"A", "B", "C", "D"}) items.push_back(Insert(text));
  Click(Label(0));
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{items[0]}));
  EXPECT_EQ(window.focusAsked, 1) << "a click gives the unfocused control the focus";
  // The plain click on A set the fixed end of the range, so Shift takes A to C.
  Click(Label(2), MK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{items[0], items[1], items[2]}));
  EXPECT_EQ(Caret(), items[2]);
  Click(Label(1), MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{items[0], items[2]})) << "Ctrl takes a selected item out";
  Click(Label(3), MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{items[0], items[2], items[3]})) << "Ctrl adds an item";

  // A plain press on one of them keeps them all until the button is released.
  Send(WM_LBUTTONDOWN, 0, Label(2));
  EXPECT_EQ(Selected().size(), 3u);
  Send(WM_LBUTTONUP, 0, Label(2));
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{items[2]}));
  // A right click on a selected item keeps a multiple selection.
  Click(Label(3), MK_SHIFT);
  Send(WM_RBUTTONDOWN, 0, Label(3));
  EXPECT_EQ(Selected().size(), 2u);
  EXPECT_EQ(parent.Of(NM_RCLICK).size(), 1u);
}

TEST_F(TreeListInput, KeysMoveTheCaretAndShiftExtendsByOneRow) {
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_MULTISELECT, TLS_EX_MULTISELECT);
  const HTREEITEM folder = Insert("Folder");
  const HTREEITEM child = Insert("Child", folder);
  const HTREEITEM next = Insert("Next");
  Send(TVM_SELECTITEM, TVGN_CARET, folder);
  Send(WM_KEYDOWN, VK_RIGHT);
  EXPECT_NE(State(folder) & TVIS_EXPANDED, 0u) << "Right opens a closed branch";
  EXPECT_EQ(Caret(), folder);
  Send(WM_KEYDOWN, VK_RIGHT);
  EXPECT_EQ(Caret(), child) << "Right on an open branch goes to its first child";
  Send(WM_KEYDOWN, VK_LEFT);
  EXPECT_EQ(Caret(), folder) << "Left on a child goes to its parent";

  // Set on the window and not in the message, since the control learns of Shift through KeyHeld.
  window.shift = true;
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{folder, child}));
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{folder, child, next}));
  // The folder is the fixed end of the range, so going back up shrinks it from three rows to two.
  Send(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{folder, child})) << "back one row gives it up again";
  window.shift = false;
  Send(WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{folder}));
  // One notice for each key sent: Right twice, Left, Down twice, Up and Home.
  EXPECT_EQ(parent.Of(TVN_KEYDOWN).size(), 7u);
}

TEST_F(TreeListInput, TheButtonOfAPartlyOpenBranchOnlyOpensItFully) {
  const HTREEITEM folder = Insert("Folder");
  Insert("Child", folder);
  Send(TVM_EXPAND, TVE_EXPAND | TVE_EXPANDPARTIAL, folder);
  ASSERT_EQ(State(folder) & (TVIS_EXPANDED | TVIS_EXPANDPARTIAL), static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDPARTIAL));
  // Clears what the expand message may have reported, so the check below sees the click alone.
  parent.notices.clear();
  Click(Button(0));
  EXPECT_EQ(State(folder) & (TVIS_EXPANDED | TVIS_EXPANDPARTIAL), static_cast<UINT>(TVIS_EXPANDED));
  // The branch counts as open already, so the first click takes away the partial flag without
  // asking the parent.
  EXPECT_TRUE(parent.Of(TVN_ITEMEXPANDING).empty());
  Click(Button(0));
  EXPECT_EQ(State(folder) & TVIS_EXPANDED, 0u) << "then the button closes it";
  EXPECT_EQ(Send(TLM_GETROWCOUNT), 1);
}

TEST_F(TreeListInput, ClickingACheckBoxTicksItAndTellsTheParent) {
  // A new control replaces the fixture's, so its size has to be set again.
  Recreate(kTreeStyle | TVS_CHECKBOXES);
  list->Resize(300, 200);
  const HTREEITEM item = Insert("Checked", TVI_ROOT, TVI_LAST, TVIF_STATE, 0x1000);
  // The check box stands between the button's indent and the label, so 3 pixels past the first
  // indent is on it.
  const LPARAM box = At(list->State().indent + 3, RowMiddle(0));
  // Filled by the reaction with a copy of the item, to check what the parent was told against what
  // the control now holds.
  TVITEM told;
  parent.react = [&told](NMHDR* record) -> LRESULT {
    if (record->code == TLN_CELLSTATECHANGED) told = reinterpret_cast<NMTREEVIEW*>(record)->itemNew;
    return 0;
  };
  Click(box);
  parent.react = nullptr;
  EXPECT_EQ(State(item) & TVIS_STATEIMAGEMASK, 0x2000u);
  ASSERT_EQ(parent.Of(TLN_CELLSTATECHANGED).size(), 1u);
  EXPECT_EQ(told.hItem, item);
  EXPECT_EQ(told.state & TVIS_STATEIMAGEMASK, 0x2000u);
  Send(TVM_SELECTITEM, TVGN_CARET, item);
  Send(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(State(item) & TVIS_STATEIMAGEMASK, 0x1000u) << "the space bar unticks it, without a notification";
  // Still one: the count includes the click's notice and shows that the space bar added none.
  EXPECT_EQ(parent.Of(TLN_CELLSTATECHANGED).size(), 1u);

  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_BITCHECKBOX, TLS_EX_BITCHECKBOX);
  Click(box);
  // The space bar left 0x1000, and flipping that bit gives 0. Without the style, the click would
  // have gone on to 0x2000.
  EXPECT_EQ(State(item) & TVIS_STATEIMAGEMASK, 0x0000u) << "bit check boxes flip bit 0x1000";
}

TEST_F(TreeListInput, TypingSearchesByTheTextsFirstCharacters) {
  std::vector<HTREEITEM> items;
  for (const char* text : {"Alpha", "abacus", "Beta", "Ab2"}) items.push_back(Insert(text));
  // The pause of 1000 ms is long enough that no earlier search could be carried on.
  Type("a", 1000);
  EXPECT_EQ(Caret(), items[0]);
  Type("a", 400);
  EXPECT_EQ(Caret(), items[1]) << "the same letter again within 500 ms steps to the next A";
  Type("a", 400);
  EXPECT_EQ(Caret(), items[3]);
  // 600 ms exceed the 500 ms for stepping, so the search starts after the caret row, passes the
  // end and comes round to "Alpha".
  Type("a", 600);
  EXPECT_EQ(Caret(), items[0]) << "after a pause the search starts again, cyclically";
  // Two limits are at work. 700 ms are too long for stepping on a repeated letter, yet the typed
  // text is still alive and "b" joins the "a". "Alpha" on the caret row does not match, so
  // "abacus" is next.
  Type("b", 700);
  EXPECT_EQ(Caret(), items[1]) << "\"ab\" is searched from the caret row itself";
  char typed[32] = {};
  // With a buffer the answer is 1 when there is a search text and 0 when there is none. Without a
  // buffer it is the length, 2 for "AB".
  EXPECT_EQ(Send(TVM_GETISEARCHSTRING, 0, reinterpret_cast<LPARAM>(typed)), 1);
  EXPECT_STREQ(typed, "AB");
  EXPECT_EQ(Send(TVM_GETISEARCHSTRING), 2);
  Type("x", 100);
  EXPECT_EQ(Caret(), items[1]) << "nothing starts with ABX or X";
  Type("2", 100);
  EXPECT_EQ(Caret(), items[1]);

  // A space neither searches nor edits.
  Type(" ", 2000);
  EXPECT_EQ(Caret(), items[1]);
  // 751 ms after the last key the search text has lapsed, while 700 ms above still kept it.
  now += 751;
  EXPECT_EQ(Send(TVM_GETISEARCHSTRING, 0, reinterpret_cast<LPARAM>(typed)), 0);
  EXPECT_STREQ(typed, "");
}

TEST_F(TreeListInput, AParentThatDeletesItemsDuringAClickOrKeyEndsItSafely) {
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_MULTISELECT, TLS_EX_MULTISELECT);
  for (const char* text : {"A", "B", "C"}) Insert(text);
  Click(Label(0));
  // Deletes all items in the middle of a selection change, so the control must not go on using the
  // handles it held when it sent the notification.
  parent.react = [this](NMHDR* record) -> LRESULT {
    if (record->code == TVN_SELCHANGING) Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT));
    return 0;
  };
  Click(Label(2), MK_SHIFT);
  EXPECT_EQ(Send(TVM_GETCOUNT), 0);
  for (const char* text : {"A", "B", "C"}) Insert(text);
  Send(TVM_SELECTITEM, TVGN_CARET, Rows()[0]);
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(Send(TVM_GETCOUNT), 0);
  parent.react = nullptr;
  // Searches a list that is now empty; the caret stays at none.
  Type("a", 1000);
  EXPECT_EQ(Caret(), 0u);
}

TEST_F(TreeListInput, ATipShowsACutTextWholeOverIt) {
  const HTREEITEM item = Insert("abcdefghij");
  // Ten characters at 7 pixels make 70. The loop tries 74 and 75 pixels of label space, the last
  // width that is too narrow and the first that is enough.
  const int textWidth = 10 * FixedMeasurer::kCharWidth;
  const int labelLeft = list->State().indent;
  // The tip shows once the text with 4 pixels to spare no longer fits the label's space.
  for (const auto& [clientWidth, shown] : {std::pair{labelLeft + textWidth + 4, true},
                                          std::pair{labelLeft + textWidth + 5, false}}) {
    SCOPED_TRACE(clientWidth);
    list->Resize(clientWidth, 200);
    // A point outside the client makes the next move an arrival, so each width is judged afresh.
    Send(WM_MOUSEMOVE, 0, At(-5, -5));
    // Emptied by hand, so a tip left from the case before cannot pass for a new one.
    window.tip.clear();
    Send(WM_MOUSEMOVE, 0, Label(0));
    EXPECT_EQ(window.tip, shown ? "abcdefghij" : "");
    if (shown) {
      EXPECT_EQ(window.tipAt.x, labelLeft);
      EXPECT_EQ(window.tipAt.y, 0);
    }
  }
  list->Resize(labelLeft + 30, 200);
  // Only 30 of the 70 pixels have room, so a tip is due again.
  Send(WM_MOUSEMOVE, 0, Label(0));
  ASSERT_EQ(window.tip, "abcdefghij");
  const int shownBefore = window.tipsShown;
  Send(WM_MOUSEMOVE, 0, At(labelLeft + 3, RowMiddle(0)));
  EXPECT_EQ(window.tipsShown, shownBefore) << "moving on the same text keeps the tip";
  Send(WM_MOUSEMOVE, 0, At(20, RowMiddle(4)));
  EXPECT_EQ(window.tip, "") << "leaving the item hides it";
  (void)item;
}

TEST_F(TreeListInput, TheParentsDelayedTipWaitsItsTicks) {
  Insert("short");
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_TOOLTIPNOTIFY, TLS_EX_TOOLTIPNOTIFY);
  LPARAM delay = 0;
  // 1501 characters with a different last one, so a text cut short anywhere would be noticed.
  std::string parentText = std::string(1500, 'w') + "!";
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code != TLN_GETTOOLTIP) return 0;
    auto* tip = reinterpret_cast<NMTREEVIEW*>(record);
    EXPECT_STREQ(tip->itemNew.pszText, "short");
    tip->itemNew.pszText = parentText.data();
    // The mask bit tells the control that lParam holds a delay in milliseconds; without it the tip
    // shows at once.
    if (delay > 0) {
      tip->itemNew.mask |= 0x40000000;
      tip->itemNew.lParam = delay;
    }
    // A nonzero answer says that the parent has supplied a text of its own.
    return 1;
  };
  // Milliseconds of delay and the 500 ms ticks they take.
  for (const auto& [milliseconds, ticks] : {std::pair<LPARAM, int>{0, 0}, {1, 1}, {700, 2}}) {
    SCOPED_TRACE(milliseconds);
    delay = milliseconds;
    Send(WM_MOUSEMOVE, 0, At(20, RowMiddle(4)));
    window.tip.clear();
    Send(WM_MOUSEMOVE, 0, Label(0));
    for (int tick = 0; tick < ticks; ++tick) {
      EXPECT_EQ(window.tip, "") << "tick " << tick;
      // The test sends the timer message itself, so no time passes; the tip must still be missing
      // before each tick.
      Send(WM_TIMER, 0x3912);
    }
    EXPECT_EQ(window.tip, parentText) << "the parent's text, whole";
  }
  // The reaction refers to locals of this test, so it is taken away before they go.
  parent.react = nullptr;
}

TEST_F(TreeListInput, HotTrackingKeepsTheLastItemWhenTheMouseLeaves) {
  Recreate(kTreeStyle | TVS_TRACKSELECT);
  list->Resize(300, 200);
  const HTREEITEM first = Insert("first");
  const HTREEITEM second = Insert("second");
  Send(WM_MOUSEMOVE, 0, Label(1));
  // The hot item is kept as the drop highlight, and this query reads it back.
  EXPECT_EQ(Next(0, TVGN_DROPHILITE), second);
  Send(WM_MOUSEMOVE, 0, Label(0));
  EXPECT_EQ(Next(0, TVGN_DROPHILITE), first);
  // First the empty space below the rows, then a point outside the client: neither names another
  // item, so "first" stays hot.
  Send(WM_MOUSEMOVE, 0, At(20, RowMiddle(6)));
  Send(WM_MOUSEMOVE, 0, At(-4, -4));
  EXPECT_EQ(Next(0, TVGN_DROPHILITE), first);
}

}  // namespace
}  // namespace harrowg9
