// Scans a folder tree the way a backup does (every file below it, an include and an exclude
// filter) and prints the number of files taken and their total size.
#include <cstdio>
#include <string>

#include "harrowg9/engine/source_scan.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/path_map.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <folder> <include> <exclude>\n", argv[0]);
    return 2;
  }
  harrowg9::CTaskJob job;
  job.Reset();
  job.CreatePages();
  job.m_strSources = "\"" + platform::ToWindowsPath(argv[1]) + "\\*.*\"";
  job.m_bIncludeSubfolders = 1;
  job.m_pCompressFilter->m_nFilterMode = 3;
  job.m_pCompressFilter->m_strInclude = argv[2];
  job.m_pCompressFilter->m_strExclude = argv[3];
  job.m_pFolder->m_bIncludeEmptyFolders = 0;
  job.m_pAdvanced->m_bArchiveBitOnly = 0;
  job.m_pDateFilter->m_bDateFilter = 0;
  job.m_pAdvanced->m_bOpenFileBackup = 0;
  if (!harrowg9::BuildBackupItemList(job, 0, nullptr)) return 1;
  std::printf("%zu files, %llu bytes\n", job.m_run.filePaths.size(),
              static_cast<unsigned long long>(job.m_run.totalSize));
  return 0;
}
