#include "harrowg9/engine/scan_checks.h"

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kFailedSuffix = 48011;
constexpr platform::UINT kAddedSuffix = 48012;
constexpr platform::UINT kLockedSuffix = 48013;
constexpr platform::UINT kFileNotFoundSuffix = 48084;

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace

platform::FindHandle FindFirstFileChecked(const std::string& pattern, platform::WIN32_FIND_DATA* data, CTaskJob& job,
                                          int accessTest, platform::FindHandle parent) {
  // The walks pass over "." and "..". They search every subfolder alike, depth first, so the
  // folders below are read ahead of them; not where the walk keeps to the source's own folder or
  // a filter leaves folders out, which would have the pool read folders the walk never enters.
  const bool entersEveryFolder = job.m_bIncludeSubfolders != 0 && job.m_filters.includeFolders.empty() &&
                                 job.m_filters.excludeFolders.empty();
  // A walk that selects by date or by the archive bit asks of a few files whether they can be
  // read; the pool asking of every file would cost more than the walk asking of those few.
  const bool selectsMostFiles = job.m_pDateFilter->m_bDateFilter == 0 && job.m_pAdvanced->m_bArchiveBitOnly == 0;
  const platform::DWORD flags = platform::FIND_FIRST_EX_DOTS_UNLOOKED |
                                (entersEveryFolder ? platform::FIND_FIRST_EX_READ_AHEAD : 0) |
                                (accessTest && selectsMostFiles ? platform::FIND_FIRST_EX_READABLE_AHEAD : 0) |
                                (job.m_pAdvanced->m_bArchiveBitOnly ? 0 : platform::FIND_FIRST_EX_NO_ARCHIVE_BIT);
  platform::FindHandle search =
      parent == platform::INVALID_FIND_HANDLE
          ? platform::FindFirstFileEx(pattern, platform::FindExInfoBasic, data, flags)
          : platform::FindFirstFileInSubfolder(parent, GetFileNamePart(pattern), platform::FindExInfoBasic, data, flags);
  if (search != platform::INVALID_FIND_HANDLE) return search;
  const platform::DWORD error = platform::GetLastError();
  if (error == platform::ERROR_FILE_INVALID) {
    // Nothing of what took the folder's place is listed: the folder is left out, named.
    LogJobLine(job, platform::ToDisplayPath(GetFolderPart(pattern)) + kChangedSuffix);
    ++job.m_run.changedCount;
  } else if (!HasWildcard(pattern) || error == platform::ERROR_PATH_NOT_FOUND) {
    LogJobLine(job, platform::ToDisplayPath(HasWildcard(pattern) ? GetFolderPart(pattern) : pattern) +
                        LoadResString(kFileNotFoundSuffix));
    ++job.m_run.notFoundCount;
  } else if (error != platform::ERROR_FILE_NOT_FOUND) {
    // A folder that cannot be listed is left out as a file that cannot be read is: never as
    // an empty folder.
    LogJobLine(job, platform::ToDisplayPath(GetFolderPart(pattern)) + LoadResString(kFailedSuffix));
    ++job.m_run.failedCount;
  }
  return search;
}

int CheckFileReadable(platform::FindHandle search, const std::string& path, CTaskJob& job, CLog* log,
                      int logEveryFile) {
  if (platform::CanReadFoundFile(search)) {
    if (logEveryFile == 1)
      LogAndShow(log, job.m_run.logWindow, platform::ToDisplayPath(path) + LoadResString(kAddedSuffix), kRunLogBlack);
    return 0;
  }
  const platform::DWORD error = platform::GetLastError();
  platform::UINT suffix = kFailedSuffix;
  if (error == platform::ERROR_FILE_NOT_FOUND || error == platform::ERROR_PATH_NOT_FOUND) {
    suffix = kFileNotFoundSuffix;
    ++job.m_run.notFoundCount;
  } else if (error == platform::ERROR_ACCESS_DENIED) {
    suffix = kLockedSuffix;
    ++job.m_run.lockedCount;
  } else {
    ++job.m_run.failedCount;
  }
  LogAndShow(log, job.m_run.logWindow, platform::ToDisplayPath(path) + LoadResString(suffix), kRunLogRed);
  return 1;
}

int AddShadowName(std::string_view path, CTaskJob& job) {
  std::string name = JoinPath(job.m_run.workingFolder, "Vss");
  if (path.size() >= 2 && path[1] == ':') {
    AppendPathComponent(name, std::string(1, path[0]) + "_");
    path.remove_prefix(2);
  }
  AppendPathComponent(name, path);
  job.m_run.shadowNames.push_back(std::move(name));
  return 1;
}

int CheckPreviousFileList(const CTaskJob& job, const std::string& path) {
  const TaskRunState& run = job.m_run;
  if (run.newFilesListFlag == 0) return 1;
  if (run.previousFilesKnown) return run.previousFiles.contains(path) ? 1 : 0;
  return job.m_bNewSet ? 1 : 0;
}

}  // namespace harrowg9
