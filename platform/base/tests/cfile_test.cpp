/*
 * Exercises CFile and CStdioFile through Windows-style paths that lie in a POSIX temporary folder.
 * The classes write, then Get reads the bytes back through the converted path without going
 * through them, so a mistake shared by their reading and writing would still show. Inner scopes
 * are used where closing by the destructor is part of what is tested.
 */
#include "platform/base/cfile.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace platform {
namespace {

std::string WindowsTempDir(const std::string& hint) { return ToWindowsPath(hgtest::MakeTempDir(hint)); }

std::string Get(const std::string& windowsPath) { return hgtest::ReadFile(ToPosixPath(windowsPath)); }

TEST(CFile, OpenModesCreateTruncateOrKeep) {
  const std::string path = WindowsTempDir("modes") + "\\data.bin";
  CFile missing;
  CFileException error;
  // Without modeCreate a missing file is not made; Open returns false and leaves the system error
  // in the exception object passed to it.
  EXPECT_FALSE(missing.Open(path, CFile::modeRead, &error));
  EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);

  {
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(file.Write("abcdef", 6));
  }
  EXPECT_EQ(Get(path), "abcdef") << "closed by the destructor";
  {
    CFile file;
    // modeNoTruncate keeps the six bytes written above, which modeCreate without it would drop.
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.SeekToEnd(), 6u);
    EXPECT_TRUE(file.Write("gh", 2));
    // Writing "gh" at 6 moved the position to 8, and three back from there is 5.
    EXPECT_EQ(file.Seek(-3, CFile::current), 5u);
    char buffer[8] = {};
    // Eight bytes are asked for and three are left, so the read is short; the next one returns 0
    // for the end of the file.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "fgh");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    // The position stood at 8, past the new end, and is pulled back to 2 with it.
    EXPECT_TRUE(file.SetLength(2));
    EXPECT_EQ(file.GetPosition(), 2u);
    // A seek to before the start is reported through the return value kBadPosition.
    EXPECT_EQ(file.Seek(-1, CFile::begin), CFile::kBadPosition);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.m_hFile, INVALID_FILE_HANDLE);
  }
  EXPECT_EQ(Get(path), "ab");
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
  file.Close();
  EXPECT_EQ(Get(path), "") << "modeCreate alone empties an existing file";
}

TEST(CFile, NamesComeFromTheStoredPathNotTheDisk) {
  const std::string dir = WindowsTempDir("names");
  // Creates the folder sub, which the file system needs if it is to resolve "sub\.." itself.
  hgtest::WriteFile(ToPosixPath(dir) + "/sub/x", "x");
  CFile file;
  ASSERT_TRUE(file.Open(dir + "\\sub\\..\\Report.final.txt", CFile::modeCreate | CFile::modeWrite));
  ASSERT_EQ(std::rename(ToPosixPath(dir + "\\Report.final.txt").c_str(), ToPosixPath(dir + "\\moved.txt").c_str()), 0);
  // The ".." is folded away in the stored path, and renaming the open file on disk does not change
  // what the object reports.
  EXPECT_EQ(file.GetFilePath(), dir + "\\Report.final.txt");
  EXPECT_EQ(file.GetFileName(), "Report.final.txt");
  // Only the last extension is dropped, so the dot inside the name stays.
  EXPECT_EQ(file.GetFileTitle(), "Report.final");
}

TEST(CFile, AnObjectOverAnOpenHandleLeavesItOpen) {
  const std::string path = WindowsTempDir("borrow") + "\\h.txt";
  const FileHandle handle = CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(handle, INVALID_FILE_HANDLE);
  {
    // An object built from a handle does not own it: its destructor leaves the handle open, and
    // the next write carries on at offset 3.
    CFile borrowed(handle);
    EXPECT_TRUE(borrowed.Write("one", 3));
  }
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(handle, "two", 3, &written)) << "the handle outlives the object";
  {
    CFile owner(handle);
    owner.m_bCloseOnDelete = TRUE;
  }
  EXPECT_FALSE(WriteFile(handle, "x", 1, &written)) << "an owning object closes it";
  EXPECT_EQ(Get(path), "onetwo");
}

TEST(CStdioFile, ReadsAndWritesLinesInTextMode) {
  const std::string path = WindowsTempDir("text") + "\\lines.txt";
  // A line of 10000 characters has to come back from one ReadString call, not in parts.
  const std::string longLine(10000, 'L');
  {
    CStdioFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(file.WriteString("first\nsecond\n"));
    EXPECT_TRUE(file.WriteString(longLine + "\nlast"));
  }
  EXPECT_EQ(Get(path), "first\r\nsecond\r\n" + longLine + "\r\nlast");
  CStdioFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeRead));
  std::string line;
  for (const std::string& expected : {std::string("first"), std::string("second"), longLine, std::string("last")}) {
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, expected);
  }
  // "last" had no line end and was still returned as a line. Only now, with nothing left, does the
  // call fail, and it empties the string.
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_EQ(line, "");
}

TEST(CStdioFile, BinaryModeKeepsCarriageReturns) {
  const std::string path = WindowsTempDir("binary") + "\\b.txt";
  CStdioFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
  EXPECT_TRUE(file.WriteString("a\r\nb\n"));
  file.SeekToBegin();
  std::string line;
  ASSERT_TRUE(file.ReadString(line));
  // ReadString takes off the "\n" alone; in binary mode the "\r" before it belongs to the line.
  EXPECT_EQ(line, "a\r");
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, "b");
}

}  // namespace
}  // namespace platform
