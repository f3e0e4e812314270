/*
 * Takes a desktop drop, turns each path into its Windows form and lets the rules decide whether it
 * is taken. ListDropTarget only converts the names; OnDropFiles then chooses between the owner's
 * callback and InsertDroppedPath, which posts the path to the parent.
 */
#include "controls/gui/file_drop_list_ctrl.h"

#include <wx/dnd.h>

#include <memory>

#include "controls/control_messages.h"
#include "platform/base/path_map.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/owned_payload.h"

namespace harrowg9 {

namespace {

class ListDropTarget final : public wxFileDropTarget {
 public:
  explicit ListDropTarget(CFileDropListCtrl& list) : list_(list) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& name : names) paths.push_back(name.utf8_string());
    list_.OnDropFiles(paths);
    return true;
  }

 private:
  CFileDropListCtrl& list_;
};

}  // namespace

CFileDropListCtrl::CFileDropListCtrl(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style)
    : wxListCtrl(parent, id, position, size, style) {
  // The window takes ownership of the drop target, so the target's reference to the list does not
  // outlive it.
  SetDropTarget(new ListDropTarget(*this));
}

void CFileDropListCtrl::OnDropFiles(const std::vector<std::string>& posixPaths) {
  const FileDropMode& mode = rules_.DropMode();
  for (const std::string& posix : posixPaths) {
    const FileDropRules::Taken taken = rules_.TakeDroppedPath(platform::ToWindowsPath(posix));
    // Kind 0 means the rules did not take this path; the rest of the drop goes on.
    if (taken.kind == 0) continue;
    if (mode.mode & kDropToCallback) {
      if (mode.callback) mode.callback(platform::WindowHandleOf(this), taken.path, taken.kind);
    } else {
      InsertDroppedPath(taken.path);
    }
  }
}

int CFileDropListCtrl::InsertDroppedPath(const std::string& path) {
  // Without kDropRepeats the path is compared, as exact text, with the first column of each item.
  if (!(rules_.DropMode().mode & kDropRepeats)) {
    const wxString text = wxString::FromUTF8(path);
    for (long item = 0; item < GetItemCount(); ++item)
      if (GetItemText(item) == text) return -1;
  }
  // The message is posted, so the parent handles it after this call, and the string travels with
  // it as an owned payload.
  platform::PostOwned(platform::WindowHandleOf(GetParent()), WM_FILELIST_DROPPED, std::make_unique<std::string>(path), 0);
  return 1;
}

}  // namespace harrowg9
