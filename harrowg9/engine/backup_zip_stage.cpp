/*
 * Has one ZIP engine call write the archive, or finishes the one begun during the scan, and then
 * chooses how the run goes on. RunZipStage settles the target first; a removable disc target is
 * packed to a staging path in volumes as large as the medium's free space. The engine's result and
 * the error flag in the run context then lead to a report, the upload or the catalog stage. The
 * job's target path names the staging archive while the engine works and is put back afterwards,
 * so the order of these steps matters.
 */
#include "harrowg9/engine/backup_zip_stage.h"

#include <memory>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/engine/archive_date_stamp.h"
#include "harrowg9/engine/backup_catalog.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/media_checks.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_outcome.h"
#include "harrowg9/engine/run_questions.h"
#include "harrowg9/engine/zip_command_setup.h"
#include "harrowg9/runner/run_hold.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/atomic_file.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/history_record.h"
#include "zipengine/archive_engine_error.h"
#include "zipengine/parallel_packer.h"
#include "zipengine/result_codes.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kNotRemovableText = 37;
constexpr platform::UINT kCompressingLine = 48109;
constexpr platform::UINT kNoDiscSpaceText = 48224;
constexpr platform::UINT kBurnFailedText = 48037;
constexpr platform::UINT kMediaVerificationFailedText = 21;
constexpr platform::UINT kTargetReadOnlyText = 48617;

// A removable target: spanned over the medium's volumes. False when the run cannot go on.
bool PrepareRemovableTarget(CTaskJob& job, zipengine::ZipCommand& command) {
  TaskRunState& run = job.m_run;
  // Spanning needs a medium that can be changed, so a fixed or network drive ends the run here. A
  // silent run skips the window but still gets the text in its report.
  if (run.targetDriveKind.fixed || run.targetDriveKind.network) {
    const std::string text = FormatResourceString(kNotRemovableText, run.targetDrive);
    if (!job.m_bNoMessages) {
      const platform::HWND owner = RunMessageWindow(job);
      if (owner != 0) platform::SetForegroundWindow(owner);
      AskRunQuestion(owner, text, platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    ReportRunFailure(text, &job);
    FailRun(job);
    return false;
  }
  if (!run.removableDiscTarget) {
    // The engine packs straight onto the medium, without a staging path. This option is added to
    // those already in the word, while the second word is set whole.
    command.optionWord |= zipengine::kZipOptionRemovableTarget;
    command.secondOptionWord = zipengine::kZipSecondRemovableTarget;
    run.spanFlag = 0;
    return true;
  }
  // The free space becomes the volume size: 700,000,000 bytes free give volumes of 700,000,000
  // bytes. A space of 0 ends the run.
  const std::uint64_t space = GetRemovableFreeSpace(job, RunMessageWindow(job), job.m_strTargetPath, job.m_bNoMessages ? 0 : 1);
  if (space == 0) {
    ReportRunError(kNoDiscSpaceText, &job);
    FailRun(job);
    return false;
  }
  // The real target has to be saved before the staging path replaces it; RunZipStage restores it
  // from finalTarget once the engine is done.
  run.finalTarget = job.m_strTargetPath;
  job.m_strTargetPath = MakeStagingArchivePath(job);
  run.spanFlag = run.secondSpanFlag = 1;
  run.volumeSettings = zipengine::VolumeSettings{};
  run.volumeSettings.volumeSize = space;
  return true;
}

// The engine tells only that the archive could not be made or written. A folder that takes no
// new file (its permissions, a read-only mount) is said to be so, not a full disk: an unnamed
// file is made there and let go, which leaves nothing behind.
bool TargetFolderRefusesFiles(int result, const std::string& archivePath) {
  // The folder is probed after these two results alone; for another one the engine's own message
  // stands.
  if (result != zipengine::kZipWriteFailed && result != zipengine::kZipCannotCreate) return false;
  platform::AtomicFile::Options options;
  options.durable = false;
  options.unnamedUntilCommit = true;
  platform::AtomicFile probe(platform::ToPosixPath(archivePath), options);
  if (probe.Open()) {
    probe.Discard();
    return false;
  }
  // Read at once, before another call can replace it. A different error, such as a missing folder,
  // gives false and leaves the engine's message in place.
  const platform::DWORD error = platform::GetLastError();
  return error == platform::ERROR_ACCESS_DENIED || error == platform::ERROR_WRITE_PROTECT;
}

// A callback stopped the engine: the run's status says why.
void ReportCallbackFailure(CTaskJob& job) {
  // A status set before the engine stopped is kept and merely reported. A run without one, or
  // without a history record, is marked failed here.
  const std::int32_t status = job.m_run.history ? job.m_run.history->status : kHistoryStatusNone;
  if (status == kHistoryStatusNone) {
    ReportRunError(zipengine::kZipCancelled, &job);
    SetRunStatus(job, kHistoryStatusFailed);
  } else if (status == kHistoryStatusBurnFailed) {
    ReportRunError(kBurnFailedText, &job);
  } else if (status == kHistoryStatusVerifyFailed) {
    ReportRunFailure(LoadResString(kMediaVerificationFailedText), &job);
  } else {
    ReportRunError(zipengine::kZipCancelled, &job);
  }
}

}  // namespace

bool RunZipStage(CTaskJob& job) {
  TaskRunState& run = job.m_run;
  // What the scan packed (and stored) ahead is the stage's, and let go once the engine is done
  // with it.
  std::unique_ptr<zipengine::ParallelPacker> packedAhead = std::move(run.runContext->packAhead);
  std::unique_ptr<ZipStageAhead> storedAhead = std::move(run.runContext->storingAhead);
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  // True, because the worker still has to end a run that fails before the engine starts. The
  // failure is already reported, and the two pointers release what was made ahead.
  if (job.m_bRemovableTarget && !PrepareRemovableTarget(job, command)) return true;
  // Copied after the target was prepared, so it names the staging archive where there is one. The
  // folder probe and the catalog stage need this path even after the job's own path is restored.
  const std::string workingTarget = job.m_strTargetPath;
  if (job.m_bDiscTarget) {
    // BurnVolumeToDisc takes the disc folder from discArchivePath, so both are set before the
    // engine is called below.
    run.discArchivePath = DiscPathOfTarget(run.finalTarget);
    run.runContext->burnVolume = BurnVolumeToDisc;
  }

  LogRunLine(job, kCompressingLine, kRunLogBlack);
  HoldRunAtStage("compress");
  std::unique_ptr<ItemNamingContext> naming;
  int result = zipengine::kZipOk;
  if (storedAhead) {
    // Finishing the archive begun during the scan gives a result code and a naming context, just
    // as the other branch does, so the code below treats both alike.
    result = storedAhead->Finish(naming);
    storedAhead.reset();
  } else {
    // The archive of an earlier run stays until the engine replaces it whole: a run that fails
    // keeps the last backup.
    CreatePrivateDirectoryTree(GetFolderPart(workingTarget));
    // The texts and the scanned list are declared outside the calls that fill the command, so that
    // they live until the engine returns.
    CommandTexts texts;
    FillCommandTexts(job, command, texts);
    zipengine::ScannedItemList scannedItems;
    naming = SetUpZipCommand(job, *run.runContext, command, &scannedItems);
    // Items packed ahead are handed over only when the command also carries the scanned list.
    if (command.scannedItems != nullptr) command.packedAhead = packedAhead.get();
    result = zipengine::dzip(&command);
  }
  packedAhead.reset();
  if (run.removableDiscTarget) job.m_strTargetPath = run.finalTarget;

  bool ends = true;
  // Asked before the engine's result: after a stop by a callback, the history status tells more
  // than the engine's code.
  if (run.runContext->runError) {
    ReportCallbackFailure(job);
    FailRun(job);
  } else if (result != zipengine::kZipOk) {
    if (TargetFolderRefusesFiles(result, workingTarget)) {
      const std::string text =
          FormatResourceString(kTargetReadOnlyText, platform::ToDisplayPath(GetFolderPart(workingTarget)).c_str());
      ReportRunFailure(text, &job);
      if (!job.m_bNoMessages) AskRunQuestion(RunMessageWindow(job), text, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    } else {
      ReportRunError(result, &job);
      if (!job.m_bNoMessages) zipengine::ShowArchiveEngineError(result, true, RunMessageWindow(job), false);
    }
    // A run that found nothing to add is reported like the others but not failed.
    if (result != zipengine::kZipNothingToAdd) FailRun(job);
  } else if (job.m_nRemoteKind != 0) {
    // The list has to be attached before the run is handed over, since its file is deleted below.
    // After the hand-over this function no longer touches the job.
    if (naming->listFile) AttachListToListing(job, *naming->listFile);
    HandRunToUpload(job);
    ends = false;
  } else {
    std::string archivePath = workingTarget;
    CreateBackupCatalog(job, archivePath, naming.get(), result);
  }
  // Reached after failures as well as successes, so the list file does not outlive the stage.
  if (naming->listFile) {
    naming->listFile->DiscardChanges();
    naming->listFile->DeleteFile();
  }
  return ends;
}

}  // namespace harrowg9
