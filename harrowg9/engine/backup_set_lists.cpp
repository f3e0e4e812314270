#include "harrowg9/engine/backup_set_lists.h"

#include <algorithm>
#include <vector>

#include "common/path_helpers.h"
#include "common/quoted_texts.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_job.h"
#include "records/archive_listing.h"

namespace harrowg9 {
namespace {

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
    for (const std::string& source : sources) expanded = AppendEntry(list, source) || expanded;
    listing.textB = list;
    listing.macro = expanded ? 1 : 0;
  }
}

}  // namespace harrowg9
