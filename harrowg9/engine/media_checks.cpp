/*
 * Measures the free space of a backup's target drive and asks the user what to do when it runs
 * short, when a removable medium must be prepared, when a verification fails or when a task name
 * has changed. The free-space calls share one loop that measures, asks and measures again until
 * there is room or the user gives up. The two-choice prompts share one task dialog builder and
 * turn the pressed button into a small number. Before spanning, an erase is first checked against
 * the set's own archives. A ticked check box can be kept in the job's m_nMediaPrepare.
 */
#include "harrowg9/engine/media_checks.h"

#include "common/format_drive.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/volumes.h"
#include "platform/ui/prompter.h"

#include <cctype>

namespace harrowg9 {

namespace {

constexpr platform::UINT kDriveNotAvailable = 48;
constexpr platform::UINT kDriveNotReadyFormat = 210;
constexpr platform::UINT kDiscInUse = 614;
constexpr platform::UINT kVerificationFailTitle = 44025;
constexpr platform::UINT kVerificationFileInstruction = 44026;
constexpr platform::UINT kSkipThisVerification = 44027;
constexpr platform::UINT kSkipAllVerification = 44028;
constexpr platform::UINT kRemovableDriveTitle = 44029;
constexpr platform::UINT kMediaOptionsInstruction = 44030;
constexpr platform::UINT kEraseMedia = 44031;
constexpr platform::UINT kSwitchDisc = 44032;
constexpr platform::UINT kAppendToMedia = 44035;
constexpr platform::UINT kNewTaskNameInstruction = 44037;
constexpr platform::UINT kForAllMediums = 44039;
constexpr platform::UINT kTaskNameChangeTitle = 44040;
constexpr platform::UINT kTaskNameChangeContent = 44041;
constexpr platform::UINT kRenameTask = 44042;
constexpr platform::UINT kCreateTaskFromThis = 44043;
constexpr platform::UINT kNotEnoughSpace = 48211;
constexpr platform::UINT kDiscFullRetry = 48229;
constexpr platform::UINT kFullMediumContent = 48230;
constexpr platform::UINT kNoFreeSpaceRetry = 48541;
constexpr platform::UINT kSpanningOptionsContent = 65097;
constexpr int kOperationCanceled = 9;
constexpr int kFirstButton = 100;
constexpr int kSecondButton = 101;
constexpr int kMediaAppend = 1;
constexpr int kMediaErase = 2;

std::string DriveText(char letter) { return std::string(1, letter) + ":"; }

// Asks about the root of the drive, such as E:\, and not about the folder, so a folder that does
// not exist yet does not matter. The path has to begin with a drive letter. On failure freeBytes
// is left untouched.
bool ReadFreeBytes(const std::string& targetPath, std::uint64_t& freeBytes) {
  if (targetPath.empty()) return false;
  platform::ULONGLONG available = 0;
  if (!platform::GetDiskFreeSpaceEx(DriveText(targetPath[0]) + "\\", &available, nullptr, nullptr)) return false;
  freeBytes = available;
  return true;
}

// Reads until there is room or the user gives up; a full medium of a removable target may be
// switched or erased.
std::uint64_t FreeSpaceUntilAnswered(CTaskJob* removableJob, int cdDrive, platform::HWND owner,
                                     const std::string& targetPath, int ask) {
  for (;;) {
    std::uint64_t freeBytes = 0;
    if (!ReadFreeBytes(targetPath, freeBytes)) {
      if (!ask) return 0;
      const std::string drive = targetPath.empty() ? std::string() : DriveText(targetPath[0]);
      // A disc that does not answer may be unformatted: formatting it is offered, never done
      // unasked.
      if (cdDrive && removableJob == nullptr && !drive.empty()) {
        if (AskRunQuestion(owner, FormatResourceString(kDriveNotReadyFormat, drive.c_str()), platform::MB_YESNO,
                           platform::IDNO) != platform::IDYES) {
          return 0;
        }
        // The format call takes a drive number counted from A as 0, so e: becomes E and then 4.
        // The cast keeps toupper within its allowed range for characters above 127. The loop then
        // measures again, so a format that did not help brings the question back.
        const int letter = std::toupper(static_cast<unsigned char>(drive[0]));
        FormatDriveWithLabel(owner, static_cast<platform::UINT>(letter - 'A'), platform::TRUE, {});
        continue;
      }
      if (AskRunQuestion(owner, FormatResourceString(kDriveNotAvailable, drive.c_str()),
                         platform::MB_OKCANCEL | platform::MB_ICONWARNING, platform::IDCANCEL) != platform::IDOK) {
        return 0;
      }
      continue;
    }
    if (cdDrive) {
      // The comparison comes before the subtraction because the numbers are unsigned and would
      // wrap. 734003200 free bytes give 681574400 usable ones; a disc with exactly the reserve
      // free gives 0 without a question.
      if (freeBytes >= kDiscReserve) return freeBytes - kDiscReserve;
      if (!ask) return 0;
      if (AskRunQuestion(owner, LoadResString(kDiscFullRetry), platform::MB_OKCANCEL | platform::MB_ICONSTOP,
                         platform::IDCANCEL) != platform::IDOK) {
        return 0;
      }
      continue;
    }
    if (freeBytes > 0) return freeBytes;
    if (!ask) return 0;
    if (removableJob != nullptr) {
      // Switching and erasing both lead back to the measurement, so the answer alone does not
      // count as room. With nobody to ask, the prompt gives -1, which ends the loop.
      if (PromptFullMedium(*removableJob, owner) == -1) return 0;
      continue;
    }
    if (AskRunQuestion(owner, LoadResString(kNoFreeSpaceRetry), platform::MB_OKCANCEL | platform::MB_ICONWARNING,
                       platform::IDCANCEL) != platform::IDOK) {
      return 0;
    }
  }
}

// A task dialog with two command links and Cancel; false when it could not be shown.
bool AskTwoChoices(platform::HWND owner, platform::UINT title, platform::UINT instruction, const std::string& content,
                   platform::UINT first, platform::UINT second, platform::UINT verification,
                   std::optional<platform::TaskDialogResult> unattended, platform::TaskDialogResult& result) {
  platform::TaskDialogRequest request;
  request.owner = owner;
  request.flags = platform::TDF_USE_COMMAND_LINKS | platform::TDF_POSITION_RELATIVE_TO_WINDOW |
                  platform::TDF_ALLOW_DIALOG_CANCELLATION;
  request.commonButtons = platform::TDCBF_CANCEL_BUTTON;
  request.windowTitle = LoadResString(title);
  request.mainInstruction = LoadResString(instruction);
  request.content = content;
  request.buttons = {{kFirstButton, LoadResString(first)}, {kSecondButton, LoadResString(second)}};
  if (verification != 0) request.verificationText = LoadResString(verification);
  request.unattendedAnswer = unattended;
  return platform::CurrentPrompter()->TaskDialog(request, result);
}

// An erase the set's own archives on the drive forbid: 1 go on without erasing, 0 stop
// (logged and reported).
int RefuseErasingSetInUse(CTaskJob& job, platform::HWND owner) {
  const std::string inUse = LoadResString(kDiscInUse);
  // With m_bNoMessages set the question is not asked and the run stops. Yes goes on with the
  // medium unerased, so the archives of the set stay where they are.
  if (!job.m_bNoMessages && AskRunQuestion(owner, inUse, platform::MB_YESNO | platform::MB_ICONSTOP) == platform::IDYES) {
    return 1;
  }
  LogJobLine(job, inUse);
  ReportRunError(kOperationCanceled, &job);
  return 0;
}

bool SetInUse(const CTaskJob& job, std::string_view targetPath) {
  // The cheap tests come first, so the drive is searched only when m_nVersions is above 0 and the
  // list holds something.
  return job.m_nVersions > 0 && !job.m_strArchiveList.empty() && IsSetArchiveOnDrive(job, targetPath);
}

}  // namespace

int CheckTargetFolderSpace(platform::HWND owner, const std::string& targetPath, std::uint64_t needed, int ask) {
  std::uint64_t freeBytes = 0;
  // A drive that cannot be read counts as too small, even when needed is 0.
  if (ReadFreeBytes(targetPath, freeBytes) && freeBytes >= needed) return 1;
  if (ask) AskRunQuestion(owner, LoadResString(kNotEnoughSpace), platform::MB_OK | platform::MB_ICONEXCLAMATION);
  return 0;
}

std::uint64_t CheckTargetFreeSpace(int cdDrive, platform::HWND owner, const std::string& targetPath, int ask) {
  return FreeSpaceUntilAnswered(nullptr, cdDrive, owner, targetPath, ask);
}

std::uint64_t GetRemovableFreeSpace(CTaskJob& job, platform::HWND owner, const std::string& targetPath, int ask) {
  const int cdDrive = job.m_run.removableDiscTarget;
  // An empty medium has nothing to erase, so the job is left out: a full one then gets a plain
  // retry question, and a disc that does not answer can be offered for formatting. With the job
  // passed on, a disc gets no format offer and another full medium gets the switch or erase
  // prompt.
  if (IsDriveRootEmpty(targetPath)) return CheckTargetFreeSpace(cdDrive, owner, targetPath, ask);
  return FreeSpaceUntilAnswered(&job, cdDrive, owner, targetPath, ask);
}

int PromptFullMedium(CTaskJob& job, platform::HWND owner) {
  const int answer = AskEraseRemovableMedia(job, LoadResString(kFullMediumContent));
  // The drive comes from the job's run state and not from a path. After a switch nothing is
  // touched here, and the caller has to measure again, since the new medium may be full as well.
  if (answer == 1) RecycleFolderContents(DriveText(job.m_run.targetDrive), owner);
  return answer;
}

int PromptSpanningOptions(CTaskJob& job, platform::HWND owner, const std::string& targetPath) {
  const char drive = targetPath.empty() ? ' ' : targetPath[0];
  const int answer = PromptMediaOptions(job, FormatResourceString(kSpanningOptionsContent, drive));
  if (answer == -1) return 0;
  if (answer == 1) {
    // The check has to come before the recycling, which would otherwise take away archives that
    // the set still lists.
    if (SetInUse(job, targetPath)) return RefuseErasingSetInUse(job, owner);
    RecycleFolderContents(DriveText(drive), owner);
  }
  return 1;
}

int PromptMediaOptions(CTaskJob& job, const std::string& content) {
  platform::TaskDialogResult result;
  // Nobody to ask: the medium is kept as it is.
  const platform::TaskDialogResult unattended{kFirstButton, 0, false};
  if (!AskTwoChoices(RunMessageWindow(job), kRemovableDriveTitle, kMediaOptionsInstruction, content, kAppendToMedia,
                     kEraseMedia, kForAllMediums, unattended, result)) {
    return -1;
  }
  if (result.button != kFirstButton && result.button != kSecondButton) return -1;
  const int erase = result.button == kSecondButton ? 1 : 0;
  // Only a ticked box changes m_nMediaPrepare, to 2 for erase or 1 for append; the unattended
  // answer leaves it unticked. m_pRemovableMedia must be set by then.
  if (result.verificationChecked) job.m_pRemovableMedia->m_nMediaPrepare = erase ? kMediaErase : kMediaAppend;
  return erase;
}

int PromptVerificationFailed(const std::string& content) {
  platform::TaskDialogResult result;
  if (!AskTwoChoices(MainWindowHandle.load(), kVerificationFailTitle, kVerificationFileInstruction, content,
                     kSkipThisVerification, kSkipAllVerification, 0, std::nullopt, result)) {
    return 2;
  }
  // Any button other than the two links gives 2, as does a dialog that could not be shown, so
  // skipping needs a pressed link.
  if (result.button == kFirstButton) return 0;
  return result.button == kSecondButton ? 1 : 2;
}

int CheckTaskNameWithDialog() {
  platform::TaskDialogResult result;
  if (!AskTwoChoices(MainWindowHandle.load(), kTaskNameChangeTitle, kNewTaskNameInstruction,
                     LoadResString(kTaskNameChangeContent), kRenameTask, kCreateTaskFromThis, 0, std::nullopt, result)) {
    return -1;
  }
  if (result.button == kFirstButton) return 0;
  return result.button == kSecondButton ? 1 : -1;
}

int AskEraseRemovableMedia(CTaskJob& job, const std::string& content) {
  platform::TaskDialogResult result;
  // Nobody to ask: neither erase nor wait for another medium.
  const platform::TaskDialogResult unattended{platform::IDCANCEL, 0, false};
  if (!AskTwoChoices(RunMessageWindow(job), kRemovableDriveTitle, kMediaOptionsInstruction, content, kSwitchDisc,
                     kEraseMedia, kForAllMediums, unattended, result)) {
    return -1;
  }
  if (result.button == kSecondButton) {
    // Only erasing is remembered; a ticked box together with the switch link changes nothing in
    // the job.
    if (result.verificationChecked) job.m_pRemovableMedia->m_nMediaPrepare = kMediaErase;
    return 1;
  }
  return result.button == kFirstButton ? 0 : -1;
}

int IsSetArchiveOnDrive(const CTaskJob& job, std::string_view targetPath) {
  if (targetPath.empty()) return 0;
  const std::string& list = job.m_strArchiveList;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    std::string archive = list.substr(start, end - start);
    if (!archive.empty()) {
      // Only the letter is replaced, folder and name stay: for the list C:\Set\a.zip|D:\Set\b.zip
      // and a target on E: this looks for E:\Set\a.zip, then E:\Set\b.zip. Anything found under
      // the name counts, a folder too.
      archive[0] = targetPath[0];
      if (GetPathKind(archive) != PATH_MISSING) return 1;
    }
    // Steps over the separator; after the last piece end is the list's size, so start passes it
    // and the loop ends.
    start = end + 1;
  }
  return 0;
}

}  // namespace harrowg9
