/*
 * Runs the system's backup program as a child process to write the system state to the job's
 * target file, then burns that file to disc, hands it to the upload or catalogs it where it lies.
 * Success is judged by the child's error output and by the file being there. The steps share the
 * job's run state, and their order matters: the program's log is collected before the errors are
 * judged, and on the disc path the local file must outlive both comparison and catalog. Each path
 * finishes the run through EndRun, except the upload, which is handed the run unfinished.
 */
#include "harrowg9/engine/system_state_backup.h"

#include <optional>

#include "common/child_process.h"
#include "common/md5.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/engine/single_file_catalog.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/process/program_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "records/archive_listing.h"
#include "records/history_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kBackingUpSystemStateStatus = 48320;
constexpr platform::UINT kNoBackupProgramText = 48440;
constexpr char kProgramName[] = "ntbackup.exe";
constexpr char kLogFilesKey[] = "Software\\Microsoft\\Ntbackup\\Log Files";
constexpr char kLogFileCountValue[] = "Log File Count";
constexpr platform::DWORD kDefaultLogFileCount = 10;
constexpr char kProgramLogPath[] = "Microsoft\\Windows NT\\NTBackup\\data\\backup01.log";
constexpr char kNoBackupFileText[] = "Cannot find %s";
constexpr std::uint64_t kLargestBytewiseCompare = 255;
constexpr int kOsClassWithoutTargetOption = 3;
constexpr platform::UINT kFailedToVerifyText = 48271;
constexpr platform::UINT kVerificationFailedText = 48273;
constexpr int kVerifyFull = 2;

// While a logging run holds it, "Log File Count" is 1, so the program writes "backup01.log";
// the value it had comes back on every way out.
class SingleLogFileCount {
 public:
  // When the key cannot be opened, key_ stays null, nothing is changed and the destructor has
  // nothing to put back.
  SingleLogFileCount() {
    if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kLogFilesKey, platform::KEY_ALL_ACCESS, &key_) !=
        platform::ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    platform::DWORD type = 0;
    platform::DWORD size = sizeof saved_;
    if (platform::RegQueryValueEx(key_, kLogFileCountValue, &type, reinterpret_cast<platform::BYTE*>(&saved_),
                                  &size) != platform::ERROR_SUCCESS ||
        type != platform::REG_DWORD) {
      // A value that is missing or of another type is taken as 10, so the destructor then writes
      // 10 where no usable number stood.
      saved_ = kDefaultLogFileCount;
    }
    Set(1);
  }
  ~SingleLogFileCount() {
    if (key_ == nullptr) return;
    Set(saved_);
    platform::RegCloseKey(key_);
  }
  SingleLogFileCount(const SingleLogFileCount&) = delete;
  SingleLogFileCount& operator=(const SingleLogFileCount&) = delete;

 private:
  void Set(platform::DWORD value) {
    platform::RegSetValueEx(key_, kLogFileCountValue, platform::REG_DWORD, reinterpret_cast<const platform::BYTE*>(&value),
                            sizeof value);
  }

  platform::HKEY key_ = nullptr;
  platform::DWORD saved_ = kDefaultLogFileCount;
};

void Tell(const CTaskJob& job, const std::string& text) {
  if (job.m_bNoMessages) return;
  AskRunQuestion(RunMessageWindow(job), text, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The run did not make its backup: no shutdown follows and the run counts as failed; its
// journal status stays as it was.
int EndFailed(CTaskJob& job, const std::string& text) {
  ReportRunFailure(text, &job);
  FailRun(job);
  EndRun(job);
  return 0;
}

// With full verification the burnt copy is waited for and compared with the local file; false
// (told and logged, the local file kept) when it is missing or differs.
bool VerifyBurntCopy(CTaskJob& job, const std::string& localPath, const std::string& onDisc) {
  // Any other verify setting counts as verified here, without touching the disc.
  if (job.m_pCD->m_nVerify != kVerifyFull) return true;
  platform::ULONGLONG size = 0;
  GetPathKindAndSize64(localPath, &size);
  const bool found = WaitForBurntFile(job, onDisc, size);
  // CompareFiles gives 1 for equal files, so nonzero is the good result.
  if (found && CompareFiles(localPath, onDisc) != 0) return true;
  // The box is for a copy that was found but differs; for one that never appeared, no box is shown
  // here.
  if (found && !job.m_bNoMessages) {
    AskRunQuestion(RunMessageWindow(job),
                   FormatResourceString(kFailedToVerifyText, platform::ToDisplayPath(onDisc).c_str()),
                   platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  KeepBurntArchive(job, localPath, found);
  if (job.m_run.log) ReportRunError(kVerificationFailedText, &job);
  return false;
}

}  // namespace

// With job name J, target D:\s.bkf, no archive-bit reset and log level 2, the arguments after the
// quoted program are: backup systemstate /f "D:\s.bkf" /v:no /j "J" /m copy /l:s. For class 3 the
// /f part is left out.
std::string SystemStateCommandLine(const std::string& program, const CTaskJob& job, int osClass) {
  const std::string jobName = GetTaskNameFromPath(job.m_strScriptPath);
  std::string line = osClass == kOsClassWithoutTargetOption
                         ? FormatText("\"%s\" backup systemstate /v:no /j \"%s\"", program.c_str(), jobName.c_str())
                         : FormatText("\"%s\" backup systemstate /f \"%s\" /v:no /j \"%s\"", program.c_str(),
                                      job.m_strTargetPath.c_str(), jobName.c_str());
  // A normal backup marks the files as backed up; a copy backup leaves their archive bits alone.
  line += job.m_pAdvanced->m_bResetArchiveBit ? " /m normal" : " /m copy";
  const int level = job.m_pLog->m_nLogLevel;
  // Level 1 asks for a full log, 2 for a summary, and any other level for none.
  line += level == 1 ? " /l:f" : level == 2 ? " /l:s" : " /l:n";
  return line;
}

// Returns 0 on every path, so the outcome has to be read from the run's state, not from the
// result.
int BackupSystemState(CTaskJob& job) {
  TaskRunState& run = job.m_run;
  CDoubleProgress* progress = JobProgress(job);
  if (progress != nullptr) {
    progress->ShowBusyIndicator();
    progress->DisableCancel();
    progress->SetStatusText(LoadResString(kBackingUpSystemStateStatus));
  }
  const bool logs = run.log != nullptr;
  std::string errors;
  {
    // The block bounds the registry change: the count must be 1 while the child runs, and the
    // user's own value is back before the log is copied. A run without a log leaves the registry
    // alone.
    std::optional<SingleLogFileCount> logFileCount;
    if (logs) logFileCount.emplace();
    const std::string program = platform::ResolveProgram(kProgramName);
    if (program.empty()) {
      const std::string text = LoadResString(kNoBackupProgramText);
      Tell(job, text);
      if (progress != nullptr) progress->HideBusyIndicator();
      return EndFailed(job, text);
    }
    // The program writes the file, not its folder.
    CreatePrivateDirectoryTree(GetFolderPart(job.m_strTargetPath));
    CChildProcess child(platform::FALSE, platform::FALSE, platform::TRUE);
    child.SetCommandLine(SystemStateCommandLine(program, job, OsClass));
    if (!child.Run()) errors = FormatText("%s could not be started", program.c_str());
    else errors = child.GetErrorOutput();
  }
  // Done before the errors are looked at, so that a failed run's log has the program's own account
  // too.
  if (logs) {
    std::string localData;
    platform::SHGetSpecialFolderPath(0, localData, platform::CSIDL_LOCAL_APPDATA, platform::FALSE);
    CopyFileToLogFolder(JoinPath(localData, kProgramLogPath), job.m_strLogFileName);
  }
  if (progress != nullptr) progress->HideBusyIndicator();
  while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
  // Any text left after the trailing line ends are trimmed fails the run, even if a file was
  // written. Output of line ends alone counts as none.
  if (!errors.empty()) return EndFailed(job, errors);

  const std::string& target = job.m_strTargetPath;
  // A silent child is not proof enough: the target must exist, and a folder of that name does not
  // count.
  if (GetPathKind(target) != PATH_FILE)
    return EndFailed(job, FormatText(kNoBackupFileText, platform::ToDisplayPath(target).c_str()));
  if (run.listing != nullptr) run.listing->archivePath = target;
  if (job.m_bDiscTarget) {
    job.m_nArchiveFormat = 0;
    run.discArchivePath = DiscPathOfTarget(run.finalTarget);
    platform::ULONGLONG size = 0;
    GetPathKindAndSize64(target, &size);
    run.lastVolumeSize = size;
    // The burn says itself why it failed. The local file stays for the comparison and the catalog.
    if (!BurnArchiveToDisc(job, target, true)) {
      FailRun(job);
      EndRun(job);
      return 0;
    }
    // Saved now because CatalogSingleFileBackup sets the record's status to done. Without a
    // history record the burn counts as confirmed.
    const int burnStatus = run.history ? run.history->status : kHistoryStatusDone;
    const std::string onDisc = run.discDriveText + run.discArchivePath;
    const bool verified = VerifyBurntCopy(job, target, onDisc);
    // Reads the local file, so it must come before the deletion below. It also lists the file
    // under its local folder, which the next step replaces with the disc path if an entry was
    // made.
    if (run.history) CatalogSingleFileBackup(job, *run.history, GetFolderPart(target), progress);
    if (run.listing != nullptr && run.listing->entryCount != 0) run.listing->archivePath = onDisc;
    // A failed comparison outranks the burn's own "not verified"; if neither applies, the done
    // status from the catalog stands.
    if (run.history && !verified) run.history->status = kHistoryStatusVerifyFailed;
    else if (run.history && burnStatus == kHistoryStatusDiscNotVerified) run.history->status = burnStatus;
    // A burn nobody confirmed keeps its local file, as the burn left it; so does a bad disc copy.
    if (verified && burnStatus != kHistoryStatusDiscNotVerified) platform::DeleteFile(target);
    EndRun(job);
    return 0;
  }
  // Neither the catalog nor EndRun is reached here; the run goes on in the upload.
  if (job.m_nRemoteKind != 0) {
    HandRunToUpload(job);
    return 0;
  }
  if (run.history) CatalogSingleFileBackup(job, *run.history, GetFolderPart(target), progress);
  EndRun(job);
  return 0;
}

// Returns 1 when both hold the same, 0 when they differ or either is missing. Two folders count as
// equal without a look inside.
int CompareFiles(const std::string& first, const std::string& second) {
  platform::ULONGLONG firstSize = 0;
  platform::ULONGLONG secondSize = 0;
  const int firstKind = GetPathKindSizeAndTime(first, &firstSize, nullptr);
  const int secondKind = GetPathKindSizeAndTime(second, &secondSize, nullptr);
  if (firstKind == PATH_FOLDER && secondKind == PATH_FOLDER) return 1;
  if (firstKind != PATH_FILE || secondKind != PATH_FILE || firstSize != secondSize) return 0;
  // Two empty files are equal by size alone and need no reading.
  if (firstSize == 0) return 1;
  // Up to 255 bytes both files are read whole and compared directly, and a failed read counts as
  // different. From 256 bytes on, their MD5 digests are compared instead.
  if (firstSize <= kLargestBytewiseCompare) {
    std::string firstBytes;
    std::string secondBytes;
    return platform::ReadWholeFile(first, firstBytes) && platform::ReadWholeFile(second, secondBytes) &&
                   firstBytes == secondBytes
               ? 1
               : 0;
  }
  cMD5 digest;
  const std::string firstDigest = digest.FileDigestText(first);
  // An empty digest text is treated as a failure; without this test, two files that both gave none
  // would pass as equal.
  return !firstDigest.empty() && firstDigest == digest.FileDigestText(second) ? 1 : 0;
}

}  // namespace harrowg9
