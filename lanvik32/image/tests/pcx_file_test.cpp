// PCX files against netpbm and ImageMagick: ppmtopcx and convert make the files, pcxtoppm says
// what they show and reads what the writer makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

// Thirteen pixels end inside a byte at 1 and 4 bits and do not fill a multiple of four bytes at 8
// or 24 bits, so a mistake in row padding shifts the rows that follow.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

// Makes PCX files with outside tools for the tests to decode. The base SetUp runs first, then the
// netpbm programs the tests depend on are named.
class PcxFileTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    Need({"ppmtopcx", "pcxtoppm", "ppmtoppm", "pnmquant"});
  }
  // Two colours are black and white: a monochrome file shows them whatever its map holds.
  std::string MakePcx(const std::string& name, int colors, const std::string& options) {
    const std::string ppm = Put(name + ".ppm", MakePpm(kWidth, kHeight, [&](int x, int y) {
      // With two colours, the one at the top left corner becomes black and the other white.
      return colors == 2 ? (PaletteColor(x, y, kWidth, 2) == PaletteColor(0, 0, kWidth, 2) ? 0u : 0xFFFFFFu)
                         : PaletteColor(x, y, kWidth, colors);
    }));
    // The .ppm source stays next to the .pcx file, and a later step reuses it under the same name.
    const std::string pcx = Path(name + ".pcx");
    Run("ppmtopcx " + options + " " + ppm + " > " + pcx);
    return pcx;
  }
};

// A 128-byte header of a run-length file.
std::string PcxHeader(int version, int bitsPerPlane, int planes, int width, int height, int bytesPerLine) {
  // Bytes not set here stay zero, including the window's left and top edges and the 48-byte colour
  // map at offset 16. The window's right and bottom edges are inclusive, so width 13 is stored as
  // 12. Byte 2 set to 1 marks run-length data, and bytes 66 and 67 hold the line length, low byte
  // first.
  std::string h(128, '\0');
  h[0] = '\x0A';
  h[1] = static_cast<char>(version);
  h[2] = 1;
  h[3] = static_cast<char>(bitsPerPlane);
  std::string size;
  AppendWord(size, width - 1);
  AppendWord(size, height - 1);
  h.replace(8, 4, size);
  h[65] = static_cast<char>(planes);
  h[66] = static_cast<char>(bytesPerLine & 0xFF);
  h[67] = static_cast<char>(bytesPerLine >> 8);
  return h;
}

// Each file is decoded twice, by pcxtoppm and by PCXToDIB, and the colours must agree. The
// writer's output is then judged by pcxtoppm too, so the same mistake in reader and writer cannot
// cancel out. Depth is bits per plane times planes: "planes" has 4 planes of 1 bit, "packed" 1
// plane of 4, and both give a depth of 4.
TEST_F(PcxFileTest, ReadsWhatPcxtoppmShowsAndWritesWhatItReads) {
  const struct {
    const char* name;
    int colors;
    const char* options;
    int depth;
    int planes;
  } cases[] = {
      {"mono", 2, "", 1, 1},          {"planes", 16, "", 4, 4},   {"packed", 16, "-packed", 4, 1},
      {"eight", 200, "-8bit", 8, 1},  {"planes24", 200, "-24bit", 24, 3},
  };
  for (const auto& c : cases) {
    const std::string pcx = MakePcx(c.name, c.colors, c.options);
    const std::vector<std::uint32_t> expected = PeerShows("pcxtoppm " + pcx);
    ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight}) << c.name;
    ScopedDib dib(PCXToDIB(0, pcx.c_str()));
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, c.depth) << c.name;
    EXPECT_EQ(PictureColors(dib.get()), expected) << c.name;
    // The settings block is shared library state that describes the picture just read, so it is
    // checked before the next file is decoded.
    const ViewerSettingsBlock& block = *SettingsBlock();
    EXPECT_EQ(block.ImageInfo.ImagePlanes, c.planes) << c.name;
    EXPECT_EQ(block.ImageBitDepth, c.depth) << c.name;
    EXPECT_STREQ(block.ImageInfo.ImageCompressionText, "RLE Compressed");

    const std::string written = Path(std::string(c.name) + ".out.pcx");
    ASSERT_EQ(WritePcxFile(dib.get(), written.c_str()), 0) << c.name;
    EXPECT_EQ(PeerShows("pcxtoppm " + written), expected) << c.name;
  }
  if (hgtest::HaveProgram("convert")) {
    // Written by MakePcx during the "eight" pass of the loop above, so this part has to come after
    // it.
    const std::string ppm = Path("eight.ppm");
    for (const char* options : {"", "-colors 16 -type Palette"}) {
      Run("convert " + ppm + " " + options + " PCX:" + Path("magick.pcx"));
      ScopedDib dib(PCXToDIB(0, Path("magick.pcx").c_str()));
      ASSERT_TRUE(dib) << options;
      EXPECT_EQ(PictureColors(dib.get()), PeerShows("pcxtoppm " + Path("magick.pcx"))) << options;
    }
  }
}

TEST_F(PcxFileTest, PalettesFollowTheVersionAndTheFileEnd) {
  // Four pixels 0..3 in one 4-bit plane row; the header map is all grey 0x11.
  std::string sixteen = PcxHeader(5, 4, 1, 4, 1, 2);
  // The header's map starts at offset 16 and holds 16 entries of 3 bytes.
  sixteen.replace(16, 48, std::string(48, '\x11'));
  sixteen += std::string("\x01\x23", 2);
  ScopedDib own(PCXToDIB(0, Put("v5.pcx", sixteen).c_str()));
  ASSERT_TRUE(own);
  EXPECT_EQ(PictureColors(own.get()), (std::vector<std::uint32_t>(4, 0x111111)));
  // Only the version byte changes. Version 5 takes the colours from the header's map, while
  // version 3 ignores it and uses fixed colours, so the same pixels 0 to 3 turn into black and
  // three dark colours.
  sixteen[1] = 3;
  ScopedDib fixed(PCXToDIB(0, Put("v3.pcx", sixteen).c_str()));
  ASSERT_TRUE(fixed);
  EXPECT_EQ(PictureColors(fixed.get()), (std::vector<std::uint32_t>{0x000000, 0x000080, 0x008000, 0x008080}));

  // Monochrome is black and white whatever the map says.
  std::string mono = PcxHeader(5, 1, 1, 8, 1, 2);
  mono.replace(16, 6, std::string(6, '\x55'));
  // 0xF0 has both top bits set and would read as a run count, so it is stored as a run of one
  // (0xC1). Its bits 11110000 give four white and four black pixels, and the final zero fills the
  // line's second byte.
  mono += std::string("\xC1\xF0\x00", 3);
  ScopedDib bw(PCXToDIB(0, Put("mono.pcx", mono).c_str()));
  ASSERT_TRUE(bw);
  EXPECT_EQ(PictureColors(bw.get()),
            (std::vector<std::uint32_t>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0}));

  // The last 768 bytes are the palette, marker or not.
  std::string eight = PcxHeader(5, 8, 1, 2, 1, 2) + std::string("\x00\x01", 2);
  std::string palette(768, '\0');
  // Offset 3 is entry 1. The file holds 128 + 2 + 768 bytes with no 0x0C ahead of the palette, so
  // the palette is found by counting back from the end.
  palette.replace(3, 3, "\x10\x20\x30");
  ScopedDib noMarker(PCXToDIB(0, Put("eight.pcx", eight + palette).c_str()));
  ASSERT_TRUE(noMarker);
  EXPECT_EQ(PictureColors(noMarker.get()), (std::vector<std::uint32_t>{0, 0x102030}));
}

TEST_F(PcxFileTest, RunsCrossLinesAndDamagedFilesStayInsideTheirBuffers) {
  // 3 x 2 at 8 bits, 4 bytes a line: a run of 6 fills the first line and half the next; a run
  // of count 0 writes nothing.
  const std::string runs = PcxHeader(5, 8, 1, 3, 2, 4) + std::string("\xC6\x07\xC0\x99\x01\x02", 6);
  ScopedDib dib(PCXToDIB(0, Put("runs.pcx", runs).c_str()));
  ASSERT_TRUE(dib);
  // The lines decode to 7 7 7 7 and 7 7 1 2. The fourth byte of each is padding, so the 2 is not
  // shown.
  EXPECT_EQ(PixelsOf(dib.get()), (PixelGrid{{7, 7, 7}, {7, 7, 1}}));

  // Lines longer than the row, a run longer than the line, a cut file: rows it does not reach
  // stay zero, and the cut is named.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  // The answer is queued before the decoder runs, since the message box opens during the call.
  prompter->AnswerMessageBox(platform::IDOK, "Error reading file");
  const std::string wide = PcxHeader(5, 8, 1, 2, 3, 6) + std::string("\xC8\x05\x06\x06\x06\x06\x07", 7);
  ScopedDib cut(PCXToDIB(0, Put("wide.pcx", wide).c_str()));
  ASSERT_TRUE(cut);
  EXPECT_EQ(PixelsOf(cut.get()), (PixelGrid{{5, 5}, {5, 5}, {0, 0}}));

  prompter->AnswerMessageBox(platform::IDOK, "Invalid format!");
  prompter->AnswerMessageBox(platform::IDOK, "Error reading file");
  // Each entry spoils one thing in an otherwise plausible file: too few header bytes, an
  // unsupported mix of planes and bits, a right edge left of the left one, a line length of zero,
  // or a window needing 900 million bytes with only two bytes of data behind it.
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"short header", PcxHeader(5, 8, 1, 2, 2, 2).substr(0, 100)},
      {"depth 2", PcxHeader(5, 1, 2, 2, 2, 2) + "\x01\x02"},
      {"depth 16", PcxHeader(5, 8, 2, 2, 2, 2) + "\x01\x02"},
      {"two planes of four bits", PcxHeader(5, 4, 2, 2, 2, 2) + "\x01\x02"},
      {"inverted window", PcxHeader(5, 8, 1, -5, 2, 2) + "\x01\x02"},
      {"lines of no bytes", PcxHeader(5, 8, 1, 2, 2, 0) + "\x01\x02"},
      {"huge window in a few bytes", PcxHeader(5, 8, 1, 30000, 30000, 30000) + "\xFF\x01"},
  };
  for (const auto& c : refused) EXPECT_FALSE(ScopedDib(PCXToDIB(0, Put("refused.pcx", c.bytes).c_str()))) << c.name;
  EXPECT_EQ(prompter->PendingAnswers(), 0u)
      << "the unknown plane layout is named, and a window of more pixels than any reader takes";
}

TEST_F(PcxFileTest, CutFilesShowTheRowsTheyHoldAndSaySo) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  for (const auto& [name, options] : {std::pair{"eight", "-8bit"}, std::pair{"planes24", "-24bit"}}) {
    // MakePcx has to run first, because the next line opens the file it leaves behind.
    const std::string whole = hgtest::ReadFile(MakePcx(name, 200, options));
    ScopedDib full(PCXToDIB(0, Path(std::string(name) + ".pcx").c_str()));
    ASSERT_TRUE(full) << name;
    const PixelGrid fullRows = PixelsOf(full.get());
    // Down to the header alone, and halfway through the rows (an 8-bit file's palette follows them).
    const std::size_t rowsEnd = whole.size() - (std::string(name) == "eight" ? 769 : 0);
    // The first size leaves no pixel data at all, the second half of it. For the 8-bit file, 769
    // bytes (the marker and 768 palette bytes) are left out of the count, so the cut falls inside
    // the rows.
    for (const std::size_t size : {std::size_t{128}, 128 + (rowsEnd - 128) / 2}) {
      // One answer is queued for each cut, so the final check for pending answers proves that each
      // of the four cuts was reported.
      prompter->AnswerMessageBox(platform::IDOK, "Error reading file");
      ScopedDib dib(PCXToDIB(0, Put("cut.pcx", whole.substr(0, size)).c_str()));
      ASSERT_TRUE(dib) << name << " cut to " << size;
      const PixelGrid rows = PixelsOf(dib.get());
      // The bottom row is never reached and must be zero, while the top row must match the whole
      // file. Raw pixel values are compared, not colours, because a cut 8-bit file has lost its
      // palette.
      EXPECT_EQ(rows[kHeight - 1], std::vector<DWORD>(kWidth, 0)) << name << " cut to " << size;
      if (size > 128) {
        EXPECT_EQ(rows[0], fullRows[0]) << name;
      }
    }
  }
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
}

TEST_F(PcxFileTest, WriterRunsHeaderAndPaletteBytes) {
  // 8 bits, 5 wide: a run of 3, a single 0xC5, a single 0x10; then 0x0C and 768 palette bytes.
  PaletteColors table(256, EntryOf(0, 0, 0));
  table[1] = EntryOf(9, 8, 7);
  const DWORD row[5] = {1, 1, 1, 0xC5, 0x10};
  ScopedDib eight(MakeDib(5, 1, 8, table, [&](LONG x, LONG) { return row[x]; }));
  ASSERT_EQ(WritePcxFile(eight.get(), Path("eight.pcx").c_str()), 0);
  const std::string bytes = hgtest::ReadFile(Path("eight.pcx"));
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x0A\x05\x01\x08", 4));
  EXPECT_EQ(bytes[65], 1);
  // Five pixels are rounded up to an even line length of 6.
  EXPECT_EQ(LoadWord(reinterpret_cast<const BYTE*>(bytes.data()) + 66), 6);
  // 0xC5 would read as a run count, so it is written as a run of one (C1 C5), while 0x10 stands
  // for itself. The last byte compared is the marker ahead of the palette.
  EXPECT_EQ(bytes.substr(128, 7), std::string("\xC3\x01\xC1\xC5\x10\x00\x0C", 7)) << "a row of 6 bytes, the last one padding";
  EXPECT_EQ(bytes.size(), 128u + 7 + 768);
  EXPECT_EQ(bytes.substr(128 + 7 + 3, 3), "\x09\x08\x07");

  // Pixels 0, 1, 0 pack into the two bytes 01 00. At 4 bits the colours go into the header's map
  // at offset 16, so the closing 0x0C has no palette behind it.
  ScopedDib four(MakeDib(3, 1, 4, {EntryOf(1, 2, 3), EntryOf(4, 5, 6)}, [](LONG x, LONG) { return DWORD(x % 2); }));
  ASSERT_EQ(WritePcxFile(four.get(), Path("four.pcx").c_str()), 0);
  const std::string fourBytes = hgtest::ReadFile(Path("four.pcx"));
  EXPECT_EQ(fourBytes.substr(16, 6), "\x01\x02\x03\x04\x05\x06");
  EXPECT_EQ(fourBytes.back(), '\x0C');
  EXPECT_EQ(fourBytes.size(), 128u + 2 + 1);

  ScopedDib odd(MakeDib(3, 1, 24, {}, [](LONG x, LONG) { return DWORD(0x102030 * (x + 1)); }));
  ASSERT_EQ(WritePcxFile(odd.get(), Path("odd.pcx").c_str()), 0);
  const std::string oddBytes = hgtest::ReadFile(Path("odd.pcx"));
  // Each plane is written in turn, red, green, then blue, with a zero making the 3 bytes an even
  // 4. Neighbouring values differ and stay below 0xC0, so no runs appear.
  EXPECT_EQ(oddBytes.substr(128), std::string("\x10\x20\x30\x00\x20\x40\x60\x00\x30\x60\x90\x00\x0C", 13));

  ScopedDib deep(MakeDib(2, 2, 16, {}, [](LONG, LONG) { return 0; }));
  // An unsupported depth and a path that cannot be created give the same result, 1.
  EXPECT_EQ(WritePcxFile(deep.get(), Path("deep.pcx").c_str()), 1);
  EXPECT_EQ(WritePcxFile(eight.get(), Path("no-such-folder/x.pcx").c_str()), 1);
}

TEST_F(PcxFileTest, HeaderReaderAndRecogniser) {
  std::string plain = PcxHeader(5, 8, 1, 640, 480, 640);
  plain[2] = 0;
  // ReadPcxInfo is more lenient than IsPcxFile: it describes uncompressed files and odd plane
  // layouts that the recogniser turns down. The colour count is 2 to the power of bits times
  // planes, so two planes of four bits give 256.
  const struct {
    const char* name;
    std::string bytes;
    std::uint32_t colors;
    int planes;
    const char* text;
    int recognised;
  } cases[] = {
      {"24 bits in planes", PcxHeader(5, 8, 3, 17, 9, 18), 16777216, 3, "RLE Compressed", 1},
      {"4 bit planes", PcxHeader(5, 1, 4, 17, 9, 4), 16, 4, "RLE Compressed", 1},
      {"uncompressed", plain, 256, 1, "Uncompressed", 0},
      {"two planes of four bits", PcxHeader(5, 4, 2, 1, 1, 1), 256, 2, "RLE Compressed", 0},
  };
  for (const auto& c : cases) {
    const std::string path = Put("info.pcx", c.bytes);
    int result = 0;
    const ViewerImageInfo info = InfoOf(ReadPcxInfo, path, result);
    EXPECT_EQ(result, 1) << c.name;
    // The stored right edge is inclusive, so 16 in the file means a width of 17.
    EXPECT_EQ(info.ImageWidth, LoadWord(reinterpret_cast<const BYTE*>(c.bytes.data()) + 8) + 1u) << c.name;
    EXPECT_EQ(info.ImageColorCount, c.colors) << c.name;
    EXPECT_EQ(info.ImagePlanes, c.planes) << c.name;
    EXPECT_STREQ(info.ImageCompressionText, c.text) << c.name;
    const platform::FileHandle file =
        platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
    EXPECT_EQ(IsPcxFile(file), c.recognised) << c.name;
    // The handle is closed before the next pass writes info.pcx again.
    platform::CloseHandle(file);
  }
  // Starting from 1 shows that the reader itself reports the failure. The file begins with the
  // right byte but is one byte short of a header.
  int result = 1;
  InfoOf(ReadPcxInfo, Put("short.pcx", std::string(127, '\x0A')), result);
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace lanvik32
