/*
 * Checks a reader that fetches a file in pieces on a helper thread, some pieces ahead of its
 * caller. Next answers true with a piece, true with an empty piece at the end, and false when a
 * read failed, so a loop has to test both the answer and the piece. The reader goes on from the
 * handle's current position and leaves the handle open. The tests therefore end the reader's scope
 * before they close the file.
 */
#include "common/read_ahead_file.h"

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FileHandle;

constexpr std::size_t kPiece = 4096;

FileHandle OpenForReading(const std::string& path, platform::DWORD flags = 0) {
  return platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING,
                              flags);
}

TEST(ReadAheadFile, PiecesAreFullUntilTheTailAndJoinToTheRestOfTheFile) {
  const std::string dir = hgtest::MakeTempDir("readahead");
  // The sizes lie on both sides of a piece boundary. 7 * 4096 + 3 gives seven full pieces and a
  // tail of 3 bytes; 5 * 4096 with 100 bytes read before gives four full pieces and a tail of
  // 3996.
  const struct {
    std::size_t size;
    std::size_t readBefore;  // bytes the caller read itself before handing the file over
  } cases[] = {
      {0, 0}, {1, 0}, {kPiece - 1, 0}, {kPiece, 0}, {kPiece + 1, 0}, {7 * kPiece + 3, 0}, {5 * kPiece, 100},
  };
  for (std::size_t ahead : {1u, 2u}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "size " << c.size << ", read before " << c.readBefore << ", ahead "
                                      << ahead);
      const std::string path = dir + "/file";
      const std::string content = hgtest::RandomBytes(c.size, static_cast<unsigned>(c.size));
      hgtest::WriteFile(path, content);
      const FileHandle file = OpenForReading(path);
      ASSERT_NE(file, platform::INVALID_FILE_HANDLE);
      std::string first(c.readBefore, '\0');
      platform::DWORD got = 0;
      ASSERT_TRUE(platform::ReadFile(file, first.data(), static_cast<platform::DWORD>(first.size()), &got));
      {
        ReadAheadFile rest(file, kPiece, ahead);
        std::string joined;
        std::span<const std::uint8_t> piece;
        while (rest.Next(piece) && !piece.empty()) {
          // A piece may be short only if it completes the content still to come.
          EXPECT_TRUE(joined.size() + piece.size() == content.size() - c.readBefore || piece.size() == kPiece);
          // The span owns no bytes, so they are copied out before Next is called again.
          joined.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        }
        EXPECT_EQ(first + joined, content);
        // The end stays the end.
        EXPECT_TRUE(rest.Next(piece));
        EXPECT_TRUE(piece.empty());
      }
      platform::CloseHandle(file);
    }
  }
}

TEST(ReadAheadFile, AFailedReadIsReportedOnTheCallersThreadWithItsError) {
  // A folder opens but cannot be read.
  const FileHandle folder = OpenForReading(hgtest::MakeTempDir("readahead"), platform::FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, platform::INVALID_FILE_HANDLE);
  char byte = 0;
  ASSERT_FALSE(platform::ReadFile(folder, &byte, 1, nullptr));
  const platform::DWORD expected = platform::GetLastError();
  {
    ReadAheadFile reader(folder, kPiece, 2);
    std::span<const std::uint8_t> piece;
    // The direct read above has left its error behind. Clearing it here means that the expected
    // code can only come from Next.
    platform::SetLastError(platform::ERROR_SUCCESS);
    EXPECT_FALSE(reader.Next(piece));
    EXPECT_EQ(platform::GetLastError(), expected);
    // A failure lasts: asking again must not turn it into an end of file.
    EXPECT_FALSE(reader.Next(piece));
  }
  platform::CloseHandle(folder);
}

TEST(ReadAheadFile, LeavingBeforeTheEndStopsTheHelper) {
  const std::string path = hgtest::MakeTempDir("readahead") + "/file";
  hgtest::WriteFile(path, hgtest::RandomBytes(20 * kPiece, 1));
  const FileHandle file = OpenForReading(path);
  ASSERT_NE(file, platform::INVALID_FILE_HANDLE);
  // The reader is destroyed with much of the file still unread, before any piece, after one and
  // after three. The rounds share one handle, and each goes on from where the reader before it
  // left the position.
  for (int taken : {0, 1, 3}) {
    ReadAheadFile reader(file, kPiece, 2);
    std::span<const std::uint8_t> piece;
    for (int i = 0; i < taken; ++i) ASSERT_TRUE(reader.Next(piece));
  }
  platform::CloseHandle(file);
}

}  // namespace
