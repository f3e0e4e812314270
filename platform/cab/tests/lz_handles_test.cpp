#include <gtest/gtest.h>

#include <string>

#include "hgtest/test_root.h"
#include "platform/base/files.h"
#include "platform/base/path_map.h"
#include "platform/cab/lz_expand.h"

namespace platform {
namespace {

// A packed file's header: signature, method 'A', the character its name lost, expanded length.
std::string PackedHeader(std::uint32_t length) {
  std::string header("SZDD\x88\xF0\x27\x33" "A" "X", 10);
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>((length >> shift) & 0xFF);
  return header;
}

std::string ReadAll(int handle) {
  std::string content;
  char piece[7];
  for (int got; (got = LZRead(handle, piece, sizeof piece)) > 0;) content.append(piece, static_cast<std::size_t>(got));
  return content;
}

// LZInit takes a file opened with CreateFile, expands it from its start wherever the handle was
// left, and leaves the handle open for its owner.
TEST(LzHandles, TakeAFileHandleAndReadTheWholeContent) {
  const std::string dir = hgtest::MakeTempDir("lz");
  hgtest::WriteFile(dir + "/plain.txt", "a file that is not packed reads as itself");
  const FileHandle file = CreateFile(ToWindowsPath(dir + "/plain.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  char skipped[6];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file, skipped, sizeof skipped, &got));
  const int handle = LZInit(file);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(ReadAll(handle), "a file that is not packed reads as itself");
  EXPECT_EQ(LZRead(handle, skipped, 1), 0);
  LZClose(handle);
  EXPECT_EQ(LZRead(handle, skipped, 1), LZERROR_BADVALUE);
  EXPECT_TRUE(ReadFile(file, skipped, sizeof skipped, &got));  // still the caller's
  EXPECT_TRUE(CloseHandle(file));
}

TEST(LzHandles, RefuseWhatIsNotAReadableFileOrIsDamaged) {
  const std::string dir = hgtest::MakeTempDir("lz-bad");
  EXPECT_EQ(LZInit(INVALID_FILE_HANDLE), LZERROR_BADINHANDLE);
  const FileHandle folder =
      CreateFile(ToWindowsPath(dir), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, INVALID_FILE_HANDLE);
  EXPECT_EQ(LZInit(folder), LZERROR_BADINHANDLE);
  CloseHandle(folder);
  // The header promises more than the data hold.
  hgtest::WriteFile(dir + "/cut.tx_", PackedHeader(100000) + std::string("\xFF" "abcdefgh", 9));
  const FileHandle cut = CreateFile(ToWindowsPath(dir + "/cut.tx_"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  ASSERT_NE(cut, INVALID_FILE_HANDLE);
  EXPECT_EQ(LZInit(cut), LZERROR_READ);
  CloseHandle(cut);
}

}  // namespace
}  // namespace platform
