/*
 * Runs the Prepare Backup dialog without drawing it: it reads a task script, judges the target
 * drive and keeps the button states, texts and rows for a window to show. RunPrepareBackup builds
 * the logic and hands it to the registered window. RefreshDriveState is the centre: from driveText
 * it sets the buttons and, through QueryDisc, the disc facts the estimate uses, so it has to run
 * after a change of drive and before EstimateRows. OnAnalyze disables the controls until
 * OnAnalysisDone is called. The two registered windows are shared state behind one lock.
 */
#include "harrowg9/backupsets/volume_dialog.h"

#include <cctype>
#include <mutex>

#include "common/drives.h"
#include "common/format_drive.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "harrowg9/backupsets/disc_erase.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/tasks/task_script_info.h"
#include "platform/base/display_path.h"
#include "platform/base/volumes.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "records/burn_request.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kOnlyRemovableLabelText = 73;
constexpr platform::UINT kEraseQuestion = 168;
constexpr platform::UINT kDiscHint = 169;
constexpr platform::UINT kRemovableHint = 170;
constexpr platform::UINT kLocalHint = 179;
constexpr platform::UINT kOtherHint = 180;
constexpr platform::UINT kErasedText = 613;
constexpr platform::UINT kInvalidDriveText = 4028;
constexpr platform::UINT kSelectDriveText = 44057;
constexpr platform::UINT kHardDriveText = 44058;
constexpr platform::UINT kVolumeRangeText = 44060;
constexpr platform::UINT kLabelSetText = 44062;
constexpr platform::UINT kLabelFailedText = 44063;
constexpr platform::UINT kDriveEmptyText = 44064;
constexpr platform::UINT kDriveNotEmptyText = 44065;
constexpr platform::UINT kFolderEmptyText = 44066;
constexpr platform::UINT kFolderNotEmptyText = 44067;
constexpr platform::UINT kBackupFolderText = 44068;
constexpr platform::UINT kBackupFileText = 44069;
constexpr platform::UINT kSystemStateText = 44070;
constexpr platform::UINT kStartingRow = 44071;
constexpr platform::UINT kDoneRow = 44072;
constexpr platform::UINT kEraseDoneText = 48034;
constexpr platform::UINT kEraseFailedText = 48035;
constexpr platform::UINT kDiscNotReadyText = 48028;
constexpr int kHighestVolume = 100;
constexpr int kNewestOsClass = 6;
// The controls that EnableControls switches together; Enabled answers false for an id that has no
// entry.
constexpr int kControlIds[] = {kVolumeFormatUdfId, kVolumeEraseId,   kVolumeSetLabelId, kVolumeCloseId,
                               kVolumeBrowseId,    kVolumeDriveEditId, kVolumeAnalyzeId,  kVolumeInfoId};

std::mutex windowLock;
VolumeDlgWindow volumeDlgWindow;
VolumeNumberWindow volumeNumberWindow;

int Show(platform::HWND owner, const std::string& text, platform::UINT type) {
  return platform::MessageBox(owner, text, LoadResString(kApplicationTitle), type);
}

// "D:\Sets" gives "D:"; a network path or a text shorter than two characters gives an empty
// string, which callers read as no drive.
std::string DriveOf(const std::string& text) {
  if (text.size() >= 2 && text[1] == ':') return std::string(1, text[0]) + ":";
  return {};
}

std::string RootOf(char letter) { return FormatText("%c:\\", letter); }

std::uint64_t FreeBytesOf(char letter) {
  platform::ULONGLONG free = 0;
  if (letter == 0 || !platform::GetDiskFreeSpaceEx(RootOf(letter), nullptr, nullptr, &free)) return 0;
  return free;
}

// A folder path compared as text: one kind of separator, no "." parts, no trailing separator,
// lower case. Nothing for a path with ".." parts, which text cannot place.
std::optional<std::string> FolderKey(const std::string& path) {
  // "C:/Foo//.\Bar\" grows from "c:" to "c:\foo" to "c:\foo\bar"; the empty and "." pieces add
  // nothing. The first piece is taken even when empty, so a path that begins with a separator
  // keeps one in its key.
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("\\/", start);
    const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return std::nullopt;
    if (start == 0 || (!part.empty() && part != ".")) {
      if (start != 0) key += '\\';
      for (const char c : part) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return key;
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const std::string& inner, const std::string& outer) {
  const std::optional<std::string> a = FolderKey(inner);
  const std::optional<std::string> b = FolderKey(outer);
  if (!a || !b || b->empty()) return false;
  // The character after the prefix has to be a separator: "c:\data2" starts with "c:\data" but
  // does not lie below it.
  return *a == *b || (a->size() > b->size() && a->compare(0, b->size(), *b) == 0 && (*a)[b->size()] == '\\');
}

// A folder whose contents may go to the trash: a removable drive's root, or a folder that is no
// drive's root and neither is nor holds the program's own folders (catalogs, scripts, logs,
// temporary files, the program).
bool MayRecycle(const std::string& folder) {
  const std::optional<std::string> key = FolderKey(folder);
  if (!key || key->empty()) return false;
  const bool driveRoot = key->size() == 2 && (*key)[1] == ':';
  if (driveRoot) return IsRemovableOrUsbDrivePath(*key + "\\");
  if (IsUncServerOrShare(RemoveTrailingBackslash(folder))) return false;
  // The program's folders are the inner argument, so "C:\Data" is refused when the logs lie in
  // "C:\Data\Logs".
  for (const ProcessFolder kind : {ProcessFolder::BackupSetPath, ProcessFolder::BackupFolderPath,
                                   ProcessFolder::ScriptFolderPath, ProcessFolder::LogFolderPath, ProcessFolder::TempPath})
    if (IsWithin(GetProcessFolder(kind), folder)) return false;
  return !IsWithin(ProgramFolder, folder);
}

}  // namespace

std::optional<VolumeTask> ReadVolumeTask(const std::string& scriptPath) {
  const std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(scriptPath);
  if (!info) return std::nullopt;
  VolumeTask task;
  task.kind = info->sourceKind;
  task.format = info->archiveFormat;
  task.remote = info->remoteKind;
  task.keepVersions = info->versions > 0;
  task.hasRuns = !info->lastCatalogPath.empty();
  task.target = info->targetPath;
  task.removable = info->removableTarget != 0;
  task.disc = info->discTarget != 0;
  task.volumeLabel = info->volumeLabel;
  task.useTemp = info->useTemporary != 0;
  task.includePrevious = info->discMethodTwo != 0;
  task.autoErase = info->discMethodOne != 0;
  return task;
}

// Media tasks start with the drive alone, so a target of "E:\Sets" shows "E:", while a local task
// keeps its full folder. The listed controls start enabled; the states that fit the drive come
// with the first RefreshDriveState.
VolumeDlgLogic::VolumeDlgLogic(VolumeTask task, VolumeDlgHooks hooks) : task_(std::move(task)), hooks_(std::move(hooks)) {
  const std::string drive = DriveOf(task_.target);
  driveText = (task_.disc || task_.removable) && !drive.empty() ? drive : task_.target;
  volumeName = task_.volumeLabel;
  for (const int id : kControlIds) enabled_[id] = true;
}

bool VolumeDlgLogic::Enabled(int id) const {
  const auto found = enabled_.find(id);
  return found != enabled_.end() && found->second;
}

void VolumeDlgLogic::EnableControls(bool on) {
  for (const int id : kControlIds) enabled_[id] = on;
}

// Asks about the disc once per letter and keeps the answers in the members the estimate reads. A
// repeated refresh returns at once; OnErase clears queriedLetter_ to force a new query.
void VolumeDlgLogic::QueryDisc(char letter) {
  const std::string key(1, letter);
  if (key == queriedLetter_) return;
  queriedLetter_ = key;
  const std::unique_ptr<BurnRequest> request =
      QueryDiscInDrive(letter, task_.autoErase ? 1 : 0, task_.includePrevious ? 1 : 0);
  // A result of -1 means no recorder; other values are kept as the answer, of which DiscRows
  // treats 0 as not writable.
  recorderPresent_ = request->result != -1;
  recorderAnswer_ = request->result;
  rewritable_ = request->rewritable != 0;
  multiSession_ = request->sessionImported != 0;
  // A count at or below zero becomes 0 before the cast, since a negative value would turn into a
  // huge unsigned one.
  discFree_ = request->freeBytes > 0 ? static_cast<std::uint64_t>(request->freeBytes) : 0;
}

// Works out the buttons afresh from driveText and the task. The four that depend on the medium go
// off first and the matching case turns its own back on; browse and the drive field change just in
// the remote, locked and invalid cases and otherwise keep their state. An empty driveText leaves
// the medium unjudged.
void VolumeDlgLogic::RefreshDriveState(platform::HWND owner) {
  discDrive_ = false;
  for (const int id : {kVolumeFormatUdfId, kVolumeEraseId, kVolumeSetLabelId, kVolumeInfoId}) enabled_[id] = false;
  localTarget_ = task_.LocalTarget();
  const bool mediaTask = task_.disc || task_.removable;
  if (task_.remote != 0) {
    enabled_[kVolumeBrowseId] = false;
    enabled_[kVolumeInfoId] = true;
    driveText.clear();
  } else {
    if (driveText.size() == 1) driveText += ':';
    if (driveText.size() >= 2) {
      enabled_[kVolumeInfoId] = true;
      const auto rootState = [this] { return LoadResString(IsDriveRootEmpty(driveText) ? kDriveEmptyText : kDriveNotEmptyText); };
      // The disc test comes first, so a removable task may also use a disc drive. A disc task that
      // is not removable gets no match for a USB drive and ends in the refusal below.
      if (mediaTask && IsCdDrivePath(driveText)) {
        discDrive_ = true;
        driveStateText = rootState();
        if (OsClass >= kNewestOsClass && task_.removable) {
          enabled_[kVolumeFormatUdfId] = true;
        } else {
          QueryDisc(driveText[0]);
          if (rewritable_) enabled_[kVolumeEraseId] = true;
        }
      } else if (task_.removable && IsRemovableOrUsbDrivePath(driveText)) {
        driveStateText = rootState();
        enabled_[kVolumeEraseId] = true;
        enabled_[kVolumeSetLabelId] = !volumeName.empty();
      } else if (localTarget_ && IsFixedOrNetworkDrivePath(driveText)) {
        // Plain copies without versions and without an earlier run may still change or empty their
        // folder. In the other cases the drive field and browse are locked and erasing stays off.
        if (task_.format == kPlainCopies && !task_.keepVersions && !task_.hasRuns) {
          driveStateText = LoadResString(IsFolderEmptyOrMissing(driveText) ? kFolderEmptyText : kFolderNotEmptyText);
          enabled_[kVolumeEraseId] = true;
        } else {
          driveStateText = LoadResString(task_.format == kPlainCopies ? kBackupFolderText : kBackupFileText);
          enabled_[kVolumeDriveEditId] = false;
          enabled_[kVolumeBrowseId] = false;
        }
      } else {
        Show(owner, LoadResString(kInvalidDriveText), platform::MB_OK | platform::MB_ICONSTOP);
        driveText.clear();
        enabled_[kVolumeDriveEditId] = true;
        enabled_[kVolumeBrowseId] = true;
      }
    }
  }
  hintText = LoadResString(task_.disc ? kDiscHint : task_.removable ? kRemovableHint : localTarget_ ? kLocalHint : kOtherHint);
}

// Starts the analysis run. The controls go off before the hook is called and stay off after a
// successful start until OnAnalysisDone; the two early returns have to switch them on again, or
// the dialog would stay locked, its close button included.
void VolumeDlgLogic::OnAnalyze(platform::HWND dialog) {
  EnableControls(false);
  rows.clear();
  if (task_.kind == kSystemStateKind) {
    Show(dialog, LoadResString(kSystemStateText), platform::MB_OK);
    EnableControls(true);
    return;
  }
  if (!hooks_.startAnalysis || hooks_.startAnalysis(dialog) == 0) {
    EnableControls(true);
    return;
  }
  analysing_ = true;
  rows.push_back(LoadResString(kStartingRow));
}

// A lone "E" becomes "E:" before it is judged, and Cancel leaves driveText as it was. On success
// the refresh also makes the disc query for a disc task, so the estimate that follows has its
// figures.
bool VolumeDlgLogic::AskMediaDrive(platform::HWND owner) {
  while (true) {
    const std::optional<std::string> answer = AskBackupDrive(owner);
    if (!answer) return false;
    const std::string drive = DriveOf(answer->size() == 1 ? *answer + ":" : *answer);
    const bool accepted = !drive.empty() && (IsCdDrivePath(drive) || (!task_.disc && IsRemovableOrUsbDrivePath(drive)));
    if (accepted) {
      driveText = drive;
      RefreshDriveState(owner);
      return true;
    }
    Show(owner, LoadResString(kInvalidDriveText), platform::MB_OK | platform::MB_ICONSTOP);
  }
}

// Ends the analysis run and adds the estimate. Enabling comes before the refresh, which then
// switches off what does not fit the drive; the reverse order would undo that. The rows stop at
// the done line when there is no result, or when a media task has no drive and the user cancels.
void VolumeDlgLogic::OnAnalysisDone(platform::HWND owner, const AnalysisResult* result) {
  analysing_ = false;
  EnableControls(true);
  RefreshDriveState(owner);
  rows.push_back(LoadResString(kDoneRow));
  if (result == nullptr) return;
  const bool mediaTask = (task_.removable || task_.disc) && task_.remote == 0;
  if (mediaTask && driveText.empty() && !AskMediaDrive(owner)) return;
  EstimateInput input;
  input.result = *result;
  input.targetLetter = driveText.empty() ? 0 : driveText[0];
  const std::string temp = GetProcessFolder(ProcessFolder::TempPath);
  input.tempLetter = temp.size() >= 2 && temp[1] == ':' ? temp[0] : 0;
  input.tempFree = FreeBytesOf(input.tempLetter);
  // For a disc the room comes from the query made by the refresh. A removable or local target is
  // measured through its drive letter, and the recorder fields keep their defaults.
  if (mediaTask && !task_.removable) {
    input.recorderPresent = recorderPresent_;
    input.recorderAnswer = recorderAnswer_;
    input.multiSession = multiSession_;
    input.targetFree = discFree_;
    input.fourGigabyteVolumes = platform::GetProfileInt("Burn", "4GB", 0) != 0;
  } else {
    input.targetFree = FreeBytesOf(input.targetLetter);
  }
  for (std::string& row : EstimateRows(task_, input)) rows.push_back(std::move(row));
}

// Empties the target after a yes. A drive or folder has its contents sent to the trash if
// MayRecycle agrees; a disc gets a quick erase. Both then refresh, since emptiness and free space
// may have changed.
void VolumeDlgLogic::OnErase(platform::HWND owner) {
  if (Show(owner, FormatResourceString(kEraseQuestion, driveText.c_str()), platform::MB_YESNO | platform::MB_ICONQUESTION) !=
      platform::IDYES)
    return;
  if (!discDrive_) {
    std::string folder = driveText;
    // "E:" alone would mean the current folder on that drive, not its root.
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    if (!MayRecycle(folder)) {
      Show(owner, LoadResString(kInvalidDriveText), platform::MB_OK | platform::MB_ICONSTOP);
      return;
    }
    RecycleFolderContents(folder, owner);
    Show(owner, FormatResourceString(kErasedText, driveText.c_str()), platform::MB_OK | platform::MB_ICONINFORMATION);
    RefreshDriveState(owner);
    return;
  }
  EnableControls(false);
  const DiscErase erased = QuickEraseDiscInDrive(driveText[0]);
  EnableControls(true);
  if (erased == DiscErase::kNotReady)
    Show(owner, LoadResString(kDiscNotReadyText), platform::MB_OK | platform::MB_ICONSTOP);
  else if (erased == DiscErase::kDone)
    Show(owner, LoadResString(kEraseDoneText), platform::MB_OK | platform::MB_ICONINFORMATION);
  else
    Show(owner, LoadResString(kEraseFailedText), platform::MB_OK | platform::MB_ICONSTOP);
  // Without this the refresh would keep the disc figures read before the erase, because the letter
  // is unchanged.
  queriedLetter_.clear();
  RefreshDriveState(owner);
}

void VolumeDlgLogic::OnFormatUdf(platform::HWND owner) {
  if (driveText.empty()) return;
  // Drives are numbered from 0 for A, so "E:" gives 'e' - 'a' = 4.
  const platform::UINT drive =
      static_cast<platform::UINT>(std::tolower(static_cast<unsigned char>(driveText[0])) - 'a');
  // A format that could not be done tells the user itself.
  FormatDriveWithLabel(owner, drive, platform::FALSE, volumeName);
  RefreshDriveState(owner);
}

void VolumeDlgLogic::OnSetLabel(platform::HWND owner) {
  if (discDrive_ || driveText.empty()) return;
  const std::string root = RootOf(driveText[0]);
  if (!IsRemovableOrUsbDrivePath(root)) {
    Show(owner, LoadResString(kOnlyRemovableLabelText), platform::MB_OK);
    return;
  }
  const bool set = platform::SetVolumeLabel(root, volumeName) != 0;
  Show(owner, FormatResourceString(set ? kLabelSetText : kLabelFailedText, root.c_str(), volumeName.c_str()),
       platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The information each kind of target has its own window for; none is owned by the dialog.
void VolumeDlgLogic::OnInfo(platform::HWND) {
  if (task_.disc) {
    platform::PostMessage(MainWindowHandle, platform::WM_COMMAND, ID_DISC_INFORMATION, 0);
  } else if (task_.remote != 0) {
    if (hooks_.browseRemoteServer) hooks_.browseRemoteServer();
  } else {
    platform::PostMessage(MainWindowHandle, platform::WM_COMMAND, ID_DISK_SPACE, 0);
  }
}

// Tests the drive before the number and tells the user about the first refusal. The added colon
// stays in `drive` even when a later test refuses. With lowest 3 and highest 7, the numbers 2 and
// 8 are refused.
bool AcceptVolumeNumber(platform::HWND owner, std::string& drive, int number, int lowest, int highest) {
  if (drive.empty()) {
    Show(owner, LoadResString(kSelectDriveText), platform::MB_OK);
    return false;
  }
  if (drive.size() == 1) drive += ':';
  if (IsFixedOrNetworkDrivePath(drive)) {
    Show(owner, LoadResString(kHardDriveText), platform::MB_OK | platform::MB_ICONSTOP);
    return false;
  }
  if (number < lowest || number > highest || number < 1 || number > kHighestVolume) {
    Show(owner, FormatResourceString(kVolumeRangeText, static_cast<unsigned>(lowest), static_cast<unsigned>(highest)),
         platform::MB_OK | platform::MB_ICONSTOP);
    return false;
  }
  return true;
}

void SetVolumeDlgWindow(VolumeDlgWindow window) {
  std::lock_guard lock(windowLock);
  volumeDlgWindow = std::move(window);
}

void SetVolumeNumberWindow(VolumeNumberWindow window) {
  std::lock_guard lock(windowLock);
  volumeNumberWindow = std::move(window);
}

// Reads the script before looking for a window, so an unreadable script is reported even without
// one. The logic lives in this stack frame: the window has to run modally and must not keep the
// reference.
void RunPrepareBackup(platform::HWND owner, const std::string& scriptPath, VolumeDlgHooks hooks) {
  std::optional<VolumeTask> task = ReadVolumeTask(scriptPath);
  if (!task) {
    Show(owner, FormatText("The task script \"%s\" cannot be read.", platform::ToDisplayPath(scriptPath).c_str()), platform::MB_OK | platform::MB_ICONSTOP);
    return;
  }
  VolumeDlgWindow window;
  {
    // The window is copied under the lock and called after its release; it may run for long, and a
    // registration from inside it would otherwise deadlock.
    std::lock_guard lock(windowLock);
    window = volumeDlgWindow;
  }
  if (!window) {
    WriteProgramLog("Prepare Backup: no window to show.");
    return;
  }
  VolumeDlgLogic logic(std::move(*task), std::move(hooks));
  window(owner, logic);
}

// Returns the window's answer as it is, without applying AcceptVolumeNumber here. A missing window
// gives the same empty result as Cancel, with a log line to tell them apart.
std::optional<VolumeChoice> AskVolumeNumber(platform::HWND owner, int first, int highest, const std::string& drive) {
  VolumeNumberWindow window;
  {
    std::lock_guard lock(windowLock);
    window = volumeNumberWindow;
  }
  if (!window) {
    WriteProgramLog("Backup Drive and Volume Number: no window to ask; nothing chosen.");
    return std::nullopt;
  }
  return window(owner, first, highest, drive);
}

}  // namespace harrowg9
