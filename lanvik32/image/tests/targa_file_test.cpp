// Targa files against netpbm and ImageMagick: their writers make the files, tgatoppm and
// ImageMagick say what the files show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

// At 24 bits a row of 13 pixels takes 39 bytes in a Targa file but 40 in a DIB, whose rows end on
// 4-byte boundaries. A reader that mixes up the two shears the picture.
constexpr int kWidth = 13;  // odd, so packed rows and padding differ
constexpr int kHeight = 5;

class TargaFileTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    Need({"pamtotga", "tgatoppm", "ppmtoppm", "ppmtopgm"});
    // The picture has 13 * 5 = 65 pixels, so it cannot hold more than 65 colours and fits the
    // 256-entry map that the pamtotga -cmap cases need.
    source_ = Put("source.ppm", MakePpm(kWidth, kHeight, [](int x, int y) { return PaletteColor(x, y, kWidth, 200); }));
  }
  std::string source_;
};

// An 18-byte header for hand-made files.
std::string TargaHeader(int mapType, int imageType, int mapLength, int entryBits, int width, int height, int depth,
                        int descriptor) {
  // Bytes not set below stay zero, among them the length of the identification field, so a colour
  // map or the pixels follow directly at byte 18. Two-byte fields go low byte first: a width of
  // 640, 0x0280, becomes 0x80, 0x02.
  std::string h(18, '\0');
  h[1] = static_cast<char>(mapType);
  h[2] = static_cast<char>(imageType);
  h[5] = static_cast<char>(mapLength & 0xFF);
  h[6] = static_cast<char>(mapLength >> 8);
  h[7] = static_cast<char>(entryBits);
  h[12] = static_cast<char>(width & 0xFF);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height & 0xFF);
  h[15] = static_cast<char>(height >> 8);
  h[16] = static_cast<char>(depth);
  h[17] = static_cast<char>(descriptor);
  return h;
}

TEST_F(TargaFileTest, ReadsWhatThePeersShow) {
  const struct {
    const char* name;
    std::string command;  // makes the file from the source
    int depth;
    const char* text;
  } cases[] = {
      {"mapped", "pamtotga -cmap -norle", 8, "Uncompressed"},
      {"mapped-rle", "pamtotga -cmap", 8, "RLE Compressed"},
      {"rgb", "pamtotga -rgb -norle", 24, "Uncompressed"},
      {"rgb-rle", "pamtotga -rgb", 24, "RLE Compressed"},
      {"grey", "ppmtopgm | pamtotga -norle", 8, "Uncompressed"},
      {"grey-rle", "ppmtopgm | pamtotga", 8, "RLE Compressed"},
  };
  for (const auto& c : cases) {
    const std::string tga = Path(std::string(c.name) + ".tga");
    // The source goes in through a pipe because the grey commands are themselves pipelines:
    // ppmtopgm has to read it before pamtotga does.
    Run("cat " + source_ + " | " + c.command + " > " + tga);
    const std::vector<std::uint32_t> expected = PeerShows("tgatoppm " + tga);
    ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight}) << c.name;
    ScopedDib dib(GetTGA(0, tga.c_str()));
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, c.depth) << c.name;
    EXPECT_EQ(PictureColors(dib.get()), expected) << c.name;
    // The block is read after GetTGA because the decode itself must leave the size, depth and
    // compression text there; this test calls no separate header reader.
    const ViewerSettingsBlock& block = *SettingsBlock();
    EXPECT_EQ(block.ImageInfo.ImageWidth, std::uint32_t{kWidth}) << c.name;
    EXPECT_EQ(block.ImageInfo.ImageHeight, std::uint32_t{kHeight}) << c.name;
    EXPECT_STREQ(block.ImageInfo.ImageCompressionText, c.text) << c.name;
    EXPECT_EQ(block.ImageBitDepth, c.depth) << c.name;
  }
}

TEST_F(TargaFileTest, ReadsImageMagicksTopLeftAndAlphaFilesAsTgatoppmDoes) {
  if (!hgtest::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  // Alpha files hold 32 bits per pixel, yet the DIB must come out at 24 with the alpha byte
  // dropped. Top-left files store their rows in the reverse of Targa's usual bottom-up order.
  for (const char* options : {"-orient TopLeft", "-alpha on", "-orient TopLeft -alpha on -compress RLE"}) {
    const std::string tga = Path("magick.tga");
    Run("convert " + source_ + " " + options + " " + tga);
    const std::vector<std::uint32_t> expected = PeerShows("tgatoppm " + tga);
    ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight}) << options;
    ScopedDib dib(GetTGA(0, tga.c_str()));
    ASSERT_TRUE(dib) << options;
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, 24) << options;
    EXPECT_EQ(PictureColors(dib.get()), expected) << options;
  }
}

TEST_F(TargaFileTest, SixteenBitPixelsAndMapEntriesWidenThroughTheFiveBitTable) {
  // Pixels with all fields 31, then 30, then one field each; a map of 16-bit entries.
  const std::uint16_t pixels[] = {0x7FFF, 30 << 10 | 30 << 5 | 30, 31 << 10, 31 << 5, 31, 1 << 10 | 2 << 5 | 3};
  std::string file = TargaHeader(0, 2, 0, 0, 6, 1, 16, 0);
  for (std::uint16_t p : pixels) file.append(reinterpret_cast<const char*>(&p), 2);
  const std::string path = Put("sixteen.tga", file);
  ScopedDib dib(GetTGA(0, path.c_str()));
  ASSERT_TRUE(dib);
  // The levels are 255 * v / 31 rounded down: 30 gives 246, or 0xF6, where repeating the top bits
  // would give 247. Fields 1, 2 and 3 become 8, 16 and 24, so the last pixel also shows that red
  // is the high field.
  const std::vector<std::uint32_t> expected = {0xFFFFFF, 0xF6F6F6, 0xFF0000, 0x00FF00, 0x0000FF, 0x081018};
  EXPECT_EQ(PictureColors(dib.get()), expected);

  // Map entry 0 is full red and entry 1 is blue at level 30. The pixels are index 1 and then 0, so
  // the blue one comes first in the expected colours.
  std::string mapped = TargaHeader(1, 1, 2, 16, 2, 1, 8, 0);
  for (std::uint16_t p : {std::uint16_t{31 << 10}, std::uint16_t{30}}) mapped.append(reinterpret_cast<const char*>(&p), 2);
  // The length is given because the second index is a zero byte, at which a plain literal would
  // end.
  mapped += std::string("\x01\x00", 2);
  const std::string mappedPath = Put("mapped16.tga", mapped);
  ScopedDib mappedDib(GetTGA(0, mappedPath.c_str()));
  ASSERT_TRUE(mappedDib);
  EXPECT_EQ(PictureColors(mappedDib.get()), (std::vector<std::uint32_t>{0x0000F6, 0xFF0000}));
}

TEST_F(TargaFileTest, RunPacketsCrossRowsAndStopAtTheEndOfThePicture) {
  // Grey 3 x 2: one run of 4, then a raw packet of 3 where 2 pixels remain, then more runs.
  std::string file = TargaHeader(0, 11, 0, 0, 3, 2, 8, 0x20);
  // 0x83 repeats 0x10 four times, filling row 0 and the first pixel of row 1. 0x02 announces three
  // raw bytes, of which 0x20 and 0x30 complete the six pixels; 0x40 and the run 0x85 0x50 must be
  // ignored.
  file += std::string("\x83\x10\x02\x20\x30\x40\x85\x50", 8);
  const std::string path = Put("runs.tga", file);
  ScopedDib dib(GetTGA(0, path.c_str()));
  ASSERT_TRUE(dib);
  EXPECT_EQ(PixelsOf(dib.get()), (PixelGrid{{0x10, 0x10, 0x10}, {0x10, 0x20, 0x30}}));
}

TEST_F(TargaFileTest, DamagedFilesAreRefusedOrKeepZeroRows) {
  Run("pamtotga -cmap -norle " + source_ + " > " + Path("good.tga"));
  const std::string good = hgtest::ReadFile(Path("good.tga"));
  const auto withByte = [&](std::size_t at, char value) {
    std::string copy = good;
    copy[at] = value;
    return copy;
  };
  // The 300-entry map has its full 900 bytes and 2 pixels after it, so only the count can cause
  // the refusal. The two-entry map is followed by index 1, which is valid, and 2, which is not.
  // The huge picture would need 65535 * 65535 * 3 bytes, more than 32 bits can count.
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"map type 2", withByte(1, 2)},
      {"interleaved", withByte(17, 64)},
      {"depth 7", withByte(16, 7)},
      {"mapped without a map", withByte(1, 0)},
      {"map of 300 entries", TargaHeader(1, 1, 300, 24, 2, 1, 8, 0) + std::string(900 + 2, '\0')},
      {"map entry of 8 bits", withByte(7, 8)},
      {"index past the map", TargaHeader(1, 1, 2, 24, 2, 1, 8, 0) + std::string(6, '\x7F') + "\x01\x02"},
      {"huge picture in a few bytes", TargaHeader(0, 10, 0, 0, 0xFFFF, 0xFFFF, 24, 0) + "\xFF\x01\x02\x03"},
      {"no width", TargaHeader(0, 2, 0, 0, 0, 5, 24, 0)},
  };
  for (const auto& c : refused) {
    const std::string path = Put("damaged.tga", c.bytes);
    ScopedDib dib(GetTGA(0, path.c_str()));
    EXPECT_FALSE(dib) << c.name;
  }
  EXPECT_FALSE(ScopedDib(GetTGA(0, Path("missing.tga").c_str())));

  // A file cut in its rows shows what it holds, the rest zero, and says it was short.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Error reading file");
  const std::string rgb = Path("cut.tga");
  Run("pamtotga -rgb -norle " + source_ + " > " + rgb);
  const std::string whole = hgtest::ReadFile(rgb);
  // A row takes 39 bytes, so the 78 removed are two rows. The whole file is already in memory when
  // the shorter one takes its name.
  const std::string cut = Put("cut.tga", whole.substr(0, whole.size() - kWidth * 3 * 2));
  ScopedDib dib(GetTGA(0, cut.c_str()));
  ASSERT_TRUE(dib);
  const PixelGrid grid = PixelsOf(dib.get());
  EXPECT_EQ(grid[0], std::vector<DWORD>(kWidth, 0)) << "the file's last rows are the picture's top rows";
  EXPECT_EQ(grid[1], std::vector<DWORD>(kWidth, 0));
  EXPECT_NE(grid[4], std::vector<DWORD>(kWidth, 0));
  // No answer left over means that the message box was really shown.
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST_F(TargaFileTest, HeaderReaderFillsTheInformation) {
  // A 32-bit file counts as 24 bits and 16777216 colours, since alpha adds none. The files are
  // bare headers, so the information has to come from those 18 bytes without any pixels.
  const struct {
    std::string bytes;
    std::uint32_t colors;
    int depth;
    const char* text;
  } cases[] = {
      {TargaHeader(1, 1, 256, 24, 640, 480, 8, 0), 256, 8, "Uncompressed"},
      {TargaHeader(0, 10, 0, 0, 17, 3, 16, 0), 65536, 16, "RLE Compressed"},
      {TargaHeader(0, 2, 0, 0, 2, 9, 32, 0), 16777216, 24, "Uncompressed"},
      {TargaHeader(0, 11, 0, 0, 1, 1, 8, 0), 256, 8, "RLE Compressed"},
  };
  for (const auto& c : cases) {
    // Starting at 0 makes the reader report success itself; the short file below starts at 1 for
    // the opposite reason.
    int result = 0;
    const ViewerImageInfo info = InfoOf(ReadTargaInfo, Put("info.tga", c.bytes), result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(info.ImageWidth, LoadWord(reinterpret_cast<const BYTE*>(c.bytes.data()) + 12));
    EXPECT_EQ(info.ImageHeight, LoadWord(reinterpret_cast<const BYTE*>(c.bytes.data()) + 14));
    EXPECT_EQ(info.ImageColorCount, c.colors);
    EXPECT_EQ(info.ImagePlanes, 1);
    EXPECT_STREQ(info.ImageCompressionText, c.text);
    EXPECT_EQ(SettingsBlock()->ImageBitDepth, c.depth);
  }
  int result = 1;
  InfoOf(ReadTargaInfo, Put("short.tga", std::string(10, '\0')), result);
  EXPECT_EQ(result, 0);
}

TEST_F(TargaFileTest, WrittenFilesReadBackThroughTgatoppm) {
  for (const WORD depth : {WORD{8}, WORD{24}, WORD{16}}) {
    PaletteColors table;
    for (int i = 0; depth == 8 && i < 256; ++i) table.push_back(EntryOf(BYTE(i * 3), BYTE(255 - i), BYTE(i * 7)));
    ScopedDib dib(MakeDib(kWidth, kHeight, depth, table, [depth](LONG x, LONG y) { return Pattern(x, y, depth); }));
    const std::string path = Path("written" + std::to_string(depth) + ".tga");
    ASSERT_EQ(WriteTargaFile(path.c_str(), dib.get()), 0);
    EXPECT_EQ(PeerShows("tgatoppm " + path), PictureColors(dib.get())) << depth;
    const std::string bytes = hgtest::ReadFile(path);
    if (depth == 8) {
      EXPECT_EQ(bytes.substr(0, 3), std::string("\x00\x01\x01", 3));
      EXPECT_EQ(LoadWord(reinterpret_cast<const BYTE*>(bytes.data()) + 5), 256);
      EXPECT_EQ(bytes[7], 24);
      // 18 + 768 + 65 = 851 bytes: the rows go out without the padding to 16 bytes that they have
      // in the DIB.
      EXPECT_EQ(bytes.size(), 18u + 256 * 3 + kWidth * kHeight);
    } else {
      // The 16-bit picture comes out as type 2 with 24 bits per pixel too, so the writer has to
      // widen it.
      EXPECT_EQ(bytes[2], 2);
      EXPECT_EQ(bytes[16], 24);
    }
    EXPECT_EQ(bytes[17], 0x20) << "top row first";
  }
  // A failed write leaves no file.
  ScopedDib dib(MakeDib(2, 2, 24, {}, [](LONG, LONG) { return 0; }));
  const std::string blocked = Path("no-such-folder/x.tga");
  // This writer returns 1 on failure and 0 on success, the reverse of WriteTiffFile.
  EXPECT_EQ(WriteTargaFile(blocked.c_str(), dib.get()), 1);
  EXPECT_EQ(WriteTargaFile(Path("none.tga").c_str(), nullptr), 1);
}

}  // namespace
}  // namespace lanvik32
