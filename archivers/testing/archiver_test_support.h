#pragma once
// Shared by the reader tests: running the peer tools that serve as oracles, and listing a
// folder's files to show what an extraction wrote.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "hgtest/test_root.h"

namespace harrowg9::test {

inline void RunShell(const std::string& command) { ASSERT_EQ(hgtest::RunShell(command), 0) << command; }

// Every file below a folder, relative, '/' separated.
inline std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    if (!item.is_directory())
      files.insert(std::filesystem::relative(item.path(), folder).generic_string());
  return files;
}

}  // namespace harrowg9::test
