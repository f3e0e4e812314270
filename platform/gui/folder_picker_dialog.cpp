/*
 * Lets the user pick a folder from a tree or type its path, in a modal dialog. Tree items carry
 * their folder's path and read their sub-folders when first opened. A selection in the tree is
 * copied into the text field, and the field alone decides the answer: each change to it checks
 * again whether OK is enabled, and the caller reads it after the dialog ends. Folders are kept in
 * Windows form and turned into POSIX paths only to touch the disk.
 */
#include "platform/gui/folder_picker_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/process/shell_places.h"
#include "platform/ui/message_box.h"

namespace platform {

namespace {

// The picker's margins and gaps, in pixels.
constexpr int kMargin = 10;

bool EqualNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Adds a backslash only where one is lacking: "C:\" and "Users" give "C:\Users", "C:\Users" and
// "ann" give "C:\Users\ann".
std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The visible sub-folders of a folder, links to folders included, sorted by name.
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  const std::string posix = ToPosixPath(folder);
  if (posix.empty()) return names;
  // The error-code forms throw nothing: a folder that can't be opened gives an empty list, and an
  // error midway ends the walk with the names found so far.
  for (std::filesystem::directory_iterator it(posix, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    // An entry whose type can't be read counts as no folder and is left out; its own error code
    // keeps it from ending the walk.
    if (!name.empty() && name[0] != '.' && it->is_directory(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

// What a tree item knows of its folder; the tree owns it and deletes it with the item.
class FolderItem : public wxTreeItemData {
 public:
  explicit FolderItem(std::string folderPath) : path(std::move(folderPath)) {}
  std::string path;  // empty for the places' hidden root
  // Set once the children are in the tree, so a folder is read from disk at most once per dialog.
  bool listed = false;
};

class FolderPickerDialog : public wxDialog {
 public:
  explicit FolderPickerDialog(const FolderPickRequest& request)
      : wxDialog(WindowFromHandle(request.owner), wxID_ANY,
                 request.title.empty() ? wxString("Browse For Folder") : wxString::FromUTF8(request.title),
                 wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        canChoose_(request.canChoose) {
    const bool places = request.rootFolder.empty();
    tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN |
                               (places ? wxTR_HIDE_ROOT : 0));
    auto* fieldLabel = new wxStaticText(this, wxID_ANY, "&Folder:");
    field_ = new wxTextCtrl(this, wxID_ANY);
    ok_ = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    // Esc and the window's close button act as Cancel.
    SetEscapeId(cancel->GetId());
    SetAffirmativeId(ok_->GetId());
    ok_->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxRIGHT, kMargin);
    buttons->Add(cancel);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    layout->Add(fieldLabel, 0, wxLEFT | wxRIGHT | wxTOP, kMargin);
    layout->Add(field_, 0, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
    layout->Add(buttons, 0, wxEXPAND | wxALL, kMargin);
    SetSizer(layout);
    SetClientSize(ConvertDialogToPixels(wxSize(200, 230)));

    const wxTreeItemId root = places ? tree_->AddRoot("", -1, -1, new FolderItem(""))
                                     : tree_->AddRoot(wxString::FromUTF8(ToDisplayPath(request.rootFolder)), -1, -1,
                                                      new FolderItem(request.rootFolder));
    if (places) {
      for (const ShellPlace& place : FolderChooserPlaces()) AddFolderItem(root, place.name, place.path);
      // The places are the root's whole content; marked as listed, the root is not read as a
      // folder with an empty path.
      ItemOf(root).listed = true;
    }
    tree_->SetItemHasChildren(root, true);
    // Bound only now that the field and OK exist, because the handlers use them and the selection
    // made below can already set them off.
    tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) { ListChildren(event.GetItem()); });
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { ShowSelection(); });
    field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    // The hidden root of the places can be neither opened nor chosen.
    if (!places) {
      tree_->Expand(root);
      tree_->SelectItem(root);
    }
    if (!request.startFolder.empty()) SelectFolder(root, request.startFolder);
    // With nothing selected no event has come, so OK gets its first state here.
    ShowSelection();
    // Either button ends the dialog with its own wx id, which the caller turns back into the
    // designed one.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
  }

  // The folder typed in the field (either form), which the tree's selection fills in.
  std::string SelectedFolder() const {
    const std::string typed = field_->GetValue().utf8_string();
    return typed.empty() ? std::string() : FromDisplayPath(typed);
  }

 private:
  // The cast relies on the root and the items made by AddFolderItem all carrying a FolderItem; the
  // item must be valid.
  FolderItem& ItemOf(const wxTreeItemId& item) const { return *static_cast<FolderItem*>(tree_->GetItemData(item)); }

  wxTreeItemId AddFolderItem(const wxTreeItemId& parent, const std::string& label, const std::string& path) {
    const wxTreeItemId item = tree_->AppendItem(parent, wxString::FromUTF8(label), -1, -1, new FolderItem(path));
    // Shows the expand button before the folder has been read; ListChildren takes it away if there
    // turns out to be nothing inside.
    tree_->SetItemHasChildren(item, true);
    return item;
  }

  void ListChildren(const wxTreeItemId& item) {
    FolderItem& folder = ItemOf(item);
    if (folder.listed) return;
    folder.listed = true;
    for (const std::string& name : SubFolders(folder.path)) AddFolderItem(item, name, JoinFolder(folder.path, name));
    if (tree_->GetChildrenCount(item, false) == 0) tree_->SetItemHasChildren(item, false);
  }

  // Opens the tree down to the start folder, as far as it exists, from the place that holds it
  // most closely (a user's folder before the home, the home before "/").
  void SelectFolder(const wxTreeItemId& root, const std::string& start) {
    wxTreeItemId current = root;
    while (true) {
      // Expanding an item lists it too, but the root may not have been expanded; a second call
      // does nothing.
      ListChildren(current);
      wxTreeItemId next;
      // Length of the longest path so far that holds the start folder. For "C:\Users\ann\docs",
      // "C:\" holds it with 3 characters and "C:\Users\ann\" with 13, so the second wins in
      // whichever order they come.
      std::size_t held = 0;
      wxTreeItemIdValue cookie;
      for (wxTreeItemId child = tree_->GetFirstChild(current, cookie); child.IsOk();
           child = tree_->GetNextChild(current, cookie)) {
        std::string path = ItemOf(child).path;
        // The second test lets a start of "C:" find the item "C:\".
        if (EqualNoCase(path, start) || EqualNoCase(path, start + "\\")) {
          tree_->SelectItem(child);
          tree_->EnsureVisible(child);
          return;
        }
        // The closing backslash makes the prefix end at a whole name, so "C:\Us" does not hold
        // "C:\Users".
        if (path.back() != '\\') path += '\\';
        if (start.size() > path.size() && path.size() > held && EqualNoCase(start.substr(0, path.size()), path)) {
          next = child;
          held = path.size();
        }
      }
      // No child leads further: the tree stays open as far as it got and the selection is left as
      // it was. A start equal to the root also ends here.
      if (!next.IsOk()) return;
      tree_->Expand(next);
      current = next;
    }
  }

  void ShowSelection() {
    const wxTreeItemId selected = tree_->GetSelection();
    const std::string path = selected.IsOk() ? ItemOf(selected).path : std::string();
    // ChangeValue sends no text event, hence the direct call to UpdateOk below. An item without a
    // path leaves the field as it is.
    if (!path.empty()) field_->ChangeValue(wxString::FromUTF8(ToDisplayPath(path)));
    UpdateOk();
  }

  // The request's rule is asked last, so it sees only folders that exist.
  void UpdateOk() {
    const std::string folder = SelectedFolder();
    std::error_code error;
    ok_->Enable(!folder.empty() && std::filesystem::is_directory(ToPosixPath(folder), error) &&
                (!canChoose_ || canChoose_(folder)));
  }

  std::function<bool(const std::string&)> canChoose_;
  wxTreeCtrl* tree_ = nullptr;
  wxTextCtrl* field_ = nullptr;
  wxButton* ok_ = nullptr;
};

}  // namespace

bool ShowFolderPickerDialog(const FolderPickRequest& request, std::string& folder) {
  FolderPickerDialog dialog(request);
  if (DesignedIdFromWx(dialog.ShowModal()) != IDOK) return false;
  // The dialog has closed but its controls live as long as the object, so the field can still be
  // read.
  folder = dialog.SelectedFolder();
  return !folder.empty();
}

}  // namespace platform
