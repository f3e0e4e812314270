/*
 * Builds a tree list control in memory and drives it by calling its window procedure directly, so
 * tests need no display. FixedMeasurer answers the control's questions about fonts, images and
 * colours with fixed numbers. RecordingParent stores each notification and then passes it to an
 * optional reaction, whose result goes back to the control. TreeListTest owns both beside the
 * control, and its helpers wrap messages in plain calls that insert, read and walk items. A
 * derived fixture with a window of its own sets shownIn, calls Recreate and drops the list in its
 * destructor.
 */
#pragma once
// A tree list without a window: fixed metrics, and a parent that records every notification and
// may react to it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/tree_list.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {
namespace {

using namespace platform;

class FixedMeasurer : public TreeListMeasurer {
 public:
  static constexpr FontHandle kNormalFont = 1;
  static constexpr FontHandle kBoldFont = 2;
  static constexpr int kCharWidth = 7;

  FontHandle DefaultFont(bool bold) override { return bold ? kBoldFont : kNormalFont; }
  // A test can put metrics for a font into the map; a font without an entry gets the default ones.
  FontMetrics MeasureFont(FontHandle font) override {
    const auto found = fonts.find(font);
    return found != fonts.end() ? found->second : FontMetrics{13, 10, 1};
  }
  // The width depends on the length alone and not on the font: "Docs" is 4 * 7 = 28 pixels wide.
  int TextWidth(FontHandle, std::string_view text) override { return kCharWidth * static_cast<int>(text.size()); }
  ImageSize ImageListSize(ImageListHandle list) override {
    const auto found = lists.find(list);
    return found != lists.end() ? found->second : ImageSize{};
  }
  int HorizontalScrollBarHeight() override { return 17; }
  COLORREF GetSystemColour(SystemColour which) override { return systemColours[static_cast<int>(which)]; }
  // Registers the size under the new handle, so that ImageListSize finds it later. Handles count
  // up from 1000, which keeps two lists apart.
  ImageListHandle CreateCheckBoxImages() override {
    lists[nextList] = ImageSize{16, 16};
    return nextList++;
  }
  // Records the call and keeps the size, so a test can check which lists were given up, and in
  // what order.
  void DestroyImageList(ImageListHandle list) override { destroyed.push_back(list); }

  std::map<FontHandle, FontMetrics> fonts;
  std::map<ImageListHandle, ImageSize> lists;
  std::vector<ImageListHandle> destroyed;
  ImageListHandle nextList = 1000;
  // Window, window text, info background, button face, button shadow, highlight, scroll bar.
  std::array<COLORREF, 7> systemColours{0xFFFFFF, 0x000000, 0xE1FFFF, 0xF0F0F0, 0xA0A0A0, 0xD77800, 0xC8C8C8};
};

// One notification as the parent saw it.
struct Notice {
  UINT code = 0;
  HWND from = 0;
  std::uintptr_t id = 0;
  UINT action = 0;
  // The items are copied with their text pointers, not with the texts. A test that needs a text
  // has to copy it in its reaction.
  TVITEM itemOld;
  TVITEM itemNew;
  // Stays -1 for notifications that do not come from the header.
  int headerItem = -1;
};

class RecordingParent : public TreeListParent {
 public:
  LRESULT OnNotify(WPARAM controlId, NMHDR* record) override {
    Notice notice;
    notice.code = record->code;
    notice.from = record->hwndFrom;
    notice.id = record->idFrom;
    EXPECT_EQ(controlId, record->idFrom);
    const UINT code = record->code;
    // Label edits carry the display-info record and a key press a short one of its own: neither
    // is a tree-view record, which is longer.
    if (code == TVN_GETDISPINFO || code == TVN_SETDISPINFO || code == TVN_BEGINLABELEDIT || code == TVN_ENDLABELEDIT) {
      notice.itemNew = reinterpret_cast<NMTVDISPINFO*>(record)->item;
    } else if (code <= TVN_SELCHANGING && code >= TVN_SINGLEEXPAND && code != TVN_KEYDOWN) {
      // Tree-view codes are negative numbers held in an unsigned type and count downwards, so
      // TVN_SELCHANGING is the upper end of the range and TVN_SINGLEEXPAND the lower.
      const auto* tree = reinterpret_cast<NMTREEVIEW*>(record);
      notice.action = tree->action;
      notice.itemOld = tree->itemOld;
      notice.itemNew = tree->itemNew;
    } else if (code == HDN_ITEMCLICK || code == HDN_ITEMDBLCLICK) {
      notice.headerItem = reinterpret_cast<NMHEADER*>(record)->iItem;
    }
    // Stored before the reaction runs. A reaction may send messages that notify again, and those
    // then follow their cause in the list.
    notices.push_back(notice);
    return react ? react(record) : 0;
  }

  std::vector<UINT> Codes() const {
    std::vector<UINT> codes;
    for (const Notice& notice : notices) codes.push_back(notice.code);
    return codes;
  }
  std::vector<Notice> Of(UINT code) const {
    std::vector<Notice> found;
    for (const Notice& notice : notices)
      if (notice.code == code) found.push_back(notice);
    return found;
  }

  std::vector<Notice> notices;
  std::function<LRESULT(NMHDR*)> react;
};

constexpr HWND kWindow = 0x4242;
constexpr WPARAM kChildId = 7;
constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;

class TreeListTest : public ::testing::Test {
 protected:
  // shownIn is still null at this point, even for a derived fixture, whose constructor body runs
  // later.
  TreeListTest() { Recreate(kTreeStyle); }
  ~TreeListTest() override { DropList(); }

  // The control's destruction notifies and repaints: a test's reactions refer to its own locals,
  // and a fixture that shows the control in a window of its own drops it in its own destructor,
  // while that window still stands.
  void DropList() {
    parent.react = nullptr;
    list.reset();
  }

  // The order matters: the reaction goes first, so the old control's end cannot call it, and the
  // notices are cleared after that end, so they start with the new control. Items, columns, size
  // and reaction have to be set up again afterwards.
  void Recreate(DWORD style) {
    parent.react = nullptr;
    list.reset();
    parent.notices.clear();
    list = std::make_unique<TreeList>(kWindow, kChildId, style, parent, measurer, shownIn);
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return list->TreeListWndProc(message, wParam, lParam);
  }

  HTREEITEM Insert(const char* text, HTREEITEM parentItem = TVI_ROOT, HTREEITEM after = TVI_LAST, UINT mask = 0,
                   UINT state = 0) {
    TVINSERTSTRUCT insert;
    insert.hParent = parentItem;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | mask;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.state = state;
    // The state serves as its own mask, so just the bits that are set get written. The caller has
    // to add TVIF_STATE to the mask for them to count.
    insert.item.stateMask = state;
    return static_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  HTREEITEM InsertWithParam(const char* text, LPARAM value, HTREEITEM parentItem = TVI_ROOT,
                            HTREEITEM after = TVI_LAST, HTREEITEM compare = 0) {
    TVINSERTSTRUCT insert;
    insert.hParent = parentItem;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.hItem = compare;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.lParam = value;
    return static_cast<HTREEITEM>(Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  }

  int SetCellText(HTREEITEM item, int column, const char* text) {
    TVITEM cell;
    cell.mask = TVIF_TEXT | TLIF_COLUMN;
    cell.hItem = item;
    // With TLIF_COLUMN in the mask this field names the column and is no longer a count of
    // children.
    cell.cChildren = column;
    cell.pszText = const_cast<char*>(text);
    return static_cast<int>(Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&cell)));
  }

  LPARAM Param(HTREEITEM item) {
    TVITEM fields;
    fields.mask = TVIF_PARAM;
    fields.hItem = item;
    Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields));
    return fields.lParam;
  }

  LRESULT InsertFixedColumn(int position, int width, int minWidth = 0, const char* caption = "column") {
    LVCOLUMN column;
    // The minimum width travels in iOrder, and LVCF_ORDER announces it. Without a minimum the bit
    // is left out.
    column.mask = LVCF_WIDTH | LVCF_TEXT | (minWidth != 0 ? static_cast<UINT>(LVCF_ORDER) : 0u);
    column.cx = width;
    column.iOrder = minWidth;
    column.pszText = const_cast<char*>(caption);
    return Send(TLM_INSERTCOLUMN, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column));
  }

  LRESULT InsertWeightedColumn(int position, int weight) {
    LVCOLUMN column;
    // LVCF_SUBITEM in place of LVCF_WIDTH marks cx as a weight and not as pixels.
    column.mask = LVCF_SUBITEM;
    column.cx = weight;
    return Send(TLM_INSERTCOLUMN, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&column));
  }

  // TVM_GETITEMRECT: the item goes in the rectangle's first field. Empty when the row is not shown.
  RECT ItemRect(HTREEITEM item, WPARAM flags = 0) {
    RECT rect;
    // The handle is copied byte by byte, as the rectangle's fields have another type. The control
    // overwrites it with the answer.
    std::memcpy(static_cast<void*>(&rect), &item, sizeof item);
    Send(TVM_GETITEMRECT, flags, reinterpret_cast<LPARAM>(&rect));
    return rect;
  }

  std::string Text(HTREEITEM item, int column = 0) {
    TVITEM fields;
    // TLIF_TEXTPTR asks for a pointer to the text, which is why no buffer is supplied.
    fields.mask = TVIF_TEXT | TLIF_COLUMN | TLIF_TEXTPTR;
    fields.hItem = item;
    fields.cChildren = column;
    // A marker of its own, so that a failed call does not look like an empty text.
    if (Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields)) == FALSE) return "<none>";
    return fields.pszText;
  }

  UINT State(HTREEITEM item) { return static_cast<UINT>(Send(TVM_GETITEMSTATE, item, ~0u)); }
  HTREEITEM Next(HTREEITEM item, UINT code) { return static_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, item)); }

  std::vector<HTREEITEM> Children(HTREEITEM parentItem) {
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = Next(parentItem, TVGN_CHILD); child != 0; child = Next(child, TVGN_NEXT))
      children.push_back(child);
    return children;
  }

  std::vector<std::string> Texts(const std::vector<HTREEITEM>& items) {
    std::vector<std::string> texts;
    for (HTREEITEM item : items) texts.push_back(Text(item));
    return texts;
  }

  std::vector<HTREEITEM> Rows() {
    std::vector<HTREEITEM> rows;
    const auto count = Send(TLM_GETROWCOUNT);
    for (LRESULT row = 0; row < count; ++row) rows.push_back(static_cast<HTREEITEM>(Send(TLM_GETITEMATROW, 0, row)));
    return rows;
  }

  // The rows as a plain walk finds them: every item whose ancestors are all expanded.
  void WalkShown(HTREEITEM parentItem, std::vector<HTREEITEM>& shown, std::vector<HTREEITEM>& hidden, bool visible) {
    for (HTREEITEM child : Children(parentItem)) {
      (visible ? shown : hidden).push_back(child);
      // Once an ancestor is closed, visible stays false all the way down, even below a nested item
      // that is itself expanded.
      WalkShown(child, shown, hidden, visible && (State(child) & TVIS_EXPANDED));
    }
  }

  // Checks the row table against the tree in both directions: row to item and item to row, with -1
  // for items in closed branches. The total count then shows that no item was missed.
  void ExpectRowsMatchTree() {
    std::vector<HTREEITEM> shown;
    std::vector<HTREEITEM> hidden;
    WalkShown(TVI_ROOT, shown, hidden, true);
    ASSERT_EQ(Rows(), shown);
    for (std::size_t row = 0; row < shown.size(); ++row)
      ASSERT_EQ(Send(TLM_GETITEMROW, 0, shown[row]), static_cast<LRESULT>(row));
    for (HTREEITEM item : hidden) ASSERT_EQ(Send(TLM_GETITEMROW, 0, item), -1);
    ASSERT_EQ(Send(TVM_GETCOUNT), static_cast<LRESULT>(shown.size() + hidden.size()));
  }

  FixedMeasurer measurer;
  RecordingParent parent;
  // The window the control is shown in, for tests of input; none by default.
  TreeListWindow* shownIn = nullptr;
  // Declared last and so destroyed first, while the measurer and the parent it was given still
  // exist.
  std::unique_ptr<TreeList> list;
};

}  // namespace
}  // namespace harrowg9
