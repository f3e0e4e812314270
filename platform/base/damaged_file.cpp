#include "platform/base/damaged_file.h"

#include <cerrno>

#include <unistd.h>

#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

// Tries the free names in turn with `place`, which fails with a last error that tells a name
// taken from any other failure.
template <class Place>
std::string SetAside(const std::string& path, const Place& place) {
  for (int number = 1;; ++number) {
    const std::string target = path + ".bad" + (number == 1 ? std::string() : std::to_string(number));
    if (place(target)) return target;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return {};
  }
}

}  // namespace

std::string MoveDamagedFileAside(const std::string& path) {
  return SetAside(path, [&](const std::string& target) { return MoveFileEx(path, target, 0) != FALSE; });
}

std::string LinkDamagedPosixFileAside(const std::string& posixPath) {
  return SetAside(posixPath, [&](const std::string& target) {
    if (link(posixPath.c_str(), target.c_str()) == 0) return true;
    SetLastError(errno == EEXIST ? DWORD{ERROR_ALREADY_EXISTS} : ErrorFromErrno(errno));
    return false;
  });
}

std::string CopyDamagedFileAside(const std::string& path) {
  return SetAside(path, [&](const std::string& target) { return CopyFile(path, target, TRUE) != FALSE; });
}

}  // namespace platform
