// The hex document and its dump lines: short and full lines, the character column, the status
// texts, text sizes, print pages, and files far larger than memory read on demand.
#include "harrowg9/preview/hex_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hgtest/test_root.h"

namespace harrowg9 {
namespace {


// Opens the path for shared reading and hands the handle and its length to the document. The
// handle is left open on return because the document goes back to the file for later reads. ASSERT
// macros need a void function and return only from this helper, so a failed open marks the test as
// failed but the caller still runs on.
void Open(const std::string& path, CHarrowgleamDoc& document) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  ASSERT_NE(file, platform::INVALID_FILE_HANDLE) << path;
  platform::LONGLONG length = 0;
  ASSERT_TRUE(platform::GetFileSizeEx(file, &length));
  document.Serialize(file, static_cast<std::uint64_t>(length));
  document.SetPathName(path);
}

std::string MakeFile(const std::string& name, const std::string& bytes) {
  const std::string path = hgtest::MakeTempDir("hex") + "/" + name;
  hgtest::WriteFile(path, bytes);
  return path;
}

// Resident memory of this process in kilobytes, from the line starting "VmRSS:" (six characters,
// hence the substr). stol skips the padding and stops before the unit, so "VmRSS:   5120 kB" gives
// 5120. Gives -1 when there is no such line or the file cannot be read.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(HexDump, LinesOfShortAndFullFiles) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string sixteen = "0123456789ABCDEF";
  // An empty file has no lines at all, and 17 bytes make two. A short line pads its hex part so
  // the character column starts at the same place as on a full line, but the characters themselves
  // get no trailing blanks. The strings with control bytes pass an explicit length, since a plain
  // literal would end at its embedded NUL.
  const Case cases[] = {
      {"", {}},
      {sixteen,
       {"00000000    30 31 32 33 34 35 36 37 - 38 39 41 42 43 44 45 46    0123456789ABCDEF"}},
      {sixteen + "Z",
       {"00000000    30 31 32 33 34 35 36 37 - 38 39 41 42 43 44 45 46    0123456789ABCDEF",
        "00000010    5A                                                   Z"}},
      // Nine bytes left keep the "-" between the halves.
      {"ABCDEFGHI",
       {"00000000    41 42 43 44 45 46 47 48 - 49                         ABCDEFGHI"}},
      // Control characters (line ends, tab, bell, backspace, NUL, 0x01-0x1F, DEL) read as dots, and
      // so does a lone high byte, which is no character of the program's code page.
      {std::string("a\r\n\t\a\b\0\x01\xC3z", 10),
       {"00000000    61 0D 0A 09 07 08 00 01 - C3 7A                      a........z"}},
      {std::string("\x02\x06\x0B\x0C\x0E\x1B\x1F\x7F ~\x80\xA0\xFF", 13),
       {"00000000    02 06 0B 0C 0E 1B 1F 7F - 20 7E 80 A0 FF             ........ ~..."}},
  };
  for (const Case& c : cases) {
    CHarrowgleamDoc document;
    Open(MakeFile("f.bin", c.bytes), document);
    const std::uint64_t lines = DumpLineCount(document.GetLength());
    // Must stop the test on a mismatch, because the loop below indexes c.lines by the document's
    // own line count.
    ASSERT_EQ(lines, c.lines.size()) << c.bytes;
    for (std::uint64_t i = 0; i < lines; ++i) EXPECT_EQ(FormatDumpLine(document, i), c.lines[i]) << c.bytes;
  }
}

TEST(HexDump, StatusTextsGroupThousands) {
  EXPECT_EQ(HexByteCountText(17), "17 bytes");
  EXPECT_EQ(HexLineCountText(2), "2 lines");
  EXPECT_EQ(HexByteCountText(6442450944ULL), "6,442,450,944 bytes");
}

TEST(HexDump, TextSizeStepsByTwoDownToSix) {
  int size = kHexInitialTextSize;
  std::vector<int> seen;
  // Each result feeds the next call, so the third step shows that 6 stays 6 and does not drop to
  // 4.
  for (int i = 0; i < 3; ++i) seen.push_back(size = DecreasedHexTextSize(size));
  EXPECT_EQ(seen, (std::vector<int>{8, 6, 6}));
  EXPECT_EQ(IncreasedHexTextSize(6), 8);
  EXPECT_EQ(IncreasedHexTextSize(40), 42);
}

TEST(HexDump, PrintPagesAndHeader) {
  // 60 lines of 10 units on a page of 370: 30 lines a page.
  EXPECT_EQ(LayOutHexPrint(60, 10, 370).linesPerPage, 30);
  // Pages round up: 60 lines fill two pages of 30, one more line starts a third, and an empty
  // document still gets one page.
  EXPECT_EQ(LayOutHexPrint(60, 10, 370).pageCount, 2u);
  EXPECT_EQ(LayOutHexPrint(61, 10, 370).pageCount, 3u);
  EXPECT_EQ(LayOutHexPrint(0, 10, 370).pageCount, 1u);
  CHarrowgleamDoc document;
  // The header needs only the path name, so no file is opened here.
  document.SetPathName("/tmp/short.bin");
  const std::string header = HexPageHeader(document, 2);
  // The header is filled out to the width of a dump line, which puts the page number at its right
  // edge.
  EXPECT_EQ(header.size(), static_cast<std::size_t>(kDumpLineWidth));
  EXPECT_EQ(header.rfind("/tmp/short.bin", 0), 0u);
  EXPECT_EQ(header.substr(header.size() - 6), "Page 2");
  // This path is 80 characters long, so the header falls back to the bare file name. The blank
  // after "long.bin" in the check shows that nothing else is attached to it.
  document.SetPathName("/" + std::string(70, 'd') + "/long.bin");
  EXPECT_EQ(HexPageHeader(document, 1).rfind("long.bin ", 0), 0u);
}

TEST(HexDocument, CopyBytesKeepsItsContract) {
  CHarrowgleamDoc document;
  Open(MakeFile("c.bin", "abcdef"), document);
  unsigned char out[8] = {};
  EXPECT_EQ(document.CopyBytes(0, 8, out), 6u);
  // Six bytes are stored and the read starts at 4, so the request for 8 is cut to 2. A start at or
  // past the end copies nothing and is no error.
  EXPECT_EQ(document.CopyBytes(4, 8, out), 2u);
  // The buffer is not terminated and still holds bytes of the earlier copy, so the length 2 picks
  // out just the new ones.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), "ef");
  EXPECT_EQ(document.CopyBytes(6, 8, out), 0u);
  EXPECT_EQ(document.CopyBytes(100, 8, out), 0u);
  document.DeleteContents();
  EXPECT_EQ(document.GetLength(), 0u);
  EXPECT_EQ(document.CopyBytes(0, 8, out), 0u);
}

// A file cut short after opening: the view gets what is still there, the rest reads as missing.
TEST(HexDocument, ReadErrorGivesWhatWasRead) {
  const std::string path = MakeFile("cut.bin", std::string(100000, 'x'));
  CHarrowgleamDoc document;
  Open(path, document);
  std::filesystem::resize_file(path, 20);
  // The length stays as given to Serialize, even though the file now has 20 bytes.
  EXPECT_EQ(document.GetLength(), 100000u);
  EXPECT_EQ(FormatDumpLine(document, 1), "00000010    78 78 78 78                                          xxxx");
  EXPECT_EQ(FormatDumpLine(document, 5000), "00013880                                                         ");
}

TEST(HexDocument, SixGigabyteSparseFileShowsWithoutBeingRead) {
  const std::string path = hgtest::MakeTempDir("sparse") + "/big.bin";
  const std::uint64_t size = 6ULL << 30;
  {
    // The inner block closes the stream, so everything is written out before the size check and
    // before the document opens the file.
    std::ofstream out(path, std::ios::binary);
    out << "HEAD";
    // Seeking past "HEAD" leaves a gap that reads as zeros. Starting three bytes before the end
    // makes "END" finish exactly at size.
    out.seekp(static_cast<std::streamoff>(size - 3));
    out << "END";
  }
  ASSERT_EQ(std::filesystem::file_size(path), size);
  // Taken after the file is written, so the difference covers opening and formatting only.
  const long before = ResidentKilobytes();
  CHarrowgleamDoc document;
  Open(path, document);
  const std::uint64_t lines = DumpLineCount(document.GetLength());
  EXPECT_EQ(lines, size / 16);
  EXPECT_EQ(FormatDumpLine(document, 0), "00000000    48 45 41 44 00 00 00 00 - 00 00 00 00 00 00 00 00    HEAD............");
  // The last line starts at size - 16, hex 17FFFFFF0. Offsets past 32 bits take a ninth digit and
  // push the rest of the line right by one.
  EXPECT_EQ(FormatDumpLine(document, lines - 1),
            "17FFFFFF0    00 00 00 00 00 00 00 00 - 00 00 00 00 00 45 4E 44    .............END");
  // Both sides are in kilobytes, so the limit is 64 MB of growth for a 6 GB file.
  EXPECT_LT(ResidentKilobytes() - before, 64 * 1024) << "the document holds far less than the file";
}

}  // namespace
}  // namespace harrowg9
