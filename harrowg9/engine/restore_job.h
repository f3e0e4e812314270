#pragma once
// CRestoreJob: one restore run as its thread built it from the RestoreRequest. The restore
// thread owns it and frees it at the run's end; the one worker it starts borrows it and writes
// only the result, the skipped list, the overwrite answer, the counters and the archive path's
// drive letter. Helpers every restore worker shares live here too.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harrowg9/dialogs/config_extract_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/runner/run_requests.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "records/archive_entry.h"

struct ArchiveListing;

namespace harrowg9 {

class CDoubleProgress;
class RestoreStatusPage;

// Where a restore puts its files (the request's restore kind).
enum : int {
  kRestoreToOriginal = 1,
  kRestoreToFolder = 2,
  kRestoreSystemState = 8,
  kRestoreRemoteDownload = 98,
  kRestoreDownloadFirst = 99,
};

// What a restore reads from (the job's source kind); a foreign archive keeps its listing's type.
enum : int { kSourceZip = 0, kSourcePlainFolder = 12 };

// The task's backup format.
enum : int { kFormatZip = 0, kFormatOwnArchive = 1, kFormatPlainCopy = 2 };

// The extract option "Overwrite".
enum : int { kOverwriteAll = 0, kOverwriteNever = 1, kOverwriteOlder = 2, kOverwriteAsk = 3, kOverwriteRename = 4 };

// The caller's memory of "Yes To All" and "No To All".
enum : int { kAnswerNotGiven = 0, kAnswerYesToAll = 1, kAnswerNoToAll = 2 };

// Icon kinds of the progress window's status lines.
enum : int { kIconExtracting = 2, kIconInformation = 3, kIconDone = 4, kIconSkipped = 5, kIconError = 7 };

// A member the run could not restore, and why: a dunzip code, or kOriginalPlaceUnknown.
struct FailedMember {
  std::string name;
  int code = 0;
  // The member's index in the archive, where the engine names it: a call that restores many
  // members may learn of one member's failure after a later one's.
  std::uint32_t member = 0;
  // The engine's reason where the code does not say it all (a folder in the way that is a link,
  // a file past the file-size limit, a member not tried after a full disk); else empty.
  std::string reason{};
};
inline constexpr int kOriginalPlaceUnknown = -1;

// Progress counters the engine's callbacks share with the worker.
struct RestoreProgressState {
  CDoubleProgress* progress = nullptr;
  unsigned long currentFile = 0;
  unsigned long totalFiles = 0;
  unsigned long lastShownFile = 0;
  int started = 0;  // set once the engine reported the first item
};

struct CRestoreJob {
  CRestoreJob() = default;
  ~CRestoreJob();
  CRestoreJob(const CRestoreJob&) = delete;
  CRestoreJob& operator=(const CRestoreJob&) = delete;

  std::unique_ptr<CConfigExtractPage> extract;  // the profile's options, overridden from the request
  std::string selection;    // entry indexes each followed by "|"; empty: every entry
  std::string archivePath;  // archive, catalog or folder to restore from
  std::string destination;
  int codeInUse = 0;
  std::string volumeLabel;  // base of the volume labels of a removable-media backup
  std::string decryptionCode;
  std::shared_ptr<CDoubleProgress> progress;
  platform::HWND mainWindow = 0;
  platform::DWORD restoreThread = 0;   // receives the worker's UM_RESTORE_DONE
  platform::DWORD progressThread = 0;  // receives the run's UM_BACKUP_DONE
  platform::WPARAM treeKey = 0;        // the task's record, handed back with UM_TASK_FINISHED
  std::shared_ptr<ArchiveListing> listing;
  unsigned long totalFiles = 0;
  std::unique_ptr<RestoreProgressState> counters;
  int format = kFormatZip;
  int locationKind = kRestoreToFolder;
  int sourceKind = kSourceZip;
  int overwriteAnswer = kAnswerNotGiven;
  int singleCallFlag = 0;
  std::vector<std::string> skippedFiles;
  std::vector<FailedMember> failedMembers;  // the worker's, in the order the members failed
  platform::DWORD filesBlockSize = 0;
  platform::HGLOBAL filesBlock = nullptr;  // the catalog's folder block, freed with the job
  int selectedCount = 0;
  std::string remoteFolder;
  int remoteKind = 0;
  std::string taskScript;
  // The task's FTP settings, loaded when the backup lies on a server; null otherwise.
  std::unique_ptr<CConfigFTP1> ftpLogin;
  std::unique_ptr<CConfigFTP3> ftpTransfer;
  std::unique_ptr<CConfigFTP4> ftpConnection;
  int singleCallChosen = 0;
  int deleteArchiveAtEnd = 0;
  std::vector<std::string> remoteFiles;
  std::vector<std::string> localFiles;
  platform::HWND browserWindow = 0;
  bool browserTold = false;  // kind 98: the browser has heard how its download went
  int keepSubFolders = 0;  // kind 98: 1 keeps the remote folder tree, 0 puts every file into one folder
  platform::HWND ownerWindow = 0;  // owns the run's dialogs: the progress window or the wizard's
  int multiVolume = 0;
  RestoreStatusPage* wizardPage = nullptr;
  int firstVolume = 0;
  std::string taskName;  // the task whose run lock the run takes; empty: none
  int result = 0;        // 1 when the restore finished
  int dynamicFolders = 0;
  std::unique_ptr<FolderMap> dynamicFolderMap;
};

// A status line of the run's progress; nothing without a progress window.
void SetRestoreStatus(const CRestoreJob& job, const std::string& text, int iconKind);
bool RestoreCancelled(const CRestoreJob& job);
// The window that owns the run's questions: the progress window, else the main window.
platform::HWND RestoreOwner(const CRestoreJob& job);
// The change-disc prompt for a missing backup on a disc or removable drive, naming `shownPath`:
// true to look again, with `driveLetter` changed when the user picked another drive under
// "Change Drive"; false to stop.
bool AskForRestoreMedium(const CRestoreJob& job, const std::string& shownPath, char& driveLetter);
// The skip report of the names skipped because of errors; nothing when none was.
void ShowRestoreSkipReport(const CRestoreJob& job);
// The selected count (the listing's when 0) becomes the run's total, also in the counters and
// the progress window.
void TakeRestoreTotals(CRestoreJob& job);

// The listing's entry at `index`; none outside the listing.
std::optional<ArchiveEntry> ListingEntryAt(const CRestoreJob& job, int index);
int ListingEntryCount(const CRestoreJob& job);

// The entry indexes to restore: the decimal number before each "|" of the selection, or
// 0 .. count-1 when it is empty. A piece that is no decimal number is refused (false).
bool ParseRestoreSelection(const std::string& selection, int count, std::vector<int>& indexes);

// The text of a dunzip result, "Error U<code>" for a code without one.
std::string UnzipResultText(int code);

// "'<name>' not restored: <reason>", the member's own line in the status list and the task log.
std::string FailedMemberText(const FailedMember& member);
// One status line (error icon) for each failed member from `first` on.
void ReportFailedMembers(const CRestoreJob& job, std::size_t first);
// What the whole run comes to: the worst of the engine's result and every member's failure (a
// stop of the run over a member's failure over a skip over success; the first of equals).
int WorstRestoreResult(int engineResult, const std::vector<FailedMember>& failed);

// The files-block map of the job's catalog folder block; null without one.
std::unique_ptr<FolderMap> LoadJobFolderMap(const CRestoreJob& job);

// Ends the worker: UM_RESTORE_DONE with `finished` to the restore thread.
void PostRestoreDone(const CRestoreJob& job, int finished);

}  // namespace harrowg9
