#pragma once
// "Default Folders & Settings": moves the program's folders and sets start-up choices. Loads from
// the process-wide values and, on OK, changes them together with the store, so that changes
// take effect without a restart. No snapshot: Cancel leaves the members as they are.
#include <functional>
#include <string>

#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

// What moving a folder needs from the rest of the program; the builder of the sheet fills it.
struct SetupFolderOperations {
  // Creates a folder with its missing levels; levels that exist or are denied are passed over.
  std::function<void(const std::string& folder)> createDirectoryTree;
  // Copy the files of one kind from an old folder tree into a new one; false on failure.
  std::function<bool(const std::string& from, const std::string& to)> copyTaskScriptFilesTree;
  std::function<bool(const std::string& from, const std::string& to)> copyJournalAndLogFilesTree;
  std::function<bool(const std::string& from, const std::string& to)> copyIndexFilesTree;
  // The main window's commands: reload every task; redraw the catalog items of the task tree.
  std::function<void()> reloadTasks;
  std::function<void()> redrawCatalogItems;
};

class CConfigSetupPage : public COptionPage {
 public:
  explicit CConfigSetupPage(int writeProfile);

  int m_bCheckAssociation;
  std::string m_strTempPath;
  std::string m_strCatalogFolder;
  int m_nTrayIcon;  // shown, never stored
  int m_bFullCatalogPath;
  int m_bNoSplash;
  std::string m_strBackupFolder;
  std::string m_strScriptFolder;
  std::string m_strLogFolder;
  int m_nImapi1;  // shown, never stored
  int m_bNoStartPage;

  SetupFolderOperations m_folderOperations;

  // Stops at the first folder that cannot be moved (its message shown): what came before it is
  // stored, it and what follows are not; FALSE then.
  platform::BOOL OnOK() override;

 private:
  bool MoveFolder(ProcessFolder folder, const std::string& target, const Setting& setting,
                  const std::function<bool(const std::string&, const std::string&)>& copy,
                  platform::UINT failureId, bool& moved);
  void StoreFolder(ProcessFolder folder, const std::string& target, const Setting& setting);
};

}  // namespace harrowg9
