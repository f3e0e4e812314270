// Indent, row height, colours, styles, image lists, fonts and focus.
#include <algorithm>

#include "controls/tree_list.h"
#include "controls/tree_list_colours.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// SetIndent clamps into this range: 0 becomes 5 and 200 becomes 64.
constexpr int kMinIndent = 5;
constexpr int kMaxIndent = 64;
constexpr int kMaxItemHeight = 256;
constexpr int kMinAutomaticHeight = 10;
// Styles that change how the tree lines and buttons are laid out.
constexpr DWORD kLineStyles = 0x0347;
// Extended styles that only change the painting.
constexpr DWORD kPaintedExStyles = 0x040E1000;

}  // namespace

int TreeList::SetIndent(int indent) {
  Locked op(*this);
  const int previous = s_.indent;
  s_.indent = std::clamp(indent, kMinIndent, kMaxIndent);
  if (s_.indent != previous) InvalidateItemArea();
  return previous;
}

int TreeList::SetItemHeight(int height) {
  Locked op(*this);
  const int previous = s_.itemHeight;
  if (height == -1) {
    // Must be cleared first, because RecomputeItemHeight returns at once while the height is
    // fixed.
    s_.fixedItemHeight = false;
    RecomputeItemHeight(false);
    UpdateVScroll();
    return previous;
  }
  // Rounding comes before the range tests: without TLS_EX_ODDHEIGHT, 21 becomes 20, 257 becomes
  // 256 and passes, and 1 becomes 0, which the last step lifts to 1. A negative height other than
  // -1 ends at 256.
  if (!(s_.exStyle & TLS_EX_ODDHEIGHT) && (height & 1)) --height;
  if (height < 0 || height > kMaxItemHeight) height = kMaxItemHeight;
  height = std::max(height, 1);
  if (height != s_.itemHeight) {
    s_.itemHeight = height;
    s_.fixedItemHeight = true;
    RecomputePageRows();
    UpdateVScroll();
    InvalidateItemArea();
  }
  return previous;
}

// Takes the tallest of text and images, each with two pixels added: text 16 high and a normal
// image 20 high give 22, and grid lines make it 23. With force the page, scroll bar and painting
// are redone even if the height is the same. A fixed height ends the call before force is looked
// at.
void TreeList::RecomputeItemHeight(bool force) {
  if (s_.fixedItemHeight) return;
  int height = kMinAutomaticHeight;
  if (s_.cellCheckImages != 0) height = std::max(height, s_.cellCheckHeight + 2);
  if (s_.stateImages != 0) height = std::max(height, s_.stateImageHeight + 2);
  height = std::max({height, s_.cellImageHeight + 2, s_.normalImageHeight + 2, s_.textHeight + 2});
  if (s_.exStyle & TLS_EX_GRIDLINES) ++height;
  if ((s_.style & TVS_NONEVENHEIGHT) && (height & 1)) ++height;
  if (height == s_.itemHeight && !force) return;
  s_.itemHeight = height;
  RecomputePageRows();
  UpdateVScroll();
  InvalidateArea(0, 0, s_.clientWidth, s_.clientHeight);
}

// Sets one slot, or with kNoColour hands it back to the defaults. Returns the colour the slot had,
// default or not; a slot out of range gives kNoColour.
COLORREF TreeList::SetColour(WPARAM slot, COLORREF colour) {
  Locked op(*this);
  if (slot >= kColourSlots) return kNoColour;
  // The whole array is copied because one slot can move others: a new slot 1 also changes the
  // defaults of slots 8 and 13. Comparing all of them decides on the repaint.
  const ColourSlots before = s_.colours;
  s_.colourSet[slot] = colour != kNoColour;
  if (colour != kNoColour) s_.colours[slot] = colour;
  TakeDefaultColours();
  if (s_.colours != before) InvalidateItemArea();
  return before[slot];
}

COLORREF TreeList::GetColour(WPARAM slot) const { return slot < kColourSlots ? s_.colours[slot] : kNoColour; }

void TreeList::TakeDefaultColours() { FillDefaultColours(s_.colourSet, s_.colours, measurer_); }

void TreeList::SystemColoursChanged() {
  Locked op(*this);
  TakeDefaultColours();
  InvalidateItemArea();
}

// Changes the bits named in mask and keeps the others; a mask of 0 stands for all bits. With old
// bits 5, mask 4 and bits 3, the result is 1. Returns the style after the change.
DWORD TreeList::SetExtendedStyle(DWORD mask, DWORD bits) {
  Locked op(*this);
  if (mask == 0) mask = ~0u;
  const DWORD old = s_.exStyle;
  s_.exStyle = (old & ~mask) | (bits & mask);
  const DWORD changed = old ^ s_.exStyle;
  if (changed & TLS_EX_NOHSCROLL) UpdateHScroll();
  if ((changed & TLS_EX_GREYDISABLED) && !s_.enabled) InvalidateItemArea();
  if (changed & TLS_EX_GRIDLINES) RecomputeItemHeight(false);
  if (changed & kPaintedExStyles) InvalidateItemArea();
  // Without cell selection the caret belongs in column 0, so a caret in another column is moved
  // there through Select.
  if ((changed & TLS_EX_CELLSELECT) && !(s_.exStyle & TLS_EX_CELLSELECT) && s_.caretItem != 0 &&
      s_.caretColumn != 0)
    Select(op.guard, s_.caretItem, 0, TVC_UNKNOWN);
  if ((changed & TLS_EX_NOHEADER) && header_) {
    s_.headerHeight = (s_.exStyle & TLS_EX_NOHEADER) ? 0 : measurer_.HorizontalScrollBarHeight();
    MoveHeader();
    RecomputePageRows();
    UpdateVScroll();
    InvalidateArea(0, 0, s_.clientWidth, s_.clientHeight);
  }
  return s_.exStyle;
}

ImageListHandle TreeList::GetImageList(WPARAM which) const {
  switch (which) {
    case TVSIL_NORMAL:
      return s_.normalImages;
    case TVSIL_STATE:
      return s_.stateImages;
    case TLSIL_COLUMNCHECKS:
      return s_.cellCheckImages;
    default:
      return 0;
  }
}

ImageListHandle TreeList::SetImageList(WPARAM which, ImageListHandle list) {
  Locked op(*this);
  ImageListHandle previous = 0;
  const ImageSize size = measurer_.ImageListSize(list);
  switch (which) {
    case TVSIL_NORMAL:
      previous = s_.normalImages;
      if (list == previous) return previous;
      s_.normalImages = list;
      s_.normalImageWidth = size.width;
      s_.normalImageHeight = size.height;
      if (header_) header_->HeaderProc(HDM_SETIMAGELIST, 0, static_cast<LPARAM>(list));
      if (!s_.cellImagesApart) {
        s_.cellImages = list;
        s_.cellImageWidth = size.width;
        s_.cellImageHeight = size.height;
      }
      break;
    case TVSIL_STATE:
      previous = s_.stateImages;
      if (list == previous) return previous;
      // Has to run before the new list is stored: it destroys whatever stateImages holds while
      // ownStateImages is set, and zeroes the sizes.
      DropOwnStateImages();
      s_.stateImages = list;
      s_.stateImageWidth = size.width;
      s_.stateImageHeight = size.height;
      // With check boxes on, clearing the list brings back the control's own boxes, whose sizes
      // replace those just stored.
      if (list == 0 && (s_.style & TVS_CHECKBOXES)) BuildCheckBoxStateImages();
      break;
    case TLSIL_COLUMNCHECKS:
      previous = s_.cellCheckImages;
      if (list == previous) return previous;
      if (s_.ownCellCheckImages) measurer_.DestroyImageList(s_.cellCheckImages);
      s_.ownCellCheckImages = false;
      s_.cellCheckImages = list;
      s_.cellCheckWidth = size.width;
      s_.cellCheckHeight = size.height;
      break;
    case TLSIL_CELLS: {
      previous = s_.cellImages;
      if (list == previous) return previous;
      // 0 or the normal list: the cells follow the normal list again.
      s_.cellImagesApart = list != 0 && list != s_.normalImages;
      s_.cellImages = s_.cellImagesApart ? list : s_.normalImages;
      // The size must come from the list really used: with list 0, the cells show the normal list
      // and need its size.
      const ImageSize cellSize = s_.cellImagesApart ? size : measurer_.ImageListSize(s_.normalImages);
      s_.cellImageWidth = cellSize.width;
      s_.cellImageHeight = cellSize.height;
      break;
    }
    default:
      return 0;
  }
  RecomputeItemHeight(false);
  UpdateVScroll();
  return previous;
}

// Callers must come with stateImages at 0, since the old handle is overwritten without being
// destroyed. If no list can be made, the state stays as it was.
void TreeList::BuildCheckBoxStateImages() {
  const ImageListHandle list = measurer_.CreateCheckBoxImages();
  if (list == 0) return;
  const ImageSize size = measurer_.ImageListSize(list);
  s_.stateImages = list;
  s_.ownStateImages = true;
  s_.stateImageWidth = size.width;
  s_.stateImageHeight = size.height;
}

void TreeList::DropOwnStateImages() {
  if (!s_.ownStateImages) return;
  measurer_.DestroyImageList(s_.stateImages);
  s_.ownStateImages = false;
  s_.stateImages = 0;
  s_.stateImageWidth = 0;
  s_.stateImageHeight = 0;
}

void TreeList::SetFont(FontHandle font) {
  Locked op(*this);
  if (TakeFonts(font)) InvalidateItemArea();
  RecomputeItemHeight(false);
}

// Returns whether the metrics changed.
bool TreeList::TakeFonts(FontHandle font) {
  // Font 0 selects the default font. Only the default has a bold partner; any other font serves as
  // its own bold font.
  const FontHandle normal = measurer_.DefaultFont(false);
  s_.font = font != 0 ? font : normal;
  s_.boldFont = s_.font == normal ? measurer_.DefaultFont(true) : s_.font;
  bool changed = false;
  if (s_.font != s_.measuredFont) {
    const FontMetrics metrics = measurer_.MeasureFont(s_.font);
    s_.textHeight = metrics.height;
    s_.textAscent = metrics.ascent + 1;
    // The low bit of the Win32 pitch byte is set for variable pitch, despite its name there, so
    // the mask is -1 for a fixed-pitch font and 0 otherwise.
    s_.fixedPitchMask = (metrics.pitchAndFamily & 1) ? 0 : -1;
    s_.measuredFont = s_.font;
    ClearTextWidths();
    changed = true;
  }
  s_.ellipsisWidth = measurer_.TextWidth(s_.font, "...");
  s_.ellipsisWidthBold = measurer_.TextWidth(s_.boldFont, "...");
  return changed;
}

// Column 0 keeps its text width in the item and the other columns in their cells, so both are
// cleared. Items count from 1, and gaps in either table are skipped.
void TreeList::ClearTextWidths() {
  for (UINT index = 1; index <= s_.capacity; ++index) {
    if (TreeListItem* item = Item(index)) item->textWidth = 0;
  }
  for (int column = 1; column < s_.columnCount; ++column) {
    for (auto& cell : s_.cells[column]) {
      if (cell) cell->textWidth = 0;
    }
  }
}

void TreeList::StyleChanged(DWORD style) {
  Locked op(*this);
  const DWORD before = s_.style;
  ApplyStyle(style);
  const bool tipsTurnedOn = (before & TVS_NOTOOLTIPS) && !(style & TVS_NOTOOLTIPS);
  if (tipsTurnedOn && s_.tooltip == 0 && shownIn_ != nullptr) {
    // The lock is released while the window is made, so a tooltip may have been set meanwhile; the
    // test after relocking keeps that one.
    op.guard.unlock();
    const HWND tooltip = shownIn_->CreateTipWindow();
    op.guard.lock();
    if (s_.tooltip == 0) s_.tooltip = tooltip;
  }
  if ((style & TVS_NOTOOLTIPS) || !s_.enabled) HideTip(op.guard);
}

void TreeList::Enable(bool enabled) {
  Locked op(*this);
  if (enabled == s_.enabled) return;
  // Goes through ApplyStyle so that WS_DISABLED and the enabled flag stay in step.
  ApplyStyle(enabled ? (s_.style & ~WS_DISABLED) : (s_.style | WS_DISABLED));
  if (!enabled) HideTip(op.guard);
}

void TreeList::ApplyStyle(DWORD style) {
  const DWORD changed = s_.style ^ style;
  // Stored before the reactions below, because RecomputeItemHeight reads the style from here.
  s_.style = style;
  if (changed & TVS_CHECKBOXES) {
    if (!(style & TVS_CHECKBOXES)) {
      DropOwnStateImages();
    } else if (s_.stateImages == 0) {
      BuildCheckBoxStateImages();
    }
  }
  if (changed & (TVS_CHECKBOXES | TVS_NONEVENHEIGHT)) RecomputeItemHeight(false);
  if (changed & kLineStyles) {
    s_.linesAtRoot = (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
    InvalidateItemArea();
  }
  if (changed & TVS_NOSCROLL) {
    scrollShown_.fill(ScrollBarValues{-1, -1, -1});
    UpdateHScroll();
    UpdateVScroll();
  }
  if (changed & WS_DISABLED) {
    s_.enabled = !(style & WS_DISABLED);
    InvalidateItemArea();
  }
}

void TreeList::SetFocused(bool focused) {
  Locked op(*this);
  s_.focused = focused;
  // Focused and unfocused selections look different.
  if (s_.selectedCount > 1) {
    InvalidateItemArea();
  } else if (s_.exStyle & TLS_EX_FULLROWHILITE) {
    InvalidateRow(s_.caretItem);
  } else {
    InvalidateCell(s_.caretItem, s_.caretColumn);
  }
  NMHDR notice;
  notice.code = focused ? NM_SETFOCUS : NM_KILLFOCUS;
  // Sent last, so that a handler already finds the new focus state.
  Notify(op.guard, notice);
}

}  // namespace harrowg9
