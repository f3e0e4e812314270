// Columns: fixed and weighted widths, the header's tracking, optimal widths, and scrolling.
#include <random>

#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

class TreeListColumns : public TreeListTest {
 protected:
  int Width(int column) { return list->State().columns[column].currentWidth; }

  // Asks through the message because the header's width and the rows' can differ. The -5 is handed
  // back for a column the header does not have; without any header the answer is 0 instead.
  int HeaderWidth(int column) { return static_cast<int>(Send(TLM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), -5)); }

  // Plays the header's part towards the control. The notice carries the header's window, so a
  // column has to exist first.
  LRESULT HeaderNotice(UINT code, int column, HDITEM* fields = nullptr) {
    NMHEADER notice;
    notice.hdr.hwndFrom = static_cast<HWND>(Send(TLM_GETHEADER));
    notice.hdr.idFrom = 1;
    notice.hdr.code = code;
    notice.iItem = column;
    notice.pitem = fields;
    return Send(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&notice));
  }

  void Resize(int width, int height = 300) { Send(WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height))); }
};

TEST_F(TreeListColumns, AWeightedColumnTakesTheWidthTheFixedOnesLeave) {
  Resize(400);
  EXPECT_EQ(InsertFixedColumn(0, 100), 0);
  EXPECT_EQ(InsertWeightedColumn(1, 1), 1);
  EXPECT_EQ(Width(1), 300);
  EXPECT_EQ(HeaderWidth(1), 300);
  // An inner column starts one pixel before the sum of the widths to its left, 100 - 1 = 99. The
  // entry after the last column is the whole width, 400, and the next one 401.
  EXPECT_EQ(list->State().columnX[1], 99);
  EXPECT_EQ(list->State().columnX[2], 400);
  EXPECT_EQ(list->State().columnX[3], 401);

  // A fixed column is paid for by the weighted one.
  EXPECT_EQ(InsertFixedColumn(2, 50), 2);
  EXPECT_EQ(Width(1), 250);
}

TEST_F(TreeListColumns, WeightsShareAGrowthWithoutLosingAPixel) {
  struct Case {
    int from;
    int firstGain;
    int secondGain;
  };
  // The start offset (new width modulo the weights' sum) decides who gets the odd pixels.
  for (const Case& growth : std::vector<Case>{{200, 2, 8}, {201, 3, 7}, {202, 2, 8}, {203, 3, 7}}) {
    SCOPED_TRACE(growth.from);
    // Columns inserted into the old control would push the earlier ones along and share the width
    // with them.
    Recreate(kTreeStyle);
    Resize(growth.from - 50);
    InsertWeightedColumn(0, 1);
    InsertWeightedColumn(1, 3);
    Resize(growth.from);
    const int first = Width(0);
    const int second = Width(1);
    // Ten pixels at 1 to 3 are 2.5 and 7.5, so one column rounds up and the other down. The new
    // widths 210 and 212 leave 2 and 0 modulo 4 and give 2 and 8; 211 and 213 leave 3 and 1 and
    // give 3 and 7.
    Resize(growth.from + 10);
    EXPECT_EQ(Width(0) - first, growth.firstGain);
    EXPECT_EQ(Width(1) - second, growth.secondGain);
  }

  Recreate(kTreeStyle);
  Resize(600);
  InsertFixedColumn(0, 120);
  InsertWeightedColumn(1, 1);
  InsertWeightedColumn(2, 3);
  InsertWeightedColumn(3, 2);
  // The fixed seed repeats the same widths on each run. The control is resized over and over
  // without being rebuilt, so a pixel lost in rounding would show in the sum. Even the smallest
  // width, 300, leaves 180 for the weighted columns.
  std::mt19937 random(99);
  for (int step = 0; step < 500; ++step) {
    const int width = 300 + static_cast<int>(random() % 1700);
    Resize(width);
    ASSERT_EQ(Width(0) + Width(1) + Width(2) + Width(3), width) << "width " << width;
    ASSERT_EQ(list->State().columnX[4], width);
  }
}

TEST_F(TreeListColumns, TheThirtyThirdColumnIsRefused) {
  for (int column = 0; column < 32; ++column) ASSERT_EQ(InsertFixedColumn(column, 20), column);
  EXPECT_EQ(InsertFixedColumn(32, 20), -1);
  EXPECT_EQ(Send(TLM_GETCOLUMNCOUNT), 32);
}

TEST_F(TreeListColumns, FixedWidthTrackingStopsAtTheNeighboursEnforcedMinimum) {
  Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_FIXEDWIDTH);
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  InsertFixedColumn(2, 100, 40);
  // A dragged column trades pixels with its right neighbour. The last one has no such neighbour,
  // so its drag is refused; 1 is the answer that stops the header from tracking.
  EXPECT_EQ(HeaderNotice(HDN_BEGINTRACK, 1), 0);
  EXPECT_EQ(HeaderNotice(HDN_BEGINTRACK, 2), 1);

  HDITEM fields;
  fields.mask = HDI_WIDTH;
  fields.cxy = 130;
  EXPECT_EQ(HeaderNotice(HDN_TRACK, 1, &fields), 0);
  EXPECT_EQ(Width(1), 130);
  EXPECT_EQ(Width(2), 70);
  // Columns 1 and 2 share 200 throughout. At 180 column 2 would get 20, below its enforced 40, so
  // the width is cut to 160 and written back into the notice, which keeps the header in step with
  // the rows.
  fields.cxy = 180;
  HeaderNotice(HDN_ENDTRACK, 1, &fields);
  EXPECT_EQ(fields.cxy, 160);
  EXPECT_EQ(Width(1), 160);
  EXPECT_EQ(Width(2), 40);
  EXPECT_EQ(HeaderWidth(2), 40);

  Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_FIXEDCOLUMNS);
  EXPECT_EQ(HeaderNotice(HDN_BEGINTRACK, 0), 1);
}

TEST_F(TreeListColumns, DeletingTheLastColumnRemovesTheHeader) {
  Resize(300, 300);
  const HTREEITEM item = Insert("item");
  InsertFixedColumn(0, 100);
  EXPECT_NE(Send(TLM_GETHEADER), 0);
  // Has to be read while the header still takes its 17 pixels: (300 - 17) / 15 leaves 18 whole
  // rows, against 20 without it.
  const int pageWithHeader = list->State().pageRows;
  EXPECT_EQ(ItemRect(item).top, 17);

  EXPECT_TRUE(Send(TLM_DELETECOLUMN, 0));
  EXPECT_FALSE(Send(TLM_DELETECOLUMN, 0));
  EXPECT_EQ(Send(TLM_GETHEADER), 0);
  EXPECT_EQ(list->State().headerHeight, 0);
  EXPECT_EQ(list->State().pageRows, 300 / 15);
  EXPECT_GT(list->State().pageRows, pageWithHeader);
  EXPECT_EQ(ItemRect(item).top, 0);
  EXPECT_EQ(Send(TLM_GETCOLUMNWIDTH, 0, 55), 0);
}

TEST_F(TreeListColumns, ItemRectanglesFollowTheRowTheColumnAndTheLeadIn) {
  Resize(300, 300);
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  const HTREEITEM top = Insert("top", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
  const HTREEITEM child = Insert("child", top);
  const HTREEITEM hidden = Insert("hidden", child);
  const auto expectRect = [](const RECT& rect, const RECT& expected) {
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<LONG>({expected.left, expected.top, expected.right, expected.bottom}));
  };
  // The child is in row 1 only because `top` is expanded: 17 for the header and 15 for the row
  // above. `child` itself is collapsed, so `hidden` has no row and gets an empty rectangle.
  expectRect(ItemRect(child), RECT{0, 17 + 15, 300, 17 + 30});
  expectRect(ItemRect(child, 0x80 | (1u << 24)), RECT{99, 32, 199, 47});
  // Past the lines at the root and one level.
  expectRect(ItemRect(child, 0x81), RECT{19 + 19, 32, 99, 47});
  expectRect(ItemRect(hidden), RECT{});
}

TEST_F(TreeListColumns, ADividerDoubleClickFitsTheWidestTextTheRowsWerePaintedWith) {
  InsertFixedColumn(0, 50);
  InsertFixedColumn(1, 50);
  const HTREEITEM top = Insert("top", TVI_ROOT, TVI_LAST, TVIF_STATE, TVIS_EXPANDED);
  const HTREEITEM child = Insert("a longer child", top);
  SetCellText(child, 1, "twelve chars");

  // Never painted: only the margin and the indents (one level, and the lines at the root).
  HeaderNotice(HDN_DIVIDERDBLCLICK, 0);
  EXPECT_EQ(Width(0), 19 * 1 + 8 + 19);
  HeaderNotice(HDN_DIVIDERDBLCLICK, 1);
  EXPECT_EQ(Width(1), 8);

  // Asking for a width stores it in the cache, as painting a row would. The fit goes by cached
  // widths alone, so the child's 14 characters count only from here on.
  list->CachedTextWidth(top, 0);
  list->CachedTextWidth(child, 0);
  list->CachedTextWidth(child, 1);
  HeaderNotice(HDN_DIVIDERDBLCLICK, 0);
  EXPECT_EQ(Width(0), 19 * 1 + 14 * FixedMeasurer::kCharWidth + 8 + 19);
  HeaderNotice(HDN_DIVIDERDBLCLICK, 1);
  EXPECT_EQ(Width(1), 12 * FixedMeasurer::kCharWidth + 8);
}

TEST_F(TreeListColumns, SetColumnWidthChangesTheHeaderAndRequestNotTheRows) {
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  EXPECT_TRUE(Send(TLM_SETCOLUMNWIDTH, 1, 150));
  EXPECT_EQ(HeaderWidth(1), 150);
  EXPECT_EQ(list->State().columns[1].width, 150);
  // The rows are laid out with `currentWidth`, which the message leaves alone.
  EXPECT_EQ(Width(1), 100);
  EXPECT_EQ(HeaderWidth(7), -5);

  char caption[32] = {};
  LVCOLUMN fields;
  fields.mask = LVCF_FMT | LVCF_TEXT | TLCF_MARKER;
  fields.fmt = LVCFMT_RIGHT | TLCFMT_MARKER;
  fields.pszText = const_cast<char*>("Size");
  EXPECT_TRUE(Send(TLM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&fields)));
  EXPECT_EQ(list->State().markedColumns, 1);
  EXPECT_EQ(list->State().columns[1].align, ColumnAlign::Right);
  // TLM_GETCOLUMN writes the caption into pszText, so the field must now point at a buffer of
  // cchTextMax bytes and no longer at the literal.
  fields = LVCOLUMN{};
  fields.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  fields.pszText = caption;
  fields.cchTextMax = sizeof caption;
  EXPECT_TRUE(Send(TLM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&fields)));
  EXPECT_STREQ(caption, "Size");
  EXPECT_EQ(fields.cx, 150);
  EXPECT_EQ(fields.fmt, LVCFMT_RIGHT | TLCFMT_MARKER);
  EXPECT_EQ(fields.mask, 0x17u);
  EXPECT_FALSE(Send(TLM_SETCOLUMN, 2, reinterpret_cast<LPARAM>(&fields)));
}

TEST_F(TreeListColumns, AColumnInsertedFirstTakesTheCellsOfColumnOne) {
  InsertFixedColumn(0, 100);
  InsertFixedColumn(1, 100);
  const HTREEITEM item = Insert("item");
  SetCellText(item, 1, "size");
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, item));

  // Column 0 shows the item's own text and keeps it. The new header goes in first, but the empty
  // cells go in as column 1 and the former column 1 moves to 2.
  EXPECT_EQ(InsertFixedColumn(0, 60, 0, "new"), 0);
  EXPECT_EQ(Text(item, 0), "item");
  EXPECT_EQ(Text(item, 1), "");
  EXPECT_EQ(Text(item, 2), "size");
  EXPECT_EQ(HeaderWidth(0), 60);

  EXPECT_TRUE(Send(TLM_DELETECOLUMN, 1));
  EXPECT_EQ(Text(item, 1), "size");
}

TEST_F(TreeListColumns, HeaderClicksReachTheParentFromTheControl) {
  InsertFixedColumn(0, 100);
  HeaderNotice(HDN_ITEMCLICK, 0);
  ASSERT_EQ(parent.Codes(), std::vector<UINT>{HDN_ITEMCLICK});
  // The parent sees the control's window and id in place of the header's window and its id 1.
  EXPECT_EQ(parent.notices[0].from, kWindow);
  EXPECT_EQ(parent.notices[0].id, kChildId);
  EXPECT_EQ(parent.notices[0].headerItem, 0);
}

TEST_F(TreeListColumns, WheelAndScrollMessagesStayWithinTheRows) {
  Resize(200, 15 * 10);
  for (int i = 0; i < 30; ++i) Insert("row");
  ASSERT_EQ(list->State().pageRows, 10);
  // One row further than needed to show the last one. It is also the end position of a scroll bar
  // with a maximum of 30 and a page of 10: 30 - 10 + 1 = 21.
  const int limit = 30 - 10 + 1;

  // The delta sits in the high word and the keys in the low one. One notch moves two rows and
  // answers 1; with Ctrl held nothing scrolls and the answer is 0.
  EXPECT_EQ(Send(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(0, static_cast<WORD>(-WHEEL_DELTA)))), 1);
  EXPECT_EQ(list->State().topRow, 2);
  EXPECT_EQ(Send(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)))), 0);
  EXPECT_EQ(list->State().topRow, 2);
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(0, static_cast<WORD>(-WHEEL_DELTA * 20))));
  EXPECT_EQ(list->State().topRow, limit);
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELPARAM(0, static_cast<WORD>(WHEEL_DELTA * 20))));
  EXPECT_EQ(list->State().topRow, 0);

  Send(WM_VSCROLL, SB_PAGEDOWN);
  // A page down moves 10 - 1 rows, so the row that was last is now the first.
  EXPECT_EQ(list->State().topRow, 9);
  Send(WM_VSCROLL, MAKELPARAM(SB_THUMBTRACK, 500));
  EXPECT_EQ(list->State().topRow, limit);
  Send(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(list->State().topRow, limit - 1);
  EXPECT_EQ(list->State().lastVMax, 30);
  EXPECT_EQ(list->State().lastVPage, 10);

  InsertFixedColumn(0, 300);
  InsertFixedColumn(1, 300);
  Send(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_EQ(list->State().scrollX, 16);
  Send(WM_HSCROLL, MAKELPARAM(SB_THUMBPOSITION, 5000));
  // The end of the last column stops at the right edge of the 200 pixels shown. The header window
  // moves by the same offset, which keeps the captions above their cells.
  EXPECT_EQ(list->State().scrollX, list->State().columnX[2] - 200);
  EXPECT_EQ(list->Header()->Position().left, -list->State().scrollX);
  Send(WM_HSCROLL, SB_PAGELEFT);
  Send(WM_HSCROLL, SB_PAGELEFT);
  Send(WM_HSCROLL, SB_PAGELEFT);
  EXPECT_EQ(list->State().scrollX, 0);
}

}  // namespace
}  // namespace harrowg9
