/*
 * Makes folders in two ways: plainly, following links, or below a root one component at a time,
 * where a link is refused. Components found to be real folders are remembered and not looked at
 * again. The root itself is neither checked nor made, so it must exist before anything is made
 * beneath it.
 */
#include "zipengine/folder_maker.h"

#include <sys/stat.h>

#include <cerrno>

namespace zipengine {
namespace {

// A real folder at `path` (made when missing); a link is refused, not followed.
// `made` tells whether the folder was made here.
bool MakeRealFolder(const std::string& path, bool& made) {
  made = false;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return false;
    if (::mkdir(path.c_str(), 0777) == 0) {
      made = true;
      return true;
    }
    // Something took the name between the lstat and the mkdir: it is looked at again, so that a
    // link put there is still refused.
    if (errno != EEXIST || ::lstat(path.c_str(), &info) != 0) return false;
  }
  if (S_ISDIR(info.st_mode)) return true;
  errno = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
  return false;
}

}  // namespace

bool MakeFolders(const std::string& path) {
  if (path.empty()) return true;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  // EEXIST is success: "a/b/" first recurses into "a/b", which leaves nothing to make here.
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool FoldersBeneath::Holds(const std::string& path) const {
  // The separator test keeps "/outer" from passing as below "/out"; the root itself is not below
  // itself.
  return path.size() > root_.size() && path.compare(0, root_.size(), root_) == 0 &&
         (root_ == "/" || path[root_.size()] == '/');
}

bool FoldersBeneath::Make(const std::string& folder) {
  refused_.clear();
  if (folder == root_ || checked_.count(folder) != 0) return true;
  if (!Holds(folder)) return MakeFolders(folder);
  // For root "/out", the folder "/out/a/b" is checked as "/out/a", then whole when no slash is
  // left.
  for (std::size_t slash = folder.find('/', root_.size() + 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (checked_.count(part) == 0) {
      bool made = false;
      if (!MakeRealFolder(part, made)) {
        refused_ = part;
        return false;
      }
      checked_.insert(part);
      if (made) made_.insert(part);
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace zipengine
