#include "disc_test_support.h"

#include "platform/base/code_pages.h"
#include "platform/base/path_map.h"
#include "platform/disc/media_types.h"

#include <hgtest/test_root.h>

#include <filesystem>

namespace platform {
namespace {

std::string IsoinfoName(const std::string& utf8) {
  std::string shown;
  for (char16_t unit : MultiByteToWide(utf8, CP_UTF8)) shown += unit < 0x100 ? static_cast<char>(unit) : '_';
  return shown;
}

// The line of a listing that ends with `ending`, or "".
std::string ListingLine(const std::string& listing, const std::string& ending) {
  const std::size_t found = listing.find(ending);
  if (found == std::string::npos) return {};
  const std::size_t start = listing.rfind('\n', found);
  return listing.substr(start == std::string::npos ? 0 : start + 1, found + ending.size() - start);
}

class SessionWriteTest : public EmulatedDiscTest, public ::testing::WithParamInterface<UINT> {};

// One session of the fixture tree: xorriso lists and extracts it name for name and byte for
// byte, isoinfo agrees on the Joliet names and sizes, and the drive letter shows the same files.
TEST_P(SessionWriteTest, FixtureTreeReadsBackThroughPeersAndTheDriveLetter) {
  if (!hgtest::HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
  if (!hgtest::HaveProgram("isoinfo")) GTEST_SKIP() << "isoinfo is not installed";
  const std::string source = hgtest::MakeTempDir("tree");
  MakeFixtureTree(source);
  std::unique_ptr<Recorder> recorder = RecorderWithBlankMedium(GetParam());
  DiscImage image;
  ASSERT_EQ(image.SetVolumeLabel("Backup_2024"), kDiscOk);
  AddTreeToImage(image, source, "");
  ASSERT_EQ(WriteSession(*recorder, image), kDiscOk);

  const std::map<std::string, std::string> expected = ReadTree(source);
  EXPECT_EQ(ReadTree(XorrisoExtract(mediaFile_)), expected);

  const std::string listing = hgtest::ShellOutput("xorriso -indev " + hgtest::ShellQuote(mediaFile_) + " -find");
  for (const auto& [path, content] : expected)
    EXPECT_NE(listing.find("'./" + path + "'"), std::string::npos) << path;

  // isoinfo shows Joliet names in ISO 8859-1, with '_' for what that cannot hold.
  const std::string joliet = hgtest::ShellOutput("isoinfo -J -l -i " + hgtest::ShellQuote(mediaFile_));
  for (const auto& [path, content] : expected) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string line = ListingLine(joliet, "  " + IsoinfoName(name) + " \n");
    EXPECT_FALSE(line.empty()) << name << "\n" << joliet;
    const std::string size = content == "<dir>" ? "2048" : content.substr(0, content.find(' '));
    EXPECT_NE(line.find(" " + size + " "), std::string::npos) << line;
  }

  const std::string letterRoot = ToPosixPath("E:\\");
  ASSERT_FALSE(letterRoot.empty());
  EXPECT_EQ(ReadTree(letterRoot), expected);
}

INSTANTIATE_TEST_SUITE_P(Media, SessionWriteTest, ::testing::Values(kMediaDvdPlusRw, kMediaCdR),
                         [](const auto& info) { return info.param == kMediaCdR ? "CdR" : "DvdPlusRw"; });

}  // namespace
}  // namespace platform
