#pragma once
// The summary of one task script and its job file that the task tree and the task runner use.
#include <cstdint>
#include <memory>
#include <string>

namespace harrowg9 {

struct TaskScriptInfo {
  std::string lastCatalogPath;
  std::string fullSetCatalogPath;
  std::uint32_t oldListFlag = 0;
  int sourceKind = 0;
  int archiveFormat = 0;
  int remoteKind = 0;
  std::uint32_t jobWordA = 0;
  std::uint32_t jobWordB = 0;
  int versions = 0;
  int folderName = 0;
  std::string targetPath;
  int backupType = 0;
  int removableTarget = 0;
  int discTarget = 0;
  int md5 = 0;
  std::uint32_t codeLength = 0;
  int writeCounter = 0;
  std::string catalogNames;  // job-file text 1
  std::string code;
  std::string volumeLabel;   // "HGM" when the record holds none
  int useTemporary = 0;
  int discMethodTwo = 0;
  int discMethodOne = 0;
};

// The task record (current layouts only) and then the task's job file; null when the script
// cannot be read. A missing job file leaves its values empty.
std::unique_ptr<TaskScriptInfo> ReadTaskScriptInfo(const std::string& scriptPath);
// The job file's catalog paths, words A and B, write counter and text 1 into the info. 1/0.
int ReadJobFileTexts(const std::string& jobFilePath, TaskScriptInfo& info);

}  // namespace harrowg9
