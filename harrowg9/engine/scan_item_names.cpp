#include "harrowg9/engine/scan_item_names.h"

#include "common/path_helpers.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/task_job.h"

namespace harrowg9 {
namespace {

// The walk of `inner` lists entries the walk of `outer` lists too: the same folder, or one
// below it when the walks descend. Letter case is not told apart: a walk too many costs time
// only.
bool Reaches(std::string_view outer, std::string_view inner, bool subfolders) {
  if (EqualsIgnoringCase(outer, inner)) return true;
  return subfolders && inner.size() > outer.size() && inner[outer.size()] == '\\' &&
         StartsWithIgnoringCase(inner, outer);
}

bool AnyOverlap(const std::vector<std::string>& sources, bool subfolders) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    for (std::size_t j = i + 1; j < sources.size(); ++j) {
      const std::string_view a = FindFolderPart(sources[i]);
      const std::string_view b = FindFolderPart(sources[j]);
      if (Reaches(a, b, subfolders) || Reaches(b, a, subfolders)) return true;
    }
  }
  return false;
}

}  // namespace

ScanItemNames::ScanItemNames(const CTaskJob& job, const std::vector<std::string>& sources)
    : overlapping_(AnyOverlap(sources, job.m_bIncludeSubfolders != 0)),
      folderEntries_(job.m_bDiscTarget || job.m_nRemoteKind != 0) {}

bool ScanItemNames::FirstVisit(const std::string& path) { return !overlapping_ || visited_.insert(path).second; }

bool ScanItemNames::TakeCopyName(const CTaskJob& job, std::string_view name) {
  const std::string& entry = job.m_run.destinations.back();
  return copyNames_.insert(folderEntries_ ? JoinPath(entry, name) : entry).second;
}

}  // namespace harrowg9
