// The preview pane's own picture routines: its BMP reader, its palettes and the conversion of
// pictures for the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/preview/viewers/dib_file.h"
#include "harrowg9/preview/viewers/preview_dibs.h"
#include "harrowg9/preview/viewers/preview_palettes.h"
#include "hgtest/test_root.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {
namespace {

// A colour in red, green, blue order. Bitmap pixels and colour tables store blue first, so the
// tests swap the bytes when they build one of these.
struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// Copies the first count colours and leaves out the entries' flags, so two palettes that differ
// only in flags compare as equal. The caller must not ask for more entries than the buffer holds.
std::vector<Rgb> Entries(const platform::LOGPALETTE* palette, unsigned count) {
  std::vector<Rgb> entries;
  for (unsigned i = 0; i < count; ++i)
    entries.push_back({palette->palPalEntry[i].peRed, palette->palPalEntry[i].peGreen, palette->palPalEntry[i].peBlue});
  return entries;
}

// Takes the block's full allocated size, so two pictures compare equal only if header, colour
// table, pixels and block length all agree.
std::string BlockBytes(platform::HGLOBAL block) {
  const void* memory = platform::GlobalLock(block);
  std::string bytes(static_cast<const char*>(memory), platform::GlobalSize(block));
  platform::GlobalUnlock(block);
  return bytes;
}

// A 3 x 2 picture of six colours, as netpbm writes it.
constexpr char kSixColours[] = "P3\n3 2\n255\n255 0 0  0 255 0  0 0 255\n10 20 30  200 100 50  255 255 255\n";

// Sets up the settings block that the picture routines share, including the palette buffer they
// fill, and supplies BMP files made by netpbm.
class PreviewPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = AllocateViewerSettingsBlock();
    ASSERT_NE(settings_.block, nullptr);
    PreviewHost().settings = settings_.block;
    settings_.block->PaletteColorCount = kDefaultPaletteColors;
    settings_.block->PaletteEntries = static_cast<platform::LOGPALETTE*>(AllocPaletteBuffer());
    // The library is handed the block's handle only after the palette fields are filled in.
    LANVIK32Init(settings_.handle);
    folder_ = hgtest::MakeTempDir("pictures");
  }
  void TearDown() override {
    // A test may or may not have caused a display palette to be made; if it did, the palette is
    // deleted here while the settings block can still be reached.
    if (settings_.block->DisplayPalette != nullptr) platform::DeleteObject(settings_.block->DisplayPalette);
    FreeGlobalPointer(settings_.block->PaletteEntries);
    PreviewHost().settings = nullptr;
  }

  // ppmtobmp's file of the picture, with its options.
  std::string NetpbmBmp(const std::string& options) {
    const std::string ppm = folder_ + "/six.ppm";
    // The counter gives each call a file of its own, so a test can ask for the picture in several
    // formats without overwriting one.
    const std::string bmp = folder_ + "/six" + std::to_string(++made_) + ".bmp";
    hgtest::WriteFile(ppm, kSixColours);
    EXPECT_EQ(hgtest::RunShell("ppmtobmp " + options + " " + hgtest::ShellQuote(ppm) + " > " + hgtest::ShellQuote(bmp) +
                               " 2>/dev/null"),
              0);
    return hgtest::ReadFile(bmp);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, bytes);
    return path;
  }

  ViewerSettingsAllocation settings_;
  std::string folder_;
  int made_ = 0;
};

TEST_F(PreviewPicturesTest, ATopDownBmpReadsUpright) {
  if (!hgtest::HaveProgram("ppmtobmp")) GTEST_SKIP() << "netpbm is not installed";
  const std::string bottomUp = NetpbmBmp("-windows -bpp 24");
  // The same picture with its rows stored top first and a negative height.
  std::string topDown = bottomUp;
  std::uint32_t offset = 0;
  // Byte 10 of a BMP file holds the offset of the pixels; the file header is 14 bytes long and the
  // info header follows it.
  std::memcpy(&offset, topDown.data() + 10, 4);
  // Three pixels of 3 bytes make 9, padded to a multiple of four: 12.
  const std::size_t rowBytes = 12;
  // Confirms that the file is just headers and two rows; the copies below rely on it to stay
  // inside the string.
  ASSERT_EQ(topDown.size(), offset + 2 * rowBytes);
  // Both rows are copied from the untouched original. Swapping them within one string would
  // overwrite a row before it was read.
  std::memcpy(topDown.data() + offset, bottomUp.data() + offset + rowBytes, rowBytes);
  std::memcpy(topDown.data() + offset + rowBytes, bottomUp.data() + offset, rowBytes);
  const std::int32_t negative = -2;
  // The height is the third 4-byte field of the info header, 8 bytes in. A negative height marks
  // rows stored top first.
  std::memcpy(topDown.data() + 14 + 8, &negative, 4);

  const platform::HGLOBAL upright = ReadDibFile(Write("up.bmp", bottomUp));
  const platform::HGLOBAL flipped = ReadDibFile(Write("down.bmp", topDown));
  ASSERT_NE(upright, nullptr);
  ASSERT_NE(flipped, nullptr);
  // The reader turns the rows round and makes the height positive, so both files must give
  // identical blocks.
  EXPECT_EQ(BlockBytes(flipped), BlockBytes(upright));
  lanvik32::LockedDib picture(upright);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture.Layout().height, 2);
  EXPECT_FALSE(picture.Layout().topDown);
  const platform::BYTE* top = picture.PictureRow(0);
  // The first pixel of the top row is red. Its bytes are blue, green, red, hence the indexes 2, 1,
  // 0.
  EXPECT_EQ((Rgb{top[2], top[1], top[0]}), (Rgb{255, 0, 0}));
  lanvik32::FreeDib(upright);
  lanvik32::FreeDib(flipped);
}

TEST_F(PreviewPicturesTest, ACoreHeaderIsWidenedAndTheFileHeadersOffsetIsHonoured) {
  if (!hgtest::HaveProgram("ppmtobmp")) GTEST_SKIP() << "netpbm is not installed";
  // The OS/2 form has a 12-byte header and 3-byte colour entries, where the Windows form has 40
  // bytes and 4-byte entries.
  const platform::HGLOBAL os2 = ReadDibFile(Write("os2.bmp", NetpbmBmp("-os2 -bpp 8")));
  const platform::HGLOBAL windows = ReadDibFile(Write("win.bmp", NetpbmBmp("-windows -bpp 8")));
  ASSERT_NE(os2, nullptr);
  ASSERT_NE(windows, nullptr);
  lanvik32::LockedDib widened(os2);
  lanvik32::LockedDib info(windows);
  ASSERT_TRUE(widened && info);
  EXPECT_EQ(widened.Layout().headerSize, 40u);
  ASSERT_EQ(widened.Layout().colors, 256u);
  // The same colours and pixels as the Windows form of the picture.
  EXPECT_EQ(std::memcmp(widened.Colors(), info.Colors(), 6 * 4), 0);
  EXPECT_EQ(std::memcmp(widened.Bits(), info.Bits(), widened.Layout().imageBytes), 0);

  // Pixels after a gap are read from where the file header says.
  std::string gapped = NetpbmBmp("-windows -bpp 24");
  std::uint32_t offset = 0;
  std::memcpy(&offset, gapped.data() + 10, 4);
  // Puts six bytes between headers and pixels and raises the stored offset by the same six. A
  // reader that took the pixels straight after the headers would pick up the filler.
  gapped.insert(offset, "GAPGAP");
  offset += 6;
  std::memcpy(gapped.data() + 10, &offset, 4);
  const platform::HGLOBAL read = ReadDibFile(Write("gap.bmp", gapped));
  const platform::HGLOBAL plain = ReadDibFile(Write("plain.bmp", NetpbmBmp("-windows -bpp 24")));
  ASSERT_NE(read, nullptr);
  // The gap is not carried over into memory: the block is the same as that of the file without
  // one.
  EXPECT_EQ(BlockBytes(read), BlockBytes(plain));
  for (const platform::HGLOBAL picture : {os2, windows, read, plain}) lanvik32::FreeDib(picture);
}

TEST_F(PreviewPicturesTest, FilesThatAreNoWholePictureAreRefused) {
  if (!hgtest::HaveProgram("ppmtobmp")) GTEST_SKIP() << "netpbm is not installed";
  const std::string good = NetpbmBmp("-windows -bpp 8");
  // Copies the good file and overwrites one little-endian field: at is the place in the file, and
  // width is 2 for the depth and 4 for the other fields. Each case thus has one fault only.
  const auto patched = [&](std::size_t at, std::uint32_t value, std::size_t width) {
    std::string bytes = good;
    std::memcpy(bytes.data() + at, &value, width);
    return bytes;
  };
  // The offsets are written as 14 for the file header plus the place in the info header: 4 width,
  // 8 height, 14 depth, 16 compression, 32 colours used.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"pixels cut short", good.substr(0, good.size() - 1)},
      {"table cut short", good.substr(0, 14 + 40 + 100)},
      {"header cut short", good.substr(0, 30)},
      {"depth 2", patched(14 + 14, 2, 2)},
      {"depth 7", patched(14 + 14, 7, 2)},
      {"colours over 256", patched(14 + 32, 300, 4)},
      {"width beyond the file", patched(14 + 4, 0x10000, 4)},
      {"height beyond the file", patched(14 + 8, 0x7FFFFFF, 4)},
      {"zero width", patched(14 + 4, 0, 4)},
      {"header size 20", patched(14, 20, 4)},
      {"data offset past the end", patched(10, 0xFFFFFF, 4)},
      {"RLE at 24 bits", patched(14 + 16, 1, 4)},
      {"empty", ""},
  };
  // Run-length rows of more pixels than any reader takes, in a few bytes.
  std::string runs = good;
  // 4096 x 21253 is 87,052,288 pixels, claimed by 8 bytes of run-length data. Compressed rows
  // can't be measured against the file's length as plain ones can, so a limit on the picture's own
  // size has to refuse this.
  for (const auto& [at, value] : {std::pair{14 + 4, 4096u}, std::pair{14 + 8, 21253u}, std::pair{14 + 16, 1u},
                                  std::pair{14 + 20, 8u}})
    std::memcpy(runs.data() + at, &value, 4);
  EXPECT_EQ(ReadDibFile(Write("runs.bmp", runs)), nullptr);
  for (const auto& [what, bytes] : cases) EXPECT_EQ(ReadDibFile(Write("bad.bmp", bytes)), nullptr) << what;
  EXPECT_EQ(ReadDibFile(folder_ + "/missing.bmp"), nullptr);
}

// ImageMagick's version-5 files and the files with shorter headers made from them (the viewer
// library's fixtures of tools/make_everyday_pictures.sh) show what netpbm shows for the version-5
// file, through an info header and masks (16-bit files are left to the library, which widens
// channels by rounding where netpbm cuts off).
TEST_F(PreviewPicturesTest, LongerHeaderFilesShowWhatNetpbmShows) {
  if (!hgtest::HaveProgram("bmptopnm")) GTEST_SKIP() << "netpbm is not installed";
  const auto fixture = [](const std::string& name) {
    return hgtest::DataPath("../../../../lanvik32/image/tests/data/everyday/bmp/" + name + ".bmp");
  };
  // Each pair names the file to read and the version-5 file whose netpbm output is expected. The
  // shorter-header files share the picture of their source, so they are checked against that
  // source.
  for (const auto& [name, source] : {std::pair{"v5-24", "v5-24"}, {"v5-32-alpha", "v5-32-alpha"}, {"v5-4", "v5-4"},
                                     {"v4-24", "v5-24"}, {"v4-32-alpha", "v5-32-alpha"},
                                     {"v3-32-alpha", "v5-32-alpha"}, {"os2-24", "v5-24"}, {"os2-4", "v5-4"}}) {
    const platform::HGLOBAL picture = ReadDibFile(fixture(name));
    ASSERT_NE(picture, nullptr) << name;
    // Whatever header the file had, the picture in memory has the plain 40-byte one.
    EXPECT_EQ(lanvik32::LayoutOf(picture).headerSize, 40u) << name;
    EXPECT_EQ(lanvik32::PictureColors(picture), lanvik32::NetpbmShows(fixture(source))) << name;
    lanvik32::FreeDib(picture);
  }
}

TEST_F(PreviewPicturesTest, TheDefaultPaletteIsTheRampWithTheStaticColoursAtBothEnds) {
  // LOGPALETTE already includes one entry, so 256 more leave room for a full palette with one to
  // spare.
  std::vector<char> buffer(sizeof(platform::LOGPALETTE) + 256 * sizeof(platform::PALETTEENTRY));
  auto* palette = reinterpret_cast<platform::LOGPALETTE*>(buffer.data());
  ASSERT_EQ(BuildDefaultPalette(palette), 256u);
  // 0x300 is the version number that Windows expects in a logical palette.
  EXPECT_EQ(palette->palVersion, 0x300);
  EXPECT_EQ(palette->palNumEntries, 256);
  const std::vector<Rgb> entries = Entries(palette, 256);
  const std::vector<Rgb> systemColours = {
      {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},   {128, 0, 128},  {0, 128, 128},
      {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
      {255, 0, 0},     {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255}, {0, 255, 255},  {255, 255, 255}};
  EXPECT_EQ(std::vector<Rgb>(entries.begin(), entries.begin() + 10), std::vector<Rgb>(systemColours.begin(), systemColours.begin() + 10));
  // Indexes 246 to 255 take the last ten static colours, as 0 to 9 take the first ten.
  EXPECT_EQ(std::vector<Rgb>(entries.begin() + 246, entries.end()), std::vector<Rgb>(systemColours.begin() + 10, systemColours.end()));
  // Between them the ramp: red 0, 64, 128, 160, 192, 224, 255 outside; green and blue 0, 64,
  // 128, 192, 224, 255 inside.
  EXPECT_EQ(entries[10], (Rgb{0, 64, 224}));      // 0 * 36 + 1 * 6 + 4
  EXPECT_EQ(entries[35], (Rgb{0, 255, 255}));     // the last of red 0
  // Each red level spans 6 x 6 = 36 entries. Seven levels make 252, and the static colours cover
  // the ramp's places 0 to 9 and 246 to 251.
  EXPECT_EQ(entries[36], (Rgb{64, 0, 0}));
  // Index 123: red step 3 is 160, green step 2 is 128 and blue step 3 is 192.
  EXPECT_EQ(entries[36 * 3 + 6 * 2 + 3], (Rgb{160, 128, 192}));
  EXPECT_EQ(entries[245], (Rgb{255, 224, 255}));  // 6 * 36 + 4 * 6 + 5

  UseDefaultDisplayPalette();
  EXPECT_NE(settings_.block->DisplayPalette, nullptr);
  // The shared palette buffer must hold the same colours as the palette built directly, since
  // later conversions read it from the settings block.
  EXPECT_EQ(Entries(settings_.block->PaletteEntries, 256), entries);

  // A picture above 8 bits takes the default palette; an indexed one its own table.
  const platform::HGLOBAL trueColour = lanvik32::AllocateDib(4, 4, 24);
  EXPECT_EQ(PaletteFromDib(trueColour, palette), 256u);
  EXPECT_EQ(Entries(palette, 256), entries);
  // There is no 3-bit format, so the request is raised to 4 bits, which gives the 16 colours
  // counted below.
  const platform::HGLOBAL indexed = AllocateDib(4, 4, 3);
  {
    // The inner block ends the lock before the picture is handed to PaletteFromDib.
    lanvik32::LockedDib picture(indexed);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.Layout().bitCount, 4);
    // The table stores blue, green, red, so this entry is the colour 10, 20, 30.
    picture.Colors()[5] = {30, 20, 10, 0};
  }
  EXPECT_EQ(PaletteFromDib(indexed, palette), 16u);
  EXPECT_EQ(Entries(palette, 16)[5], (Rgb{10, 20, 30}));
  lanvik32::FreeDib(trueColour);
  lanvik32::FreeDib(indexed);
}

TEST_F(PreviewPicturesTest, ConvertingForTheScreen) {
  if (!hgtest::HaveProgram("ppmtobmp")) GTEST_SKIP() << "netpbm is not installed";
  const platform::HGLOBAL picture = ReadDibFile(Write("six.bmp", NetpbmBmp("-windows -bpp 24")));
  ASSERT_NE(picture, nullptr);

  // Its own format: an identical copy.
  const platform::HGLOBAL same = ConvertDibForDisplay(picture, 0, 24);
  ASSERT_NE(same, nullptr);
  // Even when nothing has to change, the result is a block of its own, so the caller frees both.
  EXPECT_NE(same, picture);
  EXPECT_EQ(BlockBytes(same), BlockBytes(picture));

  // 24 bits for an 8-bit palette screen: the colour table is MakePalette's palette.
  const platform::HGLOBAL reduced = ConvertDibForDisplay(picture, 0, 8);
  ASSERT_NE(reduced, nullptr);
  ASSERT_NE(settings_.block->DisplayPalette, nullptr);
  std::vector<char> buffer(sizeof(platform::LOGPALETTE) + 256 * sizeof(platform::PALETTEENTRY));
  auto* expected = reinterpret_cast<platform::LOGPALETTE*>(buffer.data());
  {
    lanvik32::LockedDib source(picture);
    // Builds the palette directly from the same picture, to have something to compare the
    // conversion's colour table with. The handle is deleted at once, because only the entries
    // written to expected are needed.
    const platform::HPALETTE made = MakePalette(source.Data(), nullptr, expected, 256, 0);
    ASSERT_NE(made, nullptr);
    platform::DeleteObject(made);
  }
  lanvik32::LockedDib result(reduced);
  ASSERT_TRUE(result);
  EXPECT_EQ(result.Layout().bitCount, 8);
  // Six colours of at most 256 asked for.
  ASSERT_EQ(result.Layout().colors, expected->palNumEntries);
  // The table is cut to the colours found, not padded to the 256 asked for.
  EXPECT_EQ(expected->palNumEntries, 6);
  EXPECT_EQ(Entries(settings_.block->PaletteEntries, 6), Entries(expected, 6));
  for (unsigned i = 0; i < expected->palNumEntries; ++i) {
    const platform::RGBQUAD colour = result.Colors()[i];
    EXPECT_EQ((Rgb{colour.rgbRed, colour.rgbGreen, colour.rgbBlue}), Entries(expected, 6)[i]) << i;
  }
  // Every pixel keeps its colour, as near as the palette's 5-5-5 boxes give it.
  lanvik32::LockedDib source(picture);
  for (platform::LONG y = 0; y < 2; ++y)
    for (platform::LONG x = 0; x < 3; ++x) {
      // Source pixels are 3 bytes each, blue first, while the converted row holds one palette
      // index per pixel.
      const platform::BYTE* pixel = source.PictureRow(y) + x * 3;
      const platform::RGBQUAD colour = result.Colors()[result.PictureRow(y)[x]];
      // Five bits per channel divide 256 levels into 32 steps of 8, so a colour may move by up to
      // that much.
      EXPECT_NEAR(colour.rgbRed, pixel[2], 8) << x << y;
      EXPECT_NEAR(colour.rgbGreen, pixel[1], 8) << x << y;
      EXPECT_NEAR(colour.rgbBlue, pixel[0], 8) << x << y;
    }
  lanvik32::FreeDib(same);
  lanvik32::FreeDib(reduced);
  lanvik32::FreeDib(picture);
}

TEST_F(PreviewPicturesTest, AnIndexedPictureGoesThroughADeviceBitmapWithItsOwnColours) {
  const platform::HGLOBAL indexed = AllocateDib(4, 2, 4);
  {
    lanvik32::LockedDib picture(indexed);
    ASSERT_TRUE(picture);
    // Blue comes first in the table, so entry 1 is red 200, and entry 2 below is green 150 with
    // blue 50.
    picture.Colors()[1] = {0, 0, 200, 0};
    picture.Colors()[2] = {50, 150, 0, 0};
    picture.PictureRow(0)[0] = 0x12;  // pixels 1 and 2 on the top row
  }
  const platform::HGLOBAL converted = ConvertDibForDisplay(indexed, 0, 8);
  ASSERT_NE(converted, nullptr);
  lanvik32::LockedDib result(converted);
  ASSERT_TRUE(result);
  EXPECT_EQ(result.Layout().bitCount, 8);
  const auto colourAt = [&](platform::LONG x, platform::LONG y) {
    // Looks the pixel up through the result's own table, because the conversion may number the
    // colours differently from the source.
    const platform::RGBQUAD colour = result.Colors()[result.PictureRow(y)[x]];
    return Rgb{colour.rgbRed, colour.rgbGreen, colour.rgbBlue};
  };
  EXPECT_EQ(colourAt(0, 0), (Rgb{200, 0, 0}));
  EXPECT_EQ(colourAt(1, 0), (Rgb{0, 150, 50}));
  // This pixel was left at index 0, whose colour was never set, so it must come out black.
  EXPECT_EQ(colourAt(3, 1), (Rgb{0, 0, 0}));
  lanvik32::FreeDib(converted);
  lanvik32::FreeDib(indexed);
}

TEST_F(PreviewPicturesTest, StretchingTakesTheNearestPixels) {
  if (!hgtest::HaveProgram("ppmtobmp")) GTEST_SKIP() << "netpbm is not installed";
  const platform::HGLOBAL picture = ReadDibFile(Write("six.bmp", NetpbmBmp("-windows -bpp 24")));
  ASSERT_NE(picture, nullptr);
  const platform::HDC dc = platform::CreateCompatibleDC(nullptr);
  const platform::HDC screen = platform::GetDC(0);
  // Made to match the screen and not the new memory DC, which starts with a monochrome bitmap and
  // would give a target without colours.
  const platform::HBITMAP target = platform::CreateCompatibleBitmap(screen, 6, 4);
  platform::ReleaseDC(0, screen);
  const platform::HGDIOBJ old = platform::SelectObject(dc, target);
  EXPECT_EQ(StretchDibNearest(dc, picture, 0, 0, 6, 4), platform::TRUE);
  // Each source pixel becomes a 2 x 2 block.
  EXPECT_EQ(platform::GetPixel(dc, 0, 0), platform::RGB(255, 0, 0));
  // Halving the target position gives the source pixel: (3, 1) comes from column 1, row 0, which
  // is green.
  EXPECT_EQ(platform::GetPixel(dc, 3, 1), platform::RGB(0, 255, 0));
  EXPECT_EQ(platform::GetPixel(dc, 5, 1), platform::RGB(0, 0, 255));
  // (1, 3) comes from column 0 of the lower row, so the picture isn't drawn upside down.
  EXPECT_EQ(platform::GetPixel(dc, 1, 3), platform::RGB(10, 20, 30));
  EXPECT_EQ(platform::GetPixel(dc, 2, 2), platform::RGB(200, 100, 50));
  const platform::HGLOBAL four = AllocateDib(2, 2, 4);
  // A 4-bit picture is refused with FALSE, not drawn.
  EXPECT_EQ(StretchDibNearest(dc, four, 0, 0, 6, 4), platform::FALSE);
  // The old bitmap goes back first, because a bitmap can't be deleted while it is selected into a
  // device context.
  platform::SelectObject(dc, old);
  platform::DeleteObject(target);
  platform::DeleteDC(dc);
  lanvik32::FreeDib(four);
  lanvik32::FreeDib(picture);
}

}  // namespace
}  // namespace harrowg9
