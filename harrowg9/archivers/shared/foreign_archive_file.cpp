/*
 * Opens an archive for binary reading from a Windows-form path. Whatever keeps the file from
 * opening is reported as ERROR_FILE_NOT_FOUND; an unmapped path returns earlier.
 */
#include "harrowg9/archivers/shared/foreign_archive_file.h"

#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace harrowg9 {

std::optional<std::ifstream> OpenForeignArchive(const std::string& archivePath) {
  const std::string path = platform::ToPosixPath(archivePath);
  if (path.empty()) return std::nullopt;
  std::ifstream archive(path, std::ios::binary);
  if (!archive) {
    platform::SetLastError(platform::ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  return archive;
}

}  // namespace harrowg9
