#pragma once
// The task tree's window: shows the nodes of a CharrowgleamTreeView and follows every change of
// them, turns the user's selections, expansions, right clicks, keys, double clicks and drops
// into the tree's calls. The tree outlives the window. Main thread.
#include <wx/treectrl.h>

#include <map>
#include <memory>
#include <vector>

#include "harrowg9/views/task_tree_view.h"

namespace harrowg9 {

class TaskTreeDropTarget;

// The designed control id of the tree in the main frame's outlook bar.
inline constexpr int kTaskTreeControlId = 2000;

class TaskTreeWindow : public wxTreeCtrl {
 public:
  TaskTreeWindow(wxWindow* parent, CharrowgleamTreeView& tree, platform::HWND mainFrame);
  ~TaskTreeWindow() override;

  // The window's item of a node, and the node of an item; invalid or 0 when none.
  wxTreeItemId ItemOf(HTREEITEM node) const;
  HTREEITEM NodeOf(const wxTreeItemId& item) const;
  // Shows the nodes as they are now (the window also does this by itself after each change).
  void ShowNodes();
  // The context menu at a screen point; wxDefaultPosition: from the keyboard, at the client
  // area's top-left corner plus (5, 5).
  void ShowContextMenu(wxPoint screenPoint);
  TaskTreeDropTarget& DropTarget() { return *dropTarget_; }

 private:
  void SyncChildren(HTREEITEM parent, const wxTreeItemId& parentItem);
  void ShowItemMenu(HTREEITEM node, const wxPoint& clientPoint);
  void ShowEmptyAreaMenu(const wxPoint& clientPoint);
  void RunMenuCommand(int designedId);
  void OnSelectionChanged(wxTreeEvent& event);
  void OnExpanding(wxTreeEvent& event);
  void OnKeyDown(wxKeyEvent& event);

  CharrowgleamTreeView& tree_;
  platform::HWND mainFrame_;
  std::map<HTREEITEM, wxTreeItemId> items_;
  std::map<HTREEITEM, bool> shownExpanded_;
  bool syncing_ = false;
  bool syncPending_ = false;
  TaskTreeDropTarget* dropTarget_;  // owned by the window
};

}  // namespace harrowg9
