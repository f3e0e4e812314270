// Burns through our own kit without a window, onto emulated recorders read back through their
// drive letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/mc_burn_dialog.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/media_types.h"

namespace harrowg9 {
namespace {

std::map<std::string, std::string> DiscFiles(char letter) {
  std::map<std::string, std::string> files;
  const std::string root = platform::ToPosixPath(std::string(1, letter) + ":\\");
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(root)] = hgtest::ReadFile(entry.path());
  }
  return files;
}

class KitBurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(platform::DeclareEmulatedRecorder({.letter = 'E'}, &recorder_), platform::kDiscOk);
    const std::string media = hgtest::MakeTempDir("media") + "/disc.iso";
    ASSERT_EQ(platform::DeclareEmulatedMedium(media, {.type = platform::kMediaCdR}), platform::kDiscOk);
    ASSERT_EQ(platform::InsertEmulatedMedium(recorder_, media), platform::kDiscOk);
  }
  void TearDown() override { platform::RemoveEmulatedRecorder(recorder_); }

  std::string recorder_;
};

// A lone source named like a disc image is that image: its files go onto the disc, not the image
// file itself, whatever the case of its extension.
TEST_F(KitBurnTest, ALoneImageSourceIsBurntAsTheImage) {
  const std::string folder = hgtest::MakeTempDir("src");
  hgtest::WriteFile(folder + "/inside.txt", "inside the image\n");
  platform::DiscImage image;
  ASSERT_EQ(image.AddFile("\\Docs\\inside.txt", folder + "/inside.txt", platform::IfFileExists::Report),
            platform::kDiscOk);
  ASSERT_EQ(image.WriteImageFile(folder + "/BACKUP.ISO"), platform::kDiscOk);

  const std::string sources = platform::ToWindowsPath(folder + "/BACKUP.ISO") + '\0' + '\0';
  KitBurnJob job;
  EXPECT_EQ(CMCDBDlg(0, &job, sources.c_str(), "\\", 0, nullptr, std::string(), 0).DoModal(), 1) << job.errorText;
  EXPECT_EQ(job.burned, 1);
  const std::map<std::string, std::string> expected{{"Docs/inside.txt", "inside the image\n"}};
  EXPECT_EQ(DiscFiles('E'), expected);
}

}  // namespace
}  // namespace harrowg9
