#pragma once
// Shared by the reader tests: running the peer tools that serve as oracles, and listing a
// folder's files to show what an extraction wrote.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "hgtest/test_root.h"

namespace harrowg9::test {

// Runs a shell command with its standard output sent to a file; returns that output.
inline std::string RunForOutput(const std::string& command, const std::string& scratchDir) {
  const std::string outFile = scratchDir + "/oracle.out";
  const int status = std::system((command + " > '" + outFile + "' 2>/dev/null").c_str());
  std::string out = status == 0 ? hgtest::ReadFile(outFile) : std::string("<oracle failed>");
  std::filesystem::remove(outFile);
  return out;
}

inline void RunShell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every file below a folder, relative, '/' separated.
inline std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    if (!item.is_directory())
      files.insert(std::filesystem::relative(item.path(), folder).generic_string());
  return files;
}

}  // namespace harrowg9::test
