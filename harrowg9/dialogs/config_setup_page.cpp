/*
 * Shows the folders and start-up choices now in force and, on OK, applies them to the running
 * program and the store alike. The script, log and catalog folders go through MoveFolder, which
 * copies their files first; the backup and temp folders are only created and recorded. StoreFolder
 * is the common last step for all five. Task reloads and catalog redraws come after the values
 * they depend on have changed.
 */
#include "harrowg9/dialogs/config_setup_page.h"

#include <strings.h>

#include "common/registry_helpers.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kScriptsNotMovedId = 47988;
constexpr UINT kLogsNotMovedId = 48027;
constexpr UINT kCatalogsNotMovedId = 65534;

}  // namespace

CConfigSetupPage::CConfigSetupPage(int writeProfile)
    : COptionPage(27, "Default Folders & Settings", writeProfile),
      m_bCheckAssociation(ReadSetting(kAssociation)),
      m_strTempPath(ReadSettingText(kTempPath)),
      m_strCatalogFolder(GetProcessFolder(ProcessFolder::BackupSetPath)),
      m_nTrayIcon(ReadSetting(kTrayIcon)),
      m_bFullCatalogPath(FullPathFlag.load()),
      m_bNoSplash(!ReadSetting(kShowSplashScreen)),
      m_strBackupFolder(GetProcessFolder(ProcessFolder::BackupFolderPath)),
      m_strScriptFolder(GetProcessFolder(ProcessFolder::ScriptFolderPath)),
      m_strLogFolder(GetProcessFolder(ProcessFolder::LogFolderPath)),
      m_nImapi1(ReadSetting(kIMAPI1)),
      m_bNoStartPage(!ShowStartPage.load()) {
  // With no temp path in the store, the page shows the one the process is using.
  if (m_strTempPath.empty()) m_strTempPath = GetProcessFolder(ProcessFolder::TempPath);
}

// Keeps three places in step: the running process, the settings store, and the machine-wide string
// kept under UserName.
void CConfigSetupPage::StoreFolder(ProcessFolder folder, const std::string& target,
                                   const Setting& setting) {
  SetProcessFolder(folder, target);
  WriteSettingText(setting, target);
  WriteProductMachineString(UserName, setting.key, target);
}

bool CConfigSetupPage::MoveFolder(
    ProcessFolder folder, const std::string& target, const Setting& setting,
    const std::function<bool(const std::string&, const std::string&)>& copy, UINT failureId,
    bool& moved) {
  const std::string current = GetProcessFolder(folder);
  // Cleared before the early return, so an unchanged folder reports success with nothing moved.
  moved = false;
  // Case is ignored: going from "C:\Logs" to "c:\logs" copies and stores nothing.
  if (strcasecmp(target.c_str(), current.c_str()) == 0) return true;
  if (m_folderOperations.createDirectoryTree) m_folderOperations.createDirectoryTree(target);
  // A copy function that was not supplied counts as a failure. The new folder is recorded only
  // after the copy succeeds, so until then the program goes on using the old one.
  if (!copy || !copy(current, target)) {
    ShowPageMessage(failureId, MB_OK | MB_ICONERROR);
    return false;
  }
  StoreFolder(folder, target, setting);
  moved = true;
  return true;
}

BOOL CConfigSetupPage::OnOK() {
  if (!m_bWriteProfile) return TRUE;
  const SetupFolderOperations& operations = m_folderOperations;
  bool scriptsMoved = false;
  bool moved = false;
  // The || chain stops at the first failure, which fixes the order scripts, logs, catalogs.
  // Scripts have a flag of their own because only their move calls for a task reload; the other
  // two share one that is not read.
  if (!MoveFolder(ProcessFolder::ScriptFolderPath, m_strScriptFolder, kScriptFolderPath,
                  operations.copyTaskScriptFilesTree, kScriptsNotMovedId, scriptsMoved) ||
      !MoveFolder(ProcessFolder::LogFolderPath, m_strLogFolder, kLogFolderPath,
                  operations.copyJournalAndLogFilesTree, kLogsNotMovedId, moved) ||
      !MoveFolder(ProcessFolder::BackupSetPath, m_strCatalogFolder, kBackupSetPath,
                  operations.copyIndexFilesTree, kCatalogsNotMovedId, moved))
    return FALSE;
  // No files are copied for these two, and they are stored on each OK, changed or not.
  for (const auto& [folder, target, setting] :
       {std::tuple{ProcessFolder::BackupFolderPath, &m_strBackupFolder, &kBackupFolderPath},
        {ProcessFolder::TempPath, &m_strTempPath, &kTempPath}}) {
    if (operations.createDirectoryTree) operations.createDirectoryTree(*target);
    StoreFolder(folder, *target, *setting);
  }
  WriteSetting(kShowSplashScreen, !m_bNoSplash);
  WriteSetting(kShowStartPage, !m_bNoStartPage);
  WriteSetting(kAssociation, m_bCheckAssociation);
  ShowStartPage = !m_bNoStartPage;
  if (scriptsMoved && operations.reloadTasks) operations.reloadTasks();
  // Compared as truth values, so 1 against another non-zero value is no change. The flag is set
  // before the redraw so that the items can be drawn by the new choice.
  if ((m_bFullCatalogPath != 0) != (FullPathFlag.load() != 0)) {
    WriteSetting(kFullPath, m_bFullCatalogPath);
    FullPathFlag = m_bFullCatalogPath ? 1 : 0;
    if (operations.redrawCatalogItems) operations.redrawCatalogItems();
  }
  return TRUE;
}

}  // namespace harrowg9
