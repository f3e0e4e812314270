#pragma once
// CTaskJob: the one in-memory record a task is edited, written and run through. Most stored
// settings live in the thirteen option pages the job owns (used here only as holders of values);
// the rest are the fields below. A job is used by one thread at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/drives.h"
#include "common/filters.h"
#include "common/md5.h"
#include "common/task_log.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/config_log_page.h"
#include "harrowg9/dialogs/config_online_page.h"
#include "harrowg9/dialogs/config_overwrite_page.h"
#include "harrowg9/dialogs/config_removable_media.h"
#include "harrowg9/tasks/working_folder_mark.h"
#include "platform/base/win_types.h"
#include "records/history_record.h"
#include "records/job_record.h"
#include "zipengine/zip_command.h"

struct ArchiveListing;
struct ZipCallbackContext;

namespace harrowg9 {

class CDoubleProgress;
struct BackupRunContext;
struct CopyProgressContext;
struct CCatalogItem;

inline constexpr char kDefaultVolumeLabel[] = "HGM";
// The source kind of a system-state backup.
inline constexpr int kSourceKindSystemState = 8;
// No preset: a new task keeps it (and is stored with it) unless the user adds the system state.
// The drop-files command puts it in before loading; the stored value always replaces it.
inline constexpr int kSourceKindUnset = 9999;

// The state of one run, filled by the run engine. Reset gives the values below.
struct TaskRunState {
  // From the run's request: the thread that started it and its main window (which owns the
  // run's boxes), the run thread and the progress thread that hear of the run's end, and the
  // run result: shut the machine down when done, cleared by every failure.
  platform::DWORD callingThread = 0;
  platform::HWND mainWindow = 0;
  platform::DWORD runThread = 0;
  platform::DWORD progressThread = 0;
  int shutdownWhenDone = 0;
  int interactive = 0;
  // A scan-only run measures a backup for the dialog that asked.
  int scanOnly = 0;
  platform::HWND ownerDialog = 0;
  std::int64_t startTime = 0;  // seconds since 1970: the moment the run records and selects by
  std::int64_t versionTime = 0;  // the second a kept version's archive and catalog are named by
  int freshFull = 0;           // the run begins its backup set with a full backup
  std::string remoteFolder;    // the server folder an upload goes to
  PathDriveKind targetDriveKind;

  std::unique_ptr<CLog> log;              // the task log; none when the task does not log
  platform::HWND logWindow = 0;           // receives the run's log lines; 0 for none
  std::vector<std::string> pendingLines;  // written before the closing line of the log
  bool logClosed = false;                 // the closing line is written: a run has one
  bool closingAfterRecords = false;       // an archive made: the log closes once the catalog is kept
  std::vector<std::uint64_t> fileSizes;   // sizes of the run's files
  int firstFile = 1;
  std::string workingFolder;              // removed when the program ends
  bool workingFolderKept = false;         // unless it holds a file the user chose to keep
  WorkingFolderMark workingFolderMark;    // held while the run goes on (working_folder_mark.h)
  std::string discText;                   // texts of the disc and volume stages
  std::string volumeText;
  std::string volumeLabelText;
  std::string tailText;

  // What the backup's scan found: one entry per item in filePaths and fileSizes, and in
  // destinations (duplicate files: where each goes) and shadowNames (shadow copy: its copy).
  std::vector<std::string> filePaths;
  // What the scan's listing said of each item of filePaths (same order), so that the archive
  // engine need not ask the file system again: attributes, last write time (UTC), and device
  // and inode of the item and of the folder it was listed in, by which the engine reads no other
  // file put at the path since, nor any reached through a link or folder put on its way.
  std::vector<platform::DWORD> fileAttributes;
  std::vector<platform::FILETIME> fileWriteTimes;
  struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
  };
  std::vector<FileId> fileIds;
  std::vector<std::string> destinations;
  std::vector<std::string> shadowNames;
  // Archives with relative folder names: source path -> its name below the source's root.
  std::unique_ptr<std::unordered_map<std::string, std::string>> nameMap;
  std::uint64_t totalSize = 0;
  unsigned skippedCount = 0;  // refused for the target's file-system limits
  unsigned failedCount = 0;
  unsigned lockedCount = 0;
  unsigned notFoundCount = 0;
  unsigned changedCount = 0;  // left out: no longer the file or folder the scan listed
  unsigned storedChangedCount = 0;  // stored as read while they changed
  // The scan's source roots, and those of them that are not there (an unmounted disk).
  unsigned sourceRootCount = 0;
  unsigned missingSourceRoots = 0;
  // The run's record could not be kept as it was (a damaged job file set aside, a failed write).
  bool recordIncomplete = false;
  std::size_t shadowRootLength = 0;  // characters before a shadow copy's "C_\..." names
  // The set's last catalog as the job file named it when the run began.
  std::string setCatalogPath;
  // Which files a run takes: with the date filter on, those written after the threshold (local
  // time) or new to the backup set: not among the files its set holds (previousFiles, when
  // previousFilesKnown; backup_set_lists.h).
  platform::FILETIME dateThreshold{};
  int newFilesListFlag = 0;
  std::unordered_set<std::string> previousFiles;
  bool previousFilesKnown = false;

  // The zip stage: the archive is updated instead of replaced; spanning into volumes of
  // volumeSettings' size; the marker file whose list collects the stored names.
  int appendFlag = 0;
  int spanFlag = 0;
  int secondSpanFlag = 0;
  zipengine::VolumeSettings volumeSettings;
  std::string markerFilePath;
  // Removable and disc targets: where the archive finally goes, the drive, whether it is a
  // CD/DVD drive used as a removable medium, the volumes written in this run, whether the
  // medium in the drive still waits for its label, and the size of the last volume.
  std::string finalTarget;
  char targetDrive = ' ';
  int removableDiscTarget = 0;
  unsigned volumeCount = 0;
  int labelPending = 0;
  std::uint64_t lastVolumeSize = 0;

  // The last disc burn: burned, checked by the writer, the recorder's "X:", the burn's error
  // text and, when it failed, the recorder's answer (a disc result); the path on the disc of the
  // archive.
  int burned = 0;
  int verifiedByWriter = 0;
  std::string discDriveText;
  std::string burnError;
  std::int32_t burnFailure = 0;
  std::string discArchivePath;
  // Where the last volume of a spanned set went on its disc ("E:\Backups\Set"): every volume
  // takes that name on a disc of its own.
  std::string lastVolumeOnDisc;

  // Duplicate files to discs: the files of the disc being written.
  std::size_t firstFileOfVolume = 0;
  std::size_t filesOfVolume = 0;
  // Duplicate files: the state of the copies under way (progress, cancel, folders made), kept
  // by the copying stage while it runs; null otherwise. Not owned.
  CopyProgressContext* copyProgress = nullptr;

  std::unique_ptr<HistoryRecord> history;  // the run's journal record
  BackupRunContext* runContext = nullptr;  // not owned
  // The run's hold on its progress window (shared with the progress thread); none without one.
  std::shared_ptr<CDoubleProgress> progressWindow;
  ArchiveListing* listing = nullptr;       // the run node's listing; not owned
};

class CTaskJob {
 public:
  // Texts, lists and arrays are built; numbers are set by Reset, which every creator calls.
  CTaskJob() = default;
  CTaskJob(const CTaskJob&) = delete;
  CTaskJob& operator=(const CTaskJob&) = delete;

  // The state of a new task: every number 0 except the first-file flag and the run-in-user-
  // session flag (1); the texts it names empty. The pages, when already made, stay.
  void Reset();
  // The thirteen pages, each built as a job's holder (no profile writing, the user's defaults).
  void CreatePages();

  std::unique_ptr<CConfigCompressPage> m_pCompress;
  std::unique_ptr<CConfigCompressFilterPage> m_pCompressFilter;
  std::unique_ptr<CConfigCD> m_pCD;
  std::unique_ptr<CConfigRemovableMedia> m_pRemovableMedia;
  std::unique_ptr<CConfigAdvancedPage> m_pAdvanced;
  std::unique_ptr<CConfigFolderPage> m_pFolder;
  std::unique_ptr<CConfigLogPage> m_pLog;
  std::unique_ptr<CConfigOverwritePage> m_pOverwrite;
  std::unique_ptr<CConfigOnlinePage> m_pOnline;
  std::unique_ptr<CConfigDateFilterPage> m_pDateFilter;
  std::unique_ptr<CConfigFTP1> m_pFTP1;
  std::unique_ptr<CConfigFTP3> m_pFTP3;
  std::unique_ptr<CConfigFTP4> m_pFTP4;
  // The pages in the order above (null until made).
  std::vector<COptionPage*> Pages() const;

  std::string m_strSources;     // each path in double quotes, separated by one blank
  std::string m_strTargetPath;  // the stored target path as the run uses it
  std::string m_strWizardText;  // the task wizard's text
  int m_bEncrypt = 0;
  int m_bComment = 0;
  std::string m_strComment;
  std::string m_strCode;
  CCatalogItem* m_pCatalogItem = nullptr;  // not owned
  int m_nRunWord1 = 0;  // -1 from the start of a run
  int m_nRunWord2 = 0;
  std::string m_strScriptPath;
  int m_bNoCatalog = 0;
  int m_nRecorderIndex = 0;
  int m_bLocateByVolumeLabel = 0;
  int m_bNoMessages = 0;
  int m_bScheduleOn = 0;
  int m_bScheduleOnAsLoaded = 0;
  std::string m_strScheduleKey;
  // Schedule times as seconds since 1970 of local wall-clock values.
  std::int64_t m_tScheduleStartTime = 0;
  std::int64_t m_tScheduleStartDate = 0;
  int m_bEndDate = 0;
  std::int64_t m_tScheduleEndDate = 0;
  std::int64_t m_tScheduleFourthDate = 0;
  int m_nScheduleKind = 0;
  std::array<std::uint8_t, 48> m_schedulePattern{};
  int m_bIncludeSubfolders = 0;
  void* m_pRunRequest = nullptr;
  int m_nWizardWord = 0;
  int m_nSourceKind = 0;
  int m_bBatchBackup = 0;
  int m_nArchiveFormat = 0;  // 0 ZIP, 1 ".hgz", 2 duplicate files
  int m_bDiscTarget = 0;
  int m_nRemoteKind = 0;     // 0 none, 1 FTP, 2 online
  std::string m_strVolumeLabel;
  std::string m_strLogFileName;  // "\" and the script's file name with ".log"
  std::string m_strTaskName;
  int m_bPromptBeforeRun = 0;
  int m_bRunInUserSession = 1;
  int m_bRemovableTarget = 0;
  int m_nBackupType = 0;
  int m_nVersions = 0;
  int m_bRunFlag = 0;

  // The job file's values.
  std::string m_strLastCatalogPath;
  std::string m_strFullSetCatalogPath;
  std::uint32_t m_nJobWordA = 0;
  std::uint32_t m_nJobWordB = 0;
  std::uint32_t m_nWriteCounter = 0;
  std::uint32_t m_nLastVolume = 0;
  std::string m_strCatalogNames;  // text 1: catalog file names, each ended by '|'
  std::string m_strSetPaths;      // text 2: the files the set holds (backup_set_lists.h)
  std::string m_strArchiveList;   // text 3
  std::string m_strSetSources;    // text 4: the source list of the last run
  std::vector<JobRunEntry> m_runEntries;
  std::string m_strJobFilePath;
  int m_bNewSet = 0;
  int m_bArchiveMade = 0;

  TaskFilters m_filters;
  std::vector<TZ_MD5> m_md5List;
  int m_nMd5Word1 = 0;
  int m_nMd5Word2 = 0;

  TaskRunState m_run;
  int m_bEmailNotification = 0;
};

// Frees a finished or abandoned job: the name map goes first (it can hold every file of the run),
// the working folder joins the folders removed when the program ends, and the job lets go of its
// progress window; pages, filters, entries and the job go.
void FreeTaskJobListing(std::unique_ptr<CTaskJob> job);

// The drop-files command: replaces the source list of the task script with `sources` and writes
// the script again. 1 when written; 0 for an empty path or a script that cannot be read.
int AddDroppedFilesToTask(const std::string& scriptPath, const std::string& sources,
                          ZipCallbackContext* context);

}  // namespace harrowg9
