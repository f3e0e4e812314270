#include "harrowg9/engine/source_scan.h"

#include <algorithm>

#include "common/filters.h"
#include "common/path_helpers.h"
#include "common/path_parts.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_file_helpers.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_own_files.h"
#include "harrowg9/engine/scan_item_names.h"
#include "harrowg9/engine/scan_pack_feed.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/engine/scan_checks.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_job.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/path_map.h"
#include "platform/base/times.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kScanningStatus = 48067;
constexpr platform::UINT kFailedSuffix = 48011;
constexpr platform::UINT kOver2GbSuffix = 48298;
constexpr platform::UINT kOver4GbSuffix = 48546;
constexpr platform::UINT kSemicolonSuffix = 48239;
constexpr platform::UINT kTooLongSuffix = 48303;
constexpr int kDuplicateFiles = 2;
constexpr int kNoFolderNames = 0;
constexpr int kAllFolderNames = 1;
constexpr int kRelativeFolderNames = 2;
// A disc without UDF holds names whose folder, name and extension are this long together.
constexpr std::size_t kIsoNameLimit = 128;

// The job's settings the scan reads, taken once per walk.
struct ScanRules {
  explicit ScanRules(const CTaskJob& job, const std::vector<std::string>& sources = {})
      : duplicateFiles(job.m_nArchiveFormat == kDuplicateFiles),
        isoDisc(duplicateFiles && job.m_bDiscTarget && !job.m_pCD->m_bUdf),
        largeDiscFiles(job.m_pCD->m_b4GBLimit != 0),
        folderNames(job.m_pFolder->m_nFolderNames),
        includeEmptyFolders(job.m_pFolder->m_bIncludeEmptyFolders != 0),
        // Folder names are kept where a folder's mode can be: in an archive or a folder of copies.
        folderModes(!includeEmptyFolders && folderNames != kNoFolderNames &&
                    !(duplicateFiles && (job.m_bDiscTarget || job.m_nRemoteKind != 0))),
        includeSubfolders(job.m_bIncludeSubfolders != 0),
        archiveBitOnly(job.m_pAdvanced->m_bArchiveBitOnly != 0),
        dateFilter(job.m_pDateFilter->m_bDateFilter != 0),
        shadowCopy(job.m_pAdvanced->m_bOpenFileBackup != 0),
        logEveryFile(job.m_pLog->m_nLogLevel == 1 ? 1 : 0),
        ownFiles(job),
        names(job, sources),
        packAhead(job.m_run.runContext != nullptr ? job.m_run.runContext->packAhead.get() : nullptr,
                  job.m_run.runContext != nullptr && job.m_run.runContext->storingAhead
                      ? &job.m_run.runContext->storingAhead->Feed()
                      : nullptr) {}

  bool duplicateFiles;
  bool isoDisc;
  bool largeDiscFiles;
  int folderNames;
  bool includeEmptyFolders;
  // Without empty folders, a folder whose mode no restore would make is still an item.
  bool folderModes;
  bool includeSubfolders;
  bool archiveBitOnly;
  bool dateFilter;
  bool shadowCopy;
  int logEveryFile;
  RunOwnFiles ownFiles;
  ScanItemNames names;
  ScanPackFeed packAhead;
};


void LogRefusal(CTaskJob& job, CLog* log, const std::string& path, platform::UINT suffix) {
  LogAndShow(log, job.m_run.logWindow, platform::ToDisplayPath(path) + LoadResString(suffix), kRunLogRed);
}

// The file was written after the threshold (both local times).
bool WrittenAfterThreshold(const platform::WIN32_FIND_DATA& data, const CTaskJob& job) {
  platform::FILETIME local{};
  platform::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  return platform::FileTimeToU64(local) > platform::FileTimeToU64(job.m_run.dateThreshold);
}

// The file passes the filters and the archive-bit and date selections.
bool SelectsFile(const std::string& path, const platform::WIN32_FIND_DATA& data, CTaskJob& job, const ScanRules& rules) {
  if (IsFileFilteredOut(path, job.m_filters)) return false;
  if (rules.archiveBitOnly && !(data.dwFileAttributes & platform::FILE_ATTRIBUTE_ARCHIVE)) return false;
  return !rules.dateFilter || CheckPreviousFileList(job, path) == 0 || WrittenAfterThreshold(data, job);
}

// `storedName`: the relative name recorded for it, if any.
void AppendItem(CTaskJob& job, std::string path, std::uint64_t size, const platform::WIN32_FIND_DATA& data,
                ScanRules& rules, std::string_view storedName) {
  rules.packAhead.Add(path, size, data, storedName);
  job.m_run.filePaths.push_back(std::move(path));
  job.m_run.fileAttributes.push_back(data.dwFileAttributes);
  job.m_run.fileWriteTimes.push_back(data.ftLastWriteTime);
  job.m_run.fileIds.push_back({data.device, data.inode, data.folderDevice, data.folderInode});
  job.m_run.fileSizes.push_back(size);
  job.m_run.totalSize += size;
}

// A folder as an item of its own, so that empty folders are kept.
void AddFolderItem(std::string path, const platform::WIN32_FIND_DATA& data, const std::string& sourceRoot,
                   CTaskJob& job, CLog* log, ScanRules& rules) {
  const std::string& name = data.cFileName;
  bool refused = false;
  std::string_view storedName;
  if (rules.isoDisc && name.find(';') != std::string::npos) {
    LogRefusal(job, log, path, kSemicolonSuffix);
    refused = true;
  } else if (rules.duplicateFiles) {
    if (ComputeDestinationPath(path, name, sourceRoot, job)) {
      LogRefusal(job, log, path, kTooLongSuffix);
      refused = true;
    } else if (!rules.names.TakeCopyName(job, name)) {
      job.m_run.destinations.pop_back();  // a folder of another source's: the same folder
      return;
    }
  } else {
    path += '\\';
    if (rules.folderNames == kRelativeFolderNames) storedName = RecordRelativeName(path, name, sourceRoot, job);
  }
  if (refused) {
    ++job.m_run.skippedCount;
    return;
  }
  if (rules.shadowCopy) AddShadowName(path, job);
  AppendItem(job, std::move(path), 0, data, rules, storedName);
}

// Checks a selected file against the target's limits and records its names; false when refused.
// `storedName` receives the relative name recorded for it, if any.
bool AcceptFile(const std::string& path, const std::string& name, const platform::WIN32_FIND_DATA& data,
                const std::string& sourceRoot, CTaskJob& job, CLog* log, ScanRules& rules,
                std::string_view& storedName) {
  if (rules.isoDisc) {
    if (ExceedsZipFileSizeLimit(data, rules.largeDiscFiles)) {
      LogRefusal(job, log, path, rules.largeDiscFiles ? kOver4GbSuffix : kOver2GbSuffix);
      return false;
    }
    if (name.find(';') != std::string::npos) {
      LogRefusal(job, log, path, kSemicolonSuffix);
      return false;
    }
  }
  if (rules.duplicateFiles) {
    if (ComputeDestinationPath(path, name, sourceRoot, job)) {
      LogRefusal(job, log, path, kTooLongSuffix);
      return false;
    }
    if (!rules.names.TakeCopyName(job, name)) {
      job.m_run.destinations.pop_back();
      LogAndShow(log, job.m_run.logWindow, platform::ToDisplayPath(path) + kNameTakenSuffix, kRunLogRed);
      return false;
    }
  } else if (rules.folderNames == kRelativeFolderNames) {
    storedName = RecordRelativeName(path, name, sourceRoot, job);
  }
  return true;
}

// `parent`: the search that listed the folder searched, which must still be the one it listed;
// INVALID_FIND_HANDLE for a source's own folder.
int Walk(const std::string& searchPath, const std::string& sourceRoot, CTaskJob& job, int accessTest, CLog* log,
         ScanRules& rules, platform::FindHandle parent = platform::INVALID_FIND_HANDLE) {
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = FindFirstFileChecked(searchPath, &data, job, accessTest, parent);
  if (search == platform::INVALID_FIND_HANDLE) return 1;
  job.m_run.firstFile = 0;
  const std::string folder = WithTrailingBackslash(GetFolderPart(searchPath));
  CDoubleProgress* progress = JobProgress(job);
  int result = 1;
  do {
    if (progress != nullptr) {
      if (progress->IsCancelled()) {
        result = 0;
        break;
      }
      progress->StepFileCount(10, data.cFileName);
    }
    rules.packAhead.EntryWalked();
    // A symbolic link, to a folder too, is an item of its own and never followed.
    const bool link = (data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if ((data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) && !link) {
      if (IsDotEntry(data.cFileName)) continue;
      const std::string path = folder + data.cFileName;
      if (IsFolderFilteredOut(path, job.m_filters)) continue;
      const bool folderItem = rules.includeEmptyFolders || (rules.folderModes && HasOwnFolderMode(path));
      if (folderItem && rules.names.FirstVisit(path)) AddFolderItem(path, data, sourceRoot, job, log, rules);
      if (!rules.includeSubfolders) continue;
      if (rules.isoDisc && data.cFileName.find(';') != std::string::npos) {
        LogRefusal(job, log, path, kSemicolonSuffix);
        ++job.m_run.skippedCount;
        continue;
      }
      std::string subfolderSearch = searchPath;
      InsertSubfolder(subfolderSearch, data.cFileName);
      if (Walk(subfolderSearch, sourceRoot, job, accessTest, log, rules, search) == 0) {
        result = 0;
        break;
      }
      continue;
    }
    std::string path = folder + data.cFileName;
    if (rules.ownFiles.Holds(path) || !rules.names.FirstVisit(path)) continue;
    if (!SelectsFile(path, data, job, rules)) continue;
    if (!link && (data.dwFileAttributes & platform::FILE_ATTRIBUTE_SYSTEM)) {
      // A pipe, socket or device: opening it may block for ever, and it holds no file to keep.
      LogRefusal(job, log, path, kFailedSuffix);
      ++job.m_run.failedCount;
      continue;
    }
    if (!link && accessTest && CheckFileReadable(search, path, job, log, rules.logEveryFile) != 0) continue;
    std::string_view storedName;
    if (!AcceptFile(path, data.cFileName, data, sourceRoot, job, log, rules, storedName)) {
      ++job.m_run.skippedCount;
      continue;
    }
    if (rules.shadowCopy) AddShadowName(path, job);
    // A link's size is its target's, which it does not store.
    const std::uint64_t size = link ? 0 : (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    AppendItem(job, std::move(path), size, data, rules, storedName);
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
  return result;
}

// The sources of the job's list, each between a pair of double quotes, macros expanded.
std::vector<std::string> SplitSources(const std::string& list) {
  std::vector<std::string> sources;
  std::size_t open = list.find('"');
  while (open != std::string::npos) {
    const std::size_t close = list.find('"', open + 1);
    if (close == std::string::npos) break;
    // An empty pair is a fault of the stored list; it names nothing to scan.
    if (close > open + 1) sources.push_back(ExpandPathMacros(std::string_view(list).substr(open + 1, close - open - 1)));
    open = list.find('"', close + 1);
  }
  return sources;
}

// The path below the source's root. The shared part ends at a separator of the root, so a root
// whose pattern begins like the name ("a*.txt" and "abc.txt") keeps the name whole.
std::string BelowSourceRoot(const std::string& path, const std::string& sourceRoot) {
  std::size_t shared = CommonPrefixLength(path, sourceRoot);
  const std::size_t rootFolder = sourceRoot.rfind('\\');
  if (rootFolder != std::string::npos) shared = std::min(shared, rootFolder + 1);
  return path.substr(shared);
}

bool IsDrivePath(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

// A root with a wildcard is missing when its folder is.
bool IsSourceRootMissing(const std::string& source) {
  const bool wildcard = source.find_first_of("*?") != std::string::npos;
  return GetPathKind(wildcard ? GetFolderPart(source) : source) == PATH_MISSING;
}

}  // namespace

int BuildBackupItemList(CTaskJob& job, int accessTest, CLog* log) {
  TaskRunState& run = job.m_run;
  run.skippedCount = 0;
  if (CDoubleProgress* progress = JobProgress(job)) progress->SetStatusText(LoadResString(kScanningStatus));
  run.totalSize = 0;
  run.fileSizes.clear();
  run.filePaths.clear();
  run.fileAttributes.clear();
  run.fileWriteTimes.clear();
  run.fileIds.clear();
  run.destinations.clear();
  run.shadowNames.clear();

  const CConfigCompressFilterPage& filterPage = *job.m_pCompressFilter;
  std::string exclusion = filterPage.m_nFilterMode & 1 ? filterPage.m_strExclude : std::string();
  std::string inclusion = filterPage.m_nFilterMode & 2 ? filterPage.m_strInclude : std::string();
  QuoteSourceList(exclusion);
  QuoteSourceList(inclusion);
  BuildTaskFilters(job.m_filters, inclusion, exclusion);
  job.m_filters.includeSubfolders = job.m_bIncludeSubfolders != 0;

  std::vector<std::string> sources = SplitSources(job.m_strSources);
  std::sort(sources.begin(), sources.end());
  ScanRules rules(job, sources);
  if (rules.shadowCopy) {
    if (!std::all_of(sources.begin(), sources.end(), [](const std::string& s) { return IsDrivePath(s); })) return 0;
    run.shadowRootLength = JoinPath(run.workingFolder, "Vss").size() + 1;
  }
  run.sourceRootCount = static_cast<unsigned>(sources.size());
  run.missingSourceRoots = static_cast<unsigned>(std::count_if(sources.begin(), sources.end(), IsSourceRootMissing));

  for (const std::string& source : sources) {
    if (CDoubleProgress* progress = JobProgress(job); progress != nullptr && progress->IsCancelled()) return 0;
    if (source.find('\\', 3) != std::string::npos && IsFolderFilteredOut(WithTrailingBackslash(GetFolderPart(source)), job.m_filters)) {
      continue;
    }
    if (Walk(source, source, job, accessTest, log, rules) == 0) return 0;
  }
  return 1;
}

int ScanSourceFolder(const std::string& searchPath, const std::string& sourceRoot, CTaskJob& job, int accessTest,
                     CLog* log) {
  ScanRules rules(job);
  return Walk(searchPath, sourceRoot, job, accessTest, log, rules);
}

int ComputeDestinationPath(const std::string& path, const std::string& name, const std::string& sourceRoot,
                           CTaskJob& job) {
  const std::string& target = job.m_strTargetPath;
  const int folderNames = job.m_pFolder->m_nFolderNames;
  const bool isRoot = EqualsIgnoringCase(path, sourceRoot);
  const PathParts parts = SplitPathParts(false, path);
  std::string destination;
  if (folderNames == kNoFolderNames) {
    destination = JoinPath(target, name);
  } else if (folderNames == kAllFolderNames) {
    destination = JoinPath(JoinPath(target, parts.folder), parts.name);
    if (!parts.extension.empty()) destination += "." + parts.extension;
  } else {
    destination = isRoot ? JoinPath(target, name) : JoinPath(target, BelowSourceRoot(path, sourceRoot));
  }

  if (job.m_bDiscTarget && !job.m_pCD->m_bUdf) {
    const PathParts onDisc = SplitPathParts(false, destination);
    const std::size_t extension = onDisc.extension.empty() ? 0 : onDisc.extension.size() + 1;
    if (onDisc.folder.size() + 1 + onDisc.name.size() + extension > kIsoNameLimit) return 1;
  }

  if (!job.m_bDiscTarget && job.m_nRemoteKind == 0) {
    job.m_run.destinations.push_back(std::move(destination));
    return 0;
  }
  // Disc and remote targets take the folder that receives the file.
  if (folderNames == kAllFolderNames) {
    job.m_run.destinations.push_back(JoinPath(target, parts.folder));
  } else if (folderNames == kRelativeFolderNames && !isRoot) {
    std::string folder;
    SplitPath(&folder, nullptr, destination);
    job.m_run.destinations.push_back(std::move(folder));
  } else {
    job.m_run.destinations.push_back(target);
  }
  return 0;
}

std::string_view RecordRelativeName(const std::string& path, const std::string& name, const std::string& sourceRoot,
                                    CTaskJob& job) {
  if (!job.m_run.nameMap) return {};
  std::string& recorded = (*job.m_run.nameMap)[path];
  recorded = EqualsIgnoringCase(path, sourceRoot) ? name : BelowSourceRoot(path, sourceRoot);
  return recorded;
}

}  // namespace harrowg9
