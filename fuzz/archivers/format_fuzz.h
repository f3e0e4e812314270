#pragma once
// What every reader's fuzz target does with one input, through the table of formats: the input
// becomes an archive file, is counted, listed and its first members extracted; the folder of
// collected mail parts is emptied after each run, so sets from earlier inputs neither pile up
// nor join later ones.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "archivers/foreign_reader.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

namespace harrowg9::fuzz {

inline int FuzzFormat(ForeignArchiveType type, const char* fileName, const std::uint8_t* data, std::size_t size) {
  const ForeignFormat& format = *FindForeignFormat(type);
  const std::string archive = WriteArchive(fileName, data, size);
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(std::clamp(format.count(archive), 0, 64)));
  ArchiveListing listing;
  const int listed = std::clamp(format.list(archive, entries, listing), 0, static_cast<int>(entries.size()));
  const std::string target = FreshTarget();
  for (int position = 0; position < listed && position < 4; ++position) {
    std::string written;
    format.extract(ForeignMember{archive, target, position, entries, true}, written);
  }
  std::error_code ignored;
  std::filesystem::remove_all(platform::ToPosixPath(platform::GetTempPath() + "parts"), ignored);
  return 0;
}

}  // namespace harrowg9::fuzz
