// JPEG files against the library's own tools: cjpeg makes the files, djpeg -bmp says what they
// decode to (same library, so byte for byte).
#include "lanvik32/image/jpeg_file.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

namespace fs = std::filesystem;
using hgtest::ShellQuote;

constexpr int kWidth = 37;  // odd, so rows carry padding
// Three whole 16-row blocks, so even with 2x2 sampling no block row is partly filled at the
// bottom.
constexpr int kHeight = 48;

// Binary PPM: a text header, then three bytes per pixel, top row first, with no row padding. The
// samples take 37 * 48 * 3 = 5328 bytes.
std::string Ppm() {
  std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // At most 36 * 7 = 252 here and 47 * 5 = 235 below, so both ramps fit a byte without
      // wrapping. The third product reaches 36 * 47 = 1692 and needs the mask.
      ppm += static_cast<char>(x * 7);
      ppm += static_cast<char>(y * 5);
      ppm += static_cast<char>((x * y) & 0xFF);
    }
  return ppm;
}

// Pixel bytes and colour table of a BMP file, as a packed DIB holds them.
struct BmpParts {
  std::string table;
  std::string bits;
};
// The colour table lies between the 54 header bytes (14 of file header, 40 of picture header) and
// the offset stored at byte 10. With 256 four-byte entries that offset is 1078; with no table it
// is 54 and the table comes out empty.
BmpParts PartsOfBmp(const std::string& bmp) {
  std::uint32_t bitsOffset = 0;
  std::memcpy(&bitsOffset, bmp.data() + 10, 4);
  return {bmp.substr(54, bitsOffset - 54), bmp.substr(bitsOffset)};
}
// A packed DIB has no file header, so the table starts right after the picture header. Both
// strings are copies and stay valid once the picture goes out of scope.
BmpParts PartsOfDib(HGLOBAL dib) {
  LockedDib picture(dib);
  const DibLayout& layout = picture.Layout();
  const auto* data = reinterpret_cast<const char*>(picture.Data());
  return {std::string(data + layout.headerSize, layout.bitsOffset - layout.headerSize),
          std::string(data + layout.bitsOffset, layout.imageBytes)};
}

class JpegFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip returns from SetUp and the test body does not run, but TearDown still does:
    // DetachLibrary is then called without LANVIK32Init before it.
    if (!hgtest::HaveProgram("cjpeg") || !hgtest::HaveProgram("djpeg")) GTEST_SKIP() << "libjpeg-turbo-progs missing";
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    folder_ = hgtest::MakeTempDir("jpeg");
    hgtest::WriteFile(folder_ + "/source.ppm", Ppm());
  }
  void TearDown() override { DetachLibrary(); }

  // The options go in unquoted so that the shell splits "-grayscale -progressive" into two
  // arguments; the paths are quoted. Calling again with the same name overwrites the earlier file.
  std::string MakeJpeg(const std::string& name, const std::string& options) {
    const std::string jpeg = folder_ + "/" + name + ".jpg";
    EXPECT_EQ(hgtest::RunShell("cjpeg " + options + " " + ShellQuote(folder_ + "/source.ppm") + " > " + ShellQuote(jpeg)), 0);
    return jpeg;
  }
  // Grey files are decoded as indices into a 256-level grey map, as djpeg -colors 256 does.
  std::string DjpegBmp(const std::string& jpeg, bool grey) {
    return hgtest::ShellOutput("djpeg -bmp " + std::string(grey ? "-colors 256 " : "") + ShellQuote(jpeg) + " 2>/dev/null");
  }

  // Shared with the library: tests set fields such as WriteInterlaced and JpegQuality before a
  // call and read back what the call left there.
  ViewerSettingsBlock* block_ = nullptr;
  std::string folder_;
};

TEST_F(JpegFileTest, DecodesLikeDjpegByteForByte) {
  struct Case {
    const char* name;
    const char* options;
    WORD bits;
    bool progressive;
  };
  const Case cases[] = {
      {"grey", "-grayscale", 8, false},          {"rgb", "", 24, false},
      {"progressive", "-progressive", 24, true}, {"restart", "-restart 1", 24, false},
      {"s420", "-sample 2x2", 24, false},        {"s444", "-sample 1x1", 24, false},
      {"greyprogressive", "-grayscale -progressive", 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string jpeg = MakeJpeg(c.name, c.options);
    // Starts at the opposite of the expected value, so a read that leaves the flag alone fails the
    // check below.
    block_->WriteInterlaced = c.progressive ? 0 : 1;
    ScopedDib dib(ReadJPEG1(0, jpeg));
    ASSERT_TRUE(dib);
    const DibLayout layout = LayoutOf(dib.get());
    EXPECT_EQ(layout.width, kWidth);
    EXPECT_EQ(layout.height, kHeight);
    EXPECT_EQ(layout.bitCount, c.bits);
    EXPECT_EQ(block_->WriteInterlaced, c.progressive ? 1u : 0u);
    EXPECT_EQ(block_->ImageInfo.ImageWidth, static_cast<std::uint32_t>(kWidth));
    EXPECT_STREQ(block_->ImageInfo.ImageCompressionText, "Compressed");
    const BmpParts ours = PartsOfDib(dib.get());
    const BmpParts theirs = PartsOfBmp(DjpegBmp(jpeg, c.bits == 8));
    EXPECT_EQ(ours.table, theirs.table);
    // Compared whole, row padding included: 111 bytes padded to 112 in 24 bits, 37 to 40 in 8
    // bits. A plain true/false check keeps thousands of binary bytes out of the failure message.
    EXPECT_TRUE(ours.bits == theirs.bits);
  }
}

TEST_F(JpegFileTest, InformationGivesSizeAndDepth) {
  for (const auto& [options, bits] : {std::pair{"-grayscale", 8u}, std::pair{"", 24u}}) {
    const std::string jpeg = MakeJpeg("info", options);
    const platform::FileHandle file =
        platform::CreateFile(jpeg, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
    ViewerImageInfo info{};
    EXPECT_EQ(ReadJpegInfo(file, &info), 1);
    platform::CloseHandle(file);
    EXPECT_EQ(info.ImageWidth, static_cast<std::uint32_t>(kWidth));
    EXPECT_EQ(info.ImageHeight, static_cast<std::uint32_t>(kHeight));
    // 0x1000000 is 2 to the 24th, the number of colours 24 bits can tell apart.
    EXPECT_EQ(info.ImageColorCount, bits == 8 ? 256u : 0x1000000u);
    // The depth is reported through the settings block, not through the info structure passed in.
    EXPECT_EQ(block_->ImageBitDepth, bits);
  }
}

// A file cut part way keeps the rows decoded before the cut; the rows below are zero, not
// whatever the memory held or what the decoder invents past the end.
TEST_F(JpegFileTest, TruncatedFileKeepsUpperRowsAndZeroesTheRest) {
  // Without chroma subsampling, blocks are 8 rows high and no row borrows colour from the next
  // block, so row 7, the last of the first block row, must match the whole file exactly.
  const std::string whole = MakeJpeg("whole", "-sample 1x1");
  const std::string bytes = hgtest::ReadFile(whole);
  const std::string cut = folder_ + "/cut.jpg";
  hgtest::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
  ScopedDib full(ReadJPEG1(0, whole));
  ScopedDib partial(ReadJPEG1(0, cut));
  ASSERT_TRUE(full);
  ASSERT_TRUE(partial);
  const PixelGrid fullRows = PixelsOf(full.get());
  const PixelGrid partRows = PixelsOf(partial.get());
  EXPECT_EQ(partRows[0], fullRows[0]);
  EXPECT_EQ(partRows[7], fullRows[7]);
  EXPECT_EQ(partRows[kHeight - 1], std::vector<DWORD>(kWidth, 0));
}

TEST_F(JpegFileTest, RefusesGarbageAndMissingFiles) {
  // Begins as a JPEG does, so the refusal has to come from what follows the first bytes.
  hgtest::WriteFile(folder_ + "/junk.jpg", std::string("\xFF\xD8\xFF\xE0") + hgtest::RandomBytes(500, 3));
  for (const char* name : {"junk.jpg", "missing.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ScopedDib(ReadJPEG1(0, folder_ + "/" + name)));
  }
}

// ImageMagick's CMYK picture, which libjpeg keeps as YCCK, and the same inks kept as CMYK
// (tools/make_everyday_pictures.sh): djpeg shows both in RGB.
TEST_F(JpegFileTest, InkFilesShowTheColoursDjpegShows) {
  for (const char* name : {"cmyk.jpg", "ycck.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = hgtest::DataPath(std::string("everyday/jpeg/") + name);
    const std::vector<std::uint32_t> expected = PpmColors(hgtest::ShellOutput("djpeg -pnm " + ShellQuote(path)));
    // The picture is 13 x 7. This also stops the test if djpeg gave no output, before two empty
    // lists could compare equal.
    ASSERT_EQ(expected.size(), 13u * 7);
    ScopedDib dib(ReadJPEG1(0, path));
    ASSERT_TRUE(dib);
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, 24);
    const std::vector<std::uint32_t> shown = PictureColors(dib.get());
    ASSERT_EQ(shown.size(), expected.size());
    // Each channel may be off by one: 0x80 against 0x81 passes, against 0x82 fails. The casts to
    // int keep the subtraction from wrapping below zero.
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (int shift : {0, 8, 16})
        EXPECT_LE(std::abs(static_cast<int>((shown[i] >> shift) & 0xFF) - static_cast<int>((expected[i] >> shift) & 0xFF)), 1)
            << "pixel " << i;
  }
}

TEST_F(JpegFileTest, WrittenFilesDecodeWithDjpeg) {
  const PaletteColors table = {{10, 20, 30, 0}, {200, 100, 50, 0}, {0, 255, 0, 0}};
  // Squares of 16 pixels cycling through the three colours: x = 20, y = 40 gives (1 + 2) % 3 = 0,
  // the first entry.
  ScopedDib indexed(MakeDib(kWidth, kHeight, 8, table, [](LONG x, LONG y) { return DWORD((x / 16 + y / 16) % 3); }));
  ScopedDib rgb(MakeDib(kWidth, kHeight, 24, {}, [](LONG x, LONG) { return x < 16 ? 0xFF0000u : 0x0000FFu; }));
  block_->JpegQuality = 100;
  for (const bool progressive : {false, true}) {
    for (const ScopedDib* source : {&indexed, &rgb}) {
      // Here the flag is an input, telling the writer whether to write progressive; the read
      // further down uses it as an output, so it must be set anew each round.
      block_->WriteInterlaced = progressive ? 1 : 0;
      const std::string out = folder_ + "/out.jpg";
      // The writer returns 0 for success, unlike ReadJpegInfo, which returns 1.
      ASSERT_EQ(WriteJpegFile(out, source->get()), 0);
      const std::vector<std::uint32_t> expected = PictureColors(source->get());
      const std::vector<std::uint32_t> shown =
          PpmColors(hgtest::ShellOutput("djpeg -pnm " + ShellQuote(out)));
      ASSERT_EQ(shown.size(), expected.size());
      // Lossy, and colour edges blur by a pixel: the mean difference stays small (swapped channels would give about 100).
      long difference = 0;
      for (std::size_t i = 0; i < shown.size(); ++i)
        for (int shift : {0, 8, 16}) difference += std::abs(int(shown[i] >> shift & 0xFF) - int(expected[i] >> shift & 0xFF));
      // The mean over 1776 pixels of three channels, in whole numbers: the sum has to stay below
      // 53280.
      EXPECT_LT(difference / long(shown.size() * 3), 10);
      // Reading it back tells whether it was written progressive.
      block_->WriteInterlaced = progressive ? 0 : 1;
      ScopedDib back(ReadJPEG1(0, out));
      EXPECT_EQ(block_->WriteInterlaced, progressive ? 1u : 0u);
    }
  }
}

TEST_F(JpegFileTest, FailedWritesReportFailureAndLeaveNoFile) {
  ScopedDib fourBit(MakeDib(8, 8, 4, {{0, 0, 0, 0}}, [](LONG, LONG) { return 0u; }));
  // Wider than a JPEG can be: libjpeg's error comes back as a failure, not an exit.
  ScopedDib tooWide(NewDib(70000, 1, 24, 0));
  // A picture with nothing wrong in it, so that the failure in the missing folder can only come
  // from the path.
  ScopedDib fine(MakeDib(8, 8, 24, {}, [](LONG, LONG) { return 0x808080u; }));
  EXPECT_EQ(WriteJpegFile(folder_ + "/four.jpg", fourBit.get()), 1);
  // JPEG stores the width in 16 bits, at most 65535, so 70000 cannot be expressed.
  EXPECT_EQ(WriteJpegFile(folder_ + "/wide.jpg", tooWide.get()), 1);
  EXPECT_EQ(WriteJpegFile(folder_ + "/no/such/folder.jpg", fine.get()), 1);
  EXPECT_EQ(WriteJpegFile(folder_ + "/none.jpg", nullptr), 1);
  EXPECT_FALSE(fs::exists(folder_ + "/four.jpg"));
  EXPECT_FALSE(fs::exists(folder_ + "/wide.jpg"));
}

}  // namespace
}  // namespace lanvik32
