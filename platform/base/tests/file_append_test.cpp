/*
 * These tests run AppendToFile against real files in fresh temporary folders: creating and growing
 * a file, refusals with their Windows error codes, and appends from several threads at once.
 */
#include "platform/base/file_append.h"

#include "platform/base/last_error.h"
#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(FileAppend, CreatesThenAppends) {
  const std::string path = hgtest::MakeTempDir("append") + "/log.txt";
  // The first call makes the file and the second must add to it without truncating; the \r\n pairs
  // have to come back byte for byte.
  EXPECT_TRUE(AppendToFile(path, "one\r\n"));
  EXPECT_TRUE(AppendToFile(path, "two\r\n"));
  EXPECT_EQ(hgtest::ReadFile(path), "one\r\ntwo\r\n");
}

TEST(FileAppend, RefusesMissingFoldersAndReadOnlyFiles) {
  const std::string dir = hgtest::MakeTempDir("append");
  EXPECT_FALSE(AppendToFile(dir + "/none/log.txt", "x"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  hgtest::WriteFile(dir + "/ro.txt", "kept");
  std::filesystem::permissions(dir + "/ro.txt", std::filesystem::perms::owner_read);
  EXPECT_FALSE(AppendToFile(dir + "/ro.txt", "x"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(hgtest::ReadFile(dir + "/ro.txt"), "kept");
}

TEST(FileAppend, LinesOfConcurrentWritersStayWhole) {
  const std::string path = hgtest::MakeTempDir("append") + "/log.txt";
  constexpr int kWriters = 4;
  constexpr int kLines = 300;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&path, w] {
      // Writers use the letters 'a' to 'd', so two appends mixed in one line show up as a wrong
      // length or a second letter.
      const std::string line = std::string(2000, static_cast<char>('a' + w)) + "\n";
      for (int i = 0; i < kLines; ++i) AppendToFile(path, line);
    });
  }
  for (auto& writer : writers) writer.join();
  std::istringstream text(hgtest::ReadFile(path));
  int lines = 0;
  for (std::string line; std::getline(text, line); ++lines) {
    ASSERT_EQ(line.size(), 2000u);
    EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos);
  }
  // Four writers of 300 lines make 1200; the threads ignore AppendToFile's result, so this count
  // is what reveals a lost append.
  EXPECT_EQ(lines, kWriters * kLines);
}

}  // namespace
}  // namespace platform
