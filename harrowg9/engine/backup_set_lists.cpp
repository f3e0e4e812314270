/*
 * Keeps the bar-separated and quoted texts in which a job describes its backup set. A run that
 * adds to a set first calls LoadSetFileList, which fills the run's previous-file set and the flag
 * that says whether it can be relied on. After the backup, RecordSetFileList reads both to decide
 * whether to begin the list again or extend it. RecordSetSources merges the task's sources into
 * the set's and copies a matching text into the run's listing.
 */
#include "harrowg9/engine/backup_set_lists.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "common/files_block.h"
#include "common/path_helpers.h"
#include "common/quoted_texts.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "platform/base/file_attributes.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

constexpr char kFileListMark = '|';
constexpr int kDifferentialBackup = 3;

// The own paths of the files the catalog's archive holds, as a set's file list; empty when the
// catalog has no attached file list.
std::string FileListOfCatalog(const std::string& catalogPath, std::unordered_set<std::string>& files) {
  ZifStoredBlock block;
  if (catalogPath.empty() || !ReadZifHeader(catalogPath, ZifBlock::kA, &block, nullptr) || !block.data) return {};
  // The length is capped at the bytes really held, so a header that states more than was read
  // can't lead the parser past the buffer.
  const FilesBlockEntries entries = ParseFilesBlock(
      std::string_view(reinterpret_cast<const char*>(block.data->data()), std::min<std::size_t>(block.size, block.data->size())));
  if (entries.empty()) return {};
  std::string list(1, kFileListMark);
  for (const auto& [storedName, ownPath] : entries) {
    list += ownPath;
    list += kFileListMark;
    files.insert(ownPath);
  }
  return list;
}

void AddToSetList(std::string& list, const std::string& entry, const CTaskJob& job) {
  if (list.empty()) {
    list = entry + "|";
  } else if (job.m_nVersions > 0) {
    list += entry + "|";
  }
}

bool HasMacro(const std::string& text) { return text.find('<') != std::string::npos; }

// ' "source"', or ' "source|expansion"' for a source whose macro expands; true for the latter.
bool AppendEntry(std::string& list, const std::string& source) {
  const std::string expansion = HasMacro(source) ? ExpandPathMacros(source) : std::string();
  list += " \"" + source + (expansion.empty() ? "" : "|" + expansion) + "\"";
  return !expansion.empty();
}

}  // namespace

void AddCatalogFolderToSet(CTaskJob& job, const std::string& catalogPath) {
  AddToSetList(job.m_strCatalogNames, GetFileNamePart(catalogPath), job);
}

void AddArchiveToSet(CTaskJob& job, const std::string& archivePath) { AddToSetList(job.m_strArchiveList, archivePath, job); }

void LoadSetFileList(CTaskJob& job) {
  TaskRunState& run = job.m_run;
  const std::string& list = job.m_strSetPaths;
  if (!list.empty() && list.front() == kFileListMark) {
    // Each pass takes the text between two bars, so "|a|b|" gives a and b. Text after the last bar
    // is ignored.
    for (std::size_t start = 1, bar; (bar = list.find(kFileListMark, start)) != std::string::npos; start = bar + 1)
      run.previousFiles.insert(list.substr(start, bar - start));
    run.previousFilesKnown = true;
    return;
  }
  job.m_strSetPaths = FileListOfCatalog(job.m_strFullSetCatalogPath, run.previousFiles);
  run.previousFilesKnown = !job.m_strSetPaths.empty();
}

void RecordSetFileList(CTaskJob& job) {
  const TaskRunState& run = job.m_run;
  std::string& list = job.m_strSetPaths;
  // A run whose type doesn't take new files clears the list only when it begins a set; otherwise
  // the old text stays.
  if (!run.newFilesListFlag) {
    if (job.m_bNewSet) list.clear();
    return;
  }
  const bool beginsList = job.m_bNewSet || !run.previousFilesKnown;
  if (!beginsList && job.m_nBackupType == kDifferentialBackup) return;
  if (beginsList) list.assign(1, kFileListMark);
  // The two vectors run in parallel: index i names the same item in both, and folders are skipped.
  for (std::size_t i = 0; i < run.filePaths.size(); ++i) {
    const std::string& path = run.filePaths[i];
    if (run.fileAttributes[i] & platform::FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!beginsList && run.previousFiles.contains(path)) continue;
    list += path;
    list += kFileListMark;
  }
}

void RecordSetSources(CTaskJob& job) {
  const std::vector<std::string> sources = QuotedTexts(job.m_strSources);
  std::string& set = job.m_strSetSources;
  if (set.empty()) {
    if (HasMacro(job.m_strSources)) {
      for (const std::string& source : sources) AppendEntry(set, source);
    } else {
      set = job.m_strSources;
    }
  } else {
    std::vector<std::string> recorded;
    // Only the part before '|' is compared, so a source recorded with an earlier expansion counts
    // as known and isn't added again with a new one.
    for (const std::string& entry : QuotedTexts(set)) recorded.push_back(entry.substr(0, entry.find('|')));
    for (const std::string& source : sources)
      if (std::find(recorded.begin(), recorded.end(), source) == recorded.end()) AppendEntry(set, source);
  }

  if (job.m_run.listing == nullptr) return;
  ArchiveListing& listing = *job.m_run.listing;
  if (job.m_run.appendFlag) {
    listing.textB = set;
    listing.macro = HasMacro(set) ? 1 : 0;
  } else if (!HasMacro(job.m_strSources)) {
    listing.textB = job.m_strSources;
    listing.macro = 0;
  } else {
    std::string list;
    bool expanded = false;
    // AppendEntry stands left of || because it also writes the entry; the other way round, the
    // sources after the first expanded one would be left out.
    for (const std::string& source : sources) expanded = AppendEntry(list, source) || expanded;
    listing.textB = list;
    listing.macro = expanded ? 1 : 0;
  }
}

}  // namespace harrowg9
