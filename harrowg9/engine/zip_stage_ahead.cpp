/*
 * Runs the ZIP engine on a second thread, fed by the scan, and joins it to the run again at the
 * end. The constructor prepares the command and starts the engine; from then on either Finish
 * closes the feed and hands over the result and the naming context, or the destructor abandons the
 * feed and deletes the list file. Both wait for the engine before they touch what it uses.
 */
#include "harrowg9/engine/zip_stage_ahead.h"

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/tasks/task_job.h"
#include "records/task_record.h"
#include "zipengine/parallel_packer.h"

namespace harrowg9 {
namespace {

bool IsFolder(const std::string& path) { return !path.empty() && GetPathKind(path) == PATH_FOLDER; }

}  // namespace

bool ZipStageAhead::Suits(const CTaskJob& job) {
  const TaskRunState& run = job.m_run;
  const bool zip = job.m_nArchiveFormat == kZipArchive || job.m_nArchiveFormat == kBackupFile;
  if (!zip || run.runContext == nullptr || !job.m_bNoMessages || run.scanOnly || run.appendFlag) return false;
  if (job.m_pAdvanced->m_bOpenFileBackup || job.m_bRemovableTarget || job.m_bDiscTarget || job.m_nRemoteKind != 0 ||
      run.spanFlag || run.secondSpanFlag) {
    return false;
  }
  if (!IsFolder(GetFolderPart(job.m_strTargetPath))) return false;
  return !BuildsInWorkingFolder(job) || IsFolder(run.workingFolder);
}

ZipStageAhead::ZipStageAhead(CTaskJob& job, BackupRunContext& runContext, zipengine::ParallelPacker& packer)
    : job_(job), runContext_(runContext) {
  zipengine::InitZipCommand(command_);
  // The texts come between the two other calls: they need an initialised command, and the set-up
  // expects their fields filled.
  FillCommandTexts(job, command_, texts_);
  naming_ = SetUpFedZipCommand(job, runContext, command_, feed_, packer);
  // Started last, when all it uses is ready. The result is written before the signal and read only
  // after the join.
  engine_ = std::thread([this] {
    result_ = zipengine::dzip(&command_);
    engineDone_.Set();
  });
}

ZipStageAhead::~ZipStageAhead() {
  // Finish has joined the thread already, so nothing is abandoned after it.
  if (!engine_.joinable()) return;
  feed_.Abandon();
  WaitForEngine();
  if (naming_ && naming_->listFile) {
    naming_->listFile->DiscardChanges();
    naming_->listFile->DeleteFile();
  }
}

int ZipStageAhead::Finish(std::unique_ptr<ItemNamingContext>& naming) {
  ShowPreparingZip(runContext_);
  feed_.Close();
  WaitForEngine();
  naming = std::move(naming_);
  return result_;
}

// The engine's callbacks may send to this thread's windows; it keeps answering while it waits.
void ZipStageAhead::WaitForEngine() {
  platform::WaitServing(engineDone_, platform::INFINITE);
  engine_.join();
}

}  // namespace harrowg9
