#pragma once
// Where the restore wizard puts the files: their original location (offered only when every
// catalog records the backup's attached-file block, or for ".hgz" backups) or a folder.
#include <string>

#include "controls/my_page.h"
#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/tasks/task_script_info.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

inline constexpr platform::UINT kRestoreLocationTemplate = 30317;
// Longer destinations are refused: the restored names would not fit the system's paths.
inline constexpr std::size_t kMaxDestinationLength = 259;

// 1 when the original location can be offered.
int CanRestoreToOriginal(const ExtractWizardData& data, const TaskScriptInfo* info, platform::HTREEITEM item);

class CExtractWizardPage2 : public CMyPage {
 public:
  CExtractWizardPage2(ExtractWizardData& data, const TaskScriptInfo* info, platform::HTREEITEM taskItem);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  // Typing a folder chooses "restore to folder".
  void OnFolderEdited();
  // The folder picker ("Get Restore Folder"); a chosen folder is typed in.
  void OnBrowse();

  int m_nChoice = 0;  // 0 original location, 1 to the folder
  std::string m_strFolder;
  int m_bRestorePathNames = 1;
  int m_bDynamic = 0;
  // False when the original location and dynamic folders are disabled.
  bool m_bOriginalAllowed = true;

 private:
  ExtractWizardData& data_;
  const TaskScriptInfo* info_;
  platform::HTREEITEM taskItem_;
};

}  // namespace harrowg9
