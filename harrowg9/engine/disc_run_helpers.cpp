/*
 * Readies a job and its disc recorder for burning and builds the data the burns work from.
 * PrepareDiscTarget fixes the volume size from the disc in the drive before the backup;
 * PrepareDiscRecorder comes before each burn and waits until the drive no longer holds the set's
 * last disc. The request lists and the number of files for a disc both come from the scan results
 * in the job's run state, which these functions share. The two prepare functions report a failure
 * themselves before they return 0.
 */
#include "harrowg9/engine/disc_run_helpers.h"

#include <cctype>

#include "common/number_formatting.h"
#include "common/resource_strings.h"
#include "harrowg9/disc/disc_queries.h"
#include "harrowg9/engine/backup_catalog.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "records/burn_request.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kNoUsableDiscRetry = 48217;
constexpr platform::UINT kNoUsableDisc = 48218;
constexpr platform::UINT kCanceledByUser = 48219;
constexpr platform::UINT kInsertBackupDisc = 48221;
constexpr platform::UINT kBeforeCompression = 48227;
constexpr platform::UINT kNobodyToInsertDisc = 48748;
constexpr platform::UINT kNobodyToInsertNextDisc = 48749;
constexpr platform::UINT kSetDiscMissing = 48750;
constexpr platform::UINT kSetDiscNotChanged = 48751;
constexpr platform::UINT kInsertDisk = 609;
// An interactive run in this format gets neither the disc question nor the volume settings from
// PrepareDiscTarget.
constexpr int kDuplicateFiles = 2;
// Upper bounds for one volume in bytes: 650 MiB on a CD, otherwise 4 GiB or 2 GiB as the job's
// limit setting says.
constexpr std::uint64_t kCdVolumeSize = 681574400;
constexpr std::uint64_t kLargeDiscVolumeSize = 4294967296;
constexpr std::uint64_t kDiscVolumeSize = 2147483648;

// Marks the run failed and reports the cancel; the 0 is handed on by PrepareDiscTarget as its own
// result.
int CancelDiscBackup(CTaskJob& job) {
  if (job.m_run.history) job.m_run.history->status = kHistoryStatusFailed;
  ReportRunError(kCanceledByUser, &job);
  return 0;
}

}  // namespace

int FindRecorderByDriveLetter(char letter) {
  const int count = CountDiscRecorders();
  // The cast to unsigned char matters: toupper is undefined for a negative char value.
  const int wanted = std::toupper(static_cast<unsigned char>(letter));
  for (int recorder = 0; recorder < count; ++recorder) {
    if (std::toupper(static_cast<unsigned char>(GetRecorderDriveLetter(recorder))) == wanted) return recorder;
  }
  return -1;
}

int PrepareDiscTarget(CTaskJob& job, platform::HWND window) {
  const int recorder = job.m_nRecorderIndex;
  if (job.m_bNoMessages) {
    if (GetDiscMediaClass(recorder) == kNoUsableMedium) {
      ReportRunError(kNoUsableDisc, &job);
      return 0;
    }
  } else {
    // Returns before the span settings below, so for this format they stay as they were; a silent
    // run does not come through here and gets them.
    if (job.m_nArchiveFormat == kDuplicateFiles) return 1;
    if (CDoubleProgress* progress = JobProgress(job)) progress->BringToForeground();
    const std::string size = FormatByteSize(job.m_run.totalSize) + LoadResString(kBeforeCompression);
    const std::string question = FormatResourceString(
        kInsertBackupDisc, static_cast<unsigned>(job.m_run.filePaths.size()), size.c_str());
    if (AskRunQuestion(window, question, platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK) {
      return CancelDiscBackup(job);
    }
    // Each OK only leads to another look at the drive, so the loop ends with a usable disc, a
    // cancel, or nobody there to answer.
    while (GetDiscMediaClass(recorder) == kNoUsableMedium) {
      // Without a display the question would cancel itself: the user cancelled nothing.
      if (platform::CurrentPrompter()->AnswersItself()) {
        if (job.m_run.history) job.m_run.history->status = kHistoryStatusFailed;
        ReportRunFailure(LoadResString(kNobodyToInsertDisc), &job);
        return 0;
      }
      if (AskRunQuestion(window, LoadResString(kNoUsableDiscRetry), platform::MB_OKCANCEL | platform::MB_ICONWARNING,
                         platform::IDCANCEL) != platform::IDOK) {
        return CancelDiscBackup(job);
      }
    }
  }
  TaskRunState& run = job.m_run;
  run.spanFlag = run.secondSpanFlag = 1;
  run.volumeSettings = {};
  if (GetDiscMediaClass(recorder) == kMediumCd) {
    run.volumeSettings.volumeSize = kCdVolumeSize;
  } else {
    run.volumeSettings.volumeSize = job.m_pCD->m_b4GBLimit ? kLargeDiscVolumeSize : kDiscVolumeSize;
  }
  // A disc that holds less than its kind's size (a smaller blank, or one with sessions on it)
  // takes volumes of what it holds; a volume of the full size would never fit on it.
  const std::uint64_t fits = GetDiscFreeSpace(recorder, job.m_pCD->m_bEraseDisc, job.m_pCD->m_bMultiSession);
  // With 500,000,000 bytes free on a CD the volume shrinks from 681,574,400 to 500,000,000. A
  // result of 0 is not taken as a size and leaves the full one.
  if (fits > 0 && fits < run.volumeSettings.volumeSize) run.volumeSettings.volumeSize = fits;
  return 1;
}

int PrepareDiscRecorder(CTaskJob& job, platform::HWND window, std::uint64_t) {
  const int recorder = job.m_nRecorderIndex;
  // Number of the disc in the whole set: with 3 volumes from earlier runs and volumeCount at 2,
  // this is disc 5.
  const unsigned disc = job.m_nLastVolume + job.m_run.volumeCount;
  // The disc that took the set's last volume is still in the drive: burnt onto it, the next
  // volume would replace that one under their shared name, or fail to be added.
  while (GetDiscMediaClass(recorder) != kNoUsableMedium && !job.m_run.lastVolumeOnDisc.empty() &&
         IsFileOfSize(job.m_run.lastVolumeOnDisc, 0)) {
    // With nobody to ask, the first pass ends the run; asking again would loop forever on the same
    // disc.
    const bool nobodyAsked = job.m_bNoMessages || platform::CurrentPrompter()->AnswersItself();
    if (nobodyAsked || AskRunQuestion(window, FormatResourceString(kInsertDisk, disc),
                                      platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION,
                                      platform::IDCANCEL) != platform::IDOK) {
      job.m_run.burnError = !nobodyAsked ? LoadResString(kCanceledByUser)
                            : job.m_bNoMessages ? FormatResourceString(kSetDiscNotChanged, disc)
                                                : FormatResourceString(kNobodyToInsertNextDisc, disc);
      if (job.m_run.history) job.m_run.history->status = kHistoryStatusFailed;
      ReportRunFailure(job.m_run.burnError, &job);
      return 0;
    }
  }
  if (GetDiscMediaClass(recorder) != kNoUsableMedium) {
    // Asked only to wake the recorder.
    GetDiscFreeSpace(recorder, job.m_pCD->m_bEraseDisc, job.m_pCD->m_bMultiSession);
    return 1;
  }
  if (job.m_bNoMessages) {
    // A spanned set's later disc: the drive is empty because the one before was taken out.
    const unsigned disc = job.m_nLastVolume + job.m_run.volumeCount;
    // From the second volume on, the message also names the disc number that is wanted; for the
    // first one the plain error is enough.
    if (job.m_run.volumeCount >= 2) {
      ReportRunFailure(FormatResourceString(kSetDiscMissing, LoadResString(kNoUsableDisc).c_str(), disc), &job);
    } else {
      ReportRunError(kNoUsableDisc, &job);
    }
    return 0;
  }
  // An interactive run goes on with an empty drive, but with automatic burning turned off.
  job.m_pCD->m_bAutoBurn = 0;
  return 1;
}

void FillDiscRequestLists(const CTaskJob& job, BurnRequest& request) {
  const TaskRunState& run = job.m_run;
  request.sourcePaths.clear();
  request.shadowPaths.clear();
  request.discFolders.clear();
  request.fileSizes.clear();
  request.progressWindow = run.logWindow;
  const bool shadowCopy = job.m_pAdvanced->m_bOpenFileBackup != 0;
  // The lists are parallel by index. A missing destination becomes the root and a missing size 0,
  // so that no list falls out of step; shadowPaths may be shorter, but what it holds still matches
  // the first items.
  for (std::size_t i = 0; i < run.filePaths.size(); ++i) {
    request.sourcePaths.push_back(run.filePaths[i]);
    const std::string folder = i < run.destinations.size() ? run.destinations[i] : std::string();
    request.discFolders.push_back(folder.empty() ? "\\" : folder);
    request.fileSizes.push_back(static_cast<std::int64_t>(i < run.fileSizes.size() ? run.fileSizes[i] : 0));
    if (shadowCopy && i < run.shadowNames.size()) request.shadowPaths.push_back(run.shadowNames[i]);
  }
}

void CountFilesForVolume(CTaskJob& job, std::uint64_t limit) {
  TaskRunState& run = job.m_run;
  std::uint64_t total = 0;
  std::size_t count = 0;
  // Files keep their scan order, so a smaller file further on is not used to fill a gap. With
  // sizes 300, 500 and 400 and a limit of 900, the first two make 800, the third would make 1200,
  // and the count is 2.
  for (std::size_t i = run.firstFileOfVolume; i < run.fileSizes.size(); ++i) {
    if (total + run.fileSizes[i] > limit) break;
    total += run.fileSizes[i];
    ++count;
  }
  run.filesOfVolume = count;
}

}  // namespace harrowg9
