#pragma once
// The task wizard's sources page: what is backed up, as a list of items (files, folders with a
// file specification, dynamic folders, the system state) entered by buttons or dropped from the
// desktop. The job keeps them as one text: each item in double quotes, joined by one blank.
#include <string>
#include <string_view>
#include <vector>

#include "controls/file_drop_rules.h"
#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;

// The source item of a system-state backup is this token joined with "*.*".
inline constexpr char kSystemStateToken[] = "<SYSTEMSTATE>";

// The items of a source text, in order; text outside pairs of double quotes is ignored.
std::vector<std::string> SplitSourceText(std::string_view sources);
// Each item in double quotes, joined by one blank.
std::string JoinSourceItems(const std::vector<std::string>& items);
// The small icon of an item: that of the item's path, or a folder's for an item holding '*'.
int SourceItemIcon(const std::string& item);
// Every folder joined with every non-empty, trimmed part of the ';'-separated specification
// text: all folders with the first part, then all with the second...
std::vector<std::string> FolderSelectionItems(const std::vector<std::string>& folders, std::string_view specifications);
// A dropped folder (kDroppedFolder) is taken as folder\*.*, a file as its path. 0 when appended;
// -1, nothing added, when the list holds that text already (ignoring case).
int AddDroppedSourceItem(std::vector<std::string>& items, const std::string& path, int kind);

class CAddWizardPage0 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 14;

  explicit CAddWizardPage0(CTaskJob& job);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // The list anew from the job's source text.
  void FillSourceList();
  void OnSelectFiles();
  void OnSelectFolders();
  void OnDynamicFolders();
  void OnRemove();
  // What the list takes from the desktop, and where it goes.
  FileDropMode DropMode();

  // The list's items (the window shows them and takes edited labels back) and the rows the
  // user selected, top to bottom.
  std::vector<std::string> m_sourceItems;
  std::vector<std::size_t> m_selectedItems;
  int m_bIncludeSubfolders = 0;
  std::string m_strSources;
  // Where Select Files opens next.
  std::string m_strLastFolder;
  // A system-state job: the list, its buttons and the check box are disabled.
  bool m_bSourcesLocked = false;

 private:
  CTaskJob& job_;
};

}  // namespace harrowg9
