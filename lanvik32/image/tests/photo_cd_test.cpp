// Photo CD files: recognised by their signature, and refused with the missing decoder's text at
// every resolution level, since the decoder library does not exist here.
#include "lanvik32/image/photo_cd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

TEST(PhotoCd, LevelFollowsThePreviewArea) {
  const struct {
    int width, height, level;
  } cases[] = {{300, 400, 2}, {255, 383, 1}, {256, 100, 2}, {5000, 100, 6}, {4095, 6143, 5}, {0, 0, 1}};
  for (const auto& c : cases) EXPECT_EQ(PcdLevelForArea(c.width, c.height), c.level) << c.width << "x" << c.height;
}

TEST(PhotoCd, RecognisedAndRefusedWithTheMissingDecodersText) {
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  ASSERT_NE(block, nullptr);
  const std::string folder = hgtest::MakeTempDir("pcd");
  std::string image(4096, '\0');
  image.replace(2048, 7, "PCD_IPI");
  hgtest::WriteFile(folder + "/photo.pcd", image);
  hgtest::WriteFile(folder + "/other.pcd", std::string(4096, 'x'));
  int code = 0;
  EXPECT_EQ(DetectGraphicFileType((folder + "/photo.pcd").c_str(), &code), 1);
  EXPECT_EQ(code, 204);
  EXPECT_EQ(IsPcdFile(folder + "/other.pcd"), 0);

  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  for (int level = 1; level <= 6; ++level) {
    prompter->AnswerMessageBox(platform::IDOK, "Decoding filter is not available!");
    EXPECT_EQ(PcdToDibAtLevel(folder + "/photo.pcd", level), nullptr);
  }
  block->PreviewAreaWidth = 300;
  block->PreviewAreaHeight = 400;
  prompter->AnswerMessageBox(platform::IDOK, "Decoding filter is not available!");
  EXPECT_EQ(PCDToDIB(folder + "/photo.pcd"), nullptr);
  EXPECT_EQ(block->PcdResolution, 2u);
  EXPECT_EQ(PcdToDibAtLevel(folder + "/other.pcd", 2), nullptr);
  EXPECT_EQ(prompter->Asked().size(), 7u);
  DetachLibrary();
}

}  // namespace
}  // namespace lanvik32
