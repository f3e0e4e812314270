#include "platform/base/damaged_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"
#include "platform/base/regular_file_open.h"
#include "platform/base/rename_no_replace.h"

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

// The whole file under the target's name, which must be free; the copy is the user's alone, as
// the stored files it keeps are.
bool CopyPosixFile(const std::string& source, const std::string& target) {
  const int in = OpenRegularFile(source, O_RDONLY);
  if (in < 0) return false;
  AtomicFile::Options options;
  options.ownerOnly = true;
  AtomicFile copy(target, options);
  constexpr std::size_t kChunk = 1 << 20;
  std::size_t copied = 0;
  bool whole = copy.Open() != FALSE;
  while (whole && (whole = copy.AppendFrom(in, kChunk, &copied) != FALSE) && copied > 0) {
  }
  close(in);
  return whole && copy.CommitNoReplace() != FALSE;
}

}  // namespace

std::string MoveDamagedFileAside(const std::string& path) {
  return SetAside(path, [&](const std::string& target) { return MoveFileEx(path, target, 0) != FALSE; });
}

std::string LinkDamagedPosixFileAside(const std::string& posixPath) {
  return SetAside(posixPath, [&](const std::string& target) {
    if (link(posixPath.c_str(), target.c_str()) == 0) return true;
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return false;
    }
    return CopyPosixFile(posixPath, target);
  });
}

std::string MoveDamagedPosixFileAside(const std::string& posixPath) {
  return SetAside(posixPath, [&](const std::string& target) {
    if (RenameNoReplace(posixPath, target)) return true;
    SetLastError(errno == EEXIST ? DWORD{ERROR_ALREADY_EXISTS} : ErrorFromErrno(errno));
    return false;
  });
}

std::string CopyDamagedFileAside(const std::string& path) {
  return SetAside(path, [&](const std::string& target) { return CopyFile(path, target, TRUE) != FALSE; });
}

}  // namespace platform
