// WordPerfect graphics pictures: drawn as wpg2svg draws them (rasterised by rsvg-convert, within
// an edge), fitted with their aspect, refused when they cannot be placed, damaged files drawn as
// far as they go, the attribute rules (patterns, colour maps, gradients, ignored records), text
// boxes, and the metafile, clipboard and loading paths. Fixtures: tools/make_wpg_fixtures.py.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lanvik32/documents/wpg_output.h"
#include "lanvik32/documents/wpg_player.h"
#include "lanvik32/documents/wpg_services.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/drawing_services.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/picture_saving.h"
#include "lanvik32/image/tests/area_answers.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/draw/window_dc.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// A picture's pixels, top row first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> colors;
  std::uint32_t At(int x, int y) const { return colors[static_cast<std::size_t>(y) * width + x]; }
};

// How far a drawn colour may stray from the one the file names and still count as it.
constexpr int kColourTolerance = 40;

// Whether a pixel of `colour` lies within `reach` pixels of (x, y).
bool NearbyHas(const Pixels& p, int x, int y, std::uint32_t color, int reach) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && Near(p.At(nx, ny), color, kColourTolerance)) return true;
    }
  return false;
}

// The share of pixels of `a` whose colour `b` has nowhere within two pixels, either way round:
// shapes may differ by an edge, not by more.
double EdgeMismatch(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height || a.colors.empty()) return 1;
  std::size_t differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!NearbyHas(b, x, y, a.At(x, y), 2) || !NearbyHas(a, x, y, b.At(x, y), 2)) ++differ;
  return static_cast<double>(differ) / a.colors.size();
}

class WpgPictureTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    block_ = SettingsBlock();
    GiveBlockAPalette();
    block_->ScreenPixelsPerInchY = 96;
    RegisterWpgDrawingServices();
    dialogs_.width = "200";
    dialogs_.height = "150";
    SetPictureDialogs(&dialogs_);
  }
  void TearDown() override {
    ReleaseWorkImage();
    SetPictureDialogs(nullptr);
    CodecTest::TearDown();
  }
  static std::string Fixture(const std::string& name) { return hgtest::DataPath("wpg/" + name); }

  static Pixels BitmapPixels(platform::HBITMAP bitmap) {
    Pixels pixels;
    const HGLOBAL picture = DibFromBitmap(bitmap, nullptr);
    pixels.colors = PictureColors(picture);
    if (void* bits = platform::GlobalLock(picture)) {
      pixels.width = DibWidth(bits);
      pixels.height = DibHeight(bits);
      platform::GlobalUnlock(picture);
    }
    FreeDib(picture);
    return pixels;
  }
  // The file drawn into a bitmap of the size.
  Pixels Render(const std::string& path, int width, int height) {
    block_->PreviewAreaWidth = width;
    block_->PreviewAreaHeight = height;
    const platform::HBITMAP bitmap = RenderWPGToBitmap(path);
    EXPECT_NE(bitmap, nullptr) << path;
    if (bitmap == nullptr) return {};
    Pixels pixels = BitmapPixels(bitmap);
    platform::DeleteObject(bitmap);
    return pixels;
  }
  // A recording played over white into a bitmap of the size.
  static Pixels Replay(platform::HMETAFILE drawing, int width, int height) {
    const platform::HDC screen = platform::GetDC(0);
    const platform::HDC memory = platform::CreateCompatibleDC(screen);
    const platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(screen, width, height);
    platform::ReleaseDC(0, screen);
    const platform::HGDIOBJ previous = platform::SelectObject(memory, bitmap);
    platform::PatBlt(memory, 0, 0, width, height, platform::WHITENESS);
    platform::SetMapMode(memory, platform::MM_ANISOTROPIC);
    platform::SetViewportExtEx(memory, width, height, nullptr);
    platform::PlayMetaFile(memory, drawing);
    platform::SelectObject(memory, previous);
    platform::DeleteDC(memory);
    Pixels pixels = BitmapPixels(bitmap);
    platform::DeleteObject(bitmap);
    return pixels;
  }
  // What wpg2svg draws of the file, rasterised at the size over white.
  Pixels PeerRender(const std::string& path, int width, int height) {
    const std::string svg = Path("peer.svg");
    Run("wpg2svg " + hgtest::ShellQuote(path) + " > " + hgtest::ShellQuote(svg));
    Pixels pixels{width, height,
                  PeerShows("rsvg-convert -b white -w " + std::to_string(width) + " -h " + std::to_string(height) + " " +
                            hgtest::ShellQuote(svg) + " | pngtopnm -mix -background=#ffffff")};
    return pixels;
  }
  static int Count(const Pixels& p, std::uint32_t color, int fromX = 0) {
    int count = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = fromX; x < p.width; ++x) count += Near(p.At(x, y), color, kColourTolerance) ? 1 : 0;
    return count;
  }

  ViewerSettingsBlock* block_ = nullptr;
  AreaAnswers dialogs_;
};

TEST_F(WpgPictureTest, DrawsAsWpg2svgDrawsWithinAnEdge) {
  Need({"wpg2svg", "rsvg-convert", "pngtopnm"});
  const struct {
    const char* file;
    int width, height;
  } cases[] = {
      {"wpg2_lines.wpg", 400, 300},     {"wpg2_double_precision.wpg", 400, 300}, {"wpg2_curves.wpg", 400, 300},
      {"wpg2_ellipse.wpg", 400, 300},   {"wpg2_transform.wpg", 400, 300},        {"wpg2_bitmap.wpg", 400, 300},
      {"wpg2_gradient_no_colors.wpg", 400, 200}, {"wpg1_shapes.wpg", 400, 300}, {"wpg1_color_map.wpg", 200, 200},
      {"wpg2_negative_rounded.wpg", 400, 300},
  };
  for (const auto& c : cases) {
    const Pixels ours = Render(Fixture(c.file), c.width, c.height);
    const Pixels peer = PeerRender(Fixture(c.file), c.width, c.height);
    ASSERT_EQ(peer.colors.size(), static_cast<std::size_t>(c.width) * c.height) << c.file;
    EXPECT_LT(EdgeMismatch(ours, peer), 0.02) << c.file;
    EXPECT_LT(Count(ours, kWhite), c.width * c.height - 100) << c.file << " drew nothing";
  }
}

TEST_F(WpgPictureTest, AttributeRulesAsTheFileSays) {
  // Pixel at the middle of a picture filled over its whole area, and its right-hand neighbour.
  const struct {
    const char* file;
    std::uint32_t middle, next;
  } cases[] = {
      {"wpg1_checker.wpg", 0x800000, kWhite},        // fill style 14, colour 4: dark red and white
      {"wpg1_high_index.wpg", 0xFF0000, 0xFF0000},   // index 28 without a map: 28 mod 16 = red
      {"wpg1_color_map.wpg", 0x0AC81E, 0x0AC81E},    // index 1 of the loaded map
      {"wpg2_patterns.wpg", 0x000000, kWhite},       // pattern 14 in black over white
      {"wpg2_class3_brush.wpg", 0x00A000, 0x00A000}, // a class 3 brush colour is ignored
      {"wpg2_gradient_no_colors.wpg", 0x00A000, 0x00A000},  // no colours: the brush stays
  };
  for (const auto& c : cases) {
    const Pixels p = Render(Fixture(c.file), 200, 100);
    const int y = 50;
    int x = 100;
    // The checker's phase is the brush origin's: start on a pixel of the first colour.
    if (!Near(p.At(x, y), c.middle, 8)) ++x;
    EXPECT_TRUE(Near(p.At(x, y), c.middle, 8)) << c.file << std::hex << " " << p.At(x, y);
    EXPECT_TRUE(Near(p.At(x + 1, y), c.next, 8)) << c.file << std::hex << " " << p.At(x + 1, y);
  }
}

TEST_F(WpgPictureTest, GradientsRunFromTheReferenceToTheEdge) {
  // Linear at 90 degrees from the left edge: red there, blue at the right, ever bluer between.
  const Pixels linear = Render(Fixture("wpg2_gradient.wpg"), 400, 200);
  EXPECT_TRUE(Near(linear.At(0, 100), 0xFF0000, 12)) << std::hex << linear.At(0, 100);
  EXPECT_TRUE(Near(linear.At(399, 100), 0x0000FF, 12)) << std::hex << linear.At(399, 100);
  for (int x = 10; x < 400; x += 10) EXPECT_GE(linear.At(x, 100) & 0xFF, linear.At(x - 10, 100) & 0xFF) << x;
  // Radial from the middle of a circle: yellow at the centre, navy at its rim, white outside.
  const Pixels radial = Render(Fixture("wpg2_radial.wpg"), 200, 200);
  EXPECT_TRUE(Near(radial.At(100, 100), 0xFFFF00, 24)) << std::hex << radial.At(100, 100);
  EXPECT_TRUE(Near(radial.At(100, 3), 0x000080, 24)) << std::hex << radial.At(100, 3);
  EXPECT_EQ(radial.At(2, 2), kWhite);
  // In a metafile the gradient record is ignored: the object takes the brush of its first colour.
  const platform::HMETAFILE drawing = RenderWPGToMetafile(Fixture("wpg2_gradient.wpg"));
  ASSERT_NE(drawing, nullptr);
  const Pixels replayed = Replay(drawing, 400, 200);
  platform::DeleteMetaFile(drawing);
  // (The recording is scaled down to the bitmap: an edge row may stay white.)
  EXPECT_GT(Count(replayed, 0xFF0000), 400 * 200 * 98 / 100);
  EXPECT_EQ(Count(replayed, 0xFF0000) + Count(replayed, kWhite), 400 * 200);
}

TEST_F(WpgPictureTest, PictureFitsTheAreaWithItsAspectAndYUp) {
  // A 2000 x 1000 picture in a 400 x 400 area: 400 x 200 pixels, 100 below the top.
  const std::string start = std::string("\x01\x01\x00\x15", 4) + std::string("\xB0\x04\xB0\x04\x00", 5) +
                            std::string("\x00\x00\x00\x00\xD0\x07\xE8\x03", 8) + std::string(8, '\0');
  const std::string file = std::string("\xFFWPC\x10\x00\x00\x00\x01\x16\x02\x00\x00\x00\x00\x00", 16) + start;
  WpgScaling scaling;
  platform::RECT fitted{};
  ASSERT_TRUE(FitWPGPicture(file, platform::RECT{0, 0, 400, 400}, &scaling, &fitted));
  EXPECT_EQ(fitted.left, 0);
  EXPECT_EQ(fitted.top, 100);
  EXPECT_EQ(fitted.right, 400);
  EXPECT_EQ(fitted.bottom, 300);
  EXPECT_DOUBLE_EQ(scaling.xScale, 0.2);
  EXPECT_DOUBLE_EQ(scaling.yScale, -0.2);
  EXPECT_EQ(scaling.deviceY, 300);  // the file's y = 0 is the fitted bottom
}

TEST_F(WpgPictureTest, FixedPointCoordinatesBelowZeroAndCornerRadii) {
  // A picture from (-2000, -1500) in 16.16 values: a red rectangle with corners of radius 600
  // (60 pixels here) on the left, a blue one on the right.
  const Pixels p = Render(Fixture("wpg2_negative_rounded.wpg"), 400, 300);
  EXPECT_EQ(p.At(100, 150), 0xFF0000u);
  EXPECT_EQ(p.At(300, 150), 0x0000FFu);
  // 14 pixels in from the corner lies outside a 60-pixel rounding (inside a 30-pixel one).
  EXPECT_EQ(p.At(30, 30), kWhite);
  EXPECT_EQ(p.At(80, 30), 0xFF0000u);
}

TEST_F(WpgPictureTest, FilesThatCannotBePlacedAreRefused) {
  const platform::HWND window = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
  block_->PreviewAreaWidth = 100;
  block_->PreviewAreaHeight = 100;
  // No WPG header, no start record, a picture without width; and a missing file.
  for (const char* file : {"not_graphics.wpg", "wpg2_no_start.wpg", "wpg2_empty_picture.wpg", "missing.wpg"}) {
    EXPECT_EQ(PreviewWPGFile(window, Fixture(file)), 0) << file;
    EXPECT_EQ(RenderWPGToBitmap(Fixture(file)), nullptr) << file;
    EXPECT_EQ(RenderWPGToMetafile(Fixture(file)), nullptr) << file;
    EXPECT_EQ(WriteWPGMetafile(Fixture(file), Path("out.wmf")), 0) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.wmf")));
  EXPECT_EQ(PreviewWPGFile(window, Fixture("wpg2_lines.wpg")), 1);
  platform::HGLOBAL loaded = nullptr;
  EXPECT_EQ(LoadWPGFile(Fixture("wpg1_shapes.wpg"), &loaded), 1);
  EXPECT_EQ(block_->WPG1File, 1);
  platform::GlobalFree(loaded);
  EXPECT_EQ(LoadWPGFile(Fixture("wpg2_lines.wpg"), &loaded), 1);
  EXPECT_EQ(block_->WPG1File, 0);
  platform::GlobalFree(loaded);
  platform::DestroyMessageTarget(window);
}

TEST_F(WpgPictureTest, DamagedFilesDrawWhatTheyHold) {
  // A polyline whose count runs past its record draws the points it has.
  const Pixels counted = Render(Fixture("wpg2_long_count.wpg"), 400, 300);
  EXPECT_EQ(counted.At(300, 200), 0u) << std::hex << counted.At(300, 200);
  // Every cut of a whole picture plays without reading past its bytes.
  const std::string whole = hgtest::ReadFile(Fixture("wpg2_lines.wpg"));
  for (std::size_t size = 16; size < whole.size(); size += 3) {
    const std::string cut = Put("cut.wpg", whole.substr(0, size));
    block_->PreviewAreaWidth = 40;
    block_->PreviewAreaHeight = 30;
    if (platform::HBITMAP bitmap = RenderWPGToBitmap(cut)) platform::DeleteObject(bitmap);
  }
}

TEST_F(WpgPictureTest, ArcsDrawOnlyWhenClosedOrWhole) {
  EXPECT_EQ(Count(Render(Fixture("wpg2_open_arc.wpg"), 400, 300), kWhite), 400 * 300);
  const Pixels pie = Render(Fixture("wpg2_pie.wpg"), 400, 300);
  EXPECT_TRUE(Near(pie.At(230, 120), 0xFF8000, kColourTolerance)) << std::hex << pie.At(230, 120);  // inside the quarter
  EXPECT_EQ(pie.At(170, 180), kWhite);                                              // the opposite quarter
}

TEST_F(WpgPictureTest, CurvesAreFilledWithoutAnOutlineOrDrawnOpen) {
  // The right half holds only the filled, closed, unframed curve: magenta, and no black.
  const Pixels p = Render(Fixture("wpg2_curves.wpg"), 400, 300);
  EXPECT_EQ(Count(p, 0x000000, 220), 0);
  EXPECT_GT(Count(p, 0xFF00FF, 220), 5000);
  // A WPG 1 curve is drawn open, in black, from its first point to its last.
  const Pixels open = Render(Fixture("wpg1_curve.wpg"), 400, 300);
  EXPECT_GT(Count(open, 0x000000), 300);
  EXPECT_EQ(Count(open, 0x000000) + Count(open, kWhite), 400 * 300);
}

TEST_F(WpgPictureTest, TextIsSqueezedIntoItsBoxOnlyAfterASizeCode) {
  // The box is the left half. Without a size code the run keeps its natural width and crosses it.
  const auto darkRightOfBox = [](const Pixels& p) {
    int dark = 0, any = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool isDark = (p.At(x, y) & 0xFF) < 128;
        any += isDark ? 1 : 0;
        dark += isDark && x > 202 ? 1 : 0;
      }
    return std::pair{any, dark};
  };
  const auto [squeezedAny, squeezedOutside] = darkRightOfBox(Render(Fixture("wpg2_text_squeezed.wpg"), 400, 100));
  EXPECT_GT(squeezedAny, 50);
  EXPECT_EQ(squeezedOutside, 0);
  const auto [naturalAny, naturalOutside] = darkRightOfBox(Render(Fixture("wpg2_text_natural.wpg"), 400, 100));
  EXPECT_GT(naturalAny, 50);
  EXPECT_GT(naturalOutside, 0);
}

TEST_F(WpgPictureTest, MetafilesReplayAsTheDirectDrawing) {
  for (const char* file : {"wpg2_lines.wpg", "wpg2_curves.wpg", "wpg2_ellipse.wpg", "wpg1_shapes.wpg"}) {
    const Pixels direct = Render(Fixture(file), 400, 300);
    const platform::HMETAFILE drawing = RenderWPGToMetafile(Fixture(file));
    ASSERT_NE(drawing, nullptr) << file;
    EXPECT_LT(EdgeMismatch(Replay(drawing, 400, 300), direct), 0.02) << file;
    platform::DeleteMetaFile(drawing);
    // The written file, read back as a Windows metafile.
    const std::string written = Path("written.wmf");
    ASSERT_EQ(WriteWPGMetafile(Fixture(file), written), 1) << file;
    block_->CurrentTypeCode = kWmfType;
    ASSERT_EQ(RenderMetafileToBitmap(written), 1) << file;
    ASSERT_NE(block_->WorkBitmap, nullptr);
    EXPECT_LT(EdgeMismatch(BitmapPixels(block_->WorkBitmap), direct), 0.02) << file;
    ReleaseWorkImage();
  }
}

TEST_F(WpgPictureTest, LoadedConvertedAndCopiedByTypeCode) {
  block_->CurrentTypeCode = kWpgType;
  // Loading asks for the area's size and draws the picture at it.
  ASSERT_EQ(CreateImageFromFile(Fixture("wpg2_lines.wpg")), 1);
  ASSERT_NE(block_->WorkBitmap, nullptr);
  const Pixels loaded = BitmapPixels(block_->WorkBitmap);
  EXPECT_EQ(loaded.width, 200);
  EXPECT_EQ(loaded.height, 150);
  EXPECT_GT(Count(loaded, 0xFF0000), 500);
  ReleaseWorkImage();
  // Converted to a Windows metafile (plain or placeable) or an enhanced one: each reads back as
  // the picture drawn directly.
  const Pixels direct = Render(Fixture("wpg2_lines.wpg"), 400, 300);
  const struct {
    unsigned target;
    int placeable;
    const char* extension;
    std::uint16_t readAs;
  } conversions[] = {{8, 0, ".wmf", kWmfType}, {8, 1, ".wmf", kWmfType}, {9, 0, ".emf", kEmfType}};
  for (const auto& c : conversions) {
    block_->CurrentTypeCode = kWpgType;
    block_->SaveTargetId = static_cast<std::uint16_t>(c.target);
    block_->TargetCompression = static_cast<std::uint16_t>(c.placeable);
    const std::string target = Path("converted" + std::to_string(c.target) + std::to_string(c.placeable));
    int mode = 0;
    ASSERT_EQ(MyConvertImage(Fixture("wpg2_lines.wpg"), target, true, &mode, 0, false, 0, true, 0), kConvertDone);
    block_->CurrentTypeCode = c.readAs;
    block_->PreviewAreaWidth = 400;
    block_->PreviewAreaHeight = 300;
    ASSERT_EQ(RenderMetafileToBitmap(target + c.extension), 1) << c.extension << c.placeable;
    ASSERT_NE(block_->WorkBitmap, nullptr);
    EXPECT_LT(EdgeMismatch(BitmapPixels(block_->WorkBitmap), direct), 0.02) << c.extension << c.placeable;
    ReleaseWorkImage();
  }
  block_->CurrentTypeCode = kWpgType;
  // The clipboard gets the picture as CF_METAFILEPICT.
  const platform::HWND owner = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
  block_->OwnerWindow = owner;
  ASSERT_EQ(MyClipFile(Fixture("wpg2_lines.wpg").c_str()), 1);
  ASSERT_TRUE(platform::OpenClipboard(owner));
  const platform::HGLOBAL picture = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_METAFILEPICT));
  const platform::HMETAFILE copied = MetafilePictHandle(picture);
  ASSERT_NE(copied, nullptr);
  EXPECT_LT(EdgeMismatch(Replay(copied, 400, 300), Render(Fixture("wpg2_lines.wpg"), 400, 300)), 0.02);
  platform::EmptyClipboard();
  platform::CloseClipboard();
  platform::DestroyMessageTarget(owner);
  EXPECT_EQ(MyClipFile(Fixture("not_graphics.wpg").c_str()), 0);
}

}  // namespace
}  // namespace lanvik32
