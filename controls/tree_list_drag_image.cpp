// The picture of an item or cell a drag carries (TVM_CREATEDRAGIMAGE), and the placeholder row
// that marks where a drop would insert (TVM_SETINSERTMARK).
#include <algorithm>

#include "controls/tree_list_painting.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Larger pictures are cut off, not scaled: a text 300 pixels wide keeps its first 240.
constexpr int kMaxDragWidth = 240;
constexpr int kMaxDragHeight = 32;
// The drag picture's transparent colour.
constexpr COLORREF kDragMask = 0x5B4D7B;
constexpr char kMissingCellText[] = "????";

}  // namespace

// Draws image and text into a bitmap on a key colour, then converts that into a one-image list
// with the key colour transparent. The list is not kept here, so freeing it falls to the caller.
// Each failure returns 0.
ImageListHandle TreeList::CreateDragImage(int column, HTREEITEM handle) {
  Locked op(*this);
  // Column 0 passes even when the tree has no columns, since it is the item itself.
  if (Item(handle) == nullptr || column < 0 || (column > 0 && column >= s_.columnCount)) return 0;
  const ItemRef ref = RefOf(static_cast<UINT>(handle));
  std::string text;
  int image = kNoImage;
  int width = 0;
  bool bold = false;
  if (column > 0 && Cell(ref.index, column) == nullptr) {
    text = kMissingCellText;
    width = s_.textHeight * 4;
  } else {
    // TextOf receives the lock guard, so the item is resolved again afterwards and not used from
    // an earlier pointer.
    if (!TextOf(op.guard, ref, column, text)) return 0;
    const TreeListItem* item = Resolve(ref);
    if (item == nullptr) return 0;
    if (column == 0) {
      image = item->image;
      width = item->textWidth;
      bold = (item->state & TVIS_BOLD) != 0;
    } else {
      const TreeListCell* cell = Cell(ref.index, column);
      image = cell->image;
      width = cell->textWidth;
    }
  }
  const FontHandle font = bold ? s_.boldFont : s_.font;
  // A stored width of 0 counts as not measured yet.
  if (width == 0) width = measurer_.TextWidth(font, text);
  int height = s_.textHeight;
  int textX = 0;
  const bool withImage = s_.normalImages != 0 && image >= 0;
  if (withImage) {
    // With a 16-pixel image and 50-pixel text the picture is 68 wide and the text starts at 18,
    // leaving a gap of 2.
    width += s_.normalImageWidth + 2;
    textX = s_.normalImageWidth + 2;
    height = std::max(s_.textHeight, s_.normalImageHeight);
  }
  // The lower bound of 1 keeps an empty text from asking for a bitmap without area.
  width = std::min(std::max(width, 1), kMaxDragWidth);
  height = std::min(std::max(height, 1), kMaxDragHeight);

  const HDC screen = GetDC(0);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP picture = screen != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  if (screen != nullptr) ReleaseDC(0, screen);
  if (dc == nullptr || picture == nullptr) {
    if (picture != nullptr) DeleteObject(picture);
    if (dc != nullptr) DeleteDC(dc);
    return 0;
  }
  const HGDIOBJ previousBitmap = SelectObject(dc, picture);
  const HGDIOBJ previousFont = SelectObject(dc, reinterpret_cast<HFONT>(font));
  SetTextColor(dc, s_.colours[4]);
  SetBkColor(dc, kDragMask);
  // ETO_OPAQUE floods the whole picture with the key colour in the same call that draws the text,
  // centred vertically: height 32 and text height 16 put it at y 8.
  const RECT all{0, 0, width, height};
  ExtTextOut(dc, textX, (height - s_.textHeight) / 2, ETO_OPAQUE | ETO_CLIPPED, &all, text.data(),
             static_cast<UINT>(text.size()), nullptr);
  if (withImage) {
    // The image gets a solid window-coloured patch; without it the key colour would show around
    // the image and turn transparent.
    FillColour(dc, RECT{0, 0, s_.normalImageWidth, height}, GetSysColor(COLOR_WINDOW));
    ImageList_Draw(reinterpret_cast<HIMAGELIST>(s_.normalImages), image, dc, 0, 0, ILD_TRANSPARENT);
  }
  SelectObject(dc, previousFont);
  // The bitmap must leave the context before the image list reads it and before it is deleted.
  SelectObject(dc, previousBitmap);
  DeleteDC(dc);
  const HIMAGELIST list = ImageList_Create(width, height, ILC_MASK | ILC_COLORDDB, 1, 0);
  if (list != nullptr && ImageList_AddMasked(list, picture, kDragMask) < 0) {
    ImageList_Destroy(list);
    DeleteObject(picture);
    return 0;
  }
  DeleteObject(picture);
  return reinterpret_cast<ImageListHandle>(list);
}

// The mark is a real, empty item. Any earlier one is deleted first, so at most one exists; target
// 0 only removes it.
LRESULT TreeList::SetInsertMark(bool after, HTREEITEM target) {
  Locked op(*this);
  LRESULT result = 0;
  if (s_.insertMarkItem != 0) {
    const HTREEITEM placeholder = s_.insertMarkItem;
    // Cleared before the deletion, so the field does not name an item that is being removed.
    s_.insertMarkItem = 0;
    result = DeleteLocked(op.guard, placeholder) ? TRUE : FALSE;
  }
  if (target == 0) return result;
  const TreeListItem* item = Item(target);
  if (item == nullptr) return 0;
  TVINSERTSTRUCT insert;
  insert.hParent = item->parent != 0 ? item->parent : TVI_ROOT;
  if (after) {
    insert.hInsertAfter = target;
  } else {
    // Inserting before a row means inserting after its previous sibling: for A, B and target B
    // that is A, while target A has none and uses TVI_FIRST.
    insert.hInsertAfter = item->prevSibling != 0 ? static_cast<HTREEITEM>(item->prevSibling) : TVI_FIRST;
  }
  insert.item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_TEXT;
  insert.item.pszText = const_cast<char*>("");
  insert.item.iImage = kNoImage;
  insert.item.iSelectedImage = kNoImage;
  const HTREEITEM placeholder = InsertLocked(op.guard, insert);
  TreeListItem* mark = Item(placeholder);
  if (mark == nullptr) return 0;
  mark->backColour = s_.colours[10];
  mark->flags |= kOwnBackColour;
  // Cells are created for the further columns so that the colour runs across the row and not just
  // under column 0.
  for (int column = 1; column < s_.columnCount; ++column) {
    if (TreeListCell* cell = CellCreated(static_cast<UINT>(placeholder), column)) {
      cell->backColour = s_.colours[10];
      cell->flags |= kOwnBackColour;
    }
  }
  s_.insertMarkItem = static_cast<UINT>(placeholder);
  InvalidateRow(s_.insertMarkItem);
  return static_cast<LRESULT>(placeholder);
}

}  // namespace harrowg9
