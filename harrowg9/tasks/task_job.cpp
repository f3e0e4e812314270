/*
 * Empties a task job, builds its option pages and takes it apart again. The drop-files command at
 * the end shows the order a job goes through: construct, Reset, CreatePages, load the script,
 * change, write, free. Pages and run state belong to the job, while the catalog item is only
 * pointed to. A job that has run should end in FreeTaskJobListing, because that is where its
 * working folder is registered for removal.
 */
#include "harrowg9/tasks/task_job.h"

#include "harrowg9/core/process_state.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_writer.h"

namespace harrowg9 {

void CTaskJob::Reset() {
  m_strSources.clear();
  m_strTargetPath.clear();
  m_strWizardText.clear();
  m_bEncrypt = m_bComment = 0;
  m_strComment.clear();
  m_strCode.clear();
  // Only the pointer is dropped; the item belongs to someone else.
  m_pCatalogItem = nullptr;
  m_nRunWord1 = m_nRunWord2 = 0;
  m_strScriptPath.clear();
  m_bNoCatalog = m_nRecorderIndex = m_bLocateByVolumeLabel = m_bNoMessages = 0;
  m_bScheduleOn = m_bScheduleOnAsLoaded = 0;
  m_strScheduleKey.clear();
  m_tScheduleStartTime = m_tScheduleStartDate = m_tScheduleEndDate = m_tScheduleFourthDate = 0;
  m_bEndDate = m_nScheduleKind = 0;
  m_schedulePattern.fill(0);
  m_bIncludeSubfolders = 0;
  m_pRunRequest = nullptr;
  m_nWizardWord = m_nSourceKind = m_bBatchBackup = m_nArchiveFormat = m_bDiscTarget = m_nRemoteKind = 0;
  m_strVolumeLabel.clear();
  m_strLogFileName.clear();
  m_strTaskName.clear();
  m_bPromptBeforeRun = 0;
  m_bRunInUserSession = 1;
  m_bRemovableTarget = m_nBackupType = m_nVersions = m_bRunFlag = 0;
  m_strLastCatalogPath.clear();
  m_strFullSetCatalogPath.clear();
  m_nJobWordA = m_nJobWordB = m_nWriteCounter = m_nLastVolume = 0;
  m_strCatalogNames.clear();
  m_strSetPaths.clear();
  m_strArchiveList.clear();
  m_strSetSources.clear();
  m_runEntries.clear();
  m_strJobFilePath.clear();
  m_bNewSet = m_bArchiveMade = 0;
  m_filters = TaskFilters{};
  m_md5List.clear();
  m_nMd5Word1 = m_nMd5Word2 = 0;
  // Assigning a fresh state destroys the old run's log, journal record and name map and gives up
  // its share of the progress window. It also forgets the working folder's path without
  // registering the folder for removal.
  m_run = TaskRunState{};
  m_bEmailNotification = 0;
}

// A second call destroys the earlier pages, so pointers obtained from Pages() before it must no
// longer be used.
void CTaskJob::CreatePages() {
  m_pCompress = std::make_unique<CConfigCompressPage>(0, 0);
  m_pCompressFilter = std::make_unique<CConfigCompressFilterPage>(0, 0);
  m_pCD = std::make_unique<CConfigCD>(0, 0);
  m_pRemovableMedia = std::make_unique<CConfigRemovableMedia>(0, 0);
  m_pAdvanced = std::make_unique<CConfigAdvancedPage>(0, 0);
  m_pFolder = std::make_unique<CConfigFolderPage>(0, 0);
  m_pLog = std::make_unique<CConfigLogPage>(0, 0);
  m_pOverwrite = std::make_unique<CConfigOverwritePage>(0, 0);
  m_pOnline = std::make_unique<CConfigOnlinePage>(0, 0);
  m_pDateFilter = std::make_unique<CConfigDateFilterPage>(0, 0);
  m_pFTP1 = std::make_unique<CConfigFTP1>(0, 0);
  m_pFTP3 = std::make_unique<CConfigFTP3>(0, 0);
  m_pFTP4 = std::make_unique<CConfigFTP4>(0, 0);
}

// The pointers are borrowed: they last as long as the job and its present pages.
std::vector<COptionPage*> CTaskJob::Pages() const {
  return {m_pCompress.get(), m_pCompressFilter.get(), m_pCD.get(),         m_pRemovableMedia.get(),
          m_pAdvanced.get(), m_pFolder.get(),         m_pLog.get(),        m_pOverwrite.get(),
          m_pOnline.get(),   m_pDateFilter.get(),     m_pFTP1.get(),       m_pFTP3.get(),
          m_pFTP4.get()};
}

// Takes the job over, so the caller's pointer is empty afterwards. The job itself is destroyed
// after the body has run, which keeps the reference to its run state valid throughout.
void FreeTaskJobListing(std::unique_ptr<CTaskJob> job) {
  if (!job) return;
  TaskRunState& run = job->m_run;
  run.nameMap.reset();
  // The path has to be handed on now, since it goes with the job.
  if (!run.workingFolder.empty()) AddTemporaryFolder(run.workingFolder);
  FreeTaskFilters(job->m_filters);
  // Gives up only this job's share; the window lives on while the progress thread still holds one.
  run.progressWindow.reset();
}

int AddDroppedFilesToTask(const std::string& scriptPath, const std::string& sources, ZipCallbackContext* context) {
  if (scriptPath.empty()) return 0;
  auto job = std::make_unique<CTaskJob>();
  job->Reset();
  job->m_strScriptPath = scriptPath;
  job->m_nWizardWord = 0;
  job->m_nSourceKind = kSourceKindUnset;
  // The pages must exist before the script is loaded, because most stored settings live in them.
  job->CreatePages();
  std::string targetPath;
  int result = 0;
  if (LoadTaskScript(scriptPath, targetPath, *job, context)) {
    // Set after loading, so that the list read from the script does not replace the new one. The
    // target path goes back as it was loaded.
    job->m_strSources = sources;
    result = WriteTaskScript(scriptPath, *job, targetPath);
  }
  // Reached after a failed load too, with the result still 0, so the job is released either way.
  FreeTaskJobListing(std::move(job));
  return result;
}

}  // namespace harrowg9
