// PNG files against netpbm: pnmtopng makes the files (grey 1 to 16 bits, palettes, RGB, alpha,
// interlacing, tRNS and bKGD), pngtopnm says what they show with alpha left out.
#include "lanvik32/image/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

namespace fs = std::filesystem;
using hgtest::ShellQuote;

// Neither side is a multiple of 8, the size of PNG's interlacing block, so the interlaced cases
// have partly filled blocks at the right and bottom edges.
constexpr int kWidth = 19;
constexpr int kHeight = 11;

// A PGM (channels 1) or PPM (3) whose samples stay within `levels` values, scaled to maxval.
std::string Pnm(int channels, int levels, int maxval) {
  std::string pnm = std::string(channels == 1 ? "P5\n" : "P6\n") + std::to_string(kWidth) + " " +
                    std::to_string(kHeight) + "\n" + std::to_string(maxval) + "\n";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < channels; ++c) {
        // The factors 3, 5 and 7 make columns, rows and channels differ, so swapped channels or
        // shifted rows change the picture.
        const int level = (x * 3 + y * 5 + c * 7) % levels;
        // 16-bit samples repeat their 8-bit value, so any scaling to 8 bits agrees.
        const int value = maxval > 255 ? level * 255 / (levels - 1) * 257 : level * maxval / (levels - 1);
        // PNM stores 16-bit samples with the high byte first.
        if (maxval > 255) pnm += static_cast<char>(value >> 8);
        pnm += static_cast<char>(value);
      }
  return pnm;
}

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* peer : {"pnmtopng", "pngtopnm", "pnmdepth", "ppmtoppm", "pngfix"})
      if (!hgtest::HaveProgram(peer)) GTEST_SKIP() << peer << " is not installed";
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    folder_ = hgtest::MakeTempDir("png");
  }
  void TearDown() override { DetachLibrary(); }

  std::string MakePng(const std::string& name, const std::string& pnm, const std::string& options) {
    hgtest::WriteFile(folder_ + "/" + name + ".pnm", pnm);
    const std::string png = folder_ + "/" + name + ".png";
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(hgtest::RunShell("pnmtopng " + options + " " + ShellQuote(folder_ + "/" + name + ".pnm") + " > " +
                               ShellQuote(png) + " 2>/dev/null"),
              0);
    return png;
  }
  std::vector<std::uint32_t> NetpbmShows(const std::string& png) {
    // Brings every file to 8-bit RGB: pnmdepth scales 1, 2, 4 and 16-bit samples to 255, and
    // ppmtoppm turns grey into colour, so one parser serves all cases.
    return PpmColors(hgtest::ShellOutput("pngtopnm " + ShellQuote(png) + " 2>/dev/null | pnmdepth 255 | ppmtoppm"));
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string folder_;
};

TEST_F(PngFileTest, DecodesEveryLayoutAsNetpbmShowsIt) {
  hgtest::WriteFile(folder_ + "/alpha.pgm", Pnm(1, 4, 255));
  const std::string alpha = "-alpha " + ShellQuote(folder_ + "/alpha.pgm");
  struct Case {
    const char* name;
    int channels, levels, maxval;
    std::string options;
    // The depth of the DIB, not of the PNG: 2-bit grey widens to 8, 16-bit samples shrink to 8,
    // and alpha adds nothing because it is left out.
    WORD bits;
    bool interlaced;
  };
  const Case cases[] = {
      {"grey1", 1, 2, 1, "-force", 1, false},
      {"grey2", 1, 4, 3, "-force", 8, false},
      {"grey4", 1, 16, 15, "-force", 4, false},
      {"grey8", 1, 200, 255, "-force", 8, false},
      {"grey16", 1, 200, 65535, "-force", 8, false},
      {"palette", 3, 3, 255, "", 8, false},
      {"rgb8", 3, 250, 255, "-force", 24, false},
      {"rgb16", 3, 250, 65535, "-force", 24, false},
      {"greyalpha", 1, 200, 255, "-force " + alpha, 8, false},
      {"rgba", 3, 250, 255, "-force " + alpha, 24, false},
      {"interlaced", 3, 250, 255, "-force -interlace", 24, true},
      {"interlacedgrey", 1, 16, 15, "-force -interlace", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string png = MakePng(c.name, Pnm(c.channels, c.levels, c.maxval), c.options);
    ScopedDib dib(ReadPNG(0, png));
    ASSERT_TRUE(dib);
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, c.bits);
    // Reading sets this field from the file, so a picture saved later is interlaced as its source
    // was.
    EXPECT_EQ(block_->WriteInterlaced, c.interlaced ? 1u : 0u);
    EXPECT_EQ(block_->TransparentEnabled, 0u);
    EXPECT_EQ(PictureColors(dib.get()), NetpbmShows(png));
  }
}

// A palette with a transparent entry: without bKGD the first fully transparent entry gives
// the transparent colour; with it, transparent entries show the background colour.
TEST_F(PngFileTest, TransparencyAndBackgroundGoToTheBlock) {
  // With three levels the channel step 7 comes to 1, so the picture has only three colours:
  // 00/7f/ff, 7f/ff/00 and ff/00/7f. The first is made transparent below.
  const std::string pnm = Pnm(3, 3, 255);  // colours 000000, 7f7f7f... by level
  const std::string plain = MakePng("trns", pnm, "-transparent rgb:00/7f/ff");
  ScopedDib first(ReadPNG(0, plain));
  ASSERT_TRUE(first);
  EXPECT_EQ(block_->TransparentEnabled, 1u);
  EXPECT_EQ(block_->TransparentColor, RGB(0x00, 0x7f, 0xff));
  EXPECT_EQ(PictureColors(first.get()), NetpbmShows(plain));

  const std::string withBackground = MakePng("bkgd", pnm, "-transparent rgb:00/7f/ff -background rgb:12/34/56");
  ScopedDib second(ReadPNG(0, withBackground));
  ASSERT_TRUE(second);
  EXPECT_EQ(block_->TransparentEnabled, 1u);
  EXPECT_EQ(block_->TransparentColor, RGB(0x12, 0x34, 0x56));
  std::vector<std::uint32_t> expected = NetpbmShows(withBackground);
  // pngtopnm shows transparent pixels in their own colour, while the reader puts the background
  // there, so the expected colours are changed to match.
  for (std::uint32_t& color : expected)
    if (color == 0x007fffu) color = 0x123456u;
  EXPECT_EQ(PictureColors(second.get()), expected);

  // The pixel at (0, 0) has levels 0, 7 and 14 of 250, which scale to 00/07/0e, so the transparent
  // colour does occur in this true-colour picture.
  const std::string rgb = MakePng("rgbtrns", Pnm(3, 250, 255), "-transparent rgb:00/07/0e");
  ScopedDib third(ReadPNG(0, rgb));
  EXPECT_EQ(block_->TransparentEnabled, 1u);
  EXPECT_EQ(block_->TransparentColor, RGB(0x00, 0x07, 0x0e));
}

TEST_F(PngFileTest, RefusesDamagedAndMissingFiles) {
  const std::string good = hgtest::ReadFile(MakePng("good", Pnm(3, 250, 255), ""));
  hgtest::WriteFile(folder_ + "/cut.png", good.substr(0, good.size() / 2));
  std::string flipped = good;
  // Changes one byte and keeps the length, so the damage shows only in the contents, unlike in the
  // cut file.
  flipped[good.size() / 2] ^= 0x55;
  hgtest::WriteFile(folder_ + "/flipped.png", flipped);
  for (const char* name : {"cut.png", "flipped.png", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ScopedDib(ReadPNG(0, folder_ + "/" + name)));
  }
}

TEST_F(PngFileTest, WrittenFilesPassPngfixAndReadBackUnchanged) {
  const PaletteColors table = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {10, 20, 30, 0},
                               {40, 50, 60, 0}, {200, 100, 0, 0}};
  for (const WORD bits : {WORD{1}, WORD{4}, WORD{8}, WORD{24}})
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(std::to_string(bits) + (interlaced ? " interlaced" : ""));
      // 24-bit pictures have no table, 1-bit ones take the first two colours, and the others all
      // six.
      const PaletteColors used(table.begin(), table.begin() + (bits == 1 ? 2 : bits == 24 ? 0 : 6));
      ScopedDib source(MakeDib(kWidth, kHeight, bits, used,
                               [bits](LONG x, LONG y) { return bits == 24 ? Pattern(x, y, 24) : DWORD(x + y) % (bits == 1 ? 2 : 6); }));
      block_->WriteInterlaced = interlaced ? 1 : 0;
      // The writer takes its options from the block. Transparency is off here, so nothing left by
      // an earlier read gets into the file.
      block_->TransparentEnabled = 0;
      const std::string out = folder_ + "/out.png";
      ASSERT_EQ(WritePngFile(out, source.get()), 1);
      EXPECT_EQ(hgtest::RunShell("pngfix -q " + ShellQuote(out)), 0);
      EXPECT_EQ(NetpbmShows(out), PictureColors(source.get()));
      ScopedDib back(ReadPNG(0, out));
      ASSERT_TRUE(back);
      EXPECT_EQ(LayoutOf(back.get()).bitCount, bits);
      // Compares the stored indices and not just the colours they show: a palette put in another
      // order would fail here.
      EXPECT_EQ(PixelsOf(back.get()), PixelsOf(source.get()));
      EXPECT_EQ(block_->WriteInterlaced, interlaced ? 1u : 0u);
    }
}

// Index 3 of a 4-bit picture is transparent: tRNS holds 255, 255, 255, 0.
TEST_F(PngFileTest, TransparentIndexIsWrittenAsTrns) {
  const PaletteColors table = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {10, 20, 30, 0}, {9, 9, 9, 0}};
  ScopedDib source(MakeDib(kWidth, kHeight, 4, table, [](LONG x, LONG y) { return DWORD(x + y) % 5; }));
  block_->WriteInterlaced = 0;
  block_->TransparentEnabled = 1;
  block_->TransparentColor = RGB(10, 20, 30);
  const std::string out = folder_ + "/trns.png";
  ASSERT_EQ(WritePngFile(out, source.get()), 1);
  const std::string bytes = hgtest::ReadFile(out);
  const std::size_t at = bytes.find("tRNS");
  ASSERT_NE(at, std::string::npos);
  // The four bytes before the name are the chunk's length, so 4 + 4 + 4 = 12 bytes are compared.
  // Index 4 has no entry of its own because PNG counts the missing ones as opaque.
  EXPECT_EQ(bytes.substr(at - 4, 12), std::string("\0\0\0\4tRNS\xFF\xFF\xFF\0", 12));
  // Cleared so that the checks below prove the reader set it from the file, not that it was left
  // from the write.
  block_->TransparentEnabled = 0;
  ScopedDib back(ReadPNG(0, out));
  ASSERT_TRUE(back);
  EXPECT_EQ(block_->TransparentEnabled, 1u);
  EXPECT_EQ(block_->TransparentColor, RGB(10, 20, 30));
  EXPECT_EQ(PixelsOf(back.get()), PixelsOf(source.get()));
}

TEST_F(PngFileTest, FailedWritesLeaveNoFile) {
  // A 16-bit DIB is a depth the writer refuses. The other picture is fine, so its failure can only
  // come from the missing folder.
  ScopedDib sixteen(NewDib(4, 4, 16, 0));
  ScopedDib fine(MakeDib(4, 4, 24, {}, [](LONG, LONG) { return 0x808080u; }));
  EXPECT_EQ(WritePngFile(folder_ + "/sixteen.png", sixteen.get()), 0);
  EXPECT_EQ(WritePngFile(folder_ + "/no/such/folder.png", fine.get()), 0);
  EXPECT_FALSE(fs::exists(folder_ + "/sixteen.png"));
}

}  // namespace
}  // namespace lanvik32
