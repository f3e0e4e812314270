#pragma once
// The records that carry one run from the thread that starts it to the thread that performs it.
// The starter fills a request on the heap and posts it, owned, with UM_START_BACKUP or
// UM_START_RESTORE to a new progress thread (progress_thread_start.h); the progress thread adds
// its window and itself and posts the same request on to the run thread, which takes what it
// needs and frees it. Whatever happens to a post on the way, the message layer frees a request
// nobody took, so each is freed exactly once.
//
// Each request carries the run's pending-run token: counted when the run was started for an
// unattended or shut-down-when-done program, which waits for exactly those runs. The progress
// thread takes it over and gives it back once, when the run ends or cannot start.
#include <map>
#include <memory>
#include <string>

#include "common/pending_runs.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

struct ArchiveListing;

namespace harrowg9 {

struct CCatalogItem;
class CDoubleProgress;
class RestoreStatusPage;

// The folders of the backed-up machine mapped to the folders that stand for them here.
using FolderMap = std::map<std::string, std::string>;

struct BackupRunRequest {
  // Every field but the script path, the token and the catalog record to 0 (as a new request
  // has them).
  void Clear();

  platform::DWORD callingThread = 0;  // the thread that started the run; its main window owns the run's boxes
  std::string scriptPath;
  int shutdownWhenDone = 0;  // the run hands it back with UM_BACKUP_DONE
  std::shared_ptr<CDoubleProgress> progressWindow;  // set by the progress thread
  platform::DWORD progressThread = 0;                   // set by the progress thread; receives UM_BACKUP_DONE
  int scanOnly = 0;                 // 1: only scan the sources and report to the owner dialog
  platform::HWND ownerDialog = 0;   // the "Prepare Backup" dialog of a scan-only run
  int interactive = 0;              // 1: started from the program's windows; a busy task is a message box
  int newSet = 0;                   // 1: the last catalog was damaged: the run begins the backup set anew
  platform::HWND logWindow = 0;     // receives each task-log line with UM_RUN_LOG_LINE; 0 none
  platform::HWND mainWindow = 0;    // the main frame; the end of the run may bring it to the front
  PendingRunToken pendingRun;
  // The task's last catalog record, which UM_START_BACKUP names: kept alive from the start until
  // the run has registered it (the tree may drop its node meanwhile); null when there is none.
  std::shared_ptr<CCatalogItem> catalogItem;
};

struct RestoreRequest {
  // The texts empty, the numbers and pointers 0, keep-folder-structure and the single-call flag 1.
  RestoreRequest() = default;
  // Frees an attached-file block the run did not take.
  ~RestoreRequest();
  RestoreRequest(const RestoreRequest&) = delete;
  RestoreRequest& operator=(const RestoreRequest&) = delete;

  platform::DWORD callingThread = 0;
  int singleCall = 1;     // with a ZIP archive and errors not skipped: one call extracts everything
  int overwriteRule = 0;  // 0 overwrite all, 1 never, 2 older files only, 3 ask, 4 rename
  int restoreKind = 0;    // 1 original location, 2 target folder, 8 system state, 98 remote folder download,
                      // 99 download first, then restore
  int backupFormat = 0;   // 0 ZIP archive, 1 ".hgz", 2 duplicated files
  std::string targetFolder;   // empty: the run's temp path
  std::string selectionText;  // entry indexes each followed by "|"; empty: every entry
  std::string sourceArchive;  // the archive to restore from; empty: the current listing's
  std::string taskScript;
  std::shared_ptr<ArchiveListing> currentListing;  // the listing the selection indexes, kept for the run
  int ignoreVolume = 0;
  int keepFolderStructure = 1;
  int ignoreErrors = 0;
  int extractionSwitch = 0;
  std::string decryptionCode;
  platform::HWND ownerBrowser = 0;  // the remote-server browser that asked for a download; 0 otherwise
  int attachedFileBlockSize = 0;
  // The catalog's attached-file block; the request owns it until the run takes it.
  platform::HGLOBAL attachedFileBlock = nullptr;
  int chosenEntryCount = 0;  // 0: the listing's count
  int remoteKind = 0;        // 0 not remote, 1 FTP server, 2 the online backup server
  std::shared_ptr<CDoubleProgress> progressWindow;  // set by the progress thread
  RestoreStatusPage* statusPage = nullptr;  // the wizard page that shows this run's progress; null: a window
  platform::DWORD progressThread = 0;  // set by the progress thread
  int removableOrDisc = 0;  // the backup spans removable volumes or discs
  int catalogWordA = 0;     // the catalog's block-table words, carried to the run
  int catalogWordB = 0;
  std::string taskName;    // the run locks the task under this name
  std::string taskTarget;  // base of the volume labels of a removable-media backup
  int dynamicFolders = 0;
  std::unique_ptr<FolderMap> folderMap;  // only with dynamicFolders; the run takes it
  platform::HWND mainWindow = 0;
  PendingRunToken pendingRun;
};

}  // namespace harrowg9
