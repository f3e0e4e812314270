// BinHex files are made at test time with macutils' `binhex -d` (data fork) and `binhex -r`
// (resource fork only) and checked against `hexbin -d` / `hexbin -r`; damaged copies and the
// older hexadecimal form are written here.
#include "archivers/binhex/chqx.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "archivers/shared/foreign_entry.h"
#include "archivers/testing/archiver_test_support.h"

namespace harrowg9 {
namespace {

using test::FilesBelow;
using test::RunShell;

class ChqxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("binhex") || !hgtest::HaveProgram("hexbin"))
      GTEST_SKIP() << "macutils is not installed";
    dir_ = hgtest::MakeTempDir("hqx");
    // Long runs make the encoder use its run-length code; 0x90 bytes its escape.
    for (int i = 0; i < 3000; ++i)
      content_ += i % 500 < 200 ? 'A' : static_cast<char>(i % 7 == 0 ? 0x90 : (i * 31) & 0xFF);
    hgtest::WriteFile(dir_ + "/Report.txt", content_);
  }

  std::string Hexify(const std::string& option) {
    const std::string archive = dir_ + "/report" + option + ".hqx";
    RunShell("cd '" + dir_ + "' && binhex " + option + " Report.txt > '" + archive + "'");
    return archive;
  }

  std::string dir_;
  std::string content_;
};

TEST_F(ChqxTest, DataAndResourceForksExtractAsHexbinDoes) {
  for (const char* option : {"-d", "-r"}) {
    SCOPED_TRACE(option);
    const std::string archive = Hexify(option);
    ArchiveEntry entry;
    BeginForeignEntry(entry);
    ASSERT_EQ(CHQX().ListEntry(archive, entry), 1);
    EXPECT_STREQ(entry.name.data(), "Report.txt");
    const std::string target = dir_ + "/out" + option;
    std::string written;
    ASSERT_EQ(CHQX().ExtractEntry(archive, target, written), 1);
    EXPECT_EQ(written, target + "\\Report.txt");
    RunShell("mkdir -p '" + dir_ + "/oracle' && cd '" + dir_ + "/oracle' && hexbin " + option +
             " '" + archive + "'");
    const std::string fork = std::string(option) == "-d" ? ".data" : ".rsrc";
    EXPECT_EQ(hgtest::ReadFile(target + "/Report.txt"), hgtest::ReadFile(dir_ + "/oracle/Report.txt" + fork));
    EXPECT_EQ(hgtest::ReadFile(target + "/Report.txt"), content_);
  }
}

TEST_F(ChqxTest, DamagedForkFailsAndLeavesNothing) {
  std::string text = hgtest::ReadFile(Hexify("-d"));
  // A character well inside the data fork, changed to another of the alphabet.
  const std::size_t at = text.find('\n', text.find(':')) + 200;
  text[at] = text[at] == 'A' ? 'B' : 'A';
  const std::string damaged = dir_ + "/damaged.hqx";
  hgtest::WriteFile(damaged, text);
  std::string written;
  EXPECT_EQ(CHQX().ExtractEntry(damaged, dir_ + "/out", written), 0);
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(FilesBelow(dir_ + "/out").empty());
}

TEST_F(ChqxTest, RefusedFiles) {
  const std::string good = hgtest::ReadFile(Hexify("-d"));
  const std::string late = dir_ + "/late.hqx";
  std::string tenLines;
  for (int i = 0; i < 10; ++i) tenLines += "news header line\n";
  hgtest::WriteFile(late, tenLines + good);  // the intro on line 11
  ArchiveEntry entry;
  EXPECT_EQ(CHQX().ListEntry(late, entry), 0);
  std::string badHeader = good;
  const std::size_t colon = badHeader.find("\n:") + 3;
  badHeader[colon] = badHeader[colon] == 'A' ? 'B' : 'A';
  const std::string bad = dir_ + "/bad.hqx";
  hgtest::WriteFile(bad, badHeader);
  EXPECT_EQ(CHQX().ListEntry(bad, entry), 0);
  EXPECT_EQ(CHQX().ListEntry(dir_ + "/missing.hqx", entry), 0);
}

TEST_F(ChqxTest, RunLeftOpenByOneFileDoesNotReachTheNext) {
  // The same reader decodes a file cut off inside a run, then a sound file.
  std::string cut = hgtest::ReadFile(Hexify("-d"));
  cut.resize(cut.find("\n:") + 400);
  const std::string cutArchive = dir_ + "/cut.hqx";
  hgtest::WriteFile(cutArchive, cut);
  CHQX reader;
  std::string written;
  EXPECT_EQ(reader.ExtractEntry(cutArchive, dir_ + "/cut", written), 0);
  ASSERT_EQ(reader.ExtractEntry(Hexify("-d"), dir_ + "/next", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/next/Report.txt"), content_);
}

// A BinHex 4.0 file written here from the bytes of its run-length layer.
std::string BinHex4Text(const std::string& runs) {
  static const char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
  std::string text = "(This file must be converted with BinHex 4.0)\n\n:";
  for (std::size_t at = 0; at < runs.size(); at += 3) {
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 3; ++i)
      group = (group << 8) | (at + i < runs.size() ? static_cast<std::uint8_t>(runs[at + i]) : 0u);
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 0x3F];
    if (at % 48 == 45) text += '\n';
  }
  return text + ":\n";
}

std::uint16_t BinHexCrc(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(c) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Bytes as the run-length layer carries them: 0x90 escaped.
std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    out += c;
    if (static_cast<std::uint8_t>(c) == 0x90) out += '\0';
  }
  return out;
}

// The CRC of `checked` as it follows a header or fork.
std::string CrcBytes(const std::string& checked) {
  const std::uint16_t crc = BinHexCrc(checked);
  return Escaped(std::string{static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)});
}

TEST(ChqxRuns, LongChainOfEmptyRunsDecodes) {
  // "A", a million runs that add nothing, "B": a two-byte data fork, no resource fork.
  const std::string header = std::string("\x05x.bin\0TEXTttxt\0\0", 17) + std::string("\0\0\0\x02\0\0\0\0", 8);
  std::string runs = Escaped(header) + CrcBytes(header) + "A";
  for (int i = 0; i < 1000000; ++i) runs += "\x90\x01";
  runs += "B" + CrcBytes("AB") + CrcBytes("");
  const std::string dir = hgtest::MakeTempDir("hqx-runs");
  hgtest::WriteFile(dir + "/runs.hqx", BinHex4Text(runs));
  std::string written;
  ASSERT_EQ(CHQX().ExtractEntry(dir + "/runs.hqx", dir + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir + "/out/x.bin"), "AB");
}

TEST(ChqxOlderForm, HexadecimalSectionsNameFromArchive) {
  const std::string dir = hgtest::MakeTempDir("hqx-old");
  const std::string archive = dir + "/report.hqx";
  hgtest::WriteFile(archive,
                    "(This file must be converted with BinHex)\n"
                    "#TEXTMACA$0000\n***RESOURCE\n4142\n***END\n***DATA\n48656C6C6F\n0A\n***END\n"
                    "***CHECKSUM:1234\n");
  ArchiveEntry entry;
  ASSERT_EQ(CHQX().ListEntry(archive, entry), 1);
  EXPECT_STREQ(entry.name.data(), "report");
  std::string written;
  ASSERT_EQ(CHQX().ExtractEntry(archive, dir + "/out", written), 1);
  EXPECT_EQ(hgtest::ReadFile(dir + "/out/report"), "Hello\n");
}

}  // namespace
}  // namespace harrowg9
