#include "platform/gui/folder_picker_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace platform {

namespace {

// The picker's margins and gaps, in pixels.
constexpr int kMargin = 10;

bool EqualNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string JoinFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

// The drive list's entries: every present drive with a folder behind it.
std::vector<std::pair<std::string, std::string>> DriveItems() {
  std::vector<std::pair<std::string, std::string>> items;  // label, path
  for (const DriveEntry& drive : ReadDriveTable()) {
    if (!drive.present || drive.root.empty()) continue;
    if (drive.letter != 0) {
      const std::string name = std::string(1, drive.letter) + ":";
      items.emplace_back(drive.label.empty() ? name : drive.label + " (" + name + ")", name + "\\");
    } else if (!drive.share.empty()) {
      items.emplace_back(drive.share, drive.share + "\\");
    }
  }
  return items;
}

// The visible sub-folders of a folder, links to folders included, sorted by name.
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  const std::string posix = ToPosixPath(folder);
  if (posix.empty()) return names;
  for (std::filesystem::directory_iterator it(posix, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!name.empty() && name[0] != '.' && it->is_directory(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

class FolderItem : public wxTreeItemData {
 public:
  explicit FolderItem(std::string folderPath) : path(std::move(folderPath)) {}
  std::string path;  // empty for the drive list itself
  bool listed = false;
};

class FolderPickerDialog : public wxDialog {
 public:
  explicit FolderPickerDialog(const FolderPickRequest& request)
      : wxDialog(WindowFromHandle(request.owner), wxID_ANY,
                 request.title.empty() ? wxString("Browse For Folder") : wxString::FromUTF8(request.title),
                 wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
        canChoose_(request.canChoose) {
    tree_ = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
    ok_ = new wxButton(this, WxIdFromDesigned(IDOK), "OK");
    auto* cancel = new wxButton(this, WxIdFromDesigned(IDCANCEL), "Cancel");
    SetEscapeId(cancel->GetId());
    SetAffirmativeId(ok_->GetId());

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxRIGHT, kMargin);
    buttons->Add(cancel);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
    layout->Add(buttons, 0, wxEXPAND | wxALL, kMargin);
    SetSizer(layout);
    SetClientSize(ConvertDialogToPixels(wxSize(200, 230)));

    const wxTreeItemId root = request.rootFolder.empty()
                                  ? tree_->AddRoot("Computer", -1, -1, new FolderItem(""))
                                  : tree_->AddRoot(wxString::FromUTF8(request.rootFolder), -1, -1,
                                                   new FolderItem(request.rootFolder));
    if (request.rootFolder.empty()) {
      for (const auto& [label, path] : DriveItems()) AddFolderItem(root, label, path);
      ItemOf(root).listed = true;
    }
    tree_->SetItemHasChildren(root, true);
    tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) { ListChildren(event.GetItem()); });
    tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { UpdateOk(); });
    tree_->Expand(root);
    tree_->SelectItem(root);
    if (!request.startFolder.empty()) SelectFolder(root, request.startFolder);
    UpdateOk();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); });
  }

  std::string SelectedFolder() const {
    const wxTreeItemId selected = tree_->GetSelection();
    return selected.IsOk() ? ItemOf(selected).path : std::string();
  }

 private:
  FolderItem& ItemOf(const wxTreeItemId& item) const { return *static_cast<FolderItem*>(tree_->GetItemData(item)); }

  wxTreeItemId AddFolderItem(const wxTreeItemId& parent, const std::string& label, const std::string& path) {
    const wxTreeItemId item = tree_->AppendItem(parent, wxString::FromUTF8(label), -1, -1, new FolderItem(path));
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

  // Opens the tree down to the start folder, as far as it exists.
  void SelectFolder(const wxTreeItemId& root, const std::string& start) {
    wxTreeItemId current = root;
    while (true) {
      ListChildren(current);
      wxTreeItemId next;
      wxTreeItemIdValue cookie;
      for (wxTreeItemId child = tree_->GetFirstChild(current, cookie); child.IsOk();
           child = tree_->GetNextChild(current, cookie)) {
        std::string path = ItemOf(child).path;
        if (EqualNoCase(path, start) || EqualNoCase(path, start + "\\")) {
          tree_->SelectItem(child);
          tree_->EnsureVisible(child);
          return;
        }
        if (path.back() != '\\') path += '\\';
        if (start.size() > path.size() && EqualNoCase(start.substr(0, path.size()), path)) next = child;
      }
      if (!next.IsOk()) return;
      tree_->Expand(next);
      current = next;
    }
  }

  void UpdateOk() {
    const std::string folder = SelectedFolder();
    ok_->Enable(!folder.empty() && (!canChoose_ || canChoose_(folder)));
  }

  std::function<bool(const std::string&)> canChoose_;
  wxTreeCtrl* tree_ = nullptr;
  wxButton* ok_ = nullptr;
};

}  // namespace

bool ShowFolderPickerDialog(const FolderPickRequest& request, std::string& folder) {
  FolderPickerDialog dialog(request);
  if (DesignedIdFromWx(dialog.ShowModal()) != IDOK) return false;
  folder = dialog.SelectedFolder();
  return !folder.empty();
}

}  // namespace platform
