/*
 * Shows a FolderTree in a tree control and keeps the tree, the path field and the OK button in
 * step. The model does the listing and hands out node indexes; items_ leads from an index to its
 * tree item, and NodeData leads back. When the user opens an item, the model expands first and
 * SyncChildren then adds the items it lacks. When the user types, the model walks the path and
 * ShowNode opens the control to match. OK returns the typed text and not the selected node, which
 * is why a selection writes its path into the field.
 */
#include "controls/gui/browse_for_folder_dlg.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "common/path_queries.h"
#include "controls/browse_for_folder.h"
#include "controls/folder_tree.h"
#include "controls/gui/folder_picker_art.h"
#include "controls/gui/program_icon.h"
#include "platform/base/display_path.h"
#include "platform/base/drive_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kTreeId = 1002;
constexpr int kPathEditId = 11208;
constexpr int kCreateButtonId = 11002;
constexpr int kFrameId = 1012;

bool SamePath(std::string a, std::string b) {
  // Stopping at three characters keeps the backslash of a root such as "c:\".
  for (std::string* path : {&a, &b})
    while (path->size() > 3 && path->back() == '\\') path->pop_back();
  return wxString::FromUTF8(a).IsSameAs(wxString::FromUTF8(b), false);
}

// Ties a tree item to its model node. The tree control owns the object and deletes it with the
// item.
class NodeData : public wxTreeItemData {
 public:
  explicit NodeData(int node) : node_(node) {}
  int Node() const { return node_; }

 private:
  int node_;
};

int ImageOf(const FolderNode& node, bool open) {
  switch (node.kind) {
    case FolderNodeKind::Drive:
      switch (node.driveType) {
        case DRIVE_REMOVABLE: return kRemovableImage;
        case DRIVE_REMOTE: return kNetworkImage;
        case DRIVE_CDROM: return kCdImage;
        // Drive types without a picture of their own show as a fixed disk. Drives look the same
        // open or closed.
        default: return kFixedImage;
      }
    case FolderNodeKind::Places:
    case FolderNodeKind::Home:
    case FolderNodeKind::Folder: break;
  }
  return open ? kOpenFolderImage : kClosedFolderImage;
}

class CBrowseForFolderDlg : public wxDialog {
 public:
  CBrowseForFolderDlg(wxWindow* parent, const ChooseFolderRequest& request)
      : wxDialog(parent, wxID_ANY, "Browse For Folder"), createMode_(request.createMode) {
    tree_ = new wxTreeCtrl(this, WxIdFromDesigned(kTreeId), wxDefaultPosition, wxDefaultSize,
                           wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
    label_ = new wxStaticText(this, wxID_ANY, "Selected folder:");
    edit_ = new wxTextCtrl(this, WxIdFromDesigned(kPathEditId), "");
    create_ = new wxBitmapButton(this, WxIdFromDesigned(kCreateButtonId), CreateFolderBitmap());
    create_->SetToolTip("Create the typed folder");
    frame_ = new wxStaticText(this, WxIdFromDesigned(kFrameId), "", wxDefaultPosition, wxDefaultSize,
                              wxBORDER_SUNKEN);
    ok_ = new wxButton(this, WxIdFromDesigned(IDOK), request.okText.empty() ? wxString("OK")
                                                                             : wxString::FromUTF8(request.okText));
    cancel_ = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    ok_->SetDefault();
    // Ties the Escape key to this button by the id it really got from WxIdFromDesigned.
    SetEscapeId(cancel_->GetId());

    tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, &CBrowseForFolderDlg::OnTreeItemExpanding, this);
    tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& event) { SetOpenImage(event.GetItem(), true); });
    tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& event) { SetOpenImage(event.GetItem(), false); });
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, &CBrowseForFolderDlg::OnTreeSelChanged, this);
    edit_->Bind(wxEVT_TEXT, &CBrowseForFolderDlg::OnPathEditUpdate, this);
    create_->Bind(wxEVT_BUTTON, &CBrowseForFolderDlg::OnCreateFolder, this);
    ok_->Bind(wxEVT_BUTTON, &CBrowseForFolderDlg::OnOK, this);
    cancel_->Bind(wxEVT_BUTTON, &CBrowseForFolderDlg::OnCancel, this);
    // Comes last because it selects the start folder, and the handlers bound above must be in
    // place to put that path into the field.
    OnInitDialog(request);
  }

  const std::string& Result() const { return result_; }

 private:
  void OnInitDialog(const ChooseFolderRequest& request) {
    SetDesignedClientSize(*this, 260, 218);
    PlaceControl(*this, *tree_, {7, 7, 246, 150});
    PlaceControl(*this, *label_, {7, 161, 120, 9});
    PlaceControl(*this, *frame_, {7, 190, 246, 2});
    PlaceControl(*this, *ok_, {149, 198, 50, 14});
    PlaceControl(*this, *cancel_, {203, 198, 50, 14});
    const wxRect editRect = DialogRectToPixels(*this, {7, 171, 246, 12});
    // GetRight is the last pixel inside the rectangle, hence the + 1 in the sums below. It is read
    // only after cancel_ has been placed.
    const int cancelRight = cancel_->GetRect().GetRight();
    // Typing in the field enables it, once CanCreateTypedFolder agrees.
    create_->Disable();
    if (createMode_) {
      // The button sits at the end of the edit's row, centred between the tree and the frame.
      const int edge = std::max(2, wxSystemSettings::GetMetric(wxSYS_EDGE_X, this));
      const wxSize size(2 * edge + 19, 2 * edge + 18);
      const int middle = (tree_->GetRect().GetBottom() + frame_->GetRect().GetTop()) / 2;
      // Lines the button's right edge up with Cancel's: with a last pixel of 399 and a width of 23
      // it starts at 377 and ends at 399.
      create_->SetSize(cancelRight - size.x + 1, middle - size.y / 2, size.x, size.y);
      // The field ends two edge widths before the button, so the button must have its position
      // first.
      edit_->SetSize(editRect.x, middle - editRect.height / 2, create_->GetPosition().x - 2 * edge - editRect.x,
                     editRect.height);
    } else {
      create_->Hide();
      edit_->SetSize(editRect.x, editRect.y, cancelRight - editRect.x + 1, editRect.height);
    }
    if (!request.title.empty()) SetTitle(wxString::FromUTF8(request.title));
    SetIcons(ProgramIcons());
    // AssignImageList passes ownership of the list to the tree, unlike SetImageList.
    tree_->AssignImageList(FolderTreeImages());

    tree_->DeleteAllItems();
    items_.clear();
    InsertPlacesNode();
    // Without a start folder the places show with none chosen and the field stays empty.
    const int start = request.startFolder.empty() ? FolderTree::kNone : model_.SelectByFileSystemPath(request.startFolder);
    if (start != FolderTree::kNone) ShowNode(start);
    // A start folder the tree does not reach in full stays typed as given.
    if (!request.startFolder.empty() && (start == FolderTree::kNone || !SamePath(model_.Node(start).path, request.startFolder)))
      edit_->ChangeValue(wxString::FromUTF8(platform::ToDisplayPath(request.startFolder)));
    // With no start folder there has been no selection event, so the button's state is set here.
    UpdateOk();
    tree_->SetFocus();
  }

  void InsertPlacesNode() {
    const int root = model_.InsertPlacesNode();
    const FolderNode& node = model_.Node(root);
    const wxTreeItemId item =
        tree_->AddRoot(wxString::FromUTF8(node.text), ImageOf(node, false), ImageOf(node, true), new NodeData(root));
    tree_->SetItemHasChildren(item, true);
    // The root is node 0, so its item opens the list.
    items_.assign(1, item);
    // The user cannot open a hidden root, so the places are listed right away. The reference node
    // must not be used after this call, as adding places may move the model's nodes.
    model_.Expand(root);
    SyncChildren(root);
  }

  // Gives kNone for an invalid item, such as the selection when nothing is selected.
  int NodeOf(const wxTreeItemId& item) const {
    auto* data = item.IsOk() ? static_cast<NodeData*>(tree_->GetItemData(item)) : nullptr;
    return data ? data->Node() : FolderTree::kNone;
  }

  // Gives the node's children listed in the model their tree items.
  void SyncChildren(int index) {
    // The node's own item must exist already, so callers work from the root downwards. The model
    // is not changed here, which keeps these references good.
    const FolderNode& node = model_.Node(index);
    for (int child : node.children) {
      // Children that have an item are passed over, so the method can be repeated after each
      // expansion or refresh.
      if (static_cast<std::size_t>(child) < items_.size() && items_[child].IsOk()) continue;
      const FolderNode& childNode = model_.Node(child);
      // Indexes are shared by the whole tree and can leave gaps: with 4 items, child 9 grows the
      // list to 10, and 4 to 8 stay invalid until their own parents are synced.
      if (items_.size() <= static_cast<std::size_t>(child)) items_.resize(child + 1);
      items_[child] = tree_->AppendItem(items_[index], wxString::FromUTF8(childNode.text), ImageOf(childNode, false),
                                        ImageOf(childNode, true), new NodeData(child));
      tree_->SetItemHasChildren(items_[child], childNode.hasChildren);
    }
    // Takes away the expand button when the listing turned out empty.
    tree_->SetItemHasChildren(items_[index], node.hasChildren);
  }

  // Opens the tree down to the node as the model expanded it, and selects the node.
  void ShowNode(int index) {
    std::vector<int> chain;
    // Built from the node up but stored root first, since each item can only be added below one
    // that exists.
    for (int node = index; node != FolderTree::kNone; node = model_.Node(node).parent) chain.insert(chain.begin(), node);
    for (int node : chain) {
      // The items must be there before the node is opened. Opening it raises the expanding event,
      // which finds the node listed already and adds nothing.
      SyncChildren(node);
      // The root stays hidden: only the places below it open.
      if (node != model_.Root() && model_.Node(node).expanded && tree_->ItemHasChildren(items_[node]))
        tree_->Expand(items_[node]);
    }
    if (tree_->GetSelection() != items_[index]) tree_->SelectItem(items_[index]);
    tree_->EnsureVisible(items_[index]);
  }

  void SetOpenImage(const wxTreeItemId& item, bool open) {
    const int node = NodeOf(item);
    if (node != FolderTree::kNone) tree_->SetItemImage(item, ImageOf(model_.Node(node), open));
  }

  void OnTreeItemExpanding(wxTreeEvent& event) {
    const int node = NodeOf(event.GetItem());
    if (node == FolderTree::kNone) return;
    model_.Expand(node);
    SyncChildren(node);
    // The model leaves the flag unset when it refuses a drive without its medium. The veto keeps
    // the item closed, so the user can try again.
    if (!model_.Node(node).expanded) event.Veto();
  }

  void OnTreeSelChanged(wxTreeEvent&) {
    const int node = NodeOf(tree_->GetSelection());
    const std::string path = node == FolderTree::kNone ? std::string() : model_.Node(node).path;
    // While the user types, ShowNode moves the selection to the deepest match; without the focus
    // test "c:\da" would be overwritten by "c:\". ChangeValue, unlike SetValue, raises no text
    // event, so OnPathEditUpdate does not run in answer.
    if (!path.empty() && !edit_->HasFocus()) edit_->ChangeValue(wxString::FromUTF8(platform::ToDisplayPath(path)));
    UpdateOk();
  }

  void UpdateOk() {
    const int node = NodeOf(tree_->GetSelection());
    const std::string path = node == FolderTree::kNone ? std::string() : model_.Node(node).path;
    // A selected folder decides by itself. With none selected, typed text counts only if the tree
    // has no places, as Size() includes the root.
    ok_->Enable(!path.empty() ? BrowsedFolderCanBeChosen(path) : !TypedPath().empty() && model_.Size() <= 1);
  }

  // The folder typed, in either form, as the system holds it.
  std::string TypedPath() const { return platform::FromDisplayPath(edit_->GetValue().utf8_string()); }

  void OnPathEditUpdate(wxCommandEvent&) {
    // Reacts only to changes made while the field has the focus.
    if (!edit_->HasFocus()) return;
    const std::string typed = TypedPath();
    const int node = model_.SelectByFileSystemPath(typed);
    create_->Enable(CanCreateTypedFolder(typed));
    // Text that no place holds leaves the selection as it was.
    if (node != FolderTree::kNone) ShowNode(node);
  }

  void OnCreateFolder(wxCommandEvent&) {
    const std::string typed = TypedPath();
    if (CreateTypedFolder(WindowHandleOf(this), typed) != PATH_FOLDER) return;
    const int selected = NodeOf(tree_->GetSelection());
    if (selected != FolderTree::kNone) {
      // Must come before the path is walked again, because Expand does not list a node twice. With
      // "c:\data" selected and "c:\data\new" typed, this adds "new" and the walk below can reach
      // it.
      model_.RefreshChildNodes(selected);
      SyncChildren(selected);
    }
    const int node = model_.SelectByFileSystemPath(typed);
    if (node != FolderTree::kNone) ShowNode(node);
    create_->Enable(CanCreateTypedFolder(typed));
  }

  void OnOK(wxCommandEvent&) {
    const std::string typed = TypedPath();
    // If the folder is not accepted, the dialog stays open with the text unchanged.
    if (!AcceptTypedFolder(WindowHandleOf(this), typed, createMode_)) return;
    result_ = typed;
    EndModal(wxID_OK);
  }

  void OnCancel(wxCommandEvent&) {
    result_.clear();
    EndModal(wxID_CANCEL);
  }

  bool createMode_;
  FolderTree model_;
  std::vector<wxTreeItemId> items_;  // by node index
  std::string result_;
  // The controls belong to the dialog as their parent window, which destroys them, so these
  // pointers are never deleted here.
  wxTreeCtrl* tree_ = nullptr;
  wxStaticText* label_ = nullptr;
  wxTextCtrl* edit_ = nullptr;
  wxBitmapButton* create_ = nullptr;
  wxStaticText* frame_ = nullptr;
  wxButton* ok_ = nullptr;
  wxButton* cancel_ = nullptr;
};

}  // namespace

std::string ShowBrowseForFolderDlg(const ChooseFolderRequest& request) {
  CBrowseForFolderDlg dialog(WindowFromHandle(request.owner), request);
  // The path is copied out before the dialog on the stack goes away.
  return dialog.ShowModal() == wxID_OK ? dialog.Result() : std::string();
}

}  // namespace harrowg9
