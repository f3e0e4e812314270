// The tree list painted into memory contexts with the drawing layer's fonts: cut texts, selection
// boxes, grid lines and alternate rows, check boxes, the drag image, the automatic row height,
// the shared fonts' lifetime, and a pass that stays within the page however many items exist.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/tree_list_draw_measurer.h"
#include "controls/tree_list_resources.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/recording.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

using platform::draw::Canvas;

// A pixel as COLORREF (0x00BBGGRR), to compare with the control's colours.
COLORREF Pixel(const Canvas& canvas, int x, int y) {
  // The canvas keeps red in the high byte and COLORREF keeps it in the low one: 0xFF8000 becomes
  // 0x0080FF. Without the swap just greys and other colours with equal red and blue would compare
  // correctly.
  const std::uint32_t rgb = canvas.At(x, y);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Counts exact matches. As usual for a RECT, the right and bottom edges lie outside the area.
int Count(const Canvas& canvas, const RECT& area, COLORREF colour) {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) found += Pixel(canvas, x, y) == colour;
  return found;
}

// Pixels within `tolerance` of the colour in every channel (text is smoothed at its edges).
int CountNear(const Canvas& canvas, const RECT& area, COLORREF colour, int tolerance = 0x50) {
  int found = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF pixel = Pixel(canvas, x, y);
      bool near = true;
      // The channels are compared one at a time as signed numbers, since an unsigned difference
      // would wrap below zero. With the default 0x50, black text matches pixels up to 0x505050.
      for (int shift : {0, 8, 16})
        near = near && std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) <= tolerance;
      found += near;
    }
  }
  return found;
}

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Measures with the drawing layer's fonts, so the tests take row heights and column edges from
// State() instead of writing them down as numbers.
class TreeListPainting : public ::testing::Test {
 protected:
  TreeListPainting() { Create(kTreeStyle); }
  ~TreeListPainting() override { list.reset(); }

  void Create(DWORD style) {
    // The old list has to go first. The assignment alone would build the new one before destroying
    // the old, and two controls would share one window and id for a moment.
    list.reset();
    list = std::make_unique<TreeList>(kWindow, kChildId, style, parent, measurer);
    // No real window reports a size here, so it is given directly; page and column layout depend
    // on it.
    list->Resize(kWidth, kHeight);
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return list->TreeListWndProc(message, wParam, lParam);
  }
  HTREEITEM Insert(const char* text, UINT state = 0, HTREEITEM parentItem = TVI_ROOT) {
    TVINSERTSTRUCT insert;
    insert.hParent = parentItem;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_STATE;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.state = state;
    // The mask names just the bits being set, so with state 0 the item keeps its default state.
    insert.item.stateMask = state;
    return static_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  void InsertColumn(int position, int width) {
    LVCOLUMN column;
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = width;
    column.pszText = const_cast<char*>("Column");
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(Send(TLM_INSERTCOLUMN, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column)), position);
  }
  void SetCellText(HTREEITEM item, int column, const char* text) {
    TVITEM cell;
    cell.mask = TVIF_TEXT | TLIF_COLUMN;
    cell.hItem = item;
    // With TLIF_COLUMN in the mask this field carries the column number instead of a child count.
    cell.cChildren = column;
    cell.pszText = const_cast<char*>(text);
    ASSERT_EQ(Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&cell)), 0);
  }
  void Paint(Canvas& canvas) { list->Paint(canvas.dc(), RECT{0, 0, kWidth, kHeight}); }
  // The texts one pass draws, in order.
  std::vector<std::string> DrawnTexts() {
    // Records the drawing calls instead of pixels, so the tests can read the very strings that
    // were drawn, in order.
    const HDC recorder = CreateMetaFile(nullptr);
    list->Paint(recorder, RECT{0, 0, kWidth, kHeight});
    const HMETAFILE recording = CloseMetaFile(recorder);
    std::vector<std::string> texts;
    for (const DrawRecord& record : MetaFileRecords(recording))
      if (record.kind == DrawRecordKind::DrawText || record.kind == DrawRecordKind::ExtTextOut)
        texts.push_back(record.text);
    // The strings were copied into the vector, so the recording can be deleted before they are
    // returned.
    DeleteMetaFile(recording);
    return texts;
  }
  // Counts from below the header and takes no account of scrolling, so it holds while row 0 is at
  // the top.
  int RowTop(int row) const { return list->State().headerHeight + row * list->State().itemHeight; }
  RECT RowArea(int row, int left = 0, int right = kWidth) const {
    return RECT{left, RowTop(row), right, RowTop(row) + list->State().itemHeight};
  }
  // The tests use 0 as the ground, 1 and 2 for odd and even rows, 3 for grid lines, 4 for text, 8
  // for the selected row and 10 for the insert mark. Asking by message also gives the default of a
  // slot that was not set.
  COLORREF Slot(int slot) { return static_cast<COLORREF>(Send(TVM_GETBKCOLOR, static_cast<WPARAM>(slot))); }

  // The measurer and the parent are declared before the list that is handed both, so they are
  // destroyed after it.
  TreeListDrawMeasurer measurer;
  RecordingParent parent;
  std::unique_ptr<TreeList> list;
};

TEST_F(TreeListPainting, TextsThatDoNotFitTheirColumnEndInAnEllipsis) {
  InsertColumn(0, 120);
  InsertColumn(1, 14);
  InsertColumn(2, 120);
  const HTREEITEM item = Insert("A rather long file name that never fits.txt");
  SetCellText(item, 1, "123456");
  SetCellText(item, 2, "short");
  const std::vector<std::string> texts = DrawnTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(texts[0].starts_with("A rather")) << texts[0];
  EXPECT_TRUE(texts[0].ends_with("...")) << texts[0];
  // The whole text has 43 characters. Fewer than 40 including three dots means that at least seven
  // were really cut off.
  EXPECT_LT(texts[0].size(), 40u);
  EXPECT_EQ(texts[1], "...") << "a very narrow column shows only the ellipsis";
  EXPECT_EQ(texts[2], "short");

  // Nothing of the cut text is drawn beyond its column.
  Canvas canvas(kWidth, kHeight);
  Paint(canvas);
  // The left edge of column 1 is where column 0 ends. The dots are looked for in the last 12
  // pixels before it.
  const int columnEnd = list->State().columnX[1];
  EXPECT_GT(CountNear(canvas, RowArea(0, columnEnd - 12, columnEnd), Slot(4)), 0) << "the dots are drawn";
}

TEST_F(TreeListPainting, TextsLongerThanTheTextBuffersAreDrawnWhole) {
  Create(kTreeStyle);
  // The "END" at the tail would be lost if the text went through a buffer of fixed size.
  const std::string longText = std::string(300, 'x') + "END";
  Insert(longText.c_str());
  // No columns: the tree spans the client and scrolls horizontally instead of cutting.
  EXPECT_EQ(DrawnTexts(), std::vector<std::string>{longText});
  // Content wider than the client is what makes the control scroll sideways.
  EXPECT_GT(list->State().contentWidth, kWidth);
}

TEST_F(TreeListPainting, UnfocusedSelectionKeepsAMenuBoxAndItsTextColour) {
  const HTREEITEM item = Insert("Selected item");
  ASSERT_TRUE(Send(TVM_SELECTITEM, TVGN_CARET, item));
  const COLORREF menu = GetSysColor(COLOR_MENU);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // If the menu colour equalled the ground, counting its pixels would prove nothing about the box.
  ASSERT_NE(menu, Slot(0));
  {
    Canvas canvas(kWidth, kHeight);
    Paint(canvas);
    EXPECT_GT(Count(canvas, RowArea(0), menu), 50);
    EXPECT_EQ(Count(canvas, RowArea(0), highlight), 0);
    EXPECT_GT(CountNear(canvas, RowArea(0), Slot(4)), 10) << "the text keeps the normal text colour";
  }
  // With the focus the same box changes to the highlight colour and its text to the highlight's
  // text colour.
  Send(WM_SETFOCUS);
  {
    Canvas canvas(kWidth, kHeight);
    Paint(canvas);
    EXPECT_GT(Count(canvas, RowArea(0), highlight), 50);
    EXPECT_EQ(Count(canvas, RowArea(0), menu), 0);
    EXPECT_GT(CountNear(canvas, RowArea(0), GetSysColor(COLOR_HIGHLIGHTTEXT)), 10);
    // The narrower tolerance keeps blended edge pixels of the highlighted text from passing for
    // the normal colour.
    EXPECT_EQ(CountNear(canvas, RowArea(0), Slot(4), 0x30), 0) << "no text in the normal colour";
  }
  // With full-row highlighting the unfocused label is not boxed.
  Send(WM_KILLFOCUS);
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_FULLROWHILITE, TLS_EX_FULLROWHILITE);
  Canvas canvas(kWidth, kHeight);
  Paint(canvas);
  EXPECT_EQ(Count(canvas, RowArea(0), menu), 0);
  // The last 40 pixels lie well away from the label, so this colour comes from the row and not
  // from a box around the text.
  EXPECT_GT(Count(canvas, RowArea(0, kWidth - 40, kWidth), Slot(8)), 0) << "the row takes the selected-row colour";
}

TEST_F(TreeListPainting, GridLinesAndAlternateRowsFollowTheStyle) {
  InsertColumn(0, 120);
  InsertColumn(1, 120);
  for (const char* text : {"one", "two", "three"}) Insert(text);
  // A point inside column 1, whose cells have no text here, so the pixel shows the row's ground.
  const int cellX = list->State().columnX[1] + 60;
  {
    Canvas canvas(kWidth, kHeight);
    Paint(canvas);
    EXPECT_EQ(Pixel(canvas, cellX, RowTop(0) + 2), Slot(0));
    EXPECT_EQ(Pixel(canvas, cellX, RowTop(1) + 2), Slot(0));
    EXPECT_EQ(Pixel(canvas, cellX, RowTop(1) - 1), Slot(0)) << "no grid line";
  }
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_GRIDLINES | TLS_EX_ALTERNATEROWS, TLS_EX_GRIDLINES | TLS_EX_ALTERNATEROWS);
  // With equal colours the two row checks below would pass even if the rows did not alternate.
  ASSERT_NE(Slot(1), Slot(2));
  Canvas canvas(kWidth, kHeight);
  Paint(canvas);
  // Grid lines make the rows a pixel higher. RowTop reads the height from the state on each call,
  // so it already gives the new positions.
  EXPECT_EQ(Pixel(canvas, cellX, RowTop(0) + 2), Slot(2)) << "row 0 is even";
  EXPECT_EQ(Pixel(canvas, cellX, RowTop(1) + 2), Slot(1)) << "row 1 is odd";
  // The line takes the last pixel row of row 0, directly above the top of row 1.
  EXPECT_EQ(Pixel(canvas, cellX, RowTop(1) - 1), Slot(3)) << "the grid line under row 0";
  EXPECT_EQ(Pixel(canvas, list->State().columnX[1], RowTop(1) + 3), Slot(3)) << "the grid line at the column's edge";
}

// A buffer starts black: the rows' ground right of the last column is painted too.
TEST_F(TreeListPainting, RowsPaintTheirGroundRightOfTheLastColumn) {
  InsertColumn(0, 100);
  InsertColumn(1, 80);
  for (const char* text : {"one", "two"}) Insert(text);
  Canvas canvas(kWidth, kHeight);
  // Any place the pass leaves out stays black and is counted below.
  PatBlt(canvas.dc(), 0, 0, kWidth, kHeight, BLACKNESS);
  Paint(canvas);
  // The entry after the last column is that column's right edge, here well short of the client's
  // 320 pixels.
  const int right = list->State().columnX[2];
  ASSERT_LT(right, kWidth);
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(Count(canvas, RowArea(row, right, kWidth), RGB(0, 0, 0)), 0) << "row " << row;
  EXPECT_EQ(Pixel(canvas, kWidth - 1, RowTop(0) + 2), Slot(0));
}

TEST_F(TreeListPainting, ATickedCheckBoxIsDrawnTicked) {
  Create(kTreeStyle | TVS_CHECKBOXES);
  // State image 2, in bits 12 to 15, is the ticked box and image 1 the clear one.
  Insert("ticked", 0x2000);
  Insert("clear", 0x1000);
  Canvas canvas(kWidth, kHeight);
  Paint(canvas);
  // The state image follows the level area; its box is 13 pixels wide from its third column.
  const int boxLeft = list->State().indent + 3;
  const auto dark = [&](int row) {
    int found = 0;
    // Leaves out four pixels above and below and two at each side, so the box's own frame is not
    // taken for a tick.
    for (int y = RowTop(row) + 4; y < RowTop(row) + list->State().itemHeight - 4; ++y)
      for (int x = boxLeft + 2; x < boxLeft + 11; ++x) found += (Pixel(canvas, x, y) & 0xFFFFFF) == 0;
    return found;
  };
  EXPECT_GT(dark(0), 5) << "the tick";
  EXPECT_EQ(dark(1), 0) << "a clear box";
  EXPECT_EQ(Pixel(canvas, boxLeft + 6, RowTop(1) + list->State().itemHeight / 2), RGB(255, 255, 255));
}

TEST_F(TreeListPainting, TheDragImageOfAMissingCellShowsQuestionMarks) {
  InsertColumn(0, 120);
  InsertColumn(1, 120);
  const HTREEITEM item = Insert("item");
  // The message takes the column in wParam and the item in lParam. Columns 0 and 1 exist, so 2 is
  // the first that fails.
  EXPECT_EQ(Send(TVM_CREATEDRAGIMAGE, 2, static_cast<LPARAM>(item)), 0) << "no such column";
  EXPECT_EQ(Send(TVM_CREATEDRAGIMAGE, 1, 0x7777), 0) << "no such item";
  // This local hides the fixture's list, which is why the control is reached through this-> below.
  const auto list = reinterpret_cast<HIMAGELIST>(Send(TVM_CREATEDRAGIMAGE, 1, static_cast<LPARAM>(item)));
  ASSERT_NE(list, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &width, &height));
  const TreeListState& state = this->list->State();
  // A cell without text has nothing to measure, so the image is a fixed four text heights wide.
  EXPECT_EQ(width, state.textHeight * 4);
  EXPECT_EQ(height, state.textHeight);

  Canvas dragged(kWidth, kHeight);
  ImageList_Draw(list, 0, dragged.dc(), 0, 0, ILD_TRANSPARENT);
  // The image list belongs to the caller, who has to destroy it after use.
  ImageList_Destroy(list);
  // The same text drawn directly in the control's font covers the same pixels.
  Canvas expected(kWidth, kHeight);
  SelectObject(expected.dc(), reinterpret_cast<HFONT>(state.font));
  // With an opaque background the text's box would be filled and the ink count would take in more
  // than the glyphs.
  SetBkMode(expected.dc(), TRANSPARENT);
  SetTextColor(expected.dc(), Slot(4));
  TextOut(expected.dc(), 0, (height - state.textHeight) / 2, "????", 4);
  const COLORREF white = RGB(255, 255, 255);
  int ink = 0, differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ink += Pixel(expected, x, y) != white;
      // Counts the pixels that have ink in one picture and none in the other, whatever their
      // colours.
      differing += (Pixel(expected, x, y) != white) != (Pixel(dragged, x, y) != white);
    }
  }
  // Two blank pictures would agree perfectly, so there has to be ink before the comparison means
  // anything.
  ASSERT_GT(ink, 20);
  // Five in a hundred ink pixels may differ, which leaves room for smoothed edges lost in the
  // transparent drawing.
  EXPECT_LE(differing, ink / 20);
}

TEST_F(TreeListPainting, TheInsertMarkIsAColouredPlaceholderRow) {
  InsertColumn(0, 120);
  InsertColumn(1, 120);
  const HTREEITEM first = Insert("first");
  const HTREEITEM second = Insert("second");
  // TRUE places the mark after the item and FALSE before it. The answer is the handle of a real
  // row in the tree, which navigation finds like any item.
  const auto mark = static_cast<HTREEITEM>(Send(TVM_SETINSERTMARK, TRUE, static_cast<LPARAM>(first)));
  ASSERT_NE(mark, 0u);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(first)), static_cast<LRESULT>(mark));
  Canvas canvas(kWidth, kHeight);
  Paint(canvas);
  // x 200 lies in column 1 and x 80 in column 0 to the right of any short text, so both parts of
  // the row are covered.
  EXPECT_EQ(Pixel(canvas, 200, RowTop(1) + 2), Slot(10)) << "the cells of the mark's row";
  EXPECT_EQ(Pixel(canvas, 80, RowTop(1) + 2), Slot(10));

  // Before the first item: the old mark goes, the new one leads.
  const auto moved = static_cast<HTREEITEM>(Send(TVM_SETINSERTMARK, FALSE, static_cast<LPARAM>(first)));
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_ROOT), static_cast<LRESULT>(moved));
  // Two items and one mark. A count of 4 would mean that the old mark had stayed when the new one
  // came.
  EXPECT_EQ(Send(TVM_GETCOUNT), 3);
  // Item 0 removes the mark and answers TRUE instead of a handle; first and second are then
  // neighbours again.
  EXPECT_EQ(Send(TVM_SETINSERTMARK, 0, 0), TRUE);
  EXPECT_EQ(Send(TVM_GETCOUNT), 2);
  EXPECT_EQ(Send(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(first)), static_cast<LRESULT>(second));
}

// A font the drawing layer measures `height` pixels high; null when none is.
HFONT FontOfHeight(int height) {
  // The measured height depends on the font and not just on the size asked for, so sizes 6 to 29
  // are tried in turn. The caller owns the font returned; those that do not fit are deleted here.
  for (int size = 6; size < 30; ++size) {
    const HFONT font = CreateFont(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The context goes first, because a font still selected into one must not be deleted.
    DeleteDC(dc);
    if (metrics.tmHeight == height) return font;
    DeleteObject(font);
  }
  return nullptr;
}

TEST_F(TreeListPainting, AutomaticRowHeightMakesRoomForImagesAndFont) {
  const HFONT font = FontOfHeight(13);
  ASSERT_NE(font, nullptr);
  const HIMAGELIST images = ImageList_Create(16, 15, ILC_MASK | ILC_COLOR32, 1, 1);
  for (const DWORD style : {kTreeStyle, kTreeStyle | TVS_NONEVENHEIGHT}) {
    Create(style);
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(font));
    Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    EXPECT_EQ(list->State().textHeight, 13);
    // The image decides: 15 + 2 = 17 is more than the font's 13 + 2 = 15. With TVS_NONEVENHEIGHT
    // the 17 is raised to 18.
    EXPECT_EQ(Send(TVM_GETITEMHEIGHT), (style & TVS_NONEVENHEIGHT) ? 18 : 17);
  }
  // The control still refers to the images and the font, so it goes before they are deleted.
  list.reset();
  ImageList_Destroy(images);
  DeleteObject(font);
}

// Uses no fixture, because the fixture's own measurer would count as a window and keep the shared
// fonts alive.
TEST(TreeListResources, TheLastWindowGoneDeletesTheSharedFontsAndANewOneMakesThemAgain) {
  auto first = std::make_unique<TreeListDrawMeasurer>();
  auto second = std::make_unique<TreeListDrawMeasurer>();
  const FontHandle font = first->DefaultFont(false);
  ASSERT_NE(font, 0u);
  EXPECT_EQ(second->DefaultFont(false), font) << "shared by all windows";
  EXPECT_NE(first->DefaultFont(true), font);
  EXPECT_NE(TreeListDottedPen(), nullptr);
  first.reset();
  EXPECT_TRUE(TreeListDefaultFontsExist()) << "a window still holds them";
  second.reset();
  EXPECT_FALSE(TreeListDefaultFontsExist());
  EXPECT_EQ(TreeListDottedPen(), nullptr);
  // Checked before another measurer exists, since a newly made font might be given the same handle
  // value.
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(font)), 0u) << "the font was deleted";

  TreeListDrawMeasurer again;
  // The pen follows the same lifetime as the fonts: gone with the last measurer and made again
  // with the next one.
  EXPECT_NE(TreeListDottedPen(), nullptr);
  const FontHandle remade = again.DefaultFont(false);
  EXPECT_NE(GetObjectType(reinterpret_cast<HGDIOBJ>(remade)), 0u);
  EXPECT_GT(again.MeasureFont(remade).height, 0);
}

TEST_F(TreeListPainting, APassDrawsOnlyThePageHoweverManyItemsExist) {
  InsertColumn(0, 200);
  InsertColumn(1, 100);
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 100000; ++i) items.push_back(Insert(("item " + std::to_string(i)).c_str()));
  SetCellText(items[99990], 1, "cell");
  // Includes a last row that is cut off by the client's lower edge, because such a row is drawn
  // too.
  const int pageRows = list->State().pageRowsPartial;
  ASSERT_GT(pageRows, 3);
  std::vector<std::string> texts = DrawnTexts();
  // The cells of column 1 are empty on this page and draw no text, so there is exactly one text
  // for each row.
  EXPECT_EQ(static_cast<int>(texts.size()), pageRows);
  EXPECT_EQ(texts.front(), "item 0");

  Send(TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(items[99990]));
  texts = DrawnTexts();
  // One more than the page, for the single filled cell of column 1 that is now in view.
  EXPECT_LE(static_cast<int>(texts.size()), pageRows + 1);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "item 99990"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "cell"), texts.end());
}

}  // namespace
}  // namespace harrowg9
