#include "harrowg9/engine/restore_target_rules.h"

#include "common/path_helpers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_zip_worker.h"

namespace harrowg9 {
namespace {

std::string DecodeStoredFolder(const std::string& stored) {
  if (stored.starts_with("__")) return "\\\\" + stored.substr(2);
  if (stored.size() >= 2 && stored[1] == '_') return stored.substr(0, 1) + ":" + stored.substr(2);
  return {};
}

// The folder without its drive ("C:\" or "C_\") or its server and share ("\\server\share\").
std::string WithoutRoot(const std::string& folder) {
  if (folder.starts_with("\\\\") || folder.starts_with("__")) {
    const std::size_t server = folder.find('\\', 2);
    if (server == std::string::npos) return {};
    const std::size_t share = folder.find('\\', server + 1);
    return share == std::string::npos ? std::string() : folder.substr(share + 1);
  }
  if (folder.size() >= 2 && (folder[1] == ':' || folder[1] == '_')) {
    return folder.size() > 3 ? folder.substr(3) : std::string();
  }
  return folder;
}

}  // namespace

bool HoldsParentStep(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("\\/", start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

std::string OriginalFolderOf(const RestorePathMap& map, const std::string& storedFolder, const std::string& memberName) {
  std::string original;
  if (map.folderMap) {
    if (const auto folder = map.folderMap->find(storedFolder); folder != map.folderMap->end()) {
      original = folder->second;
    } else if (const auto file = map.folderMap->find(memberName); file != map.folderMap->end()) {
      original = GetFolderPart(file->second);
    }
  } else {
    original = DecodeStoredFolder(storedFolder);
  }
  if (map.dynamicFolderMap != nullptr && !original.empty() && !storedFolder.empty()) {
    const std::size_t at = original.find(storedFolder);
    if (at != std::string::npos && at > 0) {
      if (const auto root = map.dynamicFolderMap->find(original.substr(0, at - 1)); root != map.dynamicFolderMap->end()) {
        original = JoinPath(root->second, storedFolder);
      }
    }
  }
  return original;
}

bool MapRestoreTarget(const RestorePathMap& map, const std::string& storedFolder, const std::string& memberName,
                      std::string& target) {
  const std::string original = OriginalFolderOf(map, storedFolder, memberName);
  std::string folder;
  if (original.empty()) {
    folder = JoinPath(GetProcessFolder(ProcessFolder::TempPath), storedFolder);
  } else if (map.locationKind != kRestoreToFolder) {
    folder = original;
  } else {
    folder = map.baseFolder;
    const std::string& split = map.ownFormat ? original : storedFolder;
    if (map.restorePathNames) {
      const std::string below = WithoutRoot(split);
      if (!below.empty()) folder = JoinPath(folder, below);
    } else if (const std::size_t last = split.rfind('\\'); last != std::string::npos || !split.empty()) {
      const std::string tail = last == std::string::npos ? split : split.substr(last + 1);
      if (!tail.empty()) folder = JoinPath(folder, tail);
    }
  }
  const std::string name = GetFileNamePart(memberName);
  if (HoldsParentStep(folder) || HoldsParentStep(name) || name.empty()) return false;
  target = JoinPath(folder, name);
  return true;
}

}  // namespace harrowg9
