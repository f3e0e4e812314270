// Video frames against ffmpeg: tools/make_video_fixtures.sh made an AVI and a MOV of 60
// numbered test frames once, with ffmpeg's frames 0, 17 and 59 (raw RGB) and ffprobe's size and
// frame count (videos.txt).
#include "lanvik32/image/video_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

// Packs red, green and blue bytes into one 0xRRGGBB number, so the bytes 10 20 30 (hex) become
// 0x102030. A tail of one or two bytes is dropped.
std::vector<std::uint32_t> RgbFile(const std::string& path) {
  const std::string bytes = hgtest::ReadFile(path);
  std::vector<std::uint32_t> colors;
  // Adding to i, instead of subtracting from size(), keeps the unsigned bound from wrapping when
  // the file holds fewer than three bytes.
  for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3)
    colors.push_back(std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]));
  return colors;
}

// The mean difference of the channels: colour conversion may round differently.
double MeanDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  // Both lists are indexed by a's length, so b must be at least as long. An empty a would give
  // 0/0, a NaN that fails both the "less than" and the "greater than" check below.
  long total = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16}) total += std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
  return double(total) / double(a.size() * 3);
}

class VideoFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
  }
  // The work picture is freed through the block, so this has to come before the library is
  // detached.
  void TearDown() override {
    FreeDib(block_->WorkDib);
    block_->WorkDib = nullptr;
    DetachLibrary();
  }
  ViewerSettingsBlock* block_ = nullptr;
};

TEST_F(VideoFramesTest, SizeAndCountAsFfprobeSaw) {
  std::istringstream answers(hgtest::ReadFile(hgtest::DataPath("videos.txt")));
  std::string name, figures;
  int checked = 0;
  // Extraction stops at white space, so a line must read like "name 320,240,60", with no blank
  // inside the figures.
  while (answers >> name >> figures) {
    SCOPED_TRACE(name);
    unsigned width = 0, height = 0, frames = 0;
    ASSERT_EQ(std::sscanf(figures.c_str(), "%u,%u,%u", &width, &height, &frames), 3);
    ViewerImageInfo info{};
    ASSERT_EQ(ReadVideoInfo(hgtest::DataPath(name), &info, name.ends_with(".avi")), 1);
    EXPECT_EQ(info.ImageWidth, width);
    EXPECT_EQ(info.ImageHeight, height);
    // For a video the colour count field carries the number of frames.
    EXPECT_EQ(info.ImageColorCount, frames);
    EXPECT_EQ(info.ImagePlanes, 1);
    EXPECT_EQ(block_->SourceWidth, width);
    ++checked;
  }
  // Without this count an empty or cut-off answer file would pass, since the loop would simply not
  // run.
  EXPECT_EQ(checked, 2);
  ViewerImageInfo info{};
  // A text file announced as an AVI must be refused by its content.
  EXPECT_EQ(ReadVideoInfo(hgtest::DataPath("videos.txt"), &info, 1), 0);
}

TEST_F(VideoFramesTest, FramesEqualFfmpegsAndLaterOnesAreClamped) {
  for (const char* kind : {"avi", "mov"}) {
    const std::string video = hgtest::DataPath(std::string("frames.") + kind);
    // Frame 500 of 60 is frame 59.
    for (const auto& [asked, shown] : {std::pair{0u, 0}, std::pair{17u, 17}, std::pair{59u, 59}, std::pair{500u, 59}}) {
      SCOPED_TRACE(std::string(kind) + " frame " + std::to_string(asked));
      ScopedDib frame(AviFrameToDib(video, asked, 60));
      ASSERT_TRUE(frame);
      EXPECT_NE(block_->WorkDib, nullptr);
      // The block holds a picture of its own, apart from the returned one. ScopedDib frees one and
      // TearDown the other, so a shared handle would be freed twice.
      EXPECT_NE(block_->WorkDib, frame.get());
      EXPECT_EQ(LayoutOf(frame.get()).bitCount, 24);
      const std::vector<std::uint32_t> expected =
          RgbFile(hgtest::DataPath(std::string("frames-") + kind + "-" + std::to_string(shown) + ".rgb"));
      const std::vector<std::uint32_t> ours = PictureColors(frame.get());
      // Fatal on purpose: MeanDifference would otherwise read past the shorter list.
      ASSERT_EQ(ours.size(), expected.size());
      EXPECT_LT(MeanDifference(ours, expected), 3.0);
      // Neighbouring frames differ: the right frame was taken, not just a frame.
      if (shown == 17) {
        const std::vector<std::uint32_t> other = RgbFile(hgtest::DataPath(std::string("frames-") + kind + "-59.rgb"));
        EXPECT_GT(MeanDifference(ours, other), 3.0);
      }
    }
  }
}

TEST_F(VideoFramesTest, MissingFramesAndFilesGiveNothing) {
  // The file exists here; the frame total of 0 alone makes the call fail.
  EXPECT_FALSE(ScopedDib(AviFrameToDib(hgtest::DataPath("frames.avi"), 0, 0)));
  EXPECT_FALSE(ScopedDib(AviFrameToDib(hgtest::DataPath("missing.avi"), 3, 60)));
  // Neither failed call may leave a work picture behind in the block.
  EXPECT_EQ(block_->WorkDib, nullptr);
  const platform::HGLOBAL copy = CopyGlobalBlock(nullptr);
  EXPECT_EQ(copy, nullptr);
}

}  // namespace
}  // namespace lanvik32
