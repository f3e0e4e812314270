/*
 * Opens an archive path as an input stream, giving nothing when it maps to an empty POSIX path or
 * the stream does not open.
 */
#include "archivers/shared/foreign_archive_file.h"

#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"

namespace harrowg9 {

std::optional<std::ifstream> OpenForeignArchive(const std::string& archivePath) {
  const std::string path = platform::ToPosixPath(archivePath);
  if (path.empty()) return std::nullopt;
  std::ifstream archive = platform::OpenRegularFileStream(path);
  if (!archive.is_open()) return std::nullopt;
  return archive;
}

}  // namespace harrowg9
