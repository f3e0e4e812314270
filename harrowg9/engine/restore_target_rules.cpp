#include "harrowg9/engine/restore_target_rules.h"

#include <cctype>

#include "common/path_helpers.h"
#include "common/quoted_texts.h"
#include "common/text_compare.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/restore_zip_worker.h"

namespace harrowg9 {
namespace {

// Only the stored form of a drive ("C_" alone or before a '\') or of a network path decodes: a
// relative folder such as "a_b" stays what it is.
std::string DecodeStoredFolder(const std::string& stored) {
  if (stored.starts_with("__")) return "\\\\" + stored.substr(2);
  if (stored.size() >= 2 && std::isalpha(static_cast<unsigned char>(stored[0])) && stored[1] == '_' &&
      (stored.size() == 2 || stored[2] == '\\')) {
    return stored.substr(0, 1) + ":" + stored.substr(2);
  }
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

using Naming = RecordedSourceRoot::Naming;

// The folder a root's files are named from: the pattern's folder ("C:\Data\*.*" names below
// C:\Data) or the root's own parent ("C:\Data" names Data\... below C:\).
std::string NamingFolderOf(const std::string& root) { return GetFolderPart(root); }

// The root's own folder: the pattern's folder, or the folder (or file) the root names.
std::string OwnFolderOf(const std::string& root) {
  return root.find_first_of("*?") != std::string::npos ? GetFolderPart(root) : root;
}

// The file's own path when the root stored it under `storedName` in the naming; empty when the
// root cannot have stored such a name that way.
std::string OwnPathOf(const std::string& root, Naming naming, const std::string& storedName) {
  if (naming == Naming::kBelowRoot) {
    const bool pattern = root.find_first_of("*?") != std::string::npos;
    const std::string own = GetFileNamePart(root);
    const bool holds = pattern || (!own.empty() && (EqualsIgnoringCase(storedName, own) ||
                                                    StartsWithIgnoringCase(storedName, own + "\\")));
    return holds ? JoinPath(NamingFolderOf(root), storedName) : std::string();
  }
  if (naming == Naming::kWhole) {
    const std::string folder = OwnFolderOf(root);
    const std::string below = WithoutRoot(folder);
    const std::string drive = folder.substr(0, folder.size() - below.size());
    const bool holds = !below.empty() && (EqualsIgnoringCase(storedName, below) ||
                                          StartsWithIgnoringCase(storedName, below + "\\"));
    return holds ? drive + storedName : std::string();
  }
  return {};
}

// The naming of the root that the pairs confirm.
Naming ConfirmedNaming(const std::string& root, const FolderMap* pairs) {
  if (pairs == nullptr) return Naming::kUnconfirmed;
  for (const Naming naming : {Naming::kWhole, Naming::kBelowRoot}) {
    bool followed = false;
    bool contradicted = false;
    for (const auto& [stored, own] : *pairs) {
      const std::string placed = OwnPathOf(root, naming, stored);
      if (!placed.empty()) (EqualsIgnoringCase(placed, own) ? followed : contradicted) = true;
    }
    if (followed && !contradicted) return naming;
  }
  return Naming::kUnconfirmed;
}

// The folder of the one source root that can have stored the name, when the folder map confirms
// how that root names its files; empty when none can, or several can (the name could come from
// either).
std::string SourceRootFolderOf(const RestorePathMap& map, const std::string& memberName) {
  std::string found;
  int holders = 0;
  for (const RecordedSourceRoot& root : map.sourceRoots) {
    if (root.naming == Naming::kUnconfirmed) {
      holders += !OwnPathOf(root.path, Naming::kBelowRoot, memberName).empty() ||
                 !OwnPathOf(root.path, Naming::kWhole, memberName).empty();
      continue;
    }
    const std::string own = OwnPathOf(root.path, root.naming, memberName);
    if (own.empty()) continue;
    ++holders;
    found = GetFolderPart(own);
  }
  return holders == 1 ? found : std::string();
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

std::vector<std::string> RecordedSourceRoots(const std::string& sourceList) {
  std::vector<std::string> roots;
  for (const std::string& entry : QuotedTexts(sourceList)) {
    const std::size_t bar = entry.find('|');
    std::string root = bar == std::string::npos ? entry : entry.substr(bar + 1);
    if (!root.empty()) roots.push_back(std::move(root));
  }
  return roots;
}

void SetSourceRoots(RestorePathMap& map, const std::vector<std::string>& roots) {
  map.sourceRoots.clear();
  for (const std::string& root : roots) map.sourceRoots.push_back({root, ConfirmedNaming(root, map.folderMap.get())});
}

std::string OriginalFolderOf(const RestorePathMap& map, const std::string& storedFolder, const std::string& memberName) {
  std::string original;
  if (map.folderMap) {
    if (const auto folder = map.folderMap->find(storedFolder); folder != map.folderMap->end()) {
      original = folder->second;
    } else if (const auto file = map.folderMap->find(memberName); file != map.folderMap->end()) {
      original = GetFolderPart(file->second);
    }
  }
  if (original.empty()) original = DecodeStoredFolder(storedFolder);
  if (original.empty() && map.folderMap) original = SourceRootFolderOf(map, memberName);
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

TargetMapping MapRestoreTarget(const RestorePathMap& map, const std::string& storedFolder,
                               const std::string& memberName, std::string& target) {
  std::string folder;
  if (map.locationKind != kRestoreToFolder) {
    folder = OriginalFolderOf(map, storedFolder, memberName);
    // Never a silent write elsewhere: a member whose place is unknown goes nowhere.
    if (folder.empty()) return TargetMapping::kUnknown;
  } else {
    folder = map.baseFolder;
    // The own format names the original folder itself; a ZIP backup's stored folder is split.
    const std::string decoded = map.ownFormat ? DecodeStoredFolder(storedFolder) : std::string();
    const std::string& split = decoded.empty() ? storedFolder : decoded;
    if (map.restorePathNames) {
      const std::string below = WithoutRoot(split);
      if (!below.empty()) folder = JoinPath(folder, below);
    } else if (const std::size_t last = split.rfind('\\'); last != std::string::npos || !split.empty()) {
      const std::string tail = last == std::string::npos ? split : split.substr(last + 1);
      if (!tail.empty()) folder = JoinPath(folder, tail);
    }
  }
  const std::string name = GetFileNamePart(memberName);
  if (HoldsParentStep(folder) || HoldsParentStep(name) || name.empty()) return TargetMapping::kUnsafe;
  target = JoinPath(folder, name);
  return TargetMapping::kPlaced;
}

}  // namespace harrowg9
