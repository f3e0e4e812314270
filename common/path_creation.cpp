/*
 * Makes folder trees from the top down, and empty files. Both tree functions share one walk and
 * differ only in the platform call that makes a folder. The walk tries to create each level and
 * judges the error afterwards, instead of asking first whether the level exists.
 */
#include "common/path_creation.h"

#include <string>

#include "common/path_queries.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int MakeDirectoryTree(std::string_view path, platform::BOOL (*makeFolder)(std::string_view)) {
  if (path.empty()) {
    platform::SetLastError(platform::ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // Most calls find the folder there: one look instead of a try at every folder above it.
  if (GetPathKind(path) == PATH_FOLDER) return 1;
  std::string tree(path);
  // The loop acts only at separators, so the added one gets the last component made too: "C:\a\b"
  // tries "C:", "C:\a" and "C:\a\b".
  if (!IsSeparator(tree.back())) tree += '\\';
  std::size_t start = 0;
  const bool isNetworkPath = tree.size() > 2 && IsSeparator(tree[0]) && IsSeparator(tree[1]);
  if (isNetworkPath) {
    // "\\server\" names no folder of its own.
    start = 2;
    while (start < tree.size() && !IsSeparator(tree[start])) ++start;
    // Steps past the separator after the server: for "\\srv\share\x" the first folder tried is
    // "\\srv\share".
    ++start;
  }
  std::size_t componentStart = start;
  for (std::size_t at = start; at < tree.size(); ++at) {
    if (!IsSeparator(tree[at])) continue;
    const std::string_view component(tree.data() + componentStart, at - componentStart);
    componentStart = at + 1;
    if (component.empty() || component == ".") continue;
    const std::string folder = tree.substr(0, at);
    if (makeFolder(folder)) continue;
    // Read at once, before another platform call can replace it. A folder that refuses creation
    // may still exist, so the levels below get their try.
    const platform::DWORD error = platform::GetLastError();
    if (error == platform::ERROR_ALREADY_EXISTS || error == platform::ERROR_ACCESS_DENIED) continue;
    // A second try decides, and its error is the one left for the caller.
    if (!makeFolder(folder)) return 0;
  }
  return 1;
}

}  // namespace

int CreateDirectoryTree(std::string_view path) { return MakeDirectoryTree(path, platform::CreateDirectory); }

int CreatePrivateDirectoryTree(std::string_view path) {
  return MakeDirectoryTree(path, platform::CreatePrivateDirectory);
}

platform::BOOL CreateDirectoryLongPath(std::string_view path) { return platform::CreateDirectory(path); }

platform::BOOL CreateEmptyFile(std::string_view path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_WRITE, platform::FILE_SHARE_READ | platform::FILE_SHARE_WRITE,
                           platform::CREATE_ALWAYS, 0);
  if (file == platform::INVALID_FILE_HANDLE) return platform::FALSE;
  platform::CloseHandle(file);
  return platform::TRUE;
}
