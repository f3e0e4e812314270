#pragma once
// CZIPProperty, dialog 30381 "Catalog Properties": what the program knows of one task tree node.
// A task lists its options under the caption "Task Properties"; a catalog or folder lists the
// facts its archive listing records. "Close" ends it with IDOK, Esc with IDCANCEL and "Edit..."
// with kPropertiesEdit (4014), after which the tree opens the task wizard or the comment. The
// dialog holds the node's record for its run. Main thread; modal.
#include <wx/dialog.h>

#include <memory>
#include <string>

#include "harrowg9/views/task_options_list.h"

class wxListCtrl;
class wxTextCtrl;

namespace harrowg9 {

struct CCatalogItem;

class CZIPProperty : public wxDialog {
 public:
  // `listTaskOptions` writes a task node's options; without it a task shows no rows.
  CZIPProperty(wxWindow* parent, std::shared_ptr<CCatalogItem> item, TaskOptionsLister listTaskOptions);

  // The comment the dialog holds: the task's or the catalog's.
  const std::string& Comment() const { return m_strComment; }

 private:
  void OnInitDialog();
  void AddRow(const std::string& label, const std::string& value);

  std::shared_ptr<CCatalogItem> m_pItem;
  TaskOptionsLister listTaskOptions_;
  std::string m_strComment;
  wxListCtrl* list_;
  wxTextCtrl* comment_;
};

}  // namespace harrowg9
