// TIFF files against libtiff's tools: ppm2tiff and tiffcp make the files (compressions,
// predictor, byte orders, strips, tiles), tifftopnm says what they show, tiffinfo what they hold.
#include "lanvik32/image/tiff_file.h"

#include <gtest/gtest.h>

#include <cstring>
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

// The odd sizes leave remainders: 23 pixels at 1 bit fill 3 bytes with one bit to spare, 9 rows
// make strips of 2 end with a single row, and 16-pixel tiles leave the second one with 7 used
// columns.
constexpr int kWidth = 23;
constexpr int kHeight = 9;

// A maxval of 1 selects the bit format, whose header has no maxval line. Otherwise samples take
// one byte each and wrap at 256: x 22, y 8, channel 2 gives 242 + 232 + 166 = 640, stored as 128.
std::string Pnm(const char* magic, int channels, int maxval) {
  std::string pnm = std::string(magic) + "\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n";
  if (maxval > 1) pnm += std::to_string(maxval) + "\n";
  if (maxval == 1) {  // P4: rows of bits
    // Each byte holds eight pixels, so x steps through 0, 8 and 16 for a row of 23. At y 1, x 8
    // the byte is 0xA5 ^ 0x11 ^ 0x08 = 0xBC.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; x += 8) pnm += static_cast<char>(0xA5 ^ (y * 17) ^ x);
    return pnm;
  }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < channels; ++c) pnm += static_cast<char>((x * 11 + y * 29 + c * 83) & 0xFF);
  return pnm;
}

ViewerImageInfo InfoOf(const std::string& path, int& result) {
  ViewerImageInfo info{};
  // The marker lets a caller tell a text set by ReadTiffInfo from one that was left alone.
  std::strcpy(info.ImageCompressionText, "unchanged");
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  result = ReadTiffInfo(file, &info);
  platform::CloseHandle(file);
  return info;
}

class TiffFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the test body does not run but TearDown still does:
    // DetachLibrary is then called without LANVIK32Init before it.
    for (const char* peer : {"ppm2tiff", "tiffcp", "tifftopnm", "tiffinfo", "tiffset", "tiffcmp", "ppmtoppm"})
      if (!hgtest::HaveProgram(peer)) GTEST_SKIP() << peer << " is not installed";
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    folder_ = hgtest::MakeTempDir("tiff");
    hgtest::WriteFile(folder_ + "/rgb.ppm", Pnm("P6", 3, 255));
    hgtest::WriteFile(folder_ + "/grey.pgm", Pnm("P5", 1, 255));
    hgtest::WriteFile(folder_ + "/bits.pbm", Pnm("P4", 1, 1));
  }
  void TearDown() override { DetachLibrary(); }

  // A failed command is recorded but does not end the test, since ASSERT cannot be used in a
  // function that returns a value.
  std::string Run(const std::string& command) {
    EXPECT_EQ(hgtest::RunShell(command + " 2>/dev/null"), 0) << command;
    return command;
  }
  std::vector<std::uint32_t> LibtiffShows(const std::string& tiff) {
    // tifftopnm writes PBM, PGM or PPM according to the picture; ppmtoppm turns each of them into
    // PPM, so PpmColors has one format to parse.
    return PpmColors(hgtest::ShellOutput("tifftopnm " + ShellQuote(tiff) + " 2>/dev/null | ppmtoppm"));
  }
  std::string Path(const std::string& name) { return folder_ + "/" + name; }

  ViewerSettingsBlock* block_ = nullptr;
  std::string folder_;
};

TEST_F(TiffFileTest, DecodesLikeTifftopnm) {
  Run("ppm2tiff -c none " + ShellQuote(Path("rgb.ppm")) + " " + ShellQuote(Path("src-rgb.tif")));
  Run("ppm2tiff -c none " + ShellQuote(Path("grey.pgm")) + " " + ShellQuote(Path("src-grey.tif")));
  Run("ppm2tiff -c none " + ShellQuote(Path("bits.pbm")) + " " + ShellQuote(Path("src-bits.tif")));
  struct Case {
    const char* name;
    const char* source;
    const char* tiffcp;
    WORD bits;
  };
  // lzw:2 adds horizontal differencing, -B writes big-endian, -p separate stores each colour in
  // its own plane, and -r and -t choose strips and tiles. The last column is the DIB depth
  // expected: grey files give 8 bits and bilevel ones 1, not 24.
  const Case cases[] = {
      {"none", "src-rgb.tif", "-c none", 24},
      {"packbits", "src-rgb.tif", "-c packbits", 24},
      {"lzw", "src-rgb.tif", "-c lzw", 24},
      {"lzwpredictor", "src-rgb.tif", "-c lzw:2", 24},
      {"bigendian", "src-rgb.tif", "-B -c lzw", 24},
      {"strips", "src-rgb.tif", "-r 2", 24},
      {"tiled", "src-rgb.tif", "-t -w 16 -l 16", 24},
      {"separate", "src-rgb.tif", "-p separate", 24},
      {"grey", "src-grey.tif", "-c lzw", 8},
      {"greybigendian", "src-grey.tif", "-B -r 4", 8},
      {"bilevel", "src-bits.tif", "-c none", 1},
      {"bilevelpackbits", "src-bits.tif", "-c packbits", 1},
      {"bilevelg4", "src-bits.tif", "-c g4", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tiff = Path(std::string(c.name) + ".tif");
    Run("tiffcp " + std::string(c.tiffcp) + " " + ShellQuote(Path(c.source)) + " " + ShellQuote(tiff));
    ScopedDib dib(TIFToDIB(0, tiff));
    ASSERT_TRUE(dib);
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, c.bits);
    EXPECT_EQ(PictureColors(dib.get()), LibtiffShows(tiff));
  }
}

// ImageMagick's CMYK files (tools/make_everyday_pictures.sh): the 16-bit one shows what ImageMagick
// shows for it, and both show one picture, to a level of rounding; big-endian and LZW copies of the
// 16-bit one read alike.
TEST_F(TiffFileTest, CmykInksOfEightAndSixteenBits) {
  const std::string sixteen = hgtest::DataPath("everyday/tiff/cmyk16.tif");
  const std::vector<std::uint32_t> answer =
      PpmColors(hgtest::ReadFile(hgtest::DataPath("everyday/tiff/cmyk16.answer.ppm")));
  ASSERT_FALSE(answer.empty());
  // Colours count as near when no channel differs by more than one level: 0x80 and 0x81 pass, 0x7F
  // and 0x81 do not. The shifts 0, 8 and 16 pick out blue, green and red.
  const auto near = [](std::uint32_t a, std::uint32_t b) {
    for (const int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
    return true;
  };
  Run("tiffcp -B -c lzw " + ShellQuote(sixteen) + " " + ShellQuote(Path("cmyk16-lzw.tif")));
  for (const std::string& path : {sixteen, Path("cmyk16-lzw.tif"), hgtest::DataPath("everyday/tiff/cmyk8.tif")}) {
    SCOPED_TRACE(path);
    ScopedDib dib(TIFToDIB(0, path));
    ASSERT_TRUE(dib);
    const std::vector<std::uint32_t> shown = PictureColors(dib.get());
    // A mismatch must stop the test here, as the loop indexes both vectors with the same i.
    ASSERT_EQ(shown.size(), answer.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(near(shown[i], answer[i])) << "pixel " << i;
  }
}

TEST_F(TiffFileTest, RefusesDamagedAndMissingFiles) {
  Run("ppm2tiff -c lzw " + ShellQuote(Path("rgb.ppm")) + " " + ShellQuote(Path("good.tif")));
  const std::string good = hgtest::ReadFile(Path("good.tif"));
  // Forty bytes cannot hold the 8-byte header and a directory of even four entries, which takes 2
  // + 4 * 12 + 4 = 54 bytes, so the directory is lost wherever it was.
  hgtest::WriteFile(Path("cut.tif"), good.substr(0, 40));
  hgtest::WriteFile(Path("junk.tif"), "II*\0" + hgtest::RandomBytes(300, 9));
  for (const char* name : {"cut.tif", "junk.tif", "missing.tif"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ScopedDib(TIFToDIB(0, Path(name))));
  }
}

TEST_F(TiffFileTest, InformationFollowsTheFullSizeImageInEitherByteOrder) {
  Run("ppm2tiff -c lzw " + ShellQuote(Path("rgb.ppm")) + " " + ShellQuote(Path("full.tif")));
  Run("ppm2tiff -c packbits " + ShellQuote(Path("bits.pbm")) + " " + ShellQuote(Path("thumb.tif")));
  // A reduced-resolution image first, then the full picture.
  Run("tiffcp " + ShellQuote(Path("thumb.tif")) + " " + ShellQuote(Path("full.tif")) + " " + ShellQuote(Path("pair.tif")));
  // Tag 254 with value 1 marks the first image as a reduced-resolution one, which the reader must
  // pass over.
  Run("tiffset -s 254 1 " + ShellQuote(Path("pair.tif")));
  Run("tiffcp -B " + ShellQuote(Path("pair.tif")) + " " + ShellQuote(Path("pairmm.tif")));
  // The tag is set again so that the test does not depend on tiffcp carrying it into the copy.
  Run("tiffset -s 254 1 " + ShellQuote(Path("pairmm.tif")));
  for (const auto& [name, bigEndian] : {std::pair{"pair.tif", 0u}, std::pair{"pairmm.tif", 1u}}) {
    SCOPED_TRACE(name);
    int result = 0;
    const ViewerImageInfo info = InfoOf(Path(name), result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(block_->TiffBigEndian, bigEndian);
    EXPECT_EQ(info.ImageWidth, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(info.ImageHeight, static_cast<std::uint32_t>(kHeight));
    // Both images are 23 x 9, so the size cannot tell which one was read. The colour count, depth
    // and compression text can: the reduced image is bilevel, with 2 colours and Packbits.
    EXPECT_EQ(info.ImageColorCount, 0x1000000u);
    EXPECT_EQ(block_->ImageBitDepth, 24);
    EXPECT_STREQ(info.ImageCompressionText, "Compressed");
  }
  int result = 0;
  EXPECT_STREQ(InfoOf(Path("thumb.tif"), result).ImageCompressionText, "Packbits");
  EXPECT_EQ(InfoOf(Path("thumb.tif"), result).ImageColorCount, 2u);
}

// Hand-made IFD chains: a loop, an offset past the end, a count that would reach past the file.
TEST_F(TiffFileTest, InformationWalkStopsAtDamage) {
  // Builds one 12-byte directory entry from tag, type, count and value. The fields are copied in
  // memory order, which suits the II header on a little-endian machine.
  auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    std::string e(12, '\0');
    std::memcpy(e.data(), &tag, 2);
    std::memcpy(e.data() + 2, &type, 2);
    std::memcpy(e.data() + 4, &count, 4);
    std::memcpy(e.data() + 8, &value, 4);
    return e;
  };
  // The number of entries goes into the low byte alone, so this works for fewer than 256. The
  // offset of the next directory, 0 for none, closes it.
  auto ifd = [](std::vector<std::string> entries, std::uint32_t next) {
    std::string out(2, '\0');
    out[0] = static_cast<char>(entries.size());
    for (const std::string& e : entries) out += e;
    out.append(reinterpret_cast<const char*>(&next), 4);
    return out;
  };
  const std::string head("II*\0\x08\0\0\0", 8);
  // The directory lies at offset 8, straight after the header, and names 8 as its successor. Since
  // it is marked as reduced, the walk goes on looking for a full-size image and would circle for
  // ever if nothing stopped it.
  const std::string loop = head + ifd({entry(254, 4, 1, 1), entry(256, 4, 1, 5)}, 8);
  const std::string beyond = head + ifd({entry(254, 4, 1, 1)}, 999999);
  // 0x40000000 two-byte values from offset 8 would take 0x80000000 bytes, far past the end of the
  // file and more than a signed 32-bit size can hold.
  const std::string hugeCount =
      head + ifd({entry(256, 4, 1, 7), entry(257, 4, 1, 3), entry(258, 3, 0x40000000, 8), entry(277, 3, 1, 1)}, 0);
  // The directory claims nine entries, but the file ends after the first.
  const std::string shortIfd = head + std::string("\x09\0", 2) + entry(256, 4, 1, 7);
  for (const auto& [name, bytes] : {std::pair{"loop", loop}, {"beyond", beyond}, {"huge", hugeCount}, {"short", shortIfd}}) {
    SCOPED_TRACE(name);
    hgtest::WriteFile(Path(name), bytes);
    int result = 1;
    InfoOf(Path(name), result);
    EXPECT_EQ(result, 0);
  }
}

TEST_F(TiffFileTest, WrittenFilesPassTiffinfoAndDecodeToTheSource) {
  const PaletteColors table = {{0, 0, 0, 0}, {255, 255, 255, 0}, {200, 10, 30, 0}, {5, 180, 90, 0},
                               {70, 70, 250, 0}, {128, 64, 32, 0}};
  struct Case {
    WORD bits;
    bool compress;
    std::uint16_t entries;  // IFD entries without resolutions
  };
  // The expected directory is one entry longer at 4 and 8 bits, the depths that take a colour
  // table into the file.
  for (const Case c : {Case{1, false, 10}, Case{1, true, 10}, Case{4, false, 11}, Case{4, true, 11},
                       Case{8, false, 11}, Case{8, true, 11}, Case{24, false, 10}, Case{24, true, 10}}) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.compress ? " compressed" : ""));
    // The pixel formula stays inside the table: with six colours, x 5, y 2 gives 17 % 6 = 5, the
    // last entry. At 24 bits the table is empty and Pattern supplies the colours.
    const PaletteColors used(table.begin(), table.begin() + (c.bits == 1 ? 2 : c.bits == 24 ? 0 : 6));
    ScopedDib source(MakeDib(kWidth, kHeight, c.bits, used, [&](LONG x, LONG y) {
      return c.bits == 24 ? Pattern(x, y, 24) : DWORD(x * 3 + y) % (c.bits == 1 ? 2 : 6);
    }));
    // The writer takes 24-bit pixels in red, green, blue order.
    ScopedDib stored(c.bits == 24 ? SwapRedBlueDib(source.get()) : CopyDib(source.get()));
    block_->TiffCompress = c.compress ? 1 : 0;
    const std::string out = Path("out.tif");
    ASSERT_EQ(WriteTiffFile(out, stored.get()), 1);
    // -D makes tiffinfo decode the image data as well, so broken strips fail here and not only a
    // bad directory.
    EXPECT_EQ(hgtest::RunShell("tiffinfo -D " + ShellQuote(out) + " >/dev/null 2>&1"), 0);
    EXPECT_EQ(LibtiffShows(out), PictureColors(source.get()));
    ScopedDib back(TIFToDIB(0, out));
    EXPECT_EQ(PictureColors(back.get()), PictureColors(source.get()));
    const std::string bytes = hgtest::ReadFile(out);
    std::uint32_t ifd = 0;
    std::memcpy(&ifd, bytes.data() + 4, 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[ifd]), c.entries);
  }
}

// A row long enough to fill the LZW table: the clear code after code 4093 must decode.
TEST_F(TiffFileTest, LongLzwRowsFillTheTableAndStillDecode) {
  // The row is 18000 bytes. Noise seldom repeats, so nearly every byte adds a code, and as the
  // first free code is 258 the table is full after some 3800 of them, several times in the row.
  // The second row repeats every 7 pixels and tries long strings instead.
  constexpr LONG kWide = 6000;
  const std::string noise = hgtest::RandomBytes(kWide * 3, 5);
  ScopedDib source(MakeDib(kWide, 2, 24, {}, [&](LONG x, LONG y) {
    const auto* p = reinterpret_cast<const unsigned char*>(noise.data()) + x * 3;
    return y == 0 ? DWORD(p[0]) << 16 | p[1] << 8 | p[2] : DWORD(x % 7) * 0x010101u;
  }));
  ScopedDib stored(SwapRedBlueDib(source.get()));
  block_->TiffCompress = 1;
  const std::string out = Path("long.tif");
  ASSERT_EQ(WriteTiffFile(out, stored.get()), 1);
  EXPECT_EQ(LibtiffShows(out), PictureColors(source.get()));
  Run("tiffcp -c none " + ShellQuote(out) + " " + ShellQuote(Path("plain.tif")));
  EXPECT_EQ(hgtest::RunShell("tiffcmp " + ShellQuote(out) + " " + ShellQuote(Path("plain.tif")) + " >/dev/null"), 0);
}

// One row: StripOffsets and StripByteCounts hold the strip in their entries; resolutions come
// with their unit.
TEST_F(TiffFileTest, SingleStripAndResolutionEntries) {
  ScopedDib source(MakeDib(5, 1, 8, {{1, 2, 3, 0}}, [](LONG, LONG) { return 0u; }));
  {
    LockedDib picture(source.get());
    // 11811 pixels per metre times 0.0254 is 299.9994, so the 300 expected below depends on
    // rounding.
    picture.Header().biXPelsPerMeter = 3937 * 3;  // 300 dots per inch
    picture.Header().biYPelsPerMeter = 3937;      // 100
  }
  block_->TiffCompress = 0;
  const std::string out = Path("one.tif");
  ASSERT_EQ(WriteTiffFile(out, source.get()), 1);
  const std::string info = hgtest::ShellOutput("tiffinfo " + ShellQuote(out) + " 2>/dev/null");
  EXPECT_NE(info.find("Resolution: 300, 100"), std::string::npos) << info;
  const std::string bytes = hgtest::ReadFile(out);
  std::uint32_t ifd = 0;
  std::memcpy(&ifd, bytes.data() + 4, 4);
  // Eleven entries as for the other 8-bit files, plus the two resolutions and their unit.
  EXPECT_EQ(static_cast<unsigned char>(bytes[ifd]), 14);
  for (std::size_t i = 0; i < 14; ++i) {
    std::uint16_t tag = 0;
    std::uint32_t value = 0;
    std::memcpy(&tag, bytes.data() + ifd + 2 + 12 * i, 2);
    std::memcpy(&value, bytes.data() + ifd + 2 + 12 * i + 8, 4);
    // The pixels follow the directory at once: 2 bytes of count, 14 entries of 12 bytes and the
    // 4-byte next offset put them 174 bytes after ifd. The strip's length of 5 is a row without
    // the DIB's padding to 8.
    if (tag == 273) {
      EXPECT_EQ(value, ifd + 2 + 12 * 14 + 4);
    }
    if (tag == 279) {
      EXPECT_EQ(value, 5u);
    }
  }
}

TEST_F(TiffFileTest, FailedWritesLeaveNoFile) {
  ScopedDib sixteen(NewDib(4, 4, 16, 0));
  ScopedDib fine(MakeDib(4, 4, 8, {{1, 2, 3, 0}}, [](LONG, LONG) { return 0u; }));
  // A row too long for one LZW strip's buffer is refused, not cut.
  ScopedDib tooWide(NewDib(50000, 1, 24, 0));
  // The 150000-byte row of tooWide is refused for its LZW strip, so compression has to be on. The
  // third picture is one the writer can store, so its failure comes from the folder alone.
  block_->TiffCompress = 1;
  EXPECT_EQ(WriteTiffFile(Path("sixteen.tif"), sixteen.get()), 0);
  EXPECT_EQ(WriteTiffFile(Path("wide.tif"), tooWide.get()), 0);
  EXPECT_EQ(WriteTiffFile(Path("no/such/folder.tif"), fine.get()), 0);
  EXPECT_FALSE(fs::exists(Path("sixteen.tif")));
  EXPECT_FALSE(fs::exists(Path("wide.tif")));
}

}  // namespace
}  // namespace lanvik32
