#include "harrowg9/views/gui/task_tree_window.h"

#include <wx/menu.h>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/gui/task_tree_drop_target.h"
#include "harrowg9/views/gui/task_tree_images.h"
#include "harrowg9/views/gui/task_tree_menus.h"
#include "platform/gui/command_ids.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

class NodeData : public wxTreeItemData {
 public:
  explicit NodeData(HTREEITEM node) : node_(node) {}
  HTREEITEM Node() const { return node_; }

 private:
  HTREEITEM node_;
};

// Where a keyboard-opened menu appears, from the client area's top-left corner.
constexpr int kKeyboardMenuOffset = 5;

}  // namespace

TaskTreeWindow::TaskTreeWindow(wxWindow* parent, CharrowgleamTreeView& tree, platform::HWND mainFrame)
    : wxTreeCtrl(parent, platform::WxIdFromDesigned(kTaskTreeControlId), wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxCLIP_CHILDREN),
      tree_(tree),
      mainFrame_(mainFrame) {
  AssignImageList(MakeTaskTreeImages());
  AddRoot("");
  dropTarget_ = new TaskTreeDropTarget(*this, tree_);
  SetDropTarget(dropTarget_);
  Bind(wxEVT_TREE_SEL_CHANGED, &TaskTreeWindow::OnSelectionChanged, this);
  Bind(wxEVT_TREE_ITEM_EXPANDING, &TaskTreeWindow::OnExpanding, this);
  Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& event) {
    if (!syncing_) tree_.SetItemExpanded(NodeOf(event.GetItem()), false);
  });
  Bind(wxEVT_TREE_DELETE_ITEM, [this](wxTreeEvent& event) {
    if (const HTREEITEM node = NodeOf(event.GetItem())) {
      items_.erase(node);
      shownExpanded_.erase(node);
    }
  });
  Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { tree_.OnDblClk(); });
  // Ahead of the control's own mouse handling, so that every right click opens our menu.
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) { ShowContextMenu(ClientToScreen(event.GetPosition())); });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) { ShowContextMenu(event.GetPosition()); });
  Bind(wxEVT_KEY_DOWN, &TaskTreeWindow::OnKeyDown, this);
  tree_.SetNodesChanged([this] {
    if (syncPending_) return;
    syncPending_ = true;
    CallAfter([this] { ShowNodes(); });
  });
  ShowNodes();
}

// The selected task is selected again at the next start.
TaskTreeWindow::~TaskTreeWindow() {
  tree_.SetNodesChanged({});
  tree_.SaveActiveSet();
  // While the maps are still there: the control tells of every item it deletes.
  DeleteAllItems();
}

wxTreeItemId TaskTreeWindow::ItemOf(HTREEITEM node) const {
  const auto found = items_.find(node);
  return found == items_.end() ? wxTreeItemId() : found->second;
}

HTREEITEM TaskTreeWindow::NodeOf(const wxTreeItemId& item) const {
  const auto* data = item.IsOk() ? static_cast<NodeData*>(GetItemData(item)) : nullptr;
  return data == nullptr ? 0 : data->Node();
}

void TaskTreeWindow::ShowNodes() {
  syncPending_ = false;
  syncing_ = true;
  SyncChildren(0, GetRootItem());
  const wxTreeItemId selected = ItemOf(tree_.Nodes().Selection());
  if (selected.IsOk()) {
    // A selection made by the program (the task of the last session, a task just made) is
    // scrolled into view as a click's would be.
    if (GetSelection() != selected) {
      SelectItem(selected);
      EnsureVisible(selected);
    }
  } else if (GetSelection().IsOk()) {
    Unselect();
  }
  syncing_ = false;
}

// Children that are still the same nodes in the same order stay (with their expansion); any
// other change lays the level out again.
void TaskTreeWindow::SyncChildren(HTREEITEM parent, const wxTreeItemId& parentItem) {
  const TaskTreeNodes& nodes = tree_.Nodes();
  const std::vector<HTREEITEM>& children = nodes.Children(parent);
  std::vector<wxTreeItemId> shown;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = GetFirstChild(parentItem, cookie); item.IsOk(); item = GetNextChild(parentItem, cookie))
    shown.push_back(item);
  bool same = shown.size() == children.size();
  for (std::size_t i = 0; same && i < shown.size(); ++i) same = NodeOf(shown[i]) == children[i];
  if (!same) {
    DeleteChildren(parentItem);
    shown.clear();
    for (const HTREEITEM child : children) {
      const int image = nodes.Image(child);
      const wxTreeItemId item =
          AppendItem(parentItem, wxString::FromUTF8(nodes.Text(child)), image, image, new NodeData(child));
      items_[child] = item;
      shown.push_back(item);
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    const HTREEITEM child = children[i];
    const wxTreeItemId& item = shown[i];
    const wxString text = wxString::FromUTF8(nodes.Text(child));
    if (GetItemText(item) != text) SetItemText(item, text);
    SyncChildren(child, item);
    SetItemHasChildren(item, nodes.HasButton(child) || !nodes.Children(child).empty());
    // The tree asks for an expansion (a new catalog's task) once; the user's collapse holds.
    const bool expanded = nodes.IsExpanded(child);
    if (expanded && !shownExpanded_[child] && !IsExpanded(item)) Expand(item);
    shownExpanded_[child] = expanded;
  }
}

void TaskTreeWindow::OnSelectionChanged(wxTreeEvent& event) {
  if (syncing_) return;
  tree_.SelectItem(NodeOf(event.GetItem()));
}

// The folder nodes are made as the catalog opens, so they are there when it shows.
void TaskTreeWindow::OnExpanding(wxTreeEvent& event) {
  if (syncing_) return;
  const HTREEITEM node = NodeOf(event.GetItem());
  tree_.OnItemExpanding(node);
  tree_.SetItemExpanded(node, true);
  ShowNodes();
}

void TaskTreeWindow::OnKeyDown(wxKeyEvent& event) {
  if ((event.GetKeyCode() == WXK_F10 && event.ShiftDown()) || event.GetKeyCode() == WXK_MENU) {
    ShowContextMenu(wxDefaultPosition);
    return;
  }
  event.Skip();
}

void TaskTreeWindow::ShowContextMenu(wxPoint screenPoint) {
  if (screenPoint == wxDefaultPosition) screenPoint = ClientToScreen(wxPoint(kKeyboardMenuOffset, kKeyboardMenuOffset));
  const wxPoint point = ScreenToClient(screenPoint);
  int flags = 0;
  const wxTreeItemId item = HitTest(point, flags);
  if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMSTATEICON))) {
    ShowItemMenu(NodeOf(item), point);
  } else {
    ShowEmptyAreaMenu(point);
  }
}

// A node other than the current one is the current item only while its command runs; the
// selection stays where it was.
void TaskTreeWindow::ShowItemMenu(HTREEITEM node, const wxPoint& clientPoint) {
  if (tree_.CurrentItem() == 0) return;
  const bool redirected = node != tree_.CurrentItem();
  const wxTreeItemId item = ItemOf(node);
  if (redirected) {
    tree_.SetCurrentItem(node);
    SetItemDropHighlight(item, true);
  }
  std::unique_ptr<wxMenu> menu = MakeTaskItemMenu([this](int id) { return IsMenuCommandEnabled(tree_, id); });
  const int chosen = platform::DesignedIdFromWx(GetPopupMenuSelectionFromUser(*menu, clientPoint));
  if (chosen != 0) RunMenuCommand(chosen);
  if (redirected) {
    if (const wxTreeItemId still = ItemOf(node); still.IsOk()) SetItemDropHighlight(still, false);
    tree_.SetCurrentItem(tree_.GetSelectedItem());
  }
}

void TaskTreeWindow::ShowEmptyAreaMenu(const wxPoint& clientPoint) {
  std::unique_ptr<wxMenu> menu = MakeEmptyAreaMenu();
  const int chosen = platform::DesignedIdFromWx(GetPopupMenuSelectionFromUser(*menu, clientPoint));
  if (chosen != 0) platform::SendMessage(mainFrame_, platform::WM_COMMAND, static_cast<platform::WPARAM>(chosen), 0);
}

void TaskTreeWindow::RunMenuCommand(int designedId) {
  if (tree_.OnCommand(static_cast<platform::WPARAM>(designedId))) return;
  platform::SendMessage(mainFrame_, platform::WM_COMMAND, static_cast<platform::WPARAM>(designedId), 0);
}

}  // namespace harrowg9
