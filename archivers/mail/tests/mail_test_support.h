#pragma once
// Shared by the mail reader tests: what a listing of a message file names.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archivers/mail/cmme.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

namespace harrowg9::test {

// The listed names, in order; counting and listing must agree on how many there are.
inline std::vector<std::string> ListedNames(const std::string& archive) {
  std::vector<ArchiveEntry> entries(static_cast<std::size_t>(CMME().CountParts(archive)));
  const int listed = CMME().ListParts(archive, entries);
  EXPECT_EQ(static_cast<std::size_t>(listed), entries.size()) << "counting and listing disagree";
  std::vector<std::string> names;
  for (const ArchiveEntry& entry : entries) names.push_back(entry.name.data());
  return names;
}

inline std::string PartsFolder() { return platform::ToPosixPath(platform::GetPrivateTempPath() + "parts"); }

// Files left in the folder of collected parts, relative to it.
inline std::vector<std::string> CollectedFiles() {
  std::vector<std::string> files;
  const std::string parts = PartsFolder();
  if (!std::filesystem::exists(parts)) return files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(parts))
    if (!item.is_directory()) files.push_back(std::filesystem::relative(item.path(), parts).generic_string());
  return files;
}

}  // namespace harrowg9::test
