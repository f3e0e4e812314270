// GIF files against netpbm, giflib and ImageMagick: pamtogif and convert make the files, giftopnm
// (and giflib's gif2rgb, where both read the same file) says what they show and reads what the
// writer makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanvik32/image/codec_input.h"
#include "lanvik32/image/tests/codec_test_support.h"

namespace lanvik32 {
namespace {

// Thirteen is no multiple of 4 or 8, so a bitmap row needs padding at each depth read here. Five
// rows is the smallest height at which the four interlace passes each hold a row: 0, then 4, then
// 2, then 1 and 3.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

class GifFileTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    // convert is not in this list: the one test that uses it asks for it there and does its other
    // checks without it.
    Need({"pamtogif", "giftopnm", "ppmtoppm", "gif2rgb"});
  }
  // What giflib's own decoder shows: its raw RGB bytes behind a PPM header.
  static std::vector<std::uint32_t> Gif2RgbShows(const std::string& gif, int width, int height) {
    // gif2rgb writes bare RGB bytes, so the shell group puts a header such as "P6 13 5 255" in
    // front of them on the same stream. The doubled backslashes leave the line breaks for printf
    // to make. The size comes from the caller, so a wrong one shifts or cuts the picture.
    return PeerShows("{ printf 'P6\\n" + std::to_string(width) + " " + std::to_string(height) + "\\n255\\n'; gif2rgb -1 " +
                     gif + "; }");
  }
  // A GIF of pamtogif from a picture of `colors` colours.
  std::string MakeGif(const std::string& name, int colors, const std::string& options, int width = kWidth,
                      int height = kHeight) {
    const std::string ppm =
        Put(name + ".ppm", MakePpm(width, height, [&](int x, int y) { return PaletteColor(x, y, width, colors); }));
    // The PPM stays in the folder beside the GIF under the same base name; the ImageMagick test
    // later hands plain.ppm to convert.
    const std::string gif = Path(name + ".gif");
    Run("pamtogif " + options + " " + ppm + " > " + gif);
    return gif;
  }
};

// Codes of the given widths packed least significant bit first into data sub-blocks after a
// minimum code size, as the image data of a GIF.
std::string PackCodes(int minCodeSize, const std::vector<std::pair<int, int>>& codes, bool terminate = true) {
  // Example: codes 4, 1, 2, 6 of 3 bits and 5 of 4 bits make the bits 0x5C8C, stored as 8C 5C.
  // With minimum code size 2 the result is 02 02 8C 5C 00: code size, block length, two data
  // bytes, terminator.
  std::string data;
  std::uint32_t pending = 0;
  int bits = 0;
  for (const auto& [code, width] : codes) {
    // At most 7 bits are left over from the code before, so even a 12-bit code fits the 32-bit
    // buffer with room to spare. The caller gives the widths; nothing here grows them as a real
    // encoder would.
    pending |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      data += static_cast<char>(pending & 0xFF);
      pending >>= 8;
      bits -= 8;
    }
  }
  // The last code may end inside a byte; its unused high bits go out as zeros.
  if (bits > 0) data += static_cast<char>(pending);
  std::string out(1, static_cast<char>(minCodeSize));
  // A sub-block's length is one byte, so longer data is split at 255.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, data.size() - at);
    out += static_cast<char>(length);
    out += data.substr(at, length);
  }
  // Without the terminator, the ';' that GifWithData appends comes where a block length is
  // expected. It reads as 59, with no bytes behind it.
  if (terminate) out += '\0';
  return out;
}

// A GIF of the given size with a 4-entry global table and the image data given.
std::string GifWithData(int width, int height, const std::string& data) {
  std::string gif = "GIF89a";
  AppendWord(gif, width);
  AppendWord(gif, height);
  // 0x81 announces a global table, and its low three bits hold 1, which means 2 << 1 = 4 entries.
  gif += "\x81";
  // The lengths are given because these strings contain zero bytes, at which a plain literal would
  // end.
  gif += std::string("\0\0", 2);
  gif += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
  gif += "\x2C";
  gif += std::string(4, '\0');
  AppendWord(gif, width);
  AppendWord(gif, height);
  gif += '\0';
  return gif + data + ";";
}

// Each file is decoded by two outside programs and by GIFToDIB. The cases vary table size, row
// order, table sorting and LZW use, while the picture stays 13 x 5.
TEST_F(GifFileTest, ReadsWhatGiftopnmShows) {
  const struct {
    const char* name;
    int colors;
    const char* options;
    // The bitmap's depth is rounded up from the number of colours to 1, 4 or 8 bits: 4 colours
    // need 2 bits and get 4, and 30 or 40 colours get 8.
    int depth;
  } cases[] = {
      {"two", 2, "", 1},         {"four", 4, "", 4},       {"sixteen", 16, "-interlace", 4},
      {"many", 200, "", 8},      {"many-interlaced", 200, "-interlace", 8},
      {"sorted", 40, "-sort", 8}, {"uncompressed-codes", 30, "-nolzw", 8},
  };
  for (const auto& c : cases) {
    const std::string gif = MakeGif(c.name, c.colors, c.options);
    const std::vector<std::uint32_t> expected = PeerShows("giftopnm " + gif);
    // The size check comes first, so that a peer which failed and printed nothing cannot count as
    // agreement.
    ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight}) << c.name;
    EXPECT_EQ(Gif2RgbShows(gif, kWidth, kHeight), expected) << c.name << ": the two peers disagree";
    ScopedDib dib(GIFToDIB(0, gif.c_str()));
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(LayoutOf(dib.get()).bitCount, c.depth) << c.name;
    EXPECT_EQ(PictureColors(dib.get()), expected) << c.name;
    EXPECT_STREQ(SettingsBlock()->ImageInfo.ImageCompressionText, "Compressed");
    // This is expected after the interlaced files as well: reading one does not turn interlacing
    // on for a later write. The round-trip test therefore sets the flag itself.
    EXPECT_EQ(SettingsBlock()->WriteInterlaced, 0u);
  }
}

// At a minimum code size of 8 the first free code is 258, so 3838 entries fill the table. After
// that the decoder must go on with 12-bit codes and the table as it stands, adding nothing and not
// waiting for a clear code.
TEST_F(GifFileTest, ATableThatFillsWithoutAClearCodeKeepsDecoding) {
  // Enough distinct pixel pairs to define all 4096 codes long before the end.
  const std::string gif = MakeGif("noclear", 256, "-noclear", 257, 97);
  const std::vector<std::uint32_t> expected = PeerShows("giftopnm " + gif);
  ASSERT_EQ(expected.size(), 257u * 97);
  EXPECT_EQ(Gif2RgbShows(gif, 257, 97), expected) << "the two peers disagree";
  ScopedDib dib(GIFToDIB(0, gif.c_str()));
  ASSERT_TRUE(dib);
  EXPECT_EQ(PictureColors(dib.get()), expected);
}

TEST_F(GifFileTest, ImageMagicksFilesAndLocalTablesAndExtensionsBeforeTheImage) {
  const std::string plain = MakeGif("plain", 16, "");
  const std::vector<std::uint32_t> expected = PeerShows("giftopnm " + plain);
  std::vector<std::string> files;
  if (hgtest::HaveProgram("convert")) {
    Run("convert " + Path("plain.ppm") + " GIF87:" + Path("magick87.gif"));
    files.push_back(Path("magick87.gif"));
  }
  // The same picture with its table moved from the screen to the image, behind a comment, a
  // plain-text and an application extension.
  std::string bytes = hgtest::ReadFile(plain);
  // Byte 10 follows the 6 signature bytes and the two 2-byte screen sizes. Its top bit says that a
  // global table follows at byte 13, and its low three bits give the table's size.
  const BYTE packed = static_cast<BYTE>(bytes[10]);
  // For 16 entries the size bits hold 3, so 3 << 4 = 48 bytes.
  const std::size_t tableBytes = 3u << ((packed & 7) + 1);
  const std::string table = bytes.substr(13, tableBytes);
  bytes.erase(13, tableBytes);
  bytes[10] = static_cast<char>(packed & 0x7F);
  // The search runs after the table is cut out, because a colour byte of 0x2C in it would pass for
  // the image separator.
  const std::size_t image = bytes.find('\x2C', 13);
  ASSERT_NE(image, std::string::npos);
  // The flags byte lies behind the separator and four 2-byte fields, at offset 9. Setting the bits
  // with OR gives the right table size because pamtogif left them zero; the local table must start
  // right after this byte.
  bytes[image + 9] = static_cast<char>(bytes[image + 9] | 0x80 | (packed & 7));
  bytes.insert(image + 10, table);
  const std::string extensions =
      std::string("\x21\xFE\x03hey\x00", 7) + std::string("\x21\x01\x0C", 3) + std::string(12, 'p') + '\0' +
      std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  // The extensions go in last: inserting them earlier would move the descriptor and make the
  // offset in image wrong for the two edits above.
  bytes.insert(image, extensions);
  files.push_back(Put("local.gif", bytes));
  for (const std::string& file : files) {
    // giftopnm has to show the same picture for the edited file too, which proves the edit before
    // GIFToDIB is judged by it.
    EXPECT_EQ(PeerShows("giftopnm " + file), expected) << file;
    ScopedDib dib(GIFToDIB(0, file.c_str()));
    ASSERT_TRUE(dib) << file;
    EXPECT_EQ(PictureColors(dib.get()), expected) << file;
  }
}

// In "plain", code 2 defines 6 as the string 1 2, so the later 6 yields 1 2 again. Code 6 in turn
// defines 7, which uses up the 3-bit codes, and the end code is therefore 4 bits wide. In "code
// equal to the next free one", 6 arrives before it is defined and means the last string plus its
// own first pixel: 3 3.
TEST_F(GifFileTest, CodeStreamsDecodeOrFailByTheRules) {
  // 2 x 2 pictures, minimum code size 2: clear 4, end 5, first free code 6, codes of 3 bits.
  const struct {
    const char* name;
    std::string data;
    // An end code at the very start is accepted as a picture of index 0, but the same code after a
    // clear code is refused. A full picture needs no end code; one that runs out of data earlier
    // fails.
    bool decodes;
    PixelGrid pixels;
  } cases[] = {
      {"end first", PackCodes(2, {{5, 3}}), true, {{0, 0}, {0, 0}}},
      {"plain", PackCodes(2, {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}), true, {{1, 2}, {1, 2}}},
      {"code equal to the next free one", PackCodes(2, {{4, 3}, {3, 3}, {6, 3}, {1, 3}, {5, 3}}), true, {{3, 3}, {3, 1}}},
      {"no end code once the picture is full", PackCodes(2, {{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 4}}), true, {{1, 1}, {1, 1}}},
      {"clear code then end code", PackCodes(2, {{4, 3}, {5, 3}}), false, {}},
      {"code above the next free one", PackCodes(2, {{4, 3}, {1, 3}, {7, 3}}), false, {}},
      {"data ends early", PackCodes(2, {{4, 3}, {1, 3}}), false, {}},
      {"no terminator and no more bytes", PackCodes(2, {{4, 3}, {1, 3}}, false), false, {}},
      {"minimum code size 1", PackCodes(1, {{2, 2}, {1, 2}, {3, 2}}), false, {}},
      {"minimum code size 10", PackCodes(10, {{1024, 11}, {1, 11}, {1025, 11}}), false, {}},
  };
  for (const auto& c : cases) {
    const std::string path = Put("codes.gif", GifWithData(2, 2, c.data));
    ScopedDib dib(GIFToDIB(0, path.c_str()));
    ASSERT_EQ(static_cast<bool>(dib), c.decodes) << c.name;
    if (c.decodes) {
      EXPECT_EQ(PixelsOf(dib.get()), c.pixels) << c.name;
    }
  }
}

TEST_F(GifFileTest, DamagedHeadersAreRefused) {
  const std::string good = hgtest::ReadFile(MakeGif("good", 16, ""));
  std::string huge = good;
  // The offset is 13 header bytes, 48 table bytes and the descriptor's width and height at 5 to 8.
  // It relies on the descriptor following the table directly. The claimed 65535 x 65535 is
  // 4294836225 pixels, too many for a signed 32-bit count.
  huge[13 + 48 + 5] = huge[13 + 48 + 6] = huge[13 + 48 + 7] = huge[13 + 48 + 8] = '\xFF';
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a GIF", "GIX89a" + good.substr(6)},
      {"cut in the table", good.substr(0, 20)},
      {"cut before the image", good.substr(0, 13 + 48)},
      {"image of 65535 x 65535 in a few bytes", huge},
      {"zero width", GifWithData(0, 2, PackCodes(2, {{5, 3}}))},
  };
  for (const auto& c : cases) {
    const std::string path = Put("damaged.gif", c.bytes);
    EXPECT_FALSE(ScopedDib(GIFToDIB(0, path.c_str()))) << c.name;
  }
}

TEST_F(GifFileTest, TransparencyAndInterlaceSurviveAReadWriteRead) {
  // The heights leave different interlace passes empty: 1 has just the first, 2 the first and
  // last, 3 and 4 lack the second, 5 fills the four, and 9 puts a second row into the first pass.
  for (const int height : {1, 2, 3, 4, 5, 9}) {
    const std::string name = "round" + std::to_string(height);
    const std::string ppm =
        Put(name + ".ppm", MakePpm(kWidth, height, [](int x, int y) { return PaletteColor(x, y, kWidth, 16); }));
    // The colour is taken from a pixel in row 0, so it occurs in the picture even at height 1.
    const std::uint32_t clear = PaletteColor(2, 0, kWidth, 16);
    char colour[32];
    std::snprintf(colour, sizeof colour, "rgb:%02x/%02x/%02x", clear >> 16, clear >> 8 & 0xFF, clear & 0xFF);
    const std::string gif = Path(name + ".gif");
    Run("pamtogif -interlace -transparent=" + std::string(colour) + " " + ppm + " > " + gif);
    ScopedDib first(GIFToDIB(0, gif.c_str()));
    ASSERT_TRUE(first) << height;
    ViewerSettingsBlock& block = *SettingsBlock();
    EXPECT_EQ(block.TransparentEnabled, 1u);
    // platform::RGB keeps red in the low byte while clear has it on top, so 0x112233 must come out
    // as 0x332211. Hence the channels are taken apart here.
    EXPECT_EQ(block.TransparentColor, platform::RGB(clear >> 16, clear >> 8 & 0xFF, clear & 0xFF));
    block.WriteInterlaced = 1;
    const std::string written = Path(name + ".out.gif");
    ASSERT_EQ(WriteGifFile(written.c_str(), first.get()), 1);
    const std::string bytes = hgtest::ReadFile(written);
    // The transparent index needs a graphic control extension, which belongs to GIF89a.
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    EXPECT_EQ(PeerShows("giftopnm " + written), PeerShows("giftopnm " + gif)) << height;
    ScopedDib second(GIFToDIB(0, written.c_str()));
    ASSERT_TRUE(second);
    EXPECT_EQ(block.TransparentEnabled, 1u);
    EXPECT_EQ(block.TransparentColor, platform::RGB(clear >> 16, clear >> 8 & 0xFF, clear & 0xFF));
    // Comparing indices is stricter than comparing colours: two table entries of one colour could
    // be swapped unseen otherwise.
    EXPECT_EQ(PixelsOf(second.get()), PixelsOf(first.get()));
    EXPECT_NE(bytes.find(std::string("\x2C\0\0\0\0", 5)), std::string::npos);
    // The match begins at the separator with left and top zero, so 9 bytes on is the flags byte.
    // 0x40 means interlaced rows and no local table.
    EXPECT_EQ(static_cast<BYTE>(bytes[bytes.find(std::string("\x2C\0\0\0\0", 5)) + 9]), 0x40) << "interlaced";
  }
  // Without the flag: GIF87a and no extension.
  ScopedDib dib(MakeDib(3, 3, 8, {EntryOf(1, 2, 3), EntryOf(4, 5, 6)}, [](LONG x, LONG) { return DWORD(x & 1); }));
  // The last round of the loop leaves both flags set, so they have to be cleared before this
  // write.
  SettingsBlock()->TransparentEnabled = 0;
  SettingsBlock()->WriteInterlaced = 0;
  ASSERT_EQ(WriteGifFile(Path("plain.gif").c_str(), dib.get()), 1);
  const std::string plain = hgtest::ReadFile(Path("plain.gif"));
  EXPECT_EQ(plain.substr(0, 6), "GIF87a");
  EXPECT_EQ(plain.find("\x21\xF9"), std::string::npos);
}

TEST_F(GifFileTest, WrittenFilesDecodeWithGiftopnmInFullSubBlocks) {
  SettingsBlock()->TransparentEnabled = 0;
  SettingsBlock()->WriteInterlaced = 0;
  for (const WORD depth : {WORD{1}, WORD{4}, WORD{8}}) {
    PaletteColors table;
    // Odd multipliers give each index its own colour, so a wrong index also shows up in the colour
    // comparison.
    for (unsigned i = 0; i < (1u << depth); ++i) table.push_back(EntryOf(BYTE(i * 37), BYTE(i * 91), BYTE(i * 53 + 7)));
    // Noise keeps the table filling and clearing; the flat band gives long strings.
    ScopedDib dib(MakeDib(301, 83, depth, table, [depth](LONG x, LONG y) {
      // The upper 43 values of y hold stripes 50 pixels wide of index 0 and 1, which exist at
      // depth 1 too. The shift drops the low bits of the product, which repeat in short patterns.
      return y < 40 ? (static_cast<DWORD>(x * 2654435761u ^ y * 40503u) >> 7) % (1u << depth) : DWORD(x / 50 % 2);
    }));
    const std::string path = Path("written" + std::to_string(depth) + ".gif");
    ASSERT_EQ(WriteGifFile(path.c_str(), dib.get()), 1);
    EXPECT_EQ(PeerShows("giftopnm " + path), PictureColors(dib.get())) << depth;
    ScopedDib back(GIFToDIB(0, path.c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelsOf(back.get()), PixelsOf(dib.get())) << depth;

    const std::string bytes = hgtest::ReadFile(path);
    const std::size_t tableEntries = 1u << depth;
    EXPECT_EQ(static_cast<BYTE>(bytes[10]) & 7, depth - 1);
    // This is the place behind the header, the table and the 10-byte descriptor: 29, 71 and 791
    // for depths 1, 4 and 8. It holds because transparency is off and no extension comes between.
    std::size_t at = 13 + tableEntries * 3 + 10;
    // GIF sets 2 as the smallest code size, even for pictures of two colours.
    EXPECT_EQ(bytes[at], depth == 1 ? 2 : depth) << "minimum code size";
    ++at;
    std::vector<std::size_t> lengths;
    while (at < bytes.size() && bytes[at] != 0) {
      // Without the cast a length of 255 could turn negative where char is signed.
      lengths.push_back(static_cast<BYTE>(bytes[at]));
      at += lengths.back() + 1;
    }
    ASSERT_FALSE(lengths.empty());
    // The last block is left out, since it holds whatever remains.
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_GE(lengths[i], 254u) << depth;
    // The walk stops on the zero length, so nothing but that terminator and the ';' may follow.
    EXPECT_EQ(bytes.substr(at), std::string("\0;", 2));
  }
  // A 24-bit bitmap has no table to index, and the writer refuses it with 0.
  ScopedDib deep(MakeDib(2, 2, 24, {}, [](LONG, LONG) { return 0; }));
  EXPECT_EQ(WriteGifFile(Path("deep.gif").c_str(), deep.get()), 0);
  ScopedDib small(MakeDib(2, 2, 8, {EntryOf(0, 0, 0)}, [](LONG, LONG) { return 0; }));
  EXPECT_EQ(WriteGifFile(Path("no-such-folder/x.gif").c_str(), small.get()), 0);
}

TEST_F(GifFileTest, HeaderReaderAndAnimationTest) {
  const std::string two = MakeGif("info2", 2, "");
  const std::string many = MakeGif("info200", 200, "");
  // A 13 x 5 picture has just 65 pixels and cannot show 200 colours, so the expected depth is read
  // from the file's own size bits.
  const int manyBits = (static_cast<BYTE>(hgtest::ReadFile(many)[10]) & 7) + 1;
  std::string local = hgtest::ReadFile(two);
  // A local table of 8 entries in an image whose screen has 2.
  const std::size_t image = local.find('\x2C', 13);
  // 0x82 marks a local table of 2 << 2 = 8 entries, which is the 24 bytes inserted next.
  local[image + 9] = '\x82';
  local.insert(image + 10, std::string(24, '\0'));
  std::string stray = hgtest::ReadFile(two);
  stray.insert(stray.find('\x2C', 13), std::string("\x07\x00", 2));
  const struct {
    const char* name;
    std::string path;
    int result;
    // The count is the size of the table the image uses, not the colours that occur; a local table
    // takes the place of the screen's. The depth is the table's own bits, without the rounding to
    // 1, 4 or 8 that GIFToDIB does.
    std::uint32_t colors;
    int depth;
  } cases[] = {
      {"two colours", two, 1, 2, 1},
      {"many colours", many, 1, 1u << manyBits, manyBits},
      {"local table", Put("local.gif", local), 1, 8, 3},
      {"stray byte before the image", Put("stray.gif", stray), 0, 0, 0},
      {"no GIF", Put("none.gif", "GIX"), 0, 0, 0},
  };
  for (const auto& c : cases) {
    int result = -1;
    const ViewerImageInfo info = InfoOf(ReadGifInfo, c.path, result);
    EXPECT_EQ(result, c.result) << c.name;
    // On failure the returned fields are not part of the contract tested here.
    if (result != 1) continue;
    EXPECT_EQ(info.ImageWidth, std::uint32_t{kWidth}) << c.name;
    EXPECT_EQ(info.ImageHeight, std::uint32_t{kHeight}) << c.name;
    EXPECT_EQ(info.ImageColorCount, c.colors) << c.name;
    EXPECT_EQ(info.ImagePlanes, 1) << c.name;
    EXPECT_STREQ(info.ImageCompressionText, "Compressed") << c.name;
    EXPECT_EQ(SettingsBlock()->ImageBitDepth, c.depth) << c.name;
  }

  // IsAniGIF looks at the first block after the global table only.
  std::string animated = hgtest::ReadFile(two);
  const std::size_t first = animated.find('\x2C', 13);
  const std::string application("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  const std::string control("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
  std::string leading = animated;
  leading.insert(first, application);
  std::string late = animated;
  // The control extension comes first here, so the application extension behind it goes unnoticed
  // and the answer is 0.
  late.insert(first, control + application);
  EXPECT_EQ(IsAniGIF(Put("leading.gif", leading).c_str()), 1);
  EXPECT_EQ(IsAniGIF(Put("late.gif", late).c_str()), 0);
  EXPECT_EQ(IsAniGIF(two.c_str()), 0);
  EXPECT_EQ(IsAniGIF(Path("missing.gif").c_str()), 0);
}

TEST_F(GifFileTest, PaletteBuffersCopyIntoTheTableTheyFit) {
  LOGPALETTE* palette = AllocLogPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->palVersion, 0);
  EXPECT_EQ(palette->palNumEntries, 0);
  // The handle is fetched while the pointer is valid; the last check needs it after the block is
  // freed.
  const platform::HGLOBAL block = platform::GlobalHandle(palette);
  // The 8 bytes of a LOGPALETTE, which include its first entry, round up with 256 entries of 4
  // bytes to 1032.
  EXPECT_EQ(platform::GlobalSize(block), 1032u);
  for (int i = 0; i < 256; ++i) palette->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  ScopedDib four(NewDib(2, 2, 4, 16));
  {
    LockedDib picture(four.get());
    for (int i = 0; i < 16; ++i) picture.Colors()[i].rgbReserved = 9;
  }
  // palNumEntries is still 0 here, so the bitmap's table decides how much is copied: 16 of the 256
  // entries. Entry 15 is red 15, green 240, blue 7, hence 0x0FF007 below.
  CopyLogPaletteToDib(four.get(), palette);
  const PaletteColors table = TableOf(four.get());
  ASSERT_EQ(table.size(), 16u);
  EXPECT_EQ(Rgbs(table)[15], 0x0FF007u);
  EXPECT_EQ(LockedDib(four.get()).Colors()[3].rgbReserved, 9) << "the reserved byte stays";
  ScopedDib deep(NewDib(2, 2, 24, 0));
  CopyLogPaletteToDib(deep.get(), palette);  // no table: nothing to copy
  FreeLockedPointer(palette);
  EXPECT_EQ(platform::GlobalFlags(block), platform::GMEM_INVALID_HANDLE);
}

}  // namespace
}  // namespace lanvik32
