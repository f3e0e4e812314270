/*
 * Gathers a summary of one task from two files: the record in its script and the record in its job
 * file. The script is required and decides whether there is a result at all; the job file only
 * adds to it. ReadJobFileTexts can also be called alone to refresh the job-file part of an
 * existing summary.
 */
#include "harrowg9/tasks/task_script_info.h"

#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_member_edit.h"
#include "harrowg9/tasks/task_paths.h"

namespace harrowg9 {

std::unique_ptr<TaskScriptInfo> ReadTaskScriptInfo(const std::string& scriptPath) {
  const std::optional<LoadedTaskMember> loaded = ReadCurrentTaskMember(scriptPath);
  if (!loaded) return nullptr;
  const TaskRecord& record = loaded->parsed.record;
  auto info = std::make_unique<TaskScriptInfo>();
  info->oldListFlag = record.oldListFlag;
  info->sourceKind = static_cast<int>(record.sourceKind);
  info->archiveFormat = static_cast<int>(record.archiveFormat);
  info->remoteKind = static_cast<int>(record.remoteKind);
  // The high half holds the version count plus one: 0x00040002 gives 3 versions and type 2. A high
  // half of 0 gives -1.
  info->versions = static_cast<int>(record.typeAndVersions >> 16) - 1;
  info->backupType = static_cast<int>(record.typeAndVersions & 0xFFFF);
  info->folderName = static_cast<int>(record.folderName);
  info->targetPath = RecordText(record.targetPath);
  info->removableTarget = static_cast<int>(record.removableTarget);
  info->discTarget = static_cast<int>(record.discTarget);
  info->md5 = static_cast<int>(record.md5);
  // This is the stored length, which ReplaceRemoteBlock writes as the text size plus one, so it
  // can differ from code.size().
  info->codeLength = record.codeLength;
  info->code = loaded->parsed.code.value_or("");
  info->volumeLabel = RecordText(record.volumeLabel);
  if (info->volumeLabel.empty()) info->volumeLabel = kDefaultVolumeLabel;
  info->useTemporary = static_cast<int>(record.useTemporary);
  // At most one of the two flags is set; any other method leaves both at 0.
  info->discMethodTwo = record.method == 2 ? 1 : 0;
  info->discMethodOne = record.method == 1 ? 1 : 0;
  ReadJobFileTexts(MakeJobFilePath(scriptPath), *info);
  return info;
}

int ReadJobFileTexts(const std::string& jobFilePath, TaskScriptInfo& info) {
  const std::optional<JobRecord> record = ReadJobFile(jobFilePath);
  // Returns before the first assignment, so a failed read leaves the info as it was.
  if (!record) return 0;
  info.lastCatalogPath = RecordText(record->lastCatalogPath);
  info.fullSetCatalogPath = RecordText(record->fullSetCatalogPath);
  info.jobWordA = record->wordA;
  info.jobWordB = record->wordB;
  info.writeCounter = static_cast<int>(record->writeCounter);
  // Index 0 is what the header calls text 1; an absent text becomes an empty string.
  info.catalogNames = record->texts[0].value_or("");
  return 1;
}

}  // namespace harrowg9
