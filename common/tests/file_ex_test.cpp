/*
 * Checks two promises of CFileEx: its names are those of the path it was opened with, and a handle
 * passed to its constructor stays with the caller.
 */
#include "common/file_ex.h"

#include "platform/base/path_map.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FileEx, NamesComeFromTheOpeningPathEvenAfterARename) {
  const std::string dir = hgtest::MakeTempDir("fileex");
  hgtest::WriteFile(dir + "/Report.txt", "x");
  CFileEx file;
  ASSERT_TRUE(file.Open(dir + "/Report.txt", platform::CFile::modeRead));
  // After the rename the old name no longer exists on disk, so names looked up from the open file
  // would give "Other". The path comes back in Windows form although it was opened in POSIX form.
  std::filesystem::rename(dir + "/Report.txt", dir + "/Other.txt");
  EXPECT_EQ(file.GetFileName(), "Report.txt");
  EXPECT_EQ(file.GetFileTitle(), "Report");
  EXPECT_EQ(file.GetFilePath(), platform::ToWindowsPath(dir + "/Report.txt"));
}

TEST(FileEx, AFileBuiltOnAHandleLeavesItOpen) {
  const std::string dir = hgtest::MakeTempDir("fileex");
  hgtest::WriteFile(dir + "/a.txt", "abc");
  const platform::FileHandle handle =
      platform::CreateFile(dir + "/a.txt", platform::GENERIC_READ, platform::FILE_SHARE_READ,
                           platform::OPEN_EXISTING, 0);
  ASSERT_NE(handle, platform::INVALID_FILE_HANDLE);
  { CFileEx borrowed(handle); }
  char byte = 0;
  platform::DWORD read = 0;
  // Reading 'a', the first byte, shows that the handle is still open and that its position was not
  // moved. Closing it remains the caller's job.
  EXPECT_TRUE(platform::ReadFile(handle, &byte, 1, &read));
  EXPECT_EQ(byte, 'a');
  platform::CloseHandle(handle);
}

}  // namespace
