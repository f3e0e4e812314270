#pragma once
// Shared by the mail reader tests: what a listing of a message file names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harrowg9/archivers/mail/cmme.h"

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

}  // namespace harrowg9::test
