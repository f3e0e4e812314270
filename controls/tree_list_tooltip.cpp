// The tracking tooltip over a cut text, the parent's own tips with their delay, hot tracking and
// the start of a drag, all driven by the mouse moving over the control.
#include <algorithm>
#include <utility>

#include "controls/tree_list.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/timers.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT_PTR kTipTimer = 0x3912;
// A shown tip looks again whether the mouse is still on its text; a delayed one counts ticks.
constexpr UINT kTipPoll = 1500;
constexpr UINT kTipTick = 500;
constexpr UINT kItemTextParts = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT kCellTextParts = TLHT_ONCELLICON | TLHT_ONCELLTEXT;
// itemNew.mask bit with which the parent asks for its tip after lParam milliseconds.
constexpr UINT kDelayedTip = 0x40000000;

}  // namespace

// Records the tip and starts the poll timer even without a tooltip window. A tipDelay of 0 marks
// the tip as shown and no longer waiting.
void TreeList::ShowTip(Guard& guard, UINT index, int column, const std::string& text, POINT at, FontHandle font) {
  s_.tipDelay = 0;
  s_.tipItem = index;
  s_.tipColumn = column;
  s_.tipAt = at;
  s_.tipText = text;
  s_.tipFont = font;
  SetTimer(s_.window, kTipTimer, kTipPoll);
  if (shownIn_ == nullptr || s_.tooltip == 0) return;
  // The lock is not held during the outside call, so the fields are set before it and may have
  // changed after it.
  guard.unlock();
  shownIn_->ShowTip(text, at, font);
  guard.lock();
}

// Also drops a tip that is still waiting. A tipItem of 0 means neither shown nor waiting, which
// makes repeated calls cheap.
void TreeList::HideTip(Guard& guard) {
  if (s_.tipItem == 0) return;
  s_.tipItem = 0;
  s_.tipColumn = 0;
  s_.tipDelay = 0;
  KillTimer(s_.window, kTipTimer);
  if (shownIn_ == nullptr || s_.tooltip == 0) return;
  guard.unlock();
  shownIn_->HideTip();
  guard.lock();
}

// Returns -1 if the text cannot be had or the item is gone, 0 if the parent leaves the tip to the
// control, and 1 if the parent has settled it: shown, delayed, or suppressed by an empty text.
int TreeList::AskTip(Guard& guard, const ItemRef& ref, int column, const RECT& area) {
  std::string text;
  if (!TextOf(guard, ref, column, text)) return -1;
  const TreeListItem* item = Resolve(ref);
  if (item == nullptr) return -1;
  NMTREEVIEW record;
  record.hdr.code = TLN_GETTOOLTIP;
  FillItemRecord(record.itemNew, ref.index, column, 0x801C);
  // Lends the local buffer; the parent may also point pszText at a text of its own. The column in
  // cChildren and the position in ptDrag are likewise read back after the call.
  record.itemNew.pszText = text.data();
  record.itemNew.cchTextMax = static_cast<int>(text.size());
  record.itemNew.cChildren = column;
  record.ptDrag = POINT{area.left, area.top};
  const LRESULT answer = Notify(guard, record.hdr);
  // The notification may have removed the item, so the earlier pointer must not be used any more.
  item = Resolve(ref);
  if (item == nullptr) return -1;
  if (answer == 0) return 0;
  // The parent's text, whatever its length.
  const std::string tip = record.itemNew.pszText != nullptr ? std::string(record.itemNew.pszText) : std::string();
  if (tip.empty()) {
    HideTip(guard);
    return 1;
  }
  const TreeListCell* cell = column > 0 ? Cell(ref.index, column) : nullptr;
  const UINT state = column > 0 ? (cell != nullptr ? cell->state : 0u) : item->state;
  const FontHandle font = (state & TVIS_BOLD) ? s_.boldFont : s_.font;
  const int tipColumn = record.itemNew.cChildren;
  if ((record.itemNew.mask & kDelayedTip) && record.itemNew.lParam > 0) {
    // Hides first, because HideTip clears the very fields set next. The delay is rounded up to
    // whole ticks: 1200 ms gives (1200 + 499) / 500 = 3, and 1 ms gives 1.
    HideTip(guard);
    s_.tipDelay = static_cast<int>((record.itemNew.lParam + kTipTick - 1) / kTipTick);
    s_.tipItem = ref.index;
    s_.tipColumn = tipColumn;
    s_.tipAt = record.ptDrag;
    s_.tipText = tip;
    s_.tipFont = font;
    SetTimer(s_.window, kTipTimer, kTipTick);
    return 1;
  }
  ShowTip(guard, ref.index, tipColumn, tip, record.ptDrag, font);
  return 1;
}

// The top 8 bits of flags carry the column, which decides whether the item or the cell bits count
// as being on the text.
void TreeList::UpdateTip(Guard& guard, UINT index, UINT flags) {
  const int column = static_cast<int>(flags >> 24);
  const bool onItem = column == 0 && (flags & kItemTextParts) != 0;
  const bool onCell = column > 0 && (flags & kCellTextParts) != 0;
  if (index == 0 || (!onItem && !onCell)) {
    HideTip(guard);
    return;
  }
  // Only a shown tip ends it here. While one is waiting, a further move asks the parent again, and
  // a new delay starts from the beginning.
  if (s_.tipItem == index && s_.tipColumn == column && s_.tipDelay == 0) return;
  RECT area;
  if (!TextRect(index, column, area)) return;
  // Cut at the window's edge, so a text running out of the window counts as cut.
  area.right = std::min<LONG>(area.right, s_.clientWidth);
  const ItemRef ref = RefOf(index);
  if (s_.exStyle & TLS_EX_TOOLTIPNOTIFY) {
    if (AskTip(guard, ref, column, area) != 0) return;
  }
  const POINT corner{area.left, area.top};
  // Looked up after AskTip, whose answer 0 means that the item was still there after the
  // notification.
  const TreeListItem* item = Item(index);
  const TreeListCell* cell = column > 0 ? Cell(index, column) : nullptr;
  const UINT state = column > 0 ? (cell != nullptr ? cell->state : 0u) : item->state;
  const FontHandle font = (state & TVIS_BOLD) ? s_.boldFont : s_.font;
  std::string text;
  if (column == 0 && (s_.style & TVS_INFOTIP) && !(s_.exStyle & TLS_EX_TOOLTIPNOTIFY)) {
    // Every text gets its tip, whole, cut or not.
    if (!TextOf(guard, ref, 0, text) || text.empty()) {
      HideTip(guard);
      return;
    }
    ShowTip(guard, index, 0, text, corner, font);
    return;
  }
  if (column > 0 && cell == nullptr) {
    HideTip(guard);
    return;
  }
  const int width = MeasuredWidth(index, column);
  // A text that fits gets no tip. In a visible width of 100, 95 fits (99 < 100), while 96 counts
  // as cut.
  if (width + 4 < area.right - area.left || !TextOf(guard, ref, column, text) || text.empty()) {
    HideTip(guard);
    return;
  }
  ShowTip(guard, index, column, text, corner, font);
}

void TreeList::MouseMove(WPARAM keys, int x, int y) {
  Locked op(*this);
  Guard& guard = op.guard;
  // Kept even while disabled, since Timer tests this position later without a mouse message.
  s_.lastMouse = POINT{x, y};
  if (!s_.enabled) return;
  // No tips over an open editor.
  const bool tips = !(s_.style & TVS_NOTOOLTIPS) && s_.editItem == 0;
  if (tips || (s_.style & TVS_TRACKSELECT)) {
    TVHITTESTINFO hit;
    hit.pt = POINT{x, y};
    const UINT index = static_cast<UINT>(HitTestLocked(hit));
    // The parent may remove the item in here, hence the new lookup of index below.
    if (tips) UpdateTip(guard, index, hit.flags);
    // Hot tracking stays on the last item when the mouse leaves them all.
    if ((s_.style & TVS_TRACKSELECT) && index != 0 && Item(index) != nullptr &&
        (hit.flags & (kItemTextParts | kCellTextParts)))
      SetDropCellLocked(static_cast<int>(hit.flags >> 24), index);
  }
  // Same bits as dragButtons: 1 for left, 2 for right. If both are armed and held, the left one
  // decides the notification.
  const UINT held = ((keys & MK_LBUTTON) ? 1u : 0u) | ((keys & MK_RBUTTON) ? 2u : 0u);
  if ((held & s_.dragButtons) != 0 && Item(s_.dragItem) != nullptr) {
    NMTREEVIEW drag;
    drag.hdr.code = (held & s_.dragButtons & 1) ? TVN_BEGINDRAG : TVN_BEGINRDRAG;
    drag.action = 0;
    FillItemRecord(drag.itemNew, s_.dragItem, s_.dragColumn, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    drag.ptDrag = POINT{x, y};
    // Disarmed before the parent is told, so that a mouse move during its handler does not begin
    // the drag again.
    s_.dragButtons = 0;
    s_.clickPending = false;
    Notify(guard, drag.hdr);
  }
}

HWND TreeList::SetToolTips(HWND tooltip) {
  Locked op(*this);
  // Must come before the exchange: HideTip does not reach the shown tip once the tooltip is set to
  // 0.
  HideTip(op.guard);
  return std::exchange(s_.tooltip, tooltip);
}

void TreeList::Timer(WPARAM id) {
  if (id != kTipTimer) return;
  Locked op(*this);
  Guard& guard = op.guard;
  // A timer message can still arrive after the tip was hidden.
  if (s_.tipItem == 0) return;
  const bool delayed = s_.tipDelay > 0;
  // With a tipDelay of 3, the first two ticks end here and the third goes on to the test.
  if (delayed && --s_.tipDelay > 0) return;
  TVHITTESTINFO hit;
  hit.pt = s_.lastMouse;
  const UINT index = static_cast<UINT>(HitTestLocked(hit));
  const int column = static_cast<int>(hit.flags >> 24);
  const bool same = index == s_.tipItem && column == s_.tipColumn &&
                    (hit.flags & (column == 0 ? kItemTextParts : kCellTextParts)) != 0;
  // A shown tip whose text is still under the mouse stays, and the timer keeps polling.
  if (same && !delayed) return;
  if (same) {
    // A copy, because ShowTip assigns to tipText and uses its argument after releasing the lock.
    const std::string text = s_.tipText;
    ShowTip(guard, s_.tipItem, s_.tipColumn, text, s_.tipAt, s_.tipFont);
    return;
  }
  // Something else is under the mouse now, so this goes on as if the mouse had just moved there.
  UpdateTip(guard, index, hit.flags);
}

}  // namespace harrowg9
