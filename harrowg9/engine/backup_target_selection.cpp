/*
 * Settles where a backup is written, in two steps the worker calls in order. SelectBackupTarget
 * completes the target path of a removable task or picks the recorder of a disc task;
 * CheckTargetMedium then derives the drive letter and kind from that result and asks about a
 * medium that holds something. Both change the job in place, and a false answer means the run has
 * already been reported and marked as failed.
 */
#include "harrowg9/engine/backup_target_selection.h"

#include <cstdlib>

#include "common/drives.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/core/program_log.h"
#include "common/text_compare.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/disc_run_helpers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/ui/message_box.h"
#include "records/history_record.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kInvalidDriveText = 4028;
constexpr platform::UINT kNoBackupDiscText = 74;
constexpr platform::UINT kDiscNotBlankQuestion = 615;
constexpr platform::UINT kDiscInUseLine = 614;

// Looks only at the second character, so "E:" and "E:\Docs" pass while "\Docs", a network path and
// an empty text don't.
bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

bool Cancelled(CTaskJob& job) {
  ReportRunError(zipengine::kZipCancelled, &job);
  SetRunStatus(job, kHistoryStatusFailed);
  FailRun(job);
  return false;
}

bool Refused(CTaskJob& job, platform::UINT textId) {
  ReportRunFailure(LoadResString(textId), &job);
  FailRun(job);
  return false;
}

bool SelectRemovableTarget(CTaskJob& job) {
  std::string& target = job.m_strTargetPath;
  if (job.m_bLocateByVolumeLabel) {
    // The label decides the letter whatever the target says. With the medium found on F, "\Docs"
    // is joined to "F:\", an empty target becomes "F:\", and "E:\Docs" becomes "F:\Docs". A target
    // of another form is refused.
    if (const char letter = FindDriveByVolumeLabel(job.m_strVolumeLabel); letter != kNoDrive) {
      const std::string root = FormatText("%c:\\", letter);
      if (!target.empty() && target[0] == '\\') {
        target = JoinPath(root, target);
      } else if (target.empty()) {
        target = root;
      } else if (HasDriveLetter(target)) {
        target[0] = letter;
      } else {
        return Refused(job, kInvalidDriveText);
      }
      return true;
    }
  }
  // Reached when the label isn't used or no drive carries it. A run without messages stops here
  // even if its target has a letter, since the medium wasn't identified and nobody can be asked.
  if (job.m_bNoMessages) return Refused(job, kNoBackupDiscText);
  if (HasDriveLetter(target)) return true;
  const std::optional<std::string> drive = AskBackupDrive(job.m_run.mainWindow);
  if (!drive) return Cancelled(job);
  // A target without a colon is joined whole to the chosen drive; otherwise only what follows the
  // colon is kept.
  const std::size_t colon = target.find(':');
  target = JoinPath(*drive, colon == std::string::npos ? target : target.substr(colon + 1));
  return true;
}

// The medium's label "<task label> <number>" names this set's volume of that number.
void ReuseVolumeNumberOfMedium(CTaskJob& job, char letter) {
  const std::string label = GetDriveVolumeLabel(letter);
  const std::size_t blank = label.find(' ');
  if (blank == std::string::npos || !EqualsIgnoringCase(label.substr(0, blank), job.m_strVolumeLabel)) return;
  const std::string number = label.substr(blank + 1);
  if (number.size() != 3) return;
  // With a last volume of 4, a medium labelled "004" after the task's label sets it back to 3, so
  // counting on from there gives 4 again. The test for more than zero keeps the number from going
  // negative.
  if (std::strtoul(number.c_str(), nullptr, 10) == job.m_nLastVolume && job.m_nLastVolume > 0) --job.m_nLastVolume;
}

// The user names the recorder; a program without windows takes the first one and says so.
bool AskDiscRecorder(CTaskJob& job) {
  const auto& ask = CurrentDiscCommandDialogs().format;
  if (!ask) {
    WriteProgramLog("Select CD/DVD Drive: no window to ask; the first recorder is used.");
    job.m_nRecorderIndex = 0;
    return true;
  }
  FormatDriveChoice choice;
  if (ask(job.m_run.mainWindow, -1, "Select CD/DVD Drive", "OK", choice) != platform::IDOK) return Cancelled(job);
  job.m_nRecorderIndex = choice.listIndex;
  return true;
}

// The recorder of a disc target: the only writer, the one holding the labelled medium, or the
// task's own.
bool SelectDiscRecorder(CTaskJob& job) {
  if (CountDiscRecorders() <= 1) {
    job.m_nRecorderIndex = 0;
  } else if (job.m_bLocateByVolumeLabel) {
    if (const char letter = FindDriveByVolumeLabel(job.m_strVolumeLabel); letter != kNoDrive) {
      if (const int recorder = FindRecorderByDriveLetter(letter); recorder >= 0) job.m_nRecorderIndex = recorder;
    }
  }
  // A negative index means that no recorder has been settled; only then is the user asked, or a
  // run without messages refused.
  if (job.m_nRecorderIndex >= 0) return true;
  if (job.m_bNoMessages) return Refused(job, kNoBackupDiscText);
  return AskDiscRecorder(job);
}

}  // namespace

bool SelectBackupTarget(CTaskJob& job) {
  if (job.m_bRemovableTarget) return SelectRemovableTarget(job);
  if (job.m_bDiscTarget) return SelectDiscRecorder(job);
  return true;
}

bool CheckTargetMedium(CTaskJob& job) {
  TaskRunState& run = job.m_run;
  const std::string& target = job.m_strTargetPath;
  if (job.m_bDiscTarget && (!HasDiscRecorder() || !PrepareDiscTarget(job, RunMessageWindow(job)))) {
    SetRunStatus(job, kHistoryStatusFailed);
    FailRun(job);
    return false;
  }
  // Taken before the removable flag may be cleared below, so a USB disk reached by its letter
  // still goes through the check for a medium in use.
  const bool onLetter = (job.m_bRemovableTarget && HasDriveLetter(target)) || job.m_bDiscTarget;
  if (job.m_bDiscTarget) {
    run.targetDrive = GetRecorderDriveLetter(job.m_nRecorderIndex);
  } else if (onLetter) {
    run.targetDrive = target[0];
  }
  run.targetDriveKind = ClassifyPathDrive(onLetter ? FormatText("%c:", run.targetDrive) : target);
  if (job.m_bRemovableTarget && run.targetDriveKind.cd) run.removableDiscTarget = 1;
  if (job.m_bRemovableTarget && run.targetDriveKind.usb) job.m_bRemovableTarget = 0;

  if (!onLetter) return true;
  const std::string drive = FormatText("%c:", run.targetDrive);
  if (IsDriveRootEmpty(drive)) return true;
  // A run without messages skips the question and goes on with the medium as it is; only an
  // explicit No cancels.
  if (!job.m_bNoMessages && AskRunQuestion(RunMessageWindow(job), LoadResString(kDiscNotBlankQuestion),
                                           platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDNO) {
    LogJobLine(job, LoadResString(kDiscInUseLine));
    return Cancelled(job);
  }
  ReuseVolumeNumberOfMedium(job, run.targetDrive);
  return true;
}

}  // namespace harrowg9
