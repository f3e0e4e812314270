// Photo CD files: recognised by their signature and decoded at the resolution levels they hold.
#include "lanvik32/image/photo_cd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"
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

// A picture ImageMagick wrote as a Photo CD image pack (red left, blue right): the levels it
// holds decode at their sizes, the larger ones it lacks give nothing, and nothing is ever shown.
TEST(PhotoCd, LevelsThePackHoldsDecodeAndOthersGiveNothing) {
  if (!hgtest::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert writes the test picture";
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  ASSERT_NE(block, nullptr);
  const std::string folder = hgtest::MakeTempDir("pcd");
  const std::string photo = folder + "/photo.pcd";
  ASSERT_EQ(std::system(("convert -size 384x512 xc:red -size 384x512 xc:blue +append " + hgtest::ShellQuote(photo))
                            .c_str()),
            0);
  hgtest::WriteFile(folder + "/other.pcd", std::string(4096, 'x'));
  int code = 0;
  EXPECT_EQ(DetectGraphicFileType(photo.c_str(), &code), 1);
  EXPECT_EQ(code, 204);
  EXPECT_EQ(IsPcdFile(folder + "/other.pcd"), 0);

  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  const struct {
    int level, width, height;
  } levels[] = {{1, 192, 128}, {2, 384, 256}, {3, 768, 512}, {4, 0, 0}, {5, 0, 0}, {0, 0, 0}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.level);
    HGLOBAL picture = PcdToDibAtLevel(photo, l.level);
    if (l.width == 0) {
      EXPECT_EQ(picture, nullptr);
      continue;
    }
    ASSERT_NE(picture, nullptr);
    {
      LockedDib dib(picture);
      ASSERT_TRUE(dib);
      EXPECT_EQ(dib.Layout().width, l.width);
      EXPECT_EQ(dib.Layout().height, l.height);
      EXPECT_EQ(dib.Layout().bitCount, 24);
      // Blue, green, red of a pixel a quarter in from each side, halfway down.
      const BYTE* left = dib.PictureRow(l.height / 2) + (l.width / 4) * 3;
      const BYTE* right = dib.PictureRow(l.height / 2) + (3 * l.width / 4) * 3;
      EXPECT_GT(left[2], 160);
      EXPECT_LT(left[0], 60);
      EXPECT_GT(right[0], 160);
      EXPECT_LT(right[2], 60);
    }
    EXPECT_EQ(block->SourceWidth, static_cast<std::uint32_t>(l.width));
    EXPECT_EQ(block->ImageInfo.ImageHeight, static_cast<std::uint32_t>(l.height));
    EXPECT_EQ(block->ImageInfo.ImageColorCount, 0x1000000u);
    EXPECT_STREQ(block->ImageInfo.ImageCompressionText, "Compressed");
    FreeDib(picture);
  }
  EXPECT_EQ(block->PcdResolution, 6u);
  block->PreviewAreaWidth = 300;
  block->PreviewAreaHeight = 400;
  HGLOBAL chosen = PCDToDIB(photo);
  EXPECT_NE(chosen, nullptr);
  FreeDib(chosen);
  EXPECT_EQ(block->PcdResolution, 2u);
  EXPECT_EQ(PcdToDibAtLevel(folder + "/other.pcd", 2), nullptr);
  EXPECT_TRUE(prompter->Asked().empty());
  DetachLibrary();
}

}  // namespace
}  // namespace lanvik32
