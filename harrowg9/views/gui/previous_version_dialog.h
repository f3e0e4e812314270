#pragma once
// CPreviousDlg, dialog 30387 "Find Previous Version": the user names a file by the path it had
// when it was backed up, and the list shows every session of every task that holds a copy; a
// row can be opened, previewed, copied into a folder or put back where it came from. Enter in
// the file name searches; Enter elsewhere closes. The rows hold their sessions' records, so a
// run that replaces a node meanwhile frees nothing a row points at. Main thread; modal.
#include <wx/dialog.h>

#include <vector>

#include "controls/gui/small_icon_list.h"
#include "harrowg9/views/previous_versions.h"

class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace harrowg9 {

class CharrowgleamTreeView;

class CPreviousDlg : public wxDialog {
 public:
  CPreviousDlg(wxWindow* parent, const CharrowgleamTreeView& tree);
  ~CPreviousDlg() override;

  // The rows the list shows, in list order.
  const std::vector<PreviousVersionRow>& Rows() const { return rows_; }

 private:
  void OnInitDialog();
  void OnFind();
  void OnOK();
  void OnBrowse();
  // The selected row's record; null (after saying so) without a selection.
  const FileListItemText* SelectedItem();
  void SaveColumnWidths();

  const CharrowgleamTreeView& tree_;
  std::vector<PreviousVersionRow> rows_;
  SmallIconList icons_;
  wxTextCtrl* path_;
  wxListCtrl* list_;
  wxStaticText* count_;
};

}  // namespace harrowg9
