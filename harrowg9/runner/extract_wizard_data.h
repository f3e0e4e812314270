#pragma once
// The restore wizard's record: everything that describes a restore before it runs. A builder
// (the task tree's restore commands, the remote-server browser) makes it and resets it, the
// wizard's pages write the user's choices into it, and the hand-over to the main frame
// (UM_START_RESTORE_REQUEST) copies what the run needs into a RestoreRequest, once for each
// chosen backup session. It lives on the main thread; the run sees only the copy.
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/runner/run_requests.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

struct ExtractWizardData {
  // The texts and the list of catalog names empty; every builder calls Reset next.
  ExtractWizardData() = default;
  // Frees what the record still holds: an attached-file block and a folder map that no
  // hand-over took. The listings belong to their catalog items or builder.
  ~ExtractWizardData();
  ExtractWizardData(const ExtractWizardData&) = delete;
  ExtractWizardData& operator=(const ExtractWizardData&) = delete;

  // Ready for a new restore: all-files 1, the task target "HGM", every other number, flag and
  // pointer 0 and the texts empty; the catalog names, the two catalog table words and the task
  // name stay as they are.
  void Reset();

  int allFiles = 0;       // 1: every entry of the listing; 0: those of the selection text
  int restoreKind = 0;    // 1 original location, 2 target folder, 8 system state,
                          // 98 remote folder download, 99 download first, then restore
  int overwriteRule = 0;  // the extraction settings' overwrite code
  int backupFormat = 0;   // 0 ZIP archive, 1 ".hgz", 2 duplicated files
  // The task-tree record of the chosen session, and the sessions' listings: shared with the
  // tree, so they stay while the wizard holds them whatever the tree does meanwhile.
  std::shared_ptr<CCatalogItem> catalogItem;
  std::string targetFolder;             // kind 2: where to restore; kind 98: the local folder
  // Entry indexes each followed by "|", a ";" where one session's entries end and the next
  // session's begin; kind 98: the remote folder ("/" separators).
  std::string selectionText;
  std::string sourceArchive;  // set when the restore started from an archive file
  std::string taskScript;
  std::string catalogPath;
  std::vector<std::string> sessionArchives;  // the catalog file names of the chosen sessions, in order
  int sessionCount = 0;
  std::vector<std::shared_ptr<ArchiveListing>> sessionListings;  // one a session, same order
  std::shared_ptr<ArchiveListing> currentListing;                // the session being restored now
  int ignoreVolume = 0;
  int keepFolderStructure = 0;  // 1: the stored sub-folders are made under the target
  int ignoreErrors = 0;
  int extractionSwitch = 0;
  std::string decryptionCode;
  int attachedFileBlockSize = 0;
  platform::HGLOBAL attachedFileBlock = nullptr;  // the catalog's attached-file block; moves to the run
  int chosenEntryCount = 0;
  int remoteKind = 0;       // 0 not remote, 1 FTP server, 2 the online backup server
  int removableOrDisc = 0;  // the task wrote to removable media or a disc
  platform::HWND ownerBrowser = 0;           // kind 98: the browser told of the outcome
  RestoreStatusPage* statusPage = nullptr;   // the wizard page that shows the run
  int catalogWordA = 0;  // the catalog's block-table words at offsets 12 and 16
  int catalogWordB = 0;
  std::string taskName;
  std::string taskTarget;  // the task's stored target; for removable media its volume label
  int dynamicFolders = 0;  // 1: the stored folder macros are replaced by this machine's folders
  std::unique_ptr<FolderMap> folderMap;  // meaningful only while dynamicFolders is 1
};

}  // namespace harrowg9
