/*
 * Fills the common entry record for foreign readers in separate steps. Clearing wipes the whole
 * record, so it must come before the name, sizes and time are set. Naming and filling from the
 * archive file do not depend on each other, since the latter leaves the name and folder-part word
 * alone.
 */
#include "archivers/shared/foreign_entry.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/base/file_attributes.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace harrowg9 {

void BeginForeignEntry(ArchiveEntry& entry) {
  entry = ArchiveEntry{};
  entry.method = kEntryMethodForeign;
}

void SetForeignEntryName(ArchiveEntry& entry, std::string_view name, bool isFolder) {
  name = name.substr(0, name.find('\0'));  // the stored name ends at a zero byte
  // One byte is kept back for the terminating zero. The separator is searched in this cut text, so
  // the folder-part word cannot point past the stored name.
  std::string text(name.substr(0, kArchiveEntryNameSize - 1));
  std::replace(text.begin(), text.end(), '/', '\\');
  SetEntryName(entry, text.c_str());
  const std::size_t lastSeparator = text.rfind('\\');
  entry.folderPartLength = isFolder                              ? kEntryFolderPartIsFolder
                           : lastSeparator == std::string::npos ? 0
                                                                 : static_cast<std::uint16_t>(lastSeparator);
}

bool FillEntryFromFile(const std::string& filePath, ArchiveEntry& entry) {
  entry.builderWord = 0;
  entry.volume = 0;
  entry.crc = 0;
  entry.method = kEntryMethodForeign;
  struct stat status{};
  const std::string posixPath = platform::ToPosixPath(filePath);
  // On failure the words above are already reset, while attributes, sizes and time keep their
  // earlier values.
  if (posixPath.empty() || ::stat(posixPath.c_str(), &status) != 0) {
    platform::SetLastError(platform::ERROR_FILE_NOT_FOUND);
    return false;
  }
  entry.attributes = platform::GetFileAttributes(filePath) & 0xFF;
  entry.uncompressedSize = entry.compressedSize = static_cast<std::uint64_t>(status.st_size);
  SetEntryTimeText(entry, FormatEntryTimeText(static_cast<std::int64_t>(status.st_mtime)).c_str());
  return true;
}

}  // namespace harrowg9
