#include "common/stored_file_writer.h"

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

using platform::BOOL;
using platform::FALSE;
using platform::TRUE;

namespace {

std::string FileNameOf(const std::string& posixPath) {
  const auto slash = posixPath.rfind('/');
  return slash == std::string::npos ? posixPath : posixPath.substr(slash + 1);
}

}  // namespace

BOOL WriteStoredFile(std::string_view path, std::string_view bytes) {
  const std::string posixPath = platform::ToPosixPath(path);
  if (posixPath.empty()) return FALSE;
  platform::AtomicFile::Options options;
  // Named after the file, so the leftovers of this file are told from those of its neighbours.
  options.temporaryPrefix = "hgw" + FileNameOf(posixPath) + ".";
  options.temporarySuffix = ".tmp";
  // Stored lists are the user's own.
  options.ownerOnly = true;
  platform::AtomicFile file(posixPath, options);
  file.RemoveStaleTemporaries();
  if (!file.Open()) return FALSE;
  if (!file.Write(bytes)) {
    if (platform::GetLastError() == platform::ERROR_SUCCESS) platform::SetLastError(platform::ERROR_WRITE_FAULT);
    return FALSE;
  }
  return file.Commit() ? TRUE : FALSE;
}
