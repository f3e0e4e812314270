#pragma once
// Files dragged from the desktop onto the task tree: the task under the pointer is the drop
// target, a pointer held at the edge scrolls the tree, and a drop adds the files to that task's
// sources. Main thread.
#include <wx/dnd.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>

#include "harrowg9/views/tree_drag_scroll.h"

namespace harrowg9 {

class CharrowgleamTreeView;
class TaskTreeWindow;

class TaskTreeDropTarget : public wxFileDropTarget {
 public:
  TaskTreeDropTarget(TaskTreeWindow& window, CharrowgleamTreeView& tree);

  // Milliseconds of a steady clock; tests put in their own.
  void SetClock(std::function<std::uint64_t()> clock) { clock_ = std::move(clock); }

  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
  void OnLeave() override;
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

 private:
  wxDragResult Hover(wxCoord x, wxCoord y);
  void Highlight(const wxTreeItemId& item);

  TaskTreeWindow& window_;
  CharrowgleamTreeView& tree_;
  TreeDragScroll scroll_;
  wxTreeItemId highlighted_;
  std::function<std::uint64_t()> clock_;
};

}  // namespace harrowg9
