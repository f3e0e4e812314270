/*
 * Compares the canonical POSIX form of a Windows path with folders gathered anew on each call. A
 * fixed drive's root must match exactly, while the program's own folders also refuse every folder
 * above them. Paths below either one pass.
 */
#include "platform/base/protected_paths.h"

#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

fs::path Canonical(const std::string& posixPath) {
  std::error_code error;
  fs::path path = fs::weakly_canonical(fs::absolute(posixPath, error), error);
  // The root has no filename either, and must stay as it is.
  if (path.has_filename() || path == path.root_path()) return path;
  return path.parent_path();  // "x/" -> "x"
}

// Compares whole components, so /var/lib is an ancestor of /var/lib/harrowgleam but /var/li is
// not. A candidate below the folder outruns its components and gives false.
bool IsSameOrAncestor(const fs::path& candidate, const fs::path& folder) {
  auto inside = folder.begin();
  for (auto part = candidate.begin(); part != candidate.end(); ++part, ++inside)
    if (inside == folder.end() || *part != *inside) return false;
  return true;
}

std::vector<fs::path> OwnFolders() {
  std::vector<fs::path> folders{Canonical(UserConfigDir()), Canonical(UserDataDir()),
                                Canonical(MachineStateDir())};
  std::error_code error;
  // When the link cannot be read, the other three folders are still guarded.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) folders.push_back(program.parent_path());
  return folders;
}

}  // namespace

bool IsProtectedPath(std::string_view windowsPath) {
  const std::string posix = ToPosixPath(windowsPath);
  if (posix.empty()) return false;
  const fs::path target = Canonical(posix);
  bool refused = false;
  for (const DriveEntry& entry : ReadDriveTable())
    if (entry.present && entry.type == DRIVE_FIXED && !entry.root.empty() &&
        Canonical(entry.root) == target)
      refused = true;
  for (const fs::path& folder : OwnFolders())
    if (IsSameOrAncestor(target, folder)) refused = true;
  if (refused) SetLastError(ERROR_ACCESS_DENIED);
  return refused;
}

}  // namespace platform
