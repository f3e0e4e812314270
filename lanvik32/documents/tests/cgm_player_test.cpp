// Computer Graphics Metafiles: a scene against LibreOffice's rendering of the same file
// (drawings/scene.cgm from tools/make_vector_drawings.py, drawings/scene.cgm.png from
// tools/render_vector_answers.sh), the mapping into the preview area, colours, the elements the
// interpreter refuses or stops at (small files made in the tests), and the paths to bitmaps,
// stored metafiles and the clipboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lanvik32/documents/cgm_player.h"
#include "lanvik32/documents/cgm_services.h"
#include "lanvik32/documents/tests/cgm_builder.h"
#include "lanvik32/image/clipboard_copy.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/drawing_services.h"
#include "lanvik32/image/metafile_conversion.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/tests/area_answers.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/coordinate_mapping.h"
#include "lanvik32/documents/tests/recorded_drawing.h"
#include "platform/draw/recording.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

using platform::DrawRecordKind;
using platform::draw::Canvas;
namespace cgm = lanvik32::cgm;

// Written as 0xRRGGBB, the order in which the canvas and the bitmap colours are compared below.
constexpr std::uint32_t kRed = 0xDC0000, kGreen = 0x00A000, kBlue = 0x0000E6, kYellow = 0xF0C800, kWhite = 0xFFFFFF;

// A point of the scene's 1000 x 500 picture (y up) and the colour drawn there.
struct Probe {
  int x, y;
  std::uint32_t color;
};
// The last two points lie near opposite corners, outside the shapes, and check that the background
// stays white.
const Probe kSceneProbes[] = {{175, 375, kRed},    {175, 120, kGreen}, {450, 375, kBlue},
                              {450, 150, kYellow}, {20, 20, kWhite},   {980, 480, kWhite}};

// Gives each test a palette, the registered CGM drawing services and scripted dialog answers. The
// tests drive the renderer through the preview area in the settings block and then look at pixels,
// or at the list of drawing records where the kind and number of calls matter.
class CgmPlayerTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    block_ = SettingsBlock();
    GiveBlockAPalette();
    RegisterCgmDrawingServices();
    SetPictureDialogs(&answers_);
  }
  void TearDown() override {
    ReleaseWorkImage();
    // Cleared because the answers are a member of the fixture and are destroyed with it.
    SetPictureDialogs(nullptr);
    CodecTest::TearDown();
  }
  static std::string Scene() { return hgtest::DataPath("drawings/scene.cgm"); }
  // Sets all four values each time, because rendering writes the fitted rectangle back into the
  // block and the next render would otherwise start from it.
  void UseArea(int width, int height) {
    block_->PreviewAreaLeft = 0;
    block_->PreviewAreaTop = 0;
    block_->PreviewAreaWidth = width;
    block_->PreviewAreaHeight = height;
  }
  // The area is made as large as the canvas, so any margin seen in a test comes from fitting the
  // picture.
  int Render(Canvas& canvas, const std::string& path) {
    UseArea(canvas.width(), canvas.height());
    return RenderCGM(canvas.dc(), path, false);
  }
  // The records the file draws into a metafile.
  std::vector<platform::DrawRecord> Recorded(const std::string& path, int& result) {
    return RecordedDrawing([&](platform::HDC dc) { return RenderCGM(dc, path, true); }, result);
  }
  // Adds one for each record of the kind, as the comparison counts as 0 or 1.
  static int Count(const std::vector<platform::DrawRecord>& records, DrawRecordKind kind) {
    int n = 0;
    for (const auto& r : records) n += r.kind == kind;
    return n;
  }
  // The bitmap's colours, top row first.
  static std::vector<std::uint32_t> BitmapColors(platform::HBITMAP bitmap) {
    // The bitmap stays with the caller; the DIB made from it is freed as soon as its colours are
    // copied.
    const HGLOBAL picture = DibFromBitmap(bitmap, nullptr);
    std::vector<std::uint32_t> colors = PictureColors(picture);
    FreeDib(picture);
    return colors;
  }
  static void ExpectScene(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& what) {
    // The size is asserted first because the probes index the pixels directly.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height) << what;
    for (const Probe& p : kSceneProbes) {
      // Scales a probe to the bitmap and turns y over: (175, 375) in 400 x 200 becomes x = 175 *
      // 400 / 1000 = 70 and y = (500 - 375) * 200 / 500 = 50.
      const int x = p.x * width / 1000, y = (500 - p.y) * height / 500;
      EXPECT_TRUE(Near(pixels[static_cast<std::size_t>(y) * width + x], p.color, 8))
          << what << " at " << p.x << "," << p.y << ": " << std::hex << pixels[static_cast<std::size_t>(y) * width + x];
    }
  }

  ViewerSettingsBlock* block_ = nullptr;
  AreaAnswers answers_;
};

TEST_F(CgmPlayerTest, SceneMatchesLibreOffice) {
  Need({"pngtopnm"});
  const std::vector<std::uint32_t> answer =
      PeerShows("pngtopnm " + hgtest::ShellQuote(hgtest::DataPath("drawings/scene.cgm.png")));
  // 400 x 200 has the scene's own 2:1 shape, so the picture fills the area without margins and can
  // be compared pixel by pixel.
  UseArea(400, 200);
  const platform::HBITMAP bitmap = RenderCGMToBitmap(Scene());
  ASSERT_NE(bitmap, nullptr);
  const std::vector<std::uint32_t> pixels = BitmapColors(bitmap);
  platform::DeleteObject(bitmap);
  ExpectScene(pixels, 400, 200, "scene");
  // An ASSERT inside ExpectScene leaves that function only, so the sizes are checked again before
  // the loop indexes both pictures.
  ASSERT_EQ(pixels.size(), answer.size());
  // Text is placed by its top here and by its base line there, in other fonts: its band is left
  // out. Lines are one pixel wide here, wider there.
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      // The band covers x from 340 to 580 and y from 175 to 325 in scene units. No probe falls
      // into it, so the shapes around it are still checked.
      if (x >= 136 && x < 232 && y >= 70 && y < 130) continue;
      differing += !Near(pixels[y * 400 + x], answer[y * 400 + x], 48);
    }
  // Fewer than 2000 of the 80000 pixels, or 2.5 percent, may differ; that leaves room for line
  // widths and edges but not for a missing shape.
  EXPECT_LT(differing, 400 * 200 / 40) << differing << " pixels differ";
}

// Fits a 1000 x 500 extent into a square of 400: the scale is 0.4, the picture becomes 400 x 200,
// and the 200 rows left over are split into 100 above and 100 below. Rows 50 and 350 are therefore
// margin, and row 150 is picture.
TEST_F(CgmPlayerTest, ThePictureKeepsItsAspectInThePreviewArea) {
  const std::string file =
      Put("grey.cgm", cgm::kBegin + cgm::VdcExtent(0, 0, 1000, 500) + cgm::DirectMode() + cgm::Background(128, 128, 128) +
                          cgm::FillColour(255, 0, 0) + cgm::Rectangle(0, 0, 100, 100) + cgm::kEnd);
  Canvas canvas(400, 400);
  EXPECT_EQ(Render(canvas, file), 1);
  // The block now holds the fitted rectangle, not the 400 x 400 that Render put there.
  EXPECT_EQ(block_->PreviewAreaTop, 100);
  EXPECT_EQ(block_->PreviewAreaHeight, 200);
  EXPECT_EQ(canvas.At(200, 50), kWhite);
  EXPECT_EQ(canvas.At(200, 150), 0x808080u);
  EXPECT_EQ(canvas.At(200, 350), kWhite);
  // The 100 x 100 rectangle at the origin covers 40 x 40 pixels, columns 0 to 40 and rows 260 to
  // 300, and this is its middle.
  EXPECT_EQ(canvas.At(20, 280), 0xFF0000u) << "the lower left corner, y pointing up";
  // An extent away from the origin spans its two corners just the same.
  const std::string moved =
      Put("moved.cgm", cgm::kBegin + cgm::VdcExtent(1000, 2000, 2000, 2500) + cgm::DirectMode() +
                           cgm::Background(128, 128, 128) + cgm::FillColour(255, 0, 0) +
                           cgm::Rectangle(1000, 2000, 1100, 2100) + cgm::kEnd);
  Canvas offset(400, 400);
  EXPECT_EQ(Render(offset, moved), 1);
  // The same shapes moved together with the extent must give the same image, which fails if the
  // extent's first corner isn't subtracted.
  EXPECT_EQ(offset.Snapshot(), canvas.Snapshot());
  // DEVICE VIEWPORT MAPPING 0: the picture fills the area.
  const std::string stretched = Put("stretched.cgm", cgm::kBegin + cgm::Element(2, 10, cgm::Words({0})) +
                                                         cgm::VdcExtent(0, 0, 1000, 500) + cgm::DirectMode() +
                                                         cgm::Background(128, 128, 128) + cgm::kEnd);
  Canvas whole(400, 400);
  EXPECT_EQ(Render(whole, stretched), 1);
  // This point was white margin in the first canvas and is background grey here.
  EXPECT_EQ(whole.At(200, 50), 0x808080u);
}

// Works on a 100 x 100 extent and canvas, one unit to a pixel with y turned over, so the rectangle
// from (0, 0) to (50, 50) shows around pixel (25, 75).
TEST_F(CgmPlayerTest, ColoursResolveByIndexTableAndExtent) {
  // An index out of range before any colour gives black; after one it repeats that colour.
  const std::string indexed = Put(
      "indexed.cgm", cgm::Picture(cgm::Element(1, 9, cgm::Bytes({3})) + cgm::FillIndex(9) + cgm::Rectangle(0, 0, 50, 50) +
                                  cgm::Element(5, 34, cgm::Bytes({2, 255, 0, 0, 0, 0, 255})) + cgm::FillIndex(2) +
                                  cgm::Rectangle(50, 0, 100, 50) + cgm::FillIndex(7) + cgm::Rectangle(0, 50, 50, 100) +
                                  cgm::FillIndex(3) + cgm::Rectangle(50, 50, 100, 100)));
  Canvas canvas(100, 100);
  EXPECT_EQ(Render(canvas, indexed), 1);
  // Index 9 is beyond the maximum of 3 and no colour has been set yet.
  EXPECT_EQ(canvas.At(25, 75), 0x000000u);
  EXPECT_EQ(canvas.At(75, 75), 0xFF0000u);
  // Index 7 is out of range too, but red was the last colour found, so red is used again.
  EXPECT_EQ(canvas.At(25, 25), 0xFF0000u);
  // The colour table starts at index 2, so its second triple, blue, becomes entry 3.
  EXPECT_EQ(canvas.At(75, 25), 0x0000FFu);
  // A maximum index of 3 means four entries, 0 to 3.
  EXPECT_EQ(block_->PaletteEntries->palNumEntries, 4);

  // A table from index 0 paints the background once; a later BACKGROUND COLOUR only changes
  // entry 0, which a fill colour then takes.
  const std::string background =
      Put("background.cgm", cgm::Picture(cgm::Element(5, 34, cgm::Bytes({0, 0, 200, 0})) + cgm::Background(255, 0, 0) +
                                         cgm::FillIndex(0) + cgm::Rectangle(0, 0, 20, 20)));
  Canvas painted(100, 100);
  EXPECT_EQ(Render(painted, background), 1);
  // Still the table's green, 200 being 0xC8: the later red background isn't painted.
  EXPECT_EQ(painted.At(80, 20), 0x00C800u);
  EXPECT_EQ(painted.At(10, 90), 0xFF0000u);

  // Direct colours scaled by the colour value extent.
  const std::string direct = Put("direct.cgm", cgm::Picture(cgm::DirectMode() + cgm::Element(1, 10, cgm::Bytes({0, 0, 0, 100, 100, 100})) +
                                                            cgm::FillColour(50, 100, 0) + cgm::Rectangle(0, 0, 100, 100)));
  Canvas scaled(100, 100);
  EXPECT_EQ(Render(scaled, direct), 1);
  // With an extent of 0 to 100, 50 becomes 50 * 255 / 100 = 127, or 0x7F, and 100 becomes 0xFF.
  EXPECT_EQ(scaled.At(50, 50), 0x7FFF00u);
}

// Checks two things for each file: the result, which is 1 when END METAFILE is reached, and the
// number of rectangles drawn. A count of 1 with result 0 shows that what came before the stop
// stays drawn.
TEST_F(CgmPlayerTest, ElementsItRefusesOrStopsAt) {
  const std::string rectangle = cgm::DirectMode() + cgm::FillColour(0, 0, 0) + cgm::Rectangle(10, 10, 20, 20);
  // Each coordinate takes two words here, as the "real vdc" case needs.
  const std::string realExtent = cgm::Element(2, 6, cgm::Words({0, 0, 0, 0, 0, 100, 0, 100}));
  const std::string text = cgm::Element(4, 4, cgm::Words({10, 10, 1}) + cgm::Text("abc"));
  const struct {
    const char* name;
    std::string file;
    // Some cases in the table differ in what follows the fault. A class 9 element stops the file,
    // so the second rectangle isn't drawn; a rectangle with 4 bytes of operands instead of 8 is
    // skipped and the file goes on. In the "partition past the end" case, 0x8004 announces 4 bytes
    // and a further partition that never comes. In "real vdc" the rectangle still has one word for
    // each coordinate and isn't drawn, yet the result is 1.
    int result, rectangles;
  } cases[] = {
      {"no begin", cgm::Element(0, 3, cgm::Text("p")) + cgm::VdcExtent(0, 0, 100, 100) + rectangle + cgm::kEnd, 0, 0},
      {"integer precision 32", cgm::kBegin + cgm::Element(1, 4, cgm::Words({32})) + rectangle + cgm::kEnd, 0, 0},
      {"vdc precision 32", cgm::Picture(cgm::Element(3, 1, cgm::Words({32})) + rectangle +
                                        cgm::Element(4, 1, cgm::Words({0, 0, 10, 10})) + rectangle),
       0, 0},
      {"no end", cgm::Picture(rectangle, ""), 0, 1},
      {"element past the end", cgm::Picture(rectangle, cgm::Header(4, 11, 20) + cgm::Words({1, 2})), 0, 1},
      {"partition past the end", cgm::Picture(rectangle, cgm::Header(4, 1, 31) + cgm::Words({0x8004, 1, 2})), 0, 1},
      {"class 9", cgm::Picture(rectangle + cgm::Element(9, 1) + rectangle), 0, 1},
      {"long colour", cgm::Picture(cgm::DirectMode() + cgm::Element(5, 23, cgm::Bytes({1, 2, 3}), true) + rectangle), 0, 0},
      {"short rectangle", cgm::Picture(cgm::Element(4, 11, cgm::Words({1, 2})) + rectangle), 1, 1},
      {"odd text before", cgm::Picture(text + rectangle), 1, 1},
      {"real vdc", cgm::kBegin + cgm::Element(1, 3, cgm::Words({1})) + realExtent + rectangle +
                       cgm::Element(4, 4, cgm::Words({0, 10, 0, 10, 1}) + cgm::Text("abc")) + cgm::kEnd,
       1, 0},
  };
  for (const auto& c : cases) {
    // Starts at -1, which is no expected result, so a value that was never set is noticed.
    int result = -1;
    const auto records = Recorded(Put("case.cgm", c.file), result);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(Count(records, DrawRecordKind::Rectangle), c.rectangles) << c.name;
  }
  int result = -1;
  // Index 10 is the "real vdc" case; a case put in before it would shift this lookup.
  auto records = Recorded(Put("real.cgm", cases[10].file), result);
  EXPECT_EQ(Count(records, DrawRecordKind::ExtTextOut), 1) << "text is drawn with real coordinates too";
  records = Recorded(Put("none.cgm", ""), result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RenderCGM(platform::CreateCompatibleDC(nullptr), Path("missing.cgm"), false), 0);
}

TEST_F(CgmPlayerTest, PolygonsAndCurvesStayWithinTheirPoints) {
  // Every drawing must return 1: an element with too few points is passed over and doesn't stop
  // the file.
  const auto draw = [&](const std::string& element) {
    int result = -1;
    const auto records = Recorded(Put("shape.cgm", cgm::Picture(element)), result);
    EXPECT_EQ(result, 1);
    return records;
  };
  auto records = draw(cgm::Element(4, 7, cgm::Words({5, 5})));
  EXPECT_EQ(Count(records, DrawRecordKind::Polygon) + Count(records, DrawRecordKind::LineTo), 0) << "one point";
  records = draw(cgm::Element(4, 7, cgm::Words({5, 5, 50, 50})));
  EXPECT_EQ(Count(records, DrawRecordKind::Polygon), 0);
  EXPECT_EQ(Count(records, DrawRecordKind::LineTo), 1) << "two points: one line";
  // The first partition holds two points and the second one point. A polygon appears only if they
  // are read as one list of three.
  records = draw(cgm::Partitioned(4, 7, {cgm::Words({0, 0, 10, 0}), cgm::Words({10, 10})}));
  ASSERT_EQ(Count(records, DrawRecordKind::Polygon), 1) << "points joined over partitions";

  // Curves: each flattened into eight control polygons (one MoveTo each); only whole curves.
  const struct {
    int continuity;
    int points;
    // With continuity 1 each curve takes four points of its own, so 6 points give one curve and 8
    // give two. With continuity 2 a curve starts at the last point of the one before and needs
    // three more: 7 points give 2, 10 give 3, and 9 still give 2.
    int curves;
  } curves[] = {{1, 3, 0}, {1, 4, 1}, {1, 6, 1}, {1, 8, 2}, {2, 7, 2}, {2, 10, 3}, {2, 9, 2}};
  for (const auto& c : curves) {
    std::string params = cgm::Words({c.continuity});
    // From 8 points on the parameters pass 30 bytes (2 + 8 * 4 = 34), so these cases also cover
    // the long form with a single partition.
    for (int i = 0; i < c.points; ++i) params += cgm::Words({i * 10, (i % 2) * 50});
    records = draw(cgm::Element(4, 26, params));
    EXPECT_EQ(Count(records, DrawRecordKind::MoveTo), 8 * c.curves) << c.continuity << " " << c.points;
  }
  // A long form of two partitions is refused.
  records = draw(cgm::Partitioned(4, 26, {cgm::Words({1, 0, 0, 10, 10}), cgm::Words({20, 0, 30, 10})}));
  EXPECT_EQ(Count(records, DrawRecordKind::MoveTo), 0);
}

// Font indexes count from 1 into the font list, and 0 takes the first font as well.
TEST_F(CgmPlayerTest, TextTakesItsFaceHeightAndColour) {
  const std::string longName(40, 'F');
  const std::string fonts = cgm::Element(1, 13, cgm::Text("Helvetica") + cgm::Text("Times") + cgm::Text(longName));
  const auto text = [&](int index) {
    int result = -1;
    const auto records = Recorded(
        Put("text.cgm", cgm::Picture(fonts + cgm::Element(5, 10, cgm::Words({index})) +
                                     cgm::Element(5, 15, cgm::Words({30})) + cgm::DirectMode() +
                                     cgm::Element(5, 14, cgm::Bytes({0, 0, 255})) +
                                     cgm::Element(4, 4, cgm::Words({10, 90, 1}) + cgm::Text("Hi")))),
        result);
    EXPECT_EQ(result, 1);
    for (const auto& r : records)
      if (r.kind == DrawRecordKind::SelectFont) return r.font;
    // ADD_FAILURE rather than a fatal assertion, which needs a function returning void; the lambda
    // must still return a font.
    ADD_FAILURE() << "no font";
    return platform::LOGFONT{};
  };
  const platform::LOGFONT third = text(3);
  // lfFaceName has room for 32 characters including the final NUL, so 31 of the 40 remain.
  EXPECT_EQ(std::string(third.lfFaceName), longName.substr(0, 31));
  // A negative height asks for the character height itself, without internal leading.
  EXPECT_EQ(third.lfHeight, -30);
  EXPECT_EQ(std::string(text(0).lfFaceName), "Helvetica");
  EXPECT_EQ(std::string(text(2).lfFaceName), "Times");
  // Drawn in the text colour at the flipped point.
  Canvas canvas(100, 100);
  // Draws the file that the last call, text(2), left behind; the order of these lines matters.
  EXPECT_EQ(Render(canvas, Path("text.cgm")), 1);
  // A low bound, since the number of pixels depends on the font at hand.
  EXPECT_GT(canvas.Count(0x0000FF), 10);
  EXPECT_EQ(canvas.Count(0x000000), 0);
}

TEST_F(CgmPlayerTest, OutputsReplayTheDirectDrawing) {
  block_->CurrentTypeCode = kCgmType;
  // A bitmap only for a file read to its end.
  UseArea(400, 200);
  // The picture has a valid beginning and extent and lacks just END METAFILE.
  EXPECT_EQ(RenderCGMToBitmap(Put("stopped.cgm", cgm::Picture("", ""))), nullptr);
  // A picture loaded at the size asked for; none after Cancel.
  EXPECT_EQ(CreateImageFromFile(Scene()), 1);
  ASSERT_NE(block_->WorkBitmap, nullptr);
  // 300 x 150 differs from the 400 x 200 preview area set above, so the size can't have come from
  // there.
  ExpectScene(BitmapColors(block_->WorkBitmap), 300, 150, "loaded");
  // Released before the cancelled load, so a bitmap found afterwards could only be a new one.
  ReleaseWorkImage();
  answers_.cancel = true;
  // Cancel isn't reported as a failure: the result is 1 again, and the missing bitmap is the one
  // sign of it.
  EXPECT_EQ(CreateImageFromFile(Scene()), 1);
  EXPECT_EQ(block_->WorkBitmap, nullptr);

  // The recording replays as the drawing; written as a Windows metafile and converted to an
  // enhanced one, each reads back as the scene.
  const platform::HMETAFILE recording = RenderCGMToMetafile(Scene());
  ASSERT_NE(recording, nullptr);
  Canvas replayed(400, 200);
  // The mapping mode has to come first, because the viewport extent is ignored in the fixed modes.
  platform::SetMapMode(replayed.dc(), platform::MM_ANISOTROPIC);
  platform::SetViewportExtEx(replayed.dc(), 400, 200, nullptr);
  platform::PlayMetaFile(replayed.dc(), recording);
  platform::DeleteMetaFile(recording);
  ExpectScene(replayed.Snapshot(), 400, 200, "recording");
  const std::string wmf = Path("scene.wmf"), emf = Path("scene.emf");
  EXPECT_EQ(WriteCGMMetafile(Scene(), wmf), 1);
  EXPECT_TRUE(ConvertToMetafileTarget(Scene(), emf, true, false));
  // The type and the area size are set again in each round, so one rendering doesn't decide the
  // size of the next.
  for (const auto& [path, type] : {std::pair{wmf, kWmfType}, std::pair{emf, kEmfType}}) {
    block_->CurrentTypeCode = type;
    block_->PreviewAreaWidth = 400;
    block_->PreviewAreaHeight = 200;
    EXPECT_EQ(RenderMetafileToBitmap(path), 1) << path;
    ASSERT_NE(block_->WorkBitmap, nullptr) << path;
    ExpectScene(BitmapColors(block_->WorkBitmap), 400, 200, path);
    ReleaseWorkImage();
  }
  // A target folder that doesn't exist is reported as 0.
  EXPECT_EQ(WriteCGMMetafile(Scene(), Path("no/such/folder/x.wmf")), 0);

  // The clipboard gets the recording as a metafile picture, also for a file that stops early.
  block_->CurrentTypeCode = kCgmType;
  // The type code had to go back to CGM first, since the loop above leaves it at the enhanced
  // metafile's.
  EXPECT_EQ(MyClipFile(Scene()), 1);
  EXPECT_EQ(platform::ClipboardFormats(), std::vector<platform::UINT>{platform::CF_METAFILEPICT});
  // The result is 0 because END METAFILE is missing, as in the direct drawing.
  EXPECT_EQ(CopyCGMToClipboard(0, Put("early.cgm", cgm::Picture(cgm::Rectangle(0, 0, 5, 5), ""))), 0);
  EXPECT_EQ(platform::ClipboardFormats(), std::vector<platform::UINT>{platform::CF_METAFILEPICT});
}

TEST_F(CgmPlayerTest, PreviewDrawsIntoTheWindowsArea) {
  const platform::HWND window = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
  // The surface gets the same size as the area, so window pixels and picture pixels agree.
  platform::SetWindowSurfaceSize(window, 400, 200);
  UseArea(400, 200);
  EXPECT_EQ(PreviewCGMFile(window, Scene().c_str()), 1);
  const platform::HDC dc = platform::GetDC(window);
  // The scene's first probe, (175, 375), lands on this pixel at 400 x 200 and is red.
  EXPECT_EQ(platform::GetPixel(dc, 70, 50), platform::RGB(0xDC, 0, 0));
  platform::ReleaseDC(window, dc);
  platform::DestroyMessageTarget(window);
}

}  // namespace
}  // namespace lanvik32
