// Painting: the rows of the tree column with levels, lines, buttons, state images, icons and
// labels, the cells of the other columns, grid lines, alternate rows and the area below the rows.
// The pass holds the lock except while the parent is asked for callback values.
#include <algorithm>
#include <climits>

#include "controls/tree_list.h"
#include "controls/tree_list_painting.h"
#include "controls/tree_list_resources.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/regions.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {

using namespace platform;

namespace {

// The state word's bits above the item state: the item or cell flags.
constexpr DWORD kDropFlagBit = static_cast<DWORD>(kDropFlag) << 16;
constexpr DWORD kOwnTextColourBit = static_cast<DWORD>(kOwnTextColour) << 16;

HIMAGELIST AsList(ImageListHandle list) { return reinterpret_cast<HIMAGELIST>(list); }

}  // namespace

void TreeList::Paint(HDC dc, const RECT& update) {
  Locked op(*this);
  PaintLocked(op.guard, dc, update);
}

void TreeList::PaintMessage(HDC dc) {
  if (dc != nullptr) {
    Paint(dc, RECT{0, 0, s_.clientWidth, s_.clientHeight});
    return;
  }
  PAINTSTRUCT paint;
  const HDC windowDc = BeginPaint(s_.window, &paint);
  if (windowDc == nullptr) return;
  const RECT& area = paint.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // The update rectangle is painted off screen and shown in one go, so rows never flicker.
  const HDC memory = width > 0 && height > 0 ? CreateCompatibleDC(windowDc) : nullptr;
  const HBITMAP buffer = memory != nullptr ? CreateCompatibleBitmap(windowDc, width, height) : nullptr;
  if (buffer != nullptr) {
    const HGDIOBJ previous = SelectObject(memory, buffer);
    SetWindowOrgEx(memory, area.left, area.top, nullptr);
    Paint(memory, area);
    SetWindowOrgEx(memory, 0, 0, nullptr);
    BitBlt(windowDc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(buffer);
  } else {
    Paint(windowDc, area);
  }
  if (memory != nullptr) DeleteDC(memory);
  EndPaint(s_.window, &paint);
}

void TreeList::PaintLocked(Guard& guard, HDC dc, const RECT& update) {
  PaintPass pass;
  pass.dc = dc;
  pass.update = update;
  const bool alternate = (s_.exStyle & TLS_EX_ALTERNATEROWS) != 0;
  pass.background = s_.colours[0];
  pass.oddColour = alternate ? s_.colours[1] : s_.colours[0];
  pass.evenColour = alternate ? s_.colours[2] : s_.colours[0];
  pass.markedOdd = alternate ? s_.colours[13] : s_.colours[12];
  pass.markedEven = alternate ? s_.colours[14] : s_.colours[12];
  pass.greyed = !s_.enabled && (s_.exStyle & TLS_EX_GREYDISABLED);
  if (pass.greyed) {
    pass.background = s_.colours[15];
    pass.oddColour = pass.markedOdd;
    pass.evenColour = pass.markedEven;
  }
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
  SelectObject(dc, reinterpret_cast<HFONT>(s_.font));
  if (HPEN pen = TreeListDottedPen()) SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, 0);
  SetTextColor(dc, s_.colours[4]);

  const int contentBefore = s_.contentWidth;
  int row = s_.topRow;
  for (; row < s_.topRow + s_.pageRowsPartial && row < s_.rowCount; ++row) {
    const int top = RowTop(row);
    if (top >= update.bottom) break;
    if (top + s_.itemHeight <= update.top) continue;
    if (!PaintRow(guard, pass, row)) break;
  }
  PaintBelowRows(pass, RowTop(std::min(row, s_.rowCount)));
  RestoreDC(dc, saved);
  if (s_.contentWidth != contentBefore && s_.columnCount == 0) UpdateHScroll();
}

bool TreeList::PaintRow(Guard& guard, PaintPass& pass, int row) {
  const ItemRef ref = RefOf(s_.rows[static_cast<std::size_t>(row)]);
  // The parent's values come first, so that the row is drawn in one go under the lock.
  const int lastColumn = std::max(s_.columnCount - 1, 0);
  for (int column = 0; column <= lastColumn; ++column) {
    if (column > 0 && s_.columnX[column] - s_.scrollX >= s_.clientWidth) break;
    if (!AskPaintedValues(guard, ref, column, pass)) return false;
  }
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr || row >= s_.rowCount || s_.rows[static_cast<std::size_t>(row)] != ref.index) return false;

  const int top = RowTop(row);
  const bool odd = (row & 1) != 0;
  const bool fullRowSelected = (s_.exStyle & TLS_EX_FULLROWHILITE) && (item->state & TVIS_SELECTED);
  COLORREF rowColour = odd ? pass.oddColour : pass.evenColour;
  if (fullRowSelected) rowColour = s_.colours[(s_.exStyle & TLS_EX_ALTERNATEROWS) && !odd ? 9 : 8];
  pass.fullRowSelected = fullRowSelected;
  pass.odd = odd;

  const int treeRight = s_.columnCount > 0 ? s_.columnX[1] - s_.scrollX : s_.clientWidth;
  RECT treeClip{std::max(pass.update.left, 0 - s_.scrollX), top, std::min<LONG>(pass.update.right, treeRight),
                top + s_.itemHeight};
  if (s_.columnCount == 0) treeClip.left = pass.update.left;
  if (treeClip.left < treeClip.right) {
    const int saved = SaveDC(pass.dc);
    IntersectClipRect(pass.dc, treeClip.left, treeClip.top, treeClip.right, treeClip.bottom);
    const COLORREF treeColour =
        !fullRowSelected && s_.columnCount > 0 && s_.columns[0].marker ? (odd ? pass.markedOdd : pass.markedEven)
                                                                       : rowColour;
    PaintTreeCell(pass, ref.index, top, treeColour);
    RestoreDC(pass.dc, saved);
  }
  for (int column = 1; column < s_.columnCount; ++column) {
    const int left = s_.columnX[column] - s_.scrollX;
    if (left >= s_.clientWidth) break;
    const int right = s_.columnX[column + 1] - s_.scrollX;
    const RECT clip{std::max<LONG>(pass.update.left, left), top, std::min<LONG>(pass.update.right, right),
                    top + s_.itemHeight};
    if (clip.left >= clip.right) continue;
    const int saved = SaveDC(pass.dc);
    IntersectClipRect(pass.dc, clip.left, clip.top, clip.right, clip.bottom);
    const COLORREF cellColour = !fullRowSelected && s_.columns[column].marker
                                    ? (odd ? pass.markedOdd : pass.markedEven)
                                    : rowColour;
    PaintCell(pass, ref.index, column, top, cellColour);
    RestoreDC(pass.dc, saved);
  }
  // Right of the last column the row is empty ground: nothing else paints it.
  if (s_.columnCount > 0) {
    const RECT rest{std::max<LONG>(pass.update.left, s_.columnX[s_.columnCount] - s_.scrollX), top, pass.update.right,
                    top + s_.itemHeight};
    if (rest.left < rest.right) FillColour(pass.dc, rest, pass.background);
  }
  return true;
}

bool TreeList::AskPaintedValues(Guard& guard, const ItemRef& ref, int column, PaintPass& pass) {
  PaintPass::Values& values = pass.values[static_cast<std::size_t>(column)];
  values = PaintPass::Values{};
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr) return false;
  BYTE flags = item->callbackFlags;
  if (column > 0) {
    const TreeListCell* cell = Cell(ref.index, column);
    flags = cell != nullptr ? cell->callbackFlags : 0;
  }
  UINT wanted = 0;
  if (flags & kCallbackText) wanted |= TVIF_TEXT;
  if (flags & kCallbackImage) wanted |= TVIF_IMAGE;
  if (flags & kCallbackSelectedImage) wanted |= TVIF_SELECTEDIMAGE;
  if (column == 0 && (flags & kCallbackChildren)) wanted |= TVIF_CHILDREN;
  if (wanted == 0) return true;
  CallbackAnswer answer;
  if (!AskCallbackValues(guard, ref, column, wanted, answer)) return false;
  values.asked = true;
  values.textAsked = (wanted & TVIF_TEXT) != 0;
  values.text = std::move(answer.text);
  values.image = (wanted & TVIF_IMAGE) ? answer.image : kNoValue;
  values.selectedImage = (wanted & TVIF_SELECTEDIMAGE) ? answer.selectedImage : kNoValue;
  return true;
}

void TreeList::PaintTreeCell(PaintPass& pass, UINT index, int top, COLORREF rowColour) {
  TreeListItem& item = *Item(index);
  const HDC dc = pass.dc;
  const int height = (s_.exStyle & TLS_EX_GRIDLINES) ? s_.itemHeight - 1 : s_.itemHeight;
  const int bottom = top + height;
  const int middle = top + s_.itemHeight / 2;
  const int columnRight = s_.columnCount > 0 ? s_.columnX[1] - s_.scrollX : INT_MAX / 4;
  int x = -s_.scrollX;
  const int levels = static_cast<int>(item.level) + (s_.linesAtRoot ? 1 : 0);
  const int levelEnd = x + levels * s_.indent;
  const bool indentColour = (s_.exStyle & TLS_EX_INDENTCOLOUR) != 0;
  const bool grid = (s_.exStyle & TLS_EX_GRIDLINES) != 0;

  if (levels > 0) {
    if (indentColour && grid) FillColour(dc, RECT{x, bottom - 2, x + (static_cast<int>(item.level) + 1) * s_.indent + 2, bottom + 1}, s_.colours[3]);
    FillColour(dc, RECT{x, top, levelEnd, top + s_.itemHeight}, indentColour ? rowColour : s_.colours[0]);
  }
  const bool ownCell = levels > 0 && (s_.style & (TVS_HASBUTTONS | TVS_HASLINES));
  if ((s_.style & TVS_HASLINES) && levels > 0) {
    // The ancestors' lines, right to left, where an ancestor has a next sibling.
    UINT ancestor = item.parent;
    for (int level = levels - 2; level >= 0 && ancestor != 0; --level) {
      const TreeListItem* above = Item(ancestor);
      if (above == nullptr) break;
      if (above->nextSibling != 0) DottedLine(dc, x + level * s_.indent + s_.buttonCentre, top | 1, bottom, true);
      ancestor = above->parent;
    }
    const int cellX = levelEnd - s_.indent;
    DottedLine(dc, cellX + s_.buttonCentre, top, item.nextSibling != 0 ? bottom : middle + 1, true);
    DottedLine(dc, cellX + s_.buttonCentre + 1 + (middle & 1), middle, levelEnd, false);
  }
  if (ownCell && (s_.style & TVS_HASBUTTONS) && (item.flags & kShowButton)) {
    const int cx = levelEnd - s_.indent + s_.buttonCentre;
    FillColour(dc, RECT{cx - 4, middle - 4, cx + 5, middle + 5}, s_.colours[6]);
    FillColour(dc, RECT{cx - 3, middle - 3, cx + 4, middle + 4}, s_.colours[11]);
    FillColour(dc, RECT{cx - 2, middle, cx + 3, middle + 1}, s_.colours[5]);
    const bool open = (item.state & TVIS_EXPANDED) && !(item.state & TVIS_EXPANDPARTIAL);
    if (!open) FillColour(dc, RECT{cx, middle - 2, cx + 1, middle + 3}, s_.colours[5]);
  }
  x = levelEnd;
  if (grid && !indentColour) {
    FillColour(dc, RECT{x, top, x + 1, top + s_.itemHeight}, s_.colours[3]);
  }
  if (grid) ++x;

  const bool single = s_.selectedCount < 2 || !(s_.exStyle & TLS_EX_MULTISELECT);
  DWORD word = (static_cast<DWORD>(item.flags) << 16) | (item.state & 0xFFFF);
  if (s_.caretItem == index && s_.caretColumn != 0 && single) word &= ~static_cast<DWORD>(TVIS_SELECTED);
  const COLORREF background = (item.flags & kOwnBackColour) && !pass.fullRowSelected ? item.backColour : rowColour;
  FillColour(dc, RECT{x, top, std::max(x, columnRight), top + s_.itemHeight}, background);

  if (s_.stateImages != 0) {
    const int image = static_cast<int>((item.state >> 12) & 0xF);
    ImageList_Draw(AsList(s_.stateImages), image, dc, x, top + (s_.itemHeight - s_.stateImageHeight) / 2,
                   ILD_TRANSPARENT);
    x += s_.stateImageWidth;
  }
  const PaintPass::Values& values = pass.values[0];
  int image = (item.state & TVIS_SELECTED) ? item.selectedImage : item.image;
  const int asked = (item.state & TVIS_SELECTED) ? values.selectedImage : values.image;
  if (asked != kNoValue) image = asked;
  if (s_.normalImages != 0 && image != kNoImage) {
    if ((s_.exStyle & TLS_EX_OPENIMAGE) && (item.state & TVIS_EXPANDED) && item.firstChild != 0) ++image;
    UINT style = ILD_TRANSPARENT | (item.state & TVIS_OVERLAYMASK);
    if (item.state & TVIS_CUT) style |= ILD_BLEND50;
    ImageList_Draw(AsList(s_.normalImages), image, dc, x + (grid ? 1 : 0),
                   top + (s_.itemHeight - s_.normalImageHeight) / 2, style);
    item.flags |= kIconDrawn;
    x += s_.normalImageWidth + (grid ? 1 : 0);
  } else {
    item.flags &= ~kIconDrawn;
  }

  Label label;
  label.text = values.textAsked ? &values.text : &item.text;
  label.cachedWidth = &item.textWidth;
  label.bold = (item.state & TVIS_BOLD) != 0;
  label.word = word;
  label.ownTextColour = (item.flags & kOwnTextColour) ? item.textColour : kNoColour;
  label.left = x + 4;
  label.right = columnRight;
  label.top = top;
  label.bottom = top + s_.itemHeight;
  label.caret = s_.caretItem == index && s_.caretColumn == 0;
  label.background = background;
  PaintLabel(pass, label);
  s_.contentWidth = std::max(s_.contentWidth, item.textWidth + label.left + s_.scrollX + 5);

  if (grid) FillColour(dc, RECT{levelEnd, top + s_.itemHeight - 1, columnRight, top + s_.itemHeight}, s_.colours[3]);
}

void TreeList::PaintCell(PaintPass& pass, UINT index, int column, int top, COLORREF rowColour) {
  const TreeListItem& item = *Item(index);
  const HDC dc = pass.dc;
  const bool grid = (s_.exStyle & TLS_EX_GRIDLINES) != 0;
  const int left = s_.columnX[column] - s_.scrollX;
  const int right = s_.columnX[column + 1] - s_.scrollX;
  const int bottom = top + s_.itemHeight;
  int x = left;
  if (grid) {
    FillColour(dc, RECT{x, top, x + 1, bottom}, s_.colours[3]);
    FillColour(dc, RECT{x, bottom - 1, right, bottom}, s_.colours[3]);
    ++x;
  }
  const int drawnBottom = grid ? bottom - 1 : bottom;
  TreeListCell* cell = Cell(index, column);
  if (cell == nullptr) {
    FillColour(dc, RECT{x, top, right, drawnBottom}, rowColour);
    return;
  }
  const TreeListColumn& settings = s_.columns[static_cast<std::size_t>(column)];
  DWORD word = (static_cast<DWORD>(cell->flags) << 16) | ((item.state & kItemStateOfCells) | cell->state);
  if (column != s_.caretColumn) word &= ~static_cast<DWORD>(TVIS_SELECTED);
  const COLORREF background = (cell->flags & kOwnBackColour) && !pass.fullRowSelected ? cell->backColour : rowColour;
  FillColour(dc, RECT{x, top, right, drawnBottom}, background);

  const PaintPass::Values& values = pass.values[static_cast<std::size_t>(column)];
  const bool checkColumn = IsCheckBoxMode(settings.editMode);
  ImageListHandle list = checkColumn ? s_.cellCheckImages : s_.cellImages;
  int listWidth = checkColumn ? s_.cellCheckWidth : s_.cellImageWidth;
  int listHeight = checkColumn ? s_.cellCheckHeight : s_.cellImageHeight;
  int image = cell->image;
  if (checkColumn) {
    image = static_cast<int>((cell->state >> 12) & 0xF);
    if ((cell->state & kEditLockedState) && (settings.editFlags & kEditLocks)) image &= 7;
  } else if (values.image != kNoValue) {
    image = values.image;
  }
  if (list != 0 && image != kNoImage) {
    ImageList_Draw(AsList(list), image, dc, x + 1, top + (s_.itemHeight - listHeight) / 2,
                   checkColumn ? ILD_TRANSPARENT : (ILD_TRANSPARENT | (cell->state & TVIS_OVERLAYMASK)));
    cell->flags |= kIconDrawn;
    x += listWidth + 1;
  } else {
    cell->flags &= ~kIconDrawn;
  }

  Label label;
  label.text = values.textAsked ? &values.text : &cell->text;
  label.cachedWidth = &cell->textWidth;
  label.bold = (cell->state & TVIS_BOLD) != 0;
  label.word = word;
  label.ownTextColour = (cell->flags & kOwnTextColour) ? cell->textColour : kNoColour;
  label.left = x + 2;
  label.right = right;
  label.top = top;
  label.bottom = bottom;
  label.align = settings.align;
  label.caret = s_.caretItem == index && s_.caretColumn == column;
  label.background = background;
  label.cell = true;
  PaintLabel(pass, label);
}

void TreeList::PaintBelowRows(PaintPass& pass, int top) {
  const RECT area{pass.update.left, std::max<LONG>(top, pass.update.top), pass.update.right, pass.update.bottom};
  if (area.top >= area.bottom || area.left >= area.right) return;
  FillColour(pass.dc, area, pass.background);
  if (s_.markedColumns == 0 || pass.greyed) return;
  for (int column = 0; column < s_.columnCount; ++column) {
    if (!s_.columns[static_cast<std::size_t>(column)].marker) continue;
    const RECT strip{std::max<LONG>(area.left, s_.columnX[column] - s_.scrollX), area.top,
                     std::min<LONG>(area.right, s_.columnX[column + 1] - s_.scrollX), area.bottom};
    if (strip.left < strip.right) FillColour(pass.dc, strip, s_.colours[12]);
  }
}

}  // namespace harrowg9
