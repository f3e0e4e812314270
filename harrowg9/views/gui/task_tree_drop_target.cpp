/*
 * Turns a file drag over the task tree into a highlight, edge scrolling and finally a call to
 * AddDroppedFiles. OnEnter starts the scroll state, and each move goes through Hover, which finds
 * the scroll zone and then asks for a step. Leaving and dropping both end the highlight and the
 * scroll state.
 */
#include "harrowg9/views/gui/task_tree_drop_target.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "harrowg9/views/gui/task_tree_window.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/path_map.h"

namespace harrowg9 {

TaskTreeDropTarget::TaskTreeDropTarget(TaskTreeWindow& window, CharrowgleamTreeView& tree)
    : window_(window), tree_(tree), clock_([] {
        // A steady clock does not follow changes to the system time, so those cannot disturb the
        // scroll timing.
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
      }) {}

// Keeps at most one item highlighted: the old one is cleared before the new one is set, and an
// invalid item just clears.
void TaskTreeDropTarget::Highlight(const wxTreeItemId& item) {
  if (item == highlighted_) return;
  if (highlighted_.IsOk()) window_.SetItemDropHighlight(highlighted_, false);
  highlighted_ = item;
  if (highlighted_.IsOk()) window_.SetItemDropHighlight(highlighted_, true);
}

wxDragResult TaskTreeDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult) {
  int flags = 0;
  const wxTreeItemId item = window_.HitTest(wxPoint(x, y), flags);
  if (item.IsOk()) Highlight(item);
  scroll_.Enter({x, y});
  return item.IsOk() ? wxDragCopy : wxDragNone;
}

wxDragResult TaskTreeDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) { return Hover(x, y); }

// wx has no scroll effect of its own: a drag that scrolls stays a copy where an item is.
wxDragResult TaskTreeDropTarget::Hover(wxCoord x, wxCoord y) {
  int flags = 0;
  const wxTreeItemId item = window_.HitTest(wxPoint(x, y), flags);
  if (item.IsOk()) Highlight(item);
  const wxSize client = window_.GetClientSize();
  const bool collapsedParent = item.IsOk() && window_.ItemHasChildren(item) && !window_.IsExpanded(item);
  const unsigned zone = GetDragScrollZone({x, y}, {0, 0, client.x, client.y}, collapsedParent);
  const TreeDragScroll::Step step = scroll_.Over({x, y}, zone, clock_());
  if (step.vertical != kNoScroll || step.horizontal != kNoScroll) {
    // One line: an item's height vertically, one scroll unit sideways.
    int unitX = 1;
    int unitY = 1;
    window_.GetScrollPixelsPerUnit(&unitX, &unitY);
    wxRect row;
    const wxTreeItemId first = window_.GetFirstVisibleItem();
    const int lineHeight = first.IsOk() && window_.GetBoundingRect(first, row) ? row.height : unitY;
    // Rounds up to whole scroll units: a 22-pixel row with 10-pixel units moves 3 units. A unit of
    // 0 would divide by zero, so it counts as one.
    const int lineUnits = unitY > 0 ? (lineHeight + unitY - 1) / unitY : 1;
    int viewX = 0;
    int viewY = 0;
    window_.GetViewStart(&viewX, &viewY);
    if (step.vertical != kNoScroll) viewY += step.vertical == kScrollLineBack ? -lineUnits : lineUnits;
    if (step.horizontal != kNoScroll) viewX += step.horizontal == kScrollLineBack ? -1 : 1;
    // Clamped because wx reads -1 as "leave this axis alone", not as a position.
    window_.Scroll(std::max(viewX, 0), std::max(viewY, 0));
  }
  return item.IsOk() ? wxDragCopy : wxDragNone;
}

void TaskTreeDropTarget::OnLeave() {
  Highlight(wxTreeItemId());
  scroll_.Leave();
}

bool TaskTreeDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) {
  int flags = 0;
  const wxTreeItemId item = window_.HitTest(wxPoint(x, y), flags);
  // Cleared before the early returns, so a refused drop leaves no highlight behind and no OnLeave
  // is needed.
  Highlight(wxTreeItemId());
  scroll_.Leave();
  if (!item.IsOk()) return false;
  // A drop on a nested node counts for the top-level node above it; without a record there, the
  // drop is refused.
  const HTREEITEM task = tree_.Nodes().TopLevel(window_.NodeOf(item));
  if (!tree_.GetRecord(task)) return false;
  std::vector<std::string> names;
  for (const wxString& name : fileNames) names.push_back(platform::ToWindowsPath(name.utf8_string()));
  // A result of 0 is reported to wx as a drop not accepted.
  return tree_.AddDroppedFiles(task, names) != 0;
}

}  // namespace harrowg9
