#include "harrowg9/engine/run_own_files.h"

#include <cctype>

#include "common/path_helpers.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"

namespace harrowg9 {

namespace {

std::string NameWithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// Whether `folder`, a path's folder part (FindFolderPart), is `withBackslash`, a folder that ends
// with '\'; compared in place, as it is asked for every file a scan meets.
bool SameFolder(std::string_view folder, std::string_view withBackslash) {
  if (folder.empty() || folder.back() != '\\') withBackslash.remove_suffix(1);
  return EqualsIgnoringCase(folder, withBackslash);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

RunOwnFiles::RunOwnFiles(const CTaskJob& job) {
  const bool versions = job.m_nVersions > 0;
  Add(job.m_strTargetPath, versions);
  Add(job.m_run.finalTarget, versions);
  Add(job.m_strJobFilePath, false);
  // Every file of the task's own catalog folder.
  if (!job.m_strTaskName.empty()) {
    const std::string catalog = MakeCatalogFilePath(job.m_strTaskName, job.m_strTaskName);
    families_.push_back({WithTrailingBackslash(GetFolderPart(catalog)), "", "", ""});
  }
}

void RunOwnFiles::Add(std::string_view path, bool versions) {
  if (path.empty()) return;
  Family family{WithTrailingBackslash(GetFolderPart(path)), GetFileNamePart(path), "", ""};
  if (family.name.empty()) return;
  // "Docs (2024-03-05_14-07-09).zip": the other versions differ only inside the brackets.
  const std::string extension = "." + GetExtensionPart(family.name);
  const std::size_t open = family.name.rfind(" (");
  if (versions && open != std::string::npos && EndsWithIgnoringCase(family.name, ")" + extension)) {
    family.versionStem = family.name.substr(0, open + 2);
    family.extension = extension;
  }
  families_.push_back(std::move(family));
}

bool RunOwnFiles::Holds(std::string_view path) const {
  const std::string_view folder = FindFolderPart(path);
  const std::string_view name = FindFileNamePart(path);
  // The atomic writers' temporaries: "." + the file's name + ".hgzip-..." or ".hgtmp-...".
  std::string_view temporaryOf;
  if (const std::size_t mark = name.rfind(".hg"); name.starts_with('.') && mark != std::string_view::npos && mark > 1) {
    temporaryOf = name.substr(1, mark - 1);
  }
  for (const Family& family : families_) {
    if (!SameFolder(folder, family.folder)) continue;
    if (family.name.empty()) return true;
    for (const std::string_view candidate : {name, temporaryOf}) {
      if (candidate.empty()) continue;
      if (EqualsIgnoringCase(candidate, family.name)) return true;
      // The volumes of a split set: "Docs.z01", "Docs.z02", ...
      const std::string stem = NameWithoutExtension(family.name) + ".z";
      if (StartsWithIgnoringCase(candidate, stem) && AllDigits(candidate.substr(stem.size()))) return true;
      if (!family.versionStem.empty() && StartsWithIgnoringCase(candidate, family.versionStem) &&
          EndsWithIgnoringCase(candidate, ")" + family.extension)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace harrowg9
