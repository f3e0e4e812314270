// Encoded fixtures are made at test time with iconv from UTF-8 text, e.g.
//   printf 'Gr\303\274\303\237e\r\n' | iconv -f UTF-8 -t UTF-16LE
#include "common/stdio_file_ex.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using platform::CFile;

// The text in another encoding, as iconv makes it.
std::string Iconv(const std::string& text, const std::string& toEncoding) {
  // The text passes through files, so iconv sees exactly the bytes of the string, CR LF included.
  const std::string dir = hgtest::MakeTempDir("iconv");
  hgtest::WriteFile(dir + "/in", text);
  const std::string command =
      "iconv -f UTF-8 -t " + toEncoding + " " + dir + "/in > " + dir + "/out";
  // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so works only in
  // void functions.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return hgtest::ReadFile(dir + "/out");
}

std::vector<std::string> ReadLines(const std::string& path, int codePage) {
  CStdioFileEx file;
  // The code page is set before Open, as in every test here that sets one.
  file.SetCodePage(codePage);
  EXPECT_TRUE(file.Open(path, CFile::modeRead));
  // An empty line also gives a true result, so the loop ends at the end of the file and not at a
  // blank line.
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadString(line)) lines.push_back(line);
  return lines;
}

// The last line has no line end, so the reader must hand out an unfinished line too.
const std::string kText = "Gr\u00FC\u00DFe\r\nzweite Zeile\r\nletzte";

TEST(StdioFileEx, ReadsEncodedFilesAsProgramText) {
  const std::string dir = hgtest::MakeTempDir("read");
  const std::vector<std::string> expected = {"Gr\u00FC\u00DFe", "zweite Zeile", "letzte"};
  // The UTF-16 file is opened with no special flag and is known by its FF FE mark alone. For the
  // byte files the code page says how to decode them, and the lines come out as UTF-8 in every
  // case.
  const struct {
    const char* name;
    std::string bytes;
    int codePage;
  } cases[] = {
      {"utf16", "\xFF\xFE" + Iconv(kText, "UTF-16LE"), CStdioFileEx::kProgramCodePage},
      {"utf8bom", "\xEF\xBB\xBF" + kText, 65001},
      {"utf8", kText, 65001},  // no mark: nothing is stepped over
      {"cp1252", Iconv(kText, "CP1252"), 1252},
      {"plain", kText, CStdioFileEx::kProgramCodePage},
  };
  for (const auto& c : cases) {
    hgtest::WriteFile(dir + "/" + c.name, c.bytes);
    EXPECT_EQ(ReadLines(dir + "/" + c.name, c.codePage), expected) << c.name;
  }
}

TEST(StdioFileEx, WritesMarksOnceAtTheStartOfANewFile) {
  const std::string dir = hgtest::MakeTempDir("write");
  // The mark comes from the flag for UTF-16 and from code page 65001 for UTF-8. The program's own
  // code page writes the same UTF-8 bytes without a mark. Two writes per file show that the second
  // adds none.
  const struct {
    const char* name;
    platform::UINT extraFlags;
    int codePage;
    std::string expected;
  } cases[] = {
      {"utf16", CStdioFileEx::modeWriteUnicode, CStdioFileEx::kProgramCodePage,
       "\xFF\xFE" + Iconv("Gr\u00FC\u00DFe\r\nzwei\r\n", "UTF-16LE")},
      {"utf8", 0, 65001, "\xEF\xBB\xBFGr\u00FC\u00DFe\r\nzwei\r\n"},
      {"default", 0, CStdioFileEx::kProgramCodePage, "Gr\u00FC\u00DFe\r\nzwei\r\n"},
      {"cp1252", 0, 1252, Iconv("Gr\u00FC\u00DFe\r\nzwei\r\n", "CP1252")},
  };
  for (const auto& c : cases) {
    {
      // The file object must be gone before the comparison below, so that it has closed the file
      // and its text is on disk.
      CStdioFileEx file;
      file.SetCodePage(c.codePage);
      ASSERT_TRUE(
          file.Open(dir + "/" + c.name, CFile::modeCreate | CFile::modeWrite | c.extraFlags));
      EXPECT_TRUE(file.WriteString("Gr\u00FC\u00DFe\r\n"));
      EXPECT_TRUE(file.WriteString("zwei\r\n"));
    }
    EXPECT_EQ(hgtest::ReadFile(dir + "/" + c.name), c.expected) << c.name;
  }
}

// A UTF-16 file exchanges its lines in the file's code page; the program's only when none is set.
TEST(StdioFileEx, UnicodeFilesExchangeLinesInTheFilesCodePage) {
  const std::string dir = hgtest::MakeTempDir("unicode");
  // Unlike the byte files above, whose lines are UTF-8 whatever the code page, these take and give
  // lines in the code page itself: byte CF in 1251 is stored as U+041F. The 1252 literal is split
  // before its last letter because "e" is a hex digit and would be read as part of the escape.
  const struct {
    const char* name;
    int codePage;
    std::string line;  // in that code page
    std::string text;  // the same in UTF-8
  } cases[] = {
      {"program", CStdioFileEx::kProgramCodePage, "Gr\u00FC\u00DFe", "Gr\u00FC\u00DFe"},
      {"cp1252", 1252, "Gr\xFC\xDF" "e", "Gr\u00FC\u00DFe"},
      {"cp1251", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\u041F\u0440\u0438\u0432\u0435\u0442"},
  };
  for (const auto& c : cases) {
    const std::string path = dir + "/" + c.name;
    {
      CStdioFileEx file;
      file.SetCodePage(c.codePage);
      ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode));
      EXPECT_TRUE(file.WriteString(c.line + "\r\n"));
    }
    EXPECT_EQ(hgtest::ReadFile(path), "\xFF\xFE" + Iconv(c.text + "\r\n", "UTF-16LE")) << c.name;
    EXPECT_EQ(ReadLines(path, c.codePage), std::vector<std::string>{c.line}) << c.name;
  }
}

TEST(StdioFileEx, CharactersTheCodePageLacksBecomeHashes) {
  const std::string path = hgtest::MakeTempDir("lossy") + "/cp1252";
  {
    CStdioFileEx file;
    file.SetCodePage(1252);
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    file.WriteString("\u03A9 caf\u00E9 \u4E2D\r\n");
  }
  // One hash stands for one character, not for one byte: the last character takes three bytes in
  // UTF-8 and still gives a single hash. The accented letter exists in 1252 and becomes E9.
  EXPECT_EQ(hgtest::ReadFile(path), "# caf\xE9 #\r\n");
}

TEST(StdioFileEx, LongLinesAndLineEndsOfBothWidths) {
  const std::string dir = hgtest::MakeTempDir("long");
  const std::string longLine(10000, 'x');
  // The bare LF right after the first CR LF makes an empty line, which must not be lost. The long
  // line takes 10000 bytes in the narrow file and 20000 in the wide one.
  const std::string text = longLine + "\r\n" + "\n" + "lf only\nno end";
  hgtest::WriteFile(dir + "/narrow", text);
  hgtest::WriteFile(dir + "/wide", "\xFF\xFE" + Iconv(text, "UTF-16LE"));
  const std::vector<std::string> expected = {longLine, "", "lf only", "no end"};
  EXPECT_EQ(ReadLines(dir + "/narrow", CStdioFileEx::kProgramCodePage), expected);
  EXPECT_EQ(ReadLines(dir + "/wide", CStdioFileEx::kProgramCodePage), expected);
}

TEST(StdioFileEx, SeekingBackToTheStartStepsOverTheMarkAgain) {
  const std::string path = hgtest::MakeTempDir("seek") + "/utf16";
  hgtest::WriteFile(path, "\xFF\xFE" + Iconv("eins\r\nzwei\r\n", "UTF-16LE"));
  CStdioFileEx file;
  ASSERT_TRUE(file.Open(path, CFile::modeRead));
  EXPECT_TRUE(file.IsFileUnicodeText());
  std::string line;
  ASSERT_TRUE(file.ReadString(line));
  // Reading from byte 0 without stepping over the mark would put U+FEFF in front of "eins".
  file.SeekToBegin();
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "eins");
}

}  // namespace
