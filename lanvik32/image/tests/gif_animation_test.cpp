// The animated GIF player in a preview window: each shown composite against ImageMagick's
// coalesced frames, the window timer armed with each frame's delay while frames follow, and disposal and clipping on
// small files made here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/gif_lzw.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

constexpr platform::UINT kFirstTimer = 133;
constexpr platform::UINT kNextTimer = 132;

class GifAnimationTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    window_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
    preview_ = AttachPreviewState(window_);
    ASSERT_NE(preview_, nullptr);
  }
  void TearDown() override {
    DestroyGIF(window_);
    platform::KillTimer(window_, kFirstTimer);
    platform::KillTimer(window_, kNextTimer);
    FreePreviewState(window_);
    platform::DestroyMessageTarget(window_);
    CodecTest::TearDown();
  }
  // The first frame, kept as the host keeps it.
  bool Start(const std::string& path) {
    preview_->ContentDib = PreviewAniGIF(window_, path.c_str(), 1, kFirstTimer);
    return preview_->ContentDib != nullptr;
  }
  // One timer tick: true when a further frame was scheduled.
  bool Tick(const std::string& path, platform::UINT timer = kNextTimer) {
    EXPECT_EQ(PreviewAniGIF(window_, path.c_str(), 0, timer), nullptr);
    return Scheduled(timer);
  }
  bool Scheduled(platform::UINT timer) {
    const platform::UINT interval = platform::TimerInterval(window_, timer);
    if (interval != 0) intervals_.push_back(interval);
    const bool armed = platform::KillTimer(window_, timer) != 0;
    EXPECT_EQ(preview_->MediaPlaying, armed ? 1 : 0);
    return armed;
  }

  platform::HWND window_ = 0;
  PreviewState* preview_ = nullptr;
  std::vector<platform::UINT> intervals_;  // of each timer the player armed, in milliseconds
};

std::string Ppm(int width, int height, std::uint32_t (*color)(int, int)) { return MakePpm(width, height, color); }

TEST_F(GifAnimationTest, EachFrameEqualsImageMagicksCoalescedFrameAndThePassesFollowTheRepeatCount) {
  Need({"convert"});
  Put("f1.ppm", Ppm(12, 8, [](int x, int y) { return std::uint32_t((x * 20 % 256) << 16 | (y * 30 % 256) << 8 | 100); }));
  Put("s2.ppm", Ppm(4, 3, [](int, int) { return 0xFF0000u; }));
  Put("s3.ppm", Ppm(5, 2, [](int x, int) { return std::uint32_t(0x00FF00 | x * 50); }));
  Put("s4.ppm", Ppm(3, 3, [](int, int) { return 0x0000FFu; }));
  const std::string f = folder_ + "/";
  // One palette for all frames: the composite keeps indices, so the frames share the screen's table.
  Run("convert " + f + "f1.ppm " + f + "s2.ppm " + f + "s3.ppm " + f + "s4.ppm +append -unique-colors " + f + "palette.gif");
  // ImageMagick stores a loop count one below its option: 1 here, so two passes.
  Run("convert -delay 10 -dispose None " + f + "f1.ppm -dispose Previous -page +3+1 " + f + "s2.ppm -delay 20 -dispose None -page +6+2 " +
      f + "s3.ppm -page +1+3 " + f + "s4.ppm -loop 2 -remap " + f + "palette.gif " + f + "anim.gif");
  // The same frames cut to what changes, with transparent pixels where nothing does.
  Run("convert " + f + "anim.gif -layers optimize " + f + "optimized.gif");
  for (const char* name : {"anim", "optimized"}) {
    const std::string gif = f + name + ".gif";
    Run("convert " + gif + " -coalesce " + f + name + "%d.ppm");
    std::vector<std::vector<std::uint32_t>> frames;
    for (int n = 0; n < 4; ++n) frames.push_back(PpmColors(hgtest::ReadFile(f + name + std::to_string(n) + ".ppm")));
    ASSERT_TRUE(Start(gif)) << name;
    EXPECT_EQ(PictureColors(preview_->ContentDib), frames[0]) << name;
    ASSERT_TRUE(Scheduled(kFirstTimer)) << name;
    int shown = 1;
    bool more = true;
    while (more && shown < 20) {
      more = Tick(gif);
      EXPECT_EQ(PictureColors(preview_->ContentDib), frames[shown % 4]) << name << " frame " << shown;
      ++shown;
    }
    EXPECT_EQ(shown, 8) << name;
    // Each frame stays for its own delay (hundredths of a second) before the next is shown.
    EXPECT_EQ(intervals_, (std::vector<platform::UINT>{100, 100, 200, 200, 100, 100, 200})) << name;
    intervals_.clear();
  }
}

// A GIF of a 4 x 2 screen from frames of indices; `global` gives the screen a 4-entry table
// with background index 3, otherwise each frame carries a local one.
struct TestFrame {
  int left, top, width, height;
  std::vector<BYTE> pixels;
  int disposal = -1;  // -1: no graphic control extension
  int transparent = -1;
};

std::string MakeAnimation(const std::vector<TestFrame>& frames, bool global) {
  const std::string table("\x00\x00\x00\x10\x10\x10\x20\x20\x20\x30\x30\x30", 12);
  std::string gif = "GIF89a";
  AppendWord(gif, 4);
  AppendWord(gif, 2);
  gif += static_cast<char>(global ? 0x81 : 0x00);
  gif += '\x03';
  gif += '\0';
  if (global) gif += table;
  gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (const TestFrame& frame : frames) {
    if (frame.disposal >= 0) {
      gif += "\x21\xF9\x04";
      gif += static_cast<char>(frame.disposal << 2 | (frame.transparent >= 0 ? 1 : 0));
      AppendWord(gif, 0);
      gif += static_cast<char>(frame.transparent >= 0 ? frame.transparent : 0);
      gif += '\0';
    }
    gif += '\x2C';
    AppendWord(gif, frame.left);
    AppendWord(gif, frame.top);
    AppendWord(gif, frame.width);
    AppendWord(gif, frame.height);
    gif += static_cast<char>(global ? 0 : 0x81);
    if (!global) gif += table;
    gif += '\x02';
    GifLzwEncoder encoder(2, gif);
    for (BYTE p : frame.pixels) encoder.Add(p);
    encoder.Finish();
  }
  return gif + ";";
}

TEST_F(GifAnimationTest, DisposalTransparencyAndClippingOnTheComposite) {
  // The first frame's transparent index is drawn; disposal 2 clears its rectangle to the
  // background; the second frame reaches past the screen's right edge; the third leaves its
  // transparent pixels alone.
  const TestFrame first{0, 0, 4, 2, {1, 1, 2, 2, 1, 1, 2, 2}, 2, 1};
  const TestFrame second{3, 1, 2, 1, {2, 2}};
  const TestFrame third{0, 0, 2, 2, {1, 0, 0, 1}, 1, 0};
  const struct {
    const char* name;
    bool global;
    PixelGrid afterSecond;
    PixelGrid afterThird;
  } cases[] = {
      {"background index of the screen", true, {{3, 3, 3, 3}, {3, 3, 3, 2}}, {{1, 3, 3, 3}, {3, 1, 3, 2}}},
      {"no screen table: index 0", false, {{0, 0, 0, 0}, {0, 0, 0, 2}}, {{1, 0, 0, 0}, {0, 1, 0, 2}}},
  };
  for (const auto& c : cases) {
    const std::string path = Put("disposal.gif", MakeAnimation({first, second, third}, c.global));
    ASSERT_TRUE(Start(path)) << c.name;
    EXPECT_EQ(PixelsOf(preview_->ContentDib), (PixelGrid{{1, 1, 2, 2}, {1, 1, 2, 2}})) << c.name;
    EXPECT_TRUE(Scheduled(kFirstTimer));
    EXPECT_TRUE(Tick(path));
    EXPECT_EQ(PixelsOf(preview_->ContentDib), c.afterSecond) << c.name;
    EXPECT_FALSE(Tick(path)) << "no loop count: played once";
    EXPECT_EQ(PixelsOf(preview_->ContentDib), c.afterThird) << c.name;
    EXPECT_EQ(Rgbs(TableOf(preview_->ContentDib)).at(3), 0x303030u) << c.name;
  }

  // Disposal 3 brings back the picture from before the frame.
  TestFrame restoring = second;
  restoring.disposal = 3;
  const std::string path = Put("restore.gif", MakeAnimation({TestFrame{0, 0, 4, 2, std::vector<BYTE>(8, 1)}, restoring,
                                                             TestFrame{0, 0, 1, 1, {0}}}, true));
  ASSERT_TRUE(Start(path));
  EXPECT_TRUE(Tick(path));
  EXPECT_EQ(PixelsOf(preview_->ContentDib), (PixelGrid{{1, 1, 1, 1}, {1, 1, 1, 2}}));
  EXPECT_FALSE(Tick(path));
  EXPECT_EQ(PixelsOf(preview_->ContentDib), (PixelGrid{{0, 1, 1, 1}, {1, 1, 1, 1}}));
}

TEST_F(GifAnimationTest, DamagedFilesStopThePlayerAndDestroyingTwiceIsHarmless) {
  const TestFrame frame{0, 0, 4, 2, std::vector<BYTE>(8, 2), 0, -1};
  const std::string good = MakeAnimation({frame, frame}, true);
  std::string cutSecond = good.substr(0, good.size() - 6);
  const struct {
    const char* name;
    std::string bytes;
    bool first;
    bool second;
  } cases[] = {
      {"not a GIF", "GIX" + good.substr(3), false, false},
      {"cut in the header", good.substr(0, 9), false, false},
      {"second frame cut", cutSecond, true, false},
  };
  for (const auto& c : cases) {
    const std::string path = Put("damaged.gif", c.bytes);
    EXPECT_EQ(Start(path), c.first) << c.name;
    if (!c.first) continue;
    Scheduled(kFirstTimer);
    EXPECT_FALSE(Tick(path)) << c.name;
  }
  EXPECT_FALSE(Start(Path("missing.gif")));

  const std::string path = Put("good.gif", good);
  ASSERT_TRUE(Start(path));
  DestroyGIF(window_);
  DestroyGIF(window_);
  EXPECT_EQ(preview_->ContentDib, nullptr);
  EXPECT_EQ(preview_->GifPlayerMemory, nullptr);
  EXPECT_FALSE(Tick(path)) << "a later call after DestroyGIF does nothing";
}

}  // namespace
}  // namespace lanvik32
