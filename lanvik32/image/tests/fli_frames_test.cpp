// FLI/FLC frames built from small animations made here, one chunk kind after another, each frame
// checked against the pixels its chunks describe; and the fixtures of tools/make_fli.py against
// the frames ffmpeg showed for them (tools/make_fli_answers.sh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/tests/codec_test_support.h"

namespace lanvik32 {
namespace {

// The hand-made chunk data, the expected grids and the stored ffmpeg frames are all laid out for 4
// x 6 pixels. An even width also lets the word deltas reach the end of a row in pairs.
constexpr int kWidth = 4;
constexpr int kHeight = 6;

// Low word first: 0x00012345 is written as 0x2345 and then 0x0001.
std::string Dword(std::uint32_t value) {
  std::string out;
  AppendWord(out, value & 0xFFFF);
  AppendWord(out, value >> 16);
  return out;
}
std::string Word(unsigned value) {
  std::string out;
  AppendWord(out, value);
  return out;
}
// Values are cut to one byte, so 0xFD is stored as the byte a decoder reads as the signed count
// -3.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The size counts the chunk's own six header bytes, so an empty chunk has size 6.
std::string Chunk(int type, const std::string& data) { return Dword(6 + data.size()) + Word(type) + data; }

// The size covers the 16-byte frame header as well. The header is size, type, number of chunks and
// eight bytes left zero.
std::string Frame(const std::vector<std::string>& chunks, unsigned magic = 0xF1FA) {
  std::string body;
  for (const std::string& c : chunks) body += c;
  return Dword(16 + body.size()) + Word(magic) + Word(chunks.size()) + std::string(8, '\0') + body;
}

// The fields given fill 12 of the 128 header bytes: file size at 0, type at 4, frame count at 6,
// width at 8 and height at 10. The other 116 stay zero.
std::string Animation(unsigned magic, const std::vector<std::string>& frames, int width = kWidth, int height = kHeight) {
  std::string body;
  for (const std::string& f : frames) body += f;
  std::string header = Dword(128 + body.size()) + Word(magic) + Word(frames.size()) + Word(width) + Word(height);
  header.resize(128, '\0');
  return header + body;
}

// Run-length rows, each one value repeated, row y being y.
std::string RunRows() {
  std::string rows;
  // The leading byte, where a packet count would stand, is 0 although a packet follows, so the
  // decoder must go by the width to find the end of a row.
  for (int y = 0; y < kHeight; ++y) rows += Bytes({0, kWidth, y});
  return rows;
}

// The rows, with colours 0..2 from 6-bit components.
std::string FirstFrame() { return Frame({Chunk(11, Bytes({1, 0, 0, 3, 1, 2, 3, 4, 5, 6, 63, 0, 0})), Chunk(15, RunRows())}); }

std::vector<std::string> Frames() {
  return {
      FirstFrame(),
      // Line 1 gets 9, 9 after one pixel; line 2 three 7s.
      Frame({Chunk(12, Word(1) + Word(2) + Bytes({1, 1, 2, 9, 9, 1, 0, 0xFD, 7}))}),
      // Line 1 (one line skipped): a pair at column 2, last pixel 5. Then two skip words of 1 and
      // 2 lines: line 5 gets the pair 3, 4 twice.
      Frame({Chunk(7, Word(2) + Word(0xFFFF) + Word(0x8005) + Word(1) + Bytes({2, 1, 8, 8}) + Word(0xFFFF) + Word(0xFFFE) +
                          Word(1) + Bytes({0, 0xFE, 3, 4}))}),
      Frame({Chunk(13, ""), Chunk(4, Word(1) + Bytes({1, 1, 10, 20, 30}))}),
      Frame({Chunk(16, [] {
        std::string all;
        for (int i = 0; i < kWidth * kHeight; ++i) all += static_cast<char>(i);
        return all;
      }())}),
  };
}

class FliFramesTest : public CodecTest {
 protected:
  void TearDown() override {
    // FliFrameToDib leaves its picture in the shared settings block, so it is freed while that
    // block is still there and the handle is cleared after it.
    FreeDib(SettingsBlock()->WorkDib);
    SettingsBlock()->WorkDib = nullptr;
    CodecTest::TearDown();
  }
  PixelGrid FramePixels(const std::string& path, int frame) {
    // An empty grid stands for failure and never equals an expected picture. On success the frame
    // stays in WorkDib, where the tests go on to read its colour table.
    if (FliFrameToDib(path.c_str(), frame) != 1) return {};
    return PixelsOf(SettingsBlock()->WorkDib);
  }
};

TEST_F(FliFramesTest, EachFrameShowsTheChunksUpToIt) {
  const std::string path = Put("a.fli", Animation(0xAF11, Frames()));
  const PixelGrid first = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
  const PixelGrid second = {{0, 0, 0, 0}, {1, 9, 9, 1}, {7, 7, 7, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
  const PixelGrid third = {{0, 0, 0, 0}, {1, 9, 8, 5}, {7, 7, 7, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {3, 4, 3, 4}};
  const PixelGrid black(kHeight, std::vector<DWORD>(kWidth, 0));
  PixelGrid copied;
  for (int y = 0; y < kHeight; ++y) {
    copied.emplace_back();
    for (int x = 0; x < kWidth; ++x) copied.back().push_back(y * kWidth + x);
  }
  EXPECT_EQ(FramePixels(path, 0), first) << "frame 0 counts as 1";
  EXPECT_EQ(FramePixels(path, 1), first);
  // Components 1, 2, 3 become 4, 8, 12.
  EXPECT_EQ(Rgbs(TableOf(SettingsBlock()->WorkDib)).at(0), 0x04080Cu) << "6-bit components times 4";
  EXPECT_EQ(Rgbs(TableOf(SettingsBlock()->WorkDib)).at(2), 0xFC0000u);
  EXPECT_EQ(SettingsBlock()->SourceWidth, std::uint32_t{kWidth});
  EXPECT_EQ(SettingsBlock()->SourceHeight, std::uint32_t{kHeight});
  EXPECT_EQ(FramePixels(path, 2), second);
  EXPECT_EQ(FramePixels(path, 3), third);
  EXPECT_EQ(FramePixels(path, 4), black);
  // Chunk type 4 holds full 8-bit components, so 10, 20, 30 are stored unscaled. Its packet skips
  // one entry and therefore sets entry 1.
  EXPECT_EQ(Rgbs(TableOf(SettingsBlock()->WorkDib)).at(1), 0x0A141Eu);
  EXPECT_EQ(FramePixels(path, 5), copied);
  const platform::HGLOBAL kept = SettingsBlock()->WorkDib;
  EXPECT_EQ(FliFrameToDib(path.c_str(), 6), 0) << "the file has five frames";
  // A failed request must leave the picture shown before in place.
  EXPECT_EQ(SettingsBlock()->WorkDib, kept);
}

TEST_F(FliFramesTest, FlcPrefixBlocksCountAndColourPacketsOfZeroSetAllEntries) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += Bytes({i, 255 - i, i / 2});
  std::vector<std::string> frames = Frames();
  // The insertion moves every picture frame up by one, so frames[1] below is the former first
  // frame, rebuilt with a full colour table.
  frames.insert(frames.begin(), Frame({}, 0xF100));
  // The packet skips 0 entries and has the count 0, which stands for 256, as a byte cannot hold
  // that number.
  frames[1] = Frame({Chunk(4, Word(1) + Bytes({0, 0}) + all), Chunk(15, RunRows())});
  const std::string path = Put("a.flc", Animation(0xAF12, frames));
  ASSERT_EQ(FliFrameToDib(path.c_str(), 1), 1) << "the prefix block is frame 1";
  const PixelGrid second = {{0, 0, 0, 0}, {1, 9, 9, 1}, {7, 7, 7, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}};
  // With the prefix block counted, number 3 is the second picture frame.
  EXPECT_EQ(FramePixels(path, 3), second);
  const std::vector<std::uint32_t> table = Rgbs(TableOf(SettingsBlock()->WorkDib));
  ASSERT_EQ(table.size(), 256u);
  EXPECT_EQ(table[0], 0x00FF00u);
  EXPECT_EQ(table[255], 0xFF007Fu);

  // Without any colour chunk the table is black, not left over memory.
  const std::string plain = Put("plain.fli", Animation(0xAF11, {Frame({Chunk(13, "")})}));
  ASSERT_EQ(FliFrameToDib(plain.c_str(), 1), 1);
  EXPECT_EQ(Rgbs(TableOf(SettingsBlock()->WorkDib)), std::vector<std::uint32_t>(256, 0));
}

TEST_F(FliFramesTest, DamagedChunksStayInsideTheFrameAndThePicture) {
  const struct {
    const char* name;
    std::string chunk;
    PixelGrid pixels;
  } cases[] = {
      {"delta lines below the picture", Chunk(12, Word(5) + Word(40) + Bytes({1, 250, 5, 9, 9, 9, 9, 9})),
       {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}}},
      {"run past the row", Chunk(15, Bytes({0, 127, 6})),
       {{6, 6, 6, 6}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}}},
      {"word delta skipping far above", Chunk(7, Word(1) + Word(0x8001) + Word(0xC000) + Word(1) + Bytes({0, 1, 9, 9})),
       {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}}},
      {"copy cut by its own size", Dword(6 + 2) + Word(16) + std::string(30, '\x08'),
       {{8, 8, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}}},
  };
  // The first frame lays down known rows, so any pixel that differs afterwards was written by the
  // damaged chunk. A run of 127 fills just the 4 pixels of row 0, and a copy chunk of size 8 has 8
  // - 6 = 2 bytes of data, so it sets two pixels even though 30 bytes follow.
  for (const auto& c : cases) {
    const std::string path =
        Put("damaged.fli", Animation(0xAF11, {Frame({Chunk(15, RunRows())}), Frame({c.chunk})}));
    EXPECT_EQ(FramePixels(path, 2), c.pixels) << c.name;
  }
  // 65535 x 65535 pixels would need more than 4 billion bytes at one byte each, so the call has to
  // fail.
  std::string huge = Animation(0xAF11, {Frame({Chunk(13, "")})}, 0xFFFF, 0xFFFF);
  EXPECT_EQ(FliFrameToDib(Put("huge.fli", huge).c_str(), 1), 0);
  // The data is 6 + 122 = 128 bytes, a complete header, so shortness is not what gets it refused.
  EXPECT_EQ(FliFrameToDib(Put("magic.fli", std::string("\x10\0\0\0\x34\x12", 6) + std::string(122, '\0')).c_str(), 1), 0);
  std::string zeroSized = Animation(0xAF11, {Frame({Chunk(13, "")})});
  // Offset 128 is the size field of the first frame. A size of 0 is less than the frame's own
  // header and gives no way on to the next frame.
  zeroSized.replace(128, 4, Dword(0));
  EXPECT_EQ(FliFrameToDib(Put("zero.fli", zeroSized).c_str(), 1), 0);
}

// The top six bits of each component: ffmpeg widens 6-bit colours as c << 2 | c >> 4, this
// library as c x 4.
std::vector<std::uint32_t> TopSixBits(std::vector<std::uint32_t> colors) {
  // For the component 63, ffmpeg gives 255 and this library 252; masked with 0xFC, both are 252.
  for (std::uint32_t& c : colors) c &= 0xFCFCFC;
  return colors;
}

TEST_F(FliFramesTest, FramesEqualWhatFfmpegShowed) {
  // ffmpeg does not count the FLC prefix block as a frame.
  for (const auto& [file, firstFrame] : {std::pair{"chunks.fli", 1}, std::pair{"prefix.flc", 2}}) {
    const std::string path = hgtest::DataPath(file);
    for (int n = 0; n < 5; ++n) {
      const std::string rgb = hgtest::ReadFile(hgtest::DataPath(file + std::string(".") + std::to_string(n) + ".rgb"));
      // 72 bytes, three per pixel without a header. The check also keeps the reads of i + 1 and i
      // + 2 below inside the string.
      ASSERT_EQ(rgb.size(), std::size_t{kWidth * kHeight * 3}) << file << " " << n;
      std::vector<std::uint32_t> expected;
      for (std::size_t i = 0; i < rgb.size(); i += 3)
        expected.push_back(std::uint32_t{BYTE(rgb[i])} << 16 | BYTE(rgb[i + 1]) << 8 | BYTE(rgb[i + 2]));
      // For prefix.flc the numbers run from 2 to 6, since this library counts the prefix block as
      // frame 1.
      ASSERT_EQ(FliFrameToDib(path.c_str(), firstFrame + n), 1) << file << " " << n;
      EXPECT_EQ(TopSixBits(PictureColors(SettingsBlock()->WorkDib)), TopSixBits(expected)) << file << " frame " << n;
    }
  }
}

TEST_F(FliFramesTest, HeaderReaderGivesSizeAndFrameCount) {
  const struct {
    std::string bytes;
    int result;
  } cases[] = {
      {Animation(0xAF11, Frames()), 1},
      {Animation(0xAF12, Frames(), 320, 200), 1},
      {Animation(0xAF13, Frames()), 0},
      {std::string(100, '\0'), 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so a result left unset is noticed.
    int result = -1;
    const ViewerImageInfo info = InfoOf(ReadFliInfo, Put("info.fli", c.bytes), result);
    EXPECT_EQ(result, c.result);
    if (result != 1) continue;
    // The expected size is read back from the bytes of the case itself, so the same checks serve 4
    // x 6 and 320 x 200.
    const auto* header = reinterpret_cast<const BYTE*>(c.bytes.data());
    EXPECT_EQ(info.ImageWidth, LoadWord(header + 8));
    EXPECT_EQ(info.ImageHeight, LoadWord(header + 10));
    // For an animation this field holds the number of frames, five here, and not a number of
    // colours.
    EXPECT_EQ(info.ImageColorCount, 5u);
    EXPECT_EQ(info.ImagePlanes, 1);
    EXPECT_STREQ(info.ImageCompressionText, "RLE Compressed");
    EXPECT_EQ(SettingsBlock()->SourceWidth, LoadWord(header + 8));
  }
}

}  // namespace
}  // namespace lanvik32
