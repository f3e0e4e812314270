/*
 * Settles where the restored files go and writes the answer into the wizard's record on Next.
 * OnSetActive tests at each showing whether the original location is possible and forces the
 * folder choice if not; typing or picking a folder makes the same choice. OnWizardNext checks the
 * folder only for that choice, and nothing is saved until the checks pass.
 */
#include "harrowg9/wizards/restore_location_page.h"

#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "controls/choose_folder.h"
#include "controls/my_sheet.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/wizards/restore_wizard_messages.h"
#include "harrowg9/wizards/restore_wizard_settings.h"
#include "platform/base/display_path.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kEnterFolderText = 65074;
constexpr platform::UINT kFolderIsFileText = 65362;
constexpr platform::UINT kBrowseTitleText = 48008;

}  // namespace

int CanRestoreToOriginal(const ExtractWizardData& data, const TaskScriptInfo*, platform::HTREEITEM) {
  if (data.backupFormat == 1) return 1;
  // Fewer than two sessions use the record's own catalog path. With more, a single catalog without
  // the block refuses the original location for the whole set.
  if (data.sessionCount < 2) return !data.catalogPath.empty() && ZifHasAttachedFile(data.catalogPath) ? 1 : 0;
  for (const std::string& name : data.sessionArchives)
    if (!ZifHasAttachedFile(MakeBackupSetFilePath(data.taskName, name))) return 0;
  return 1;
}

CExtractWizardPage2::CExtractWizardPage2(ExtractWizardData& data, const TaskScriptInfo* info,
                                         platform::HTREEITEM taskItem)
    : CMyPage(kRestoreLocationTemplate), data_(data), info_(info), taskItem_(taskItem) {
  m_bRestorePathNames = ReadRestorePathNames();
  m_bDynamic = ReadDynamicFolders();
}

void CExtractWizardPage2::OnInitDialog() {
  // Read again, so each start of the dialog shows the stored settings and not what the page was
  // left with.
  m_bRestorePathNames = ReadRestorePathNames();
  m_bDynamic = ReadDynamicFolders();
  CMyPage::OnInitDialog();
}

platform::BOOL CExtractWizardPage2::OnSetActive() {
  if (CMySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  m_bOriginalAllowed = CanRestoreToOriginal(data_, info_, taskItem_) != 0;
  if (!m_bOriginalAllowed) {
    m_bDynamic = 0;
    m_nChoice = 1;
    // A folder already in the record replaces the typed one; an empty one leaves it alone.
    if (!data_.targetFolder.empty()) m_strFolder = data_.targetFolder;
  }
  UpdateData(platform::FALSE);
  return platform::TRUE;
}

void CExtractWizardPage2::OnFolderEdited() {
  // The controls are read first; otherwise the second UpdateData would put the old folder back
  // over the typed text.
  UpdateData(platform::TRUE);
  m_nChoice = 1;
  UpdateData(platform::FALSE);
}

void CExtractWizardPage2::OnBrowse() {
  UpdateData(platform::TRUE);
  // The task wizard's picker, in the mode that makes a folder: a restore often goes to a new one.
  const std::string folder = ChooseFolder(PageOwner(*this), LoadResString(kBrowseTitleText), m_strFolder, true);
  // An empty answer means no folder was picked, and the page stays as it was.
  if (folder.empty()) return;
  m_strFolder = folder;
  m_nChoice = 1;
  UpdateData(platform::FALSE);
}

platform::LRESULT CExtractWizardPage2::OnWizardNext() {
  UpdateData(platform::TRUE);
  if (m_nChoice == 1) {
    // 259 characters pass and 260 are refused, with the same message as an empty folder.
    if (m_strFolder.empty() || m_strFolder.size() > kMaxDestinationLength) {
      ShowWizardMessage(PageOwner(*this), kEnterFolderText, platform::MB_OK);
      return -1;
    }
    // Only a path that is a file is stopped here, so a folder that does not exist yet can go on.
    if (GetPathKind(m_strFolder) == PATH_FILE) {
      ShowWizardText(PageOwner(*this),
                     FormatResourceString(kFolderIsFileText, platform::ToDisplayPath(m_strFolder).c_str()),
                     platform::MB_OK);
      return -1;
    }
  }
  // The setting is saved for both choices, although only a restore to a folder follows it: the
  // original location always keeps the folder structure.
  WriteRestorePathNames(m_bRestorePathNames);
  if (m_nChoice == 1) {
    data_.targetFolder = m_strFolder;
    data_.restoreKind = 2;
    data_.keepFolderStructure = m_bRestorePathNames;
  } else {
    data_.dynamicFolders = m_bDynamic;
    data_.restoreKind = 1;
    data_.keepFolderStructure = 1;
  }
  return 0;
}

}  // namespace harrowg9
