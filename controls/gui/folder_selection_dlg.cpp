/*
 * Runs a modal dialog in which folders are ticked in a tree and file specifications are typed.
 * FolderSelectionTree holds the nodes, ticks and expansion; the wxTreeCtrl only mirrors it.
 * Handlers change the model first and then call Sync, which adds items for new nodes and refreshes
 * all the others. Two fields, syncing_ and expandingNode_, keep the tree's own events from feeding
 * back into the model while this happens. The result is filled in only by OK.
 */
#include "controls/gui/folder_selection_dlg.h"

#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "controls/choose_folder.h"
#include "controls/folder_selection_tree.h"
#include "controls/gui/fa_edit.h"
#include "controls/gui/folder_picker_art.h"
#include "controls/gui/program_icon.h"
#include "controls/ux_theme_helper.h"
#include "platform/base/display_path.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kSpecsEditId = 1005;
constexpr int kTreeId = 1006;
constexpr int kSpecsLabelId = 169;
constexpr int kFoldersLabelId = 170;
constexpr int kSelectedPathId = 171;
constexpr int kBrowseId = 176;
constexpr int kIncludeSubfoldersId = 1530;
constexpr UINT kBrowseTitle = 65041;
constexpr int kMaxSpecsLength = 255;
constexpr int kMargin = 7;
constexpr int kUnticked = 0;  // the tick images' order
constexpr int kTicked = 1;

// Ties a tree item to its node's index in the model. The tree control owns the object and deletes
// it with its item.
class NodeData : public wxTreeItemData {
 public:
  explicit NodeData(int node) : node_(node) {}
  int Node() const { return node_; }

 private:
  int node_;
};

// Builds the controls, binds the handlers and fills the tree in its constructor, so the dialog is
// ready when ShowModal is called.
class CSearchDlg : public wxDialog {
 public:
  CSearchDlg(wxWindow* parent, const FolderSelectionRequest& request)
      : wxDialog(parent, wxID_ANY, "Multiple Folders Selection", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        model_(request.unc) {
    specsLabel_ = new wxStaticText(this, WxIdFromDesigned(kSpecsLabelId), "&File specifications:");
    specs_ = new CFAEdit(this, WxIdFromDesigned(kSpecsEditId));
    hint_ = new wxStaticText(this, wxID_ANY, "Use \";\" to separate multiple specifications");
    foldersLabel_ = new wxStaticText(this, WxIdFromDesigned(kFoldersLabelId), "&Select Folders:");
    tree_ = new wxTreeCtrl(this, WxIdFromDesigned(kTreeId), wxDefaultPosition, wxDefaultSize,
                           wxBORDER_SIMPLE | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    selectedPath_ = new wxStaticText(this, WxIdFromDesigned(kSelectedPathId), "", wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    browse_ = new wxButton(this, WxIdFromDesigned(kBrowseId), "Browse...");
    ok_ = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    cancel_ = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    includeSubfolders_ = new wxCheckBox(this, WxIdFromDesigned(kIncludeSubfoldersId), "Include subfolders");
    includeSubfolders_->Hide();
    ok_->SetDefault();
    // Escape acts as a press of Cancel, whatever id the mapping gave that button.
    SetEscapeId(cancel_->GetId());
    specs_->SetMaxLength(kMaxSpecsLength);
    // ChangeValue sets the text without sending a text event.
    specs_->ChangeValue(wxString::FromUTF8(request.fileSpecs));
    includeSubfolders_->SetValue(model_.IncludeSubfolders());

    // The handlers are bound before OnInitDialog fills the tree, so the first selection already
    // sets the path label.
    tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, &CSearchDlg::OnItemExpanding, this);
    tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& event) { ShowNodeImage(event.GetItem()); });
    tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, &CSearchDlg::OnItemCollapsed, this);
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CSearchDlg::OnSelChanged, this);
    tree_->Bind(wxEVT_TREE_KEY_DOWN, &CSearchDlg::OnTreeKeyDown, this);
    tree_->Bind(wxEVT_LEFT_DOWN, &CSearchDlg::OnTreeLeftDown, this);
    browse_->Bind(wxEVT_BUTTON, &CSearchDlg::OnBrowse, this);
    ok_->Bind(wxEVT_BUTTON, &CSearchDlg::OnOK, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      LayOut();
      event.Skip();
    });
    OnInitDialog();
  }

  FolderSelection Result() const { return result_; }

 private:
  void OnInitDialog() {
    SetIcons(ProgramIcons());
    // Assign, unlike Set, passes the lists to the tree, which frees them.
    tree_->AssignImageList(FolderTreeImages());
    tree_->AssignStateImageList(TickImages());
    SetMinClientSize(DialogSizeToPixels(*this, 200, 220));
    SetDesignedClientSize(*this, 240, 240);
    LayOut();

    const wxTreeItemId top = tree_->AddRoot("");
    items_.clear();
    items_.push_back(top);  // the hidden top item stands at index 0
    wxBusyCursor wait;
    const int selected = model_.Open(WindowHandleOf(this));
    if (selected == FolderSelectionTree::kFailed) {
      // This runs inside the constructor, before ShowModal, so there is no modal loop to end yet.
      // CallAfter puts the call off until events are handled.
      CallAfter([this] { EndModal(wxID_CANCEL); });
      return;
    }
    Sync();
    CUxThemeHelper::SetWindowTheme(WindowHandleOf(tree_), u"Explorer", nullptr);
    if (selected != FolderSelectionTree::kNone) ShowSelected(selected);
    tree_->SetFocus();
  }

  // Node n stands at items_[n + 1], because the hidden top item takes index 0. A node that has no
  // item yet makes at() throw, so Sync must run first.
  wxTreeItemId ItemOf(int node) const { return items_.at(static_cast<std::size_t>(node) + 1); }

  // Gives kNone for an invalid item and for the hidden top item, which carries no data.
  int NodeOf(const wxTreeItemId& item) const {
    auto* data = item.IsOk() ? static_cast<NodeData*>(tree_->GetItemData(item)) : nullptr;
    return data ? data->Node() : FolderSelectionTree::kNone;
  }

  // Gives the model's new nodes their items and brings every item's look and state in line.
  void Sync() {
    // Expand below raises the expanding event; while this flag is set OnItemExpanding returns at
    // once and leaves the model alone.
    syncing_ = true;
    // One less than the item count is the number of nodes already shown: with the top item and 3
    // nodes it starts at node 3. This relies on the model adding nodes only at the end, each after
    // its parent.
    for (std::size_t index = items_.size() - 1; index < model_.Size(); ++index) {
      const SelectionNode& node = model_.Node(static_cast<int>(index));
      const wxTreeItemId parent = node.parent < 0 ? items_.front() : ItemOf(node.parent);
      items_.push_back(tree_->AppendItem(parent, wxString::FromUTF8(node.name), node.image, node.image,
                                         new NodeData(static_cast<int>(index))));
    }
    // The second pass covers old nodes as well, and runs once all items exist, so an expanded node
    // has its children in place before it is opened.
    for (std::size_t index = 0; index < model_.Size(); ++index) {
      const SelectionNode& node = model_.Node(static_cast<int>(index));
      const wxTreeItemId item = ItemOf(static_cast<int>(index));
      tree_->SetItemState(item, node.ticked ? kTicked : kUnticked);
      tree_->SetItemImage(item, node.image);
      tree_->SetItemImage(item, node.image, wxTreeItemIcon_Selected);
      // Shows the expand button even while the node has no child items, so that its children can
      // be added when it is first opened.
      tree_->SetItemHasChildren(item, node.hasButton);
      // The node in expandingNode_ is already being opened by the control; expanding it again from
      // inside its own event would nest the two.
      if (node.expanded && !tree_->IsExpanded(item) && static_cast<int>(index) != expandingNode_) tree_->Expand(item);
    }
    syncing_ = false;
  }

  // Needs the node's item, so it is called after Sync.
  void ShowSelected(int node) {
    const wxTreeItemId item = ItemOf(node);
    if (tree_->GetSelection() != item) tree_->SelectItem(item);
    tree_->EnsureVisible(item);
  }

  // The model picks the picture, which can differ once a node is opened or closed. Both the normal
  // and the selected image are set, since the tree keeps them apart.
  void ShowNodeImage(const wxTreeItemId& item) {
    const int node = NodeOf(item);
    if (node == FolderSelectionTree::kNone) return;
    tree_->SetItemImage(item, model_.Node(node).image);
    tree_->SetItemImage(item, model_.Node(node).image, wxTreeItemIcon_Selected);
  }

  // Children are fetched on demand: the model expands the node, Sync adds the new items, and the
  // control then goes on to open it.
  void OnItemExpanding(wxTreeEvent& event) {
    const int node = NodeOf(event.GetItem());
    if (syncing_ || node == FolderSelectionTree::kNone) return;
    expandingNode_ = node;
    model_.Expand(node);
    Sync();
    expandingNode_ = FolderSelectionTree::kNone;
    // If the model left the node closed, the veto keeps the tree from showing it as open.
    if (!model_.Node(node).expanded) event.Veto();
  }

  // The event comes after the item has closed, so the model just follows.
  void OnItemCollapsed(wxTreeEvent& event) {
    const int node = NodeOf(event.GetItem());
    if (node == FolderSelectionTree::kNone) return;
    model_.Collapse(node);
    ShowNodeImage(event.GetItem());
  }

  void OnSelChanged(wxTreeEvent&) {
    const int node = NodeOf(tree_->GetSelection());
    if (node == FolderSelectionTree::kNone) return;
    // Select tells the model which node is current and returns its path for the label.
    selectedPath_->SetLabel(wxString::FromUTF8(platform::ToDisplayPath(model_.Select(node))));
  }

  // Shared by the mouse and the space bar. The model decides which nodes a toggle affects, with or
  // without Shift, and Sync then shows them all.
  void Tick(const wxTreeItemId& item, bool withShift) {
    const int node = NodeOf(item);
    if (node == FolderSelectionTree::kNone) return;
    {
      // The busy cursor is shown only for a Shift toggle, and goes when this block ends.
      std::optional<wxBusyCursor> wait;
      if (withShift) wait.emplace();
      model_.ToggleTick(node, withShift);
      Sync();
    }
    // Sync may have added items and moved this one out of sight.
    if (withShift) tree_->EnsureVisible(item);
  }

  void OnTreeLeftDown(wxMouseEvent& event) {
    int flags = 0;
    const wxTreeItemId item = tree_->HitTest(event.GetPosition(), flags);
    if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
      // A click on the tick box ends here: without Skip the tree does not handle it, so ticking
      // leaves the selection as it was.
      Tick(item, event.ShiftDown());
      return;
    }
    event.Skip();
  }

  void OnTreeKeyDown(wxTreeEvent& event) {
    const wxKeyEvent& key = event.GetKeyEvent();
    // Only the space bar with an item selected is taken over; other keys keep the tree's own
    // handling.
    if (key.GetKeyCode() != WXK_SPACE || !tree_->GetSelection().IsOk()) {
      event.Skip();
      return;
    }
    Tick(tree_->GetSelection(), key.ShiftDown());
  }

  void OnBrowse(wxCommandEvent&) {
    const std::string folder =
        ChooseFolder(WindowHandleOf(this), LoadResString(kBrowseTitle), model_.FolderPath(), false);
    // An empty answer means that no folder was chosen, and the tree stays as it is.
    if (folder.empty()) return;
    const int reached = model_.NavigateToPath(WindowHandleOf(this), folder);
    if (reached == FolderSelectionTree::kFailed) {
      EndModal(wxID_CANCEL);
      return;
    }
    // Navigating may have added nodes, which need items before ShowSelected can look one up.
    Sync();
    if (reached != FolderSelectionTree::kNone) ShowSelected(reached);
    // Set after ShowSelected, whose selection event writes the node's own path; the label
    // therefore ends up with the chosen folder even if no node was reached.
    selectedPath_->SetLabel(wxString::FromUTF8(platform::ToDisplayPath(folder)));
    tree_->SetFocus();
  }

  void OnOK(wxCommandEvent&) {
    result_.fileSpecs = specs_->GetValue().utf8_string();
    // The ticked folders count, not the selected one.
    result_.folders = model_.TickedPaths();
    EndModal(wxID_OK);
  }

  // Margins of 7 dialog units around every control, the tree taking what is left.
  void LayOut() {
    if (!tree_) return;
    const wxSize client = GetClientSize();
    const wxSize margin = DialogSizeToPixels(*this, kMargin, kMargin);
    const wxSize button = DialogSizeToPixels(*this, 50, 14);
    const wxSize text = DialogSizeToPixels(*this, 0, 8);
    const wxSize gap = DialogSizeToPixels(*this, 4, 2);
    const int right = client.x - margin.x;

    const int editHeight = DialogSizeToPixels(*this, 0, 12).y;
    const int labelWidth = specsLabel_->GetBestSize().x;
    // Centres the label's line on the edit: with heights of 24 and 16 it sits 4 pixels lower.
    specsLabel_->SetSize(margin.x, margin.y + (editHeight - text.y) / 2, labelWidth, text.y);
    const int editLeft = margin.x + labelWidth + gap.x;
    specs_->SetSize(editLeft, margin.y, std::max(0, right - editLeft), editHeight);
    hint_->SetSize(editLeft, margin.y + editHeight + gap.y, std::max(0, right - editLeft), text.y);

    const int foldersTop = hint_->GetRect().GetBottom() + margin.y;
    browse_->SetSize(right - button.x, foldersTop - (button.y - text.y) / 2, button.x, button.y);
    foldersLabel_->SetSize(margin.x, foldersTop, foldersLabel_->GetBestSize().x, text.y);

    // From here the rows are measured up from the bottom edge: with a height of 400, a margin of
    // 12, buttons of 23 and text of 13, the buttons start at 365 and the path line at 340.
    const int buttonsTop = client.y - margin.y - button.y;
    cancel_->SetSize(right - button.x, buttonsTop, button.x, button.y);
    ok_->SetSize(right - 2 * button.x - gap.x, buttonsTop, button.x, button.y);
    const wxSize box = includeSubfolders_->GetBestSize();
    includeSubfolders_->SetSize((client.x - box.x) / 2, client.y - margin.y - box.y, box.x, box.y);

    const int pathTop = buttonsTop - margin.y - text.y;
    selectedPath_->SetSize(margin.x, pathTop, std::max(0, right - margin.x), text.y);
    // The tree starts below whichever reaches lower, the label or the Browse button.
    const int treeTop = std::max(foldersTop + text.y, browse_->GetRect().GetBottom() + 1) + margin.y;
    // In a small window the space left can be negative, so the sizes stop at 0.
    tree_->SetSize(margin.x, treeTop, std::max(0, right - margin.x), std::max(0, pathTop - margin.y - treeTop));
  }

  FolderSelectionTree model_;
  std::vector<wxTreeItemId> items_;  // the hidden top item, then one per node in index order
  bool syncing_ = false;
  int expandingNode_ = FolderSelectionTree::kNone;  // its own expansion is under way
  FolderSelection result_;
  wxStaticText* specsLabel_ = nullptr;
  CFAEdit* specs_ = nullptr;
  wxStaticText* hint_ = nullptr;
  wxStaticText* foldersLabel_ = nullptr;
  wxTreeCtrl* tree_ = nullptr;
  wxStaticText* selectedPath_ = nullptr;
  wxButton* browse_ = nullptr;
  wxButton* ok_ = nullptr;
  wxButton* cancel_ = nullptr;
  wxCheckBox* includeSubfolders_ = nullptr;
};

}  // namespace

// Any way of closing other than OK, including a failed start, gives nullopt.
std::optional<FolderSelection> ShowFolderSelectionDlg(const FolderSelectionRequest& request) {
  CSearchDlg dialog(WindowFromHandle(request.owner), request);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.Result();
}

}  // namespace harrowg9
