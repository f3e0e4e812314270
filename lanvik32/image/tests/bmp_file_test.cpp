// BMP files against netpbm: ppmtobmp makes the files (Windows and OS/2 headers, 1 to 24 bits),
// bmptopnm says what they show; so it does for ImageMagick's version-5 files and version-4 ones
// made from them (tools/make_everyday_pictures.sh).
#include "lanvik32/image/bmp_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

constexpr int kWidth = 13;  // odd, so rows carry padding at every depth
constexpr int kHeight = 5;

// Colour of pixel (x, y) of a source picture with at most `colors` colours.
std::uint32_t SourceColor(int x, int y, int colors) {
  // The picture has 65 pixels, so x + y * 13 ends at 64: 2 or 16 colours repeat, while 200 leaves
  // the remainder without effect and gives 65 different colours.
  const unsigned n = static_cast<unsigned>(x + y * kWidth) % colors;
  // Odd multipliers modulo 256 give different values for different n below 256, so a mixed-up
  // table entry shows in each channel. For n = 1 the colour is 0x255B3C.
  return (n * 37 % 256) << 16 | (n * 91 % 256) << 8 | (n * 53 + 7) % 256;
}

// The source picture as a binary PPM: top row first, three bytes a pixel in the order red, green,
// blue, without row padding.
std::string Ppm(int colors) {
  std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t c = SourceColor(x, y, colors);
      ppm += static_cast<char>(c >> 16);
      ppm += static_cast<char>(c >> 8);
      ppm += static_cast<char>(c);
    }
  return ppm;
}

class BmpFileTest : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test body from running, but GoogleTest still calls
  // TearDown, so DetachLibrary also runs when LANVIK32Init was not reached.
  void SetUp() override {
    if (!hgtest::HaveProgram("ppmtobmp") || !hgtest::HaveProgram("bmptopnm") || !hgtest::HaveProgram("ppmtoppm"))
      GTEST_SKIP() << "netpbm is not installed";
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    folder_ = hgtest::MakeTempDir("bmp");
  }
  void TearDown() override { DetachLibrary(); }

  // Converts Ppm(colors) with ppmtobmp and gives the path of the BMP file. A failed conversion is
  // recorded by EXPECT, since ASSERT cannot be used in a function that returns a value; the path
  // comes back even then.
  std::string MakeBmp(const std::string& name, int colors, const std::string& options) {
    const std::string ppm = folder_ + "/" + name + ".ppm";
    const std::string bmp = folder_ + "/" + name + ".bmp";
    hgtest::WriteFile(ppm, Ppm(colors));
    // The options stay unquoted so that the shell splits "-windows -bpp=4" into two arguments; the
    // paths are quoted.
    EXPECT_EQ(hgtest::RunShell("ppmtobmp " + options + " " + hgtest::ShellQuote(ppm) + " > " + hgtest::ShellQuote(bmp) +
                               " 2>/dev/null"),
              0);
    return bmp;
  }

  std::string folder_;
};

// One ppmtobmp run. The colour count must fit the depth asked for: at most 2 at one bit, 16 at
// four, 256 at eight.
struct Variant {
  const char* name;
  int colors;
  const char* options;
};

const Variant kVariants[] = {
    {"windows1", 2, "-windows -bpp=1"},  {"windows4", 16, "-windows -bpp=4"}, {"windows8", 200, "-windows -bpp=8"},
    {"windows24", 65, "-windows -bpp=24"}, {"os2_1", 2, "-os2 -bpp=1"},       {"os2_4", 16, "-os2 -bpp=4"},
    {"os2_8", 200, "-os2 -bpp=8"},       {"os2_24", 65, "-os2 -bpp=24"},
};

TEST_F(BmpFileTest, ReadsWhatNetpbmShowsAndWritesWhatNetpbmReads) {
  for (const Variant& v : kVariants) {
    const std::string bmp = MakeBmp(v.name, v.colors, v.options);
    const std::vector<std::uint32_t> expected = NetpbmShows(bmp);
    ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight}) << v.name;
    ScopedDib dib(ReadBmpFile(bmp));
    ASSERT_TRUE(dib) << v.name;
    // The OS/2 files must come back with a 40-byte info header too, though their own header is
    // shorter.
    EXPECT_EQ(LayoutOf(dib.get()).headerSize, 40u) << v.name;
    EXPECT_EQ(PictureColors(dib.get()), expected) << v.name;

    const std::string written = folder_ + "/" + v.name + ".out.bmp";
    // The written file is judged by netpbm and not by ReadBmpFile, so a mistake that reader and
    // writer share cannot cancel itself out.
    ASSERT_EQ(WriteBmpFile(dib.get(), written), 1) << v.name;
    EXPECT_EQ(NetpbmShows(written), expected) << v.name;
  }
}

TEST_F(BmpFileTest, FillsTheImageInformation) {
  const std::string bmp = MakeBmp("info", 16, "-bpp=4");
  const platform::FileHandle file =
      platform::CreateFile(bmp, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  // Starts zeroed, so the values checked below must come from ReadBmpInfo. The caller opens the
  // handle and closes it afterwards.
  ViewerImageInfo info{};
  EXPECT_EQ(ReadBmpInfo(file, &info), 1);
  platform::CloseHandle(file);
  EXPECT_EQ(info.ImageWidth, std::uint32_t{kWidth});
  EXPECT_EQ(info.ImageHeight, std::uint32_t{kHeight});
  EXPECT_EQ(info.ImageColorCount, 16u);

  ScopedDib dib(ReadBmpFile(bmp));
  ASSERT_TRUE(dib);
  // ReadBmpFile takes no information structure; what it found is looked up in the library's
  // settings block after the call.
  const ViewerSettingsBlock& block = *SettingsBlock();
  EXPECT_EQ(block.ImageInfo.ImageWidth, std::uint32_t{kWidth});
  EXPECT_EQ(block.ImageInfo.ImageHeight, std::uint32_t{kHeight});
  EXPECT_EQ(block.ImageInfo.ImageColorCount, 16u);
  EXPECT_EQ(block.ImageInfo.ImagePlanes, 1);
  EXPECT_STREQ(block.ImageInfo.ImageCompressionText, "Uncompressed");
  EXPECT_EQ(block.ImageBitDepth, 4);
  EXPECT_EQ(block.ImageCompression, 0u);
}

// Rewrites a Windows BMP file of ppmtobmp (header 14 + 40, then table, then rows).
struct BmpBytes {
  std::string bytes;
  // Copies the bytes because fields such as those at 10 and 22 do not lie on multiples of four.
  // The value has the machine's byte order, which is the file's on a little-endian machine. Four
  // bytes must exist from `at` on.
  std::uint32_t Word(std::size_t at) const {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  }
  void SetWord(std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
};

TEST_F(BmpFileTest, TopDownRawAndGappedFilesShowTheSamePicture) {
  for (const char* depth : {"8", "24"}) {
    const std::string bmp = MakeBmp(std::string("layouts") + depth, 200, std::string("-windows -bpp=") + depth);
    const std::vector<std::uint32_t> expected = NetpbmShows(bmp);
    const BmpBytes original{hgtest::ReadFile(bmp)};
    const std::size_t dataOffset = original.Word(10);
    // Takes all bytes after the data offset as rows: 13 pixels make 16 bytes each at 8 bits and 40
    // at 24 bits, padding included.
    const std::size_t rowBytes = (original.bytes.size() - dataOffset) / kHeight;

    BmpBytes topDown = original;
    // A negative height marks rows stored from the top down. The rows have to be reversed with it,
    // row 0 taking the bytes of row 4, or the picture would stand on its head.
    topDown.SetWord(22, static_cast<std::uint32_t>(-kHeight));
    for (int row = 0; row < kHeight; ++row)
      topDown.bytes.replace(dataOffset + row * rowBytes, rowBytes,
                            original.bytes.substr(dataOffset + (kHeight - 1 - row) * rowBytes, rowBytes));

    // Without the 14-byte file header the bytes start at the info header and carry no data offset,
    // so the place of the rows has to follow from header and table.
    const BmpBytes raw{original.bytes.substr(14)};

    // Another writer's file: a gap between the table and the rows, which the data offset skips.
    BmpBytes gapped = original;
    // A reader that ignored the data offset would take these six bytes for pixels and shift the
    // rows by two pixels at 24 bits and by six at 8 bits.
    gapped.bytes.insert(dataOffset, std::string(6, '\x77'));
    gapped.SetWord(10, static_cast<std::uint32_t>(dataOffset + 6));
    gapped.SetWord(2, static_cast<std::uint32_t>(gapped.bytes.size()));

    for (const auto& [name, file] : {std::pair{"top-down", topDown}, std::pair{"raw", raw}, std::pair{"gapped", gapped}}) {
      const std::string path = folder_ + "/" + name + depth + ".bmp";
      hgtest::WriteFile(path, file.bytes);
      ScopedDib dib(ReadBmpFile(path));
      ASSERT_TRUE(dib) << name << depth;
      // Holds for the top-down file as well: its rows are turned round on reading, so the DIB is
      // bottom-up whatever the file's order.
      EXPECT_FALSE(LayoutOf(dib.get()).topDown);
      EXPECT_EQ(PictureColors(dib.get()), expected) << name << depth;
    }
  }
}

// Every longer header reads as an info header with its masks. The files with shorter headers are
// cut from the version-5 ones and must show their pictures (netpbm's answer for the version-5
// file: it does not read the OS/2 header, and reads a 52-byte one's masks wrongly).
TEST_F(BmpFileTest, LongerHeadersReadAsAnInfoHeaderWithTheirMasks) {
  // `file` entries name the picture to read, and `source` the version-5 file whose netpbm answer
  // is expected of it. `masks` tells whether the DIB must come back as bit fields or as plain
  // BI_RGB.
  const struct {
    const char* name;
    int bitCount;
    bool masks;
    const char* source;
  } files[] = {{"v5-24", 24, false, "v5-24"},          {"v5-32-alpha", 32, true, "v5-32-alpha"},
               {"v5-16-565", 16, true, "v5-16-565"},   {"v5-4", 4, false, "v5-4"},
               {"v4-24", 24, false, "v5-24"},          {"v4-32-alpha", 32, true, "v5-32-alpha"},
               {"v2-16-565", 16, true, "v5-16-565"},   {"v3-32-alpha", 32, true, "v5-32-alpha"},
               {"os2-24", 24, false, "v5-24"},         {"os2-4", 4, false, "v5-4"}};
  // Channels of fewer than 8 bits are widened to 8 by rounding here; netpbm cuts off, so the two
  // may differ by one level there.
  const auto near = [](std::uint32_t a, std::uint32_t b, int tolerance) {
    // The casts to int let a difference go below zero before abs takes it. As an example of the
    // one level, a 5-bit 3 is 24.68 of 255: 25 when rounded, 24 when cut off.
    for (const int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
  };
  for (const auto& file : files) {
    const std::string path = hgtest::DataPath(std::string("everyday/bmp/") + file.name + ".bmp");
    const std::vector<std::uint32_t> expected = NetpbmShows(hgtest::DataPath(std::string("everyday/bmp/") + file.source + ".bmp"));
    ASSERT_FALSE(expected.empty()) << file.name;
    ScopedDib dib(ReadBmpFile(path));
    ASSERT_TRUE(dib) << file.name;
    const DibLayout layout = LayoutOf(dib.get());
    EXPECT_EQ(layout.headerSize, 40u) << file.name;
    EXPECT_EQ(layout.bitCount, file.bitCount) << file.name;
    EXPECT_EQ(layout.compression, file.masks ? BI_BITFIELDS : BI_RGB) << file.name;
    const std::vector<std::uint32_t> shown = PictureColors(dib.get());
    // Must stop the test on a mismatch, because the loop below indexes `expected` by the size of
    // `shown`.
    ASSERT_EQ(shown.size(), expected.size()) << file.name;
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_TRUE(near(shown[i], expected[i], file.bitCount == 16 ? 1 : 0)) << file.name << " pixel " << i;
    // Starts at 0, so a call that leaves the code untouched fails the check. All these header
    // lengths must be recognised under the same code.
    int code = 0;
    EXPECT_EQ(DetectGraphicFileType(path.c_str(), &code), 1) << file.name;
    EXPECT_EQ(code, 201) << file.name;
  }
}

TEST_F(BmpFileTest, RefusesDamagedFilesWithoutReadingPastThem) {
  const BmpBytes good{hgtest::ReadFile(MakeBmp("damaged", 200, "-windows -bpp=8"))};
  // Patches one 32-bit field in a fresh copy, so each case built with it differs from the good
  // file in that field alone.
  const auto changed = [&](std::size_t at, std::uint32_t value) {
    BmpBytes copy = good;
    copy.SetWord(at, value);
    return copy.bytes;
  };
  // Run-length rows of a picture far larger than any picture may be, in a few bytes.
  BmpBytes oversizedRuns = good;
  // Width and height are each above 1.5 billion, so their product is far beyond 32 bits.
  // Compression 1 is 8-bit run-length, which fits the file's depth, and the size of 16 keeps this
  // apart from the case without a size.
  const std::pair<std::size_t, std::uint32_t> oversizedWords[] = {{18, 0x5D3F0010}, {22, 0x6110000E}, {30, 1}, {34, 16}};
  for (const auto& [at, value] : oversizedWords) oversizedRuns.SetWord(at, value);
  // The bit count is two bytes wide; SetWord at 28 would also overwrite the low half of the
  // compression field at 30.
  const auto withDepth = [&](std::uint16_t bits) {
    BmpBytes copy = good;
    std::memcpy(copy.bytes.data() + 28, &bits, 2);
    return copy.bytes;
  };
  // Some values sit on an edge. The three bytes cut from the rows are just the padding of the last
  // one (13 + 3 = 16). A height of 0x40000000 times 16 bytes a row is 2^34, which is 0 in 32 bits.
  // The magnitude of 0x80000000 does not fit a signed 32-bit number. The cut table keeps 25
  // entries of four bytes.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string(300, '\x5A')},
      {"header only", good.bytes.substr(0, 30)},
      {"truncated rows", good.bytes.substr(0, good.bytes.size() - 3)},
      {"huge width", changed(18, 0x7FFFFFF0)},
      {"huge height", changed(22, 0x40000000)},
      {"negative width", changed(18, static_cast<std::uint32_t>(-13))},
      {"zero height", changed(22, 0)},
      {"most negative height", changed(22, 0x80000000)},
      {"unknown header size", changed(14, 64)},
      {"more colours than the depth holds", changed(46, 257)},
      {"table cut short", good.bytes.substr(0, 54 + 100)},
      {"depth 7", withDepth(7)},
      {"depth 0", withDepth(0)},
      {"run-length without a size", changed(30, 1)},
      {"run-length picture too large to hold", oversizedRuns.bytes},
  };
  for (const auto& c : cases) {
    const std::string path = folder_ + "/damaged.bmp";
    hgtest::WriteFile(path, c.bytes);
    ScopedDib dib(ReadBmpFile(path));
    EXPECT_FALSE(dib) << c.name;
  }
}

TEST_F(BmpFileTest, WritingReplacesTheWholeFileAndLeavesNoTemporary) {
  ScopedDib dib(MakeDib(2, 2, 24, {}, [](LONG x, LONG y) { return static_cast<DWORD>(x * 0x100 + y); }));
  const std::string path = folder_ + "/out.bmp";
  // The old content is longer than the new file, so bytes left over from it would show in the size
  // check.
  hgtest::WriteFile(path, std::string(4096, 'x'));
  ASSERT_EQ(WriteBmpFile(dib.get(), path), 1);
  const std::string written = hgtest::ReadFile(path);
  LockedDib picture(dib.get());
  EXPECT_EQ(written.size(), picture.Size() + 14);
  EXPECT_EQ(written.substr(0, 2), "BM");
  // 14 bytes of file header and 40 of info header; a 24-bit picture has no colour table in
  // between.
  EXPECT_EQ(BmpBytes{written}.Word(10), 54u);
  // This test puts nothing else in the folder, so a second entry would be a leftover temporary
  // file.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  // Both failing writes, one without a picture and one into a folder that does not exist, must
  // leave the earlier file as it was, which the last check compares byte for byte.
  EXPECT_EQ(WriteBmpFile(nullptr, path), 0);
  EXPECT_EQ(WriteBmpFile(dib.get(), folder_ + "/missing/out.bmp"), 0);
  EXPECT_EQ(hgtest::ReadFile(path), written);
}

}  // namespace
}  // namespace lanvik32
