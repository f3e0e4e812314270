#pragma once
// The list of the task wizard's sources page that takes files and folders dropped from the
// desktop. A dropped shortcut stands for its target; the drop mode picks what is taken; a taken
// path goes to the owner's callback or, by default, to the parent as WM_FILELIST_DROPPED with
// the path as an owned payload. The list adds no item itself.
#include <string>
#include <vector>

#include <wx/listctrl.h>

#include "controls/file_drop_rules.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CFileDropListCtrl : public wxListCtrl {
 public:
  CFileDropListCtrl(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style);

  platform::BOOL SetDropMode(const FileDropMode& mode) { return rules_.SetDropMode(mode); }
  // Desktop (POSIX) paths as the drop delivers them, in their order.
  void OnDropFiles(const std::vector<std::string>& posixPaths);
  static std::string ResolveDroppedLink(const std::string& path) { return FileDropRules::ResolveDroppedLink(path); }
  int ClassifyDroppedPath(const std::string& path) const { return rules_.ClassifyDroppedPath(path); }
  // The default hand-on: -1 when the list already shows the path and repeats are not taken,
  // else 1 after telling the parent.
  virtual int InsertDroppedPath(const std::string& path);

 private:
  FileDropRules rules_;
};

}  // namespace harrowg9
