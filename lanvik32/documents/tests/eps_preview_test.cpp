// Encapsulated PostScript previews: the path operators of an Illustrator-compatible file against
// Ghostscript's rendering of the same file (drawings/scene.eps from tools/make_vector_drawings.py,
// drawings/scene.eps.png from tools/render_vector_answers.sh), the operators' colours and paths
// as recorded, and the pictures that pnmtops and ImageMagick write (hexadecimal, or through the
// data filters of level-2 programs: eps/ from tools/make_everyday_pictures.sh), read back equal to
// their source pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lanvik32/documents/eps_preview.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "lanvik32/documents/tests/recorded_drawing.h"
#include "platform/draw/recording.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {
namespace {

using platform::draw::Canvas;

class EpsPreview : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    block_ = SettingsBlock();
  }
  void TearDown() override {
    ReleaseWorkImage();
    CodecTest::TearDown();
  }
  // The file played over a white canvas whose whole area is the preview area.
  int Render(Canvas& canvas, const std::string& path) {
    block_->PreviewAreaLeft = 0;
    block_->PreviewAreaTop = 0;
    block_->PreviewAreaWidth = canvas.width();
    block_->PreviewAreaHeight = canvas.height();
    return RenderEPS(canvas.dc(), path, false);
  }
  // The drawing records the file plays.
  std::vector<platform::DrawRecord> Recorded(const std::string& path, int& result) {
    return RecordedDrawing([&](platform::HDC dc) { return RenderEPS(dc, path, true); }, result);
  }
  // A compact-operator file of the creator over a 0 0 100 100 box, with the body's lines.
  std::string Illustrated(const std::string& name, const std::string& body, const std::string& creator = "Adobe Illustrator") {
    return Put(name, "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: " + creator + "\n%%BoundingBox: 0 0 100 100\n" + body);
  }
  ViewerSettingsBlock* block_ = nullptr;
};

TEST_F(EpsPreview, IllustratorFileMatchesGhostscriptWithinTheBoundingBoxAspect) {
  // Ghostscript drew the 200 x 100 point box at 144 dpi: 400 x 200 pixels. A 400 x 400 area
  // keeps the box's aspect: the picture lies in the middle 200 rows.
  Need({"pngtopnm"});
  const std::vector<std::uint32_t> answer = PeerShows("pngtopnm " + hgtest::ShellQuote(hgtest::DataPath("drawings/scene.eps.png")));
  ASSERT_EQ(answer.size(), 400u * 200u);
  Canvas canvas(400, 400);
  EXPECT_EQ(Render(canvas, hgtest::DataPath("drawings/scene.eps")), 1);
  EXPECT_EQ(block_->PreviewAreaTop, 100);
  EXPECT_EQ(block_->PreviewAreaHeight, 200);
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) differing += !Near(canvas.At(x, y + 100), answer[y * 400 + x], 8);
  // Edges of the flattened curves and one-pixel lines may fall a pixel apart.
  EXPECT_LT(differing, 400 * 200 / 50) << differing << " pixels differ";
  for (int y : {0, 99, 300, 399}) EXPECT_EQ(canvas.At(200, y), platform::draw::kWhite) << "row " << y;
  // Inside the shapes: the CMYK fill, the grey ring and its hole, the curve's yellow.
  const struct {
    int x, y;
    std::uint32_t color;
  } probes[] = {{100, 50, 0x33FFFF}, {230, 30, 0x7F7F7F}, {300, 45, 0xFFFFFF}, {100, 160, 0xFFFF00}};
  for (const auto& probe : probes)
    EXPECT_TRUE(Near(canvas.At(probe.x, probe.y + 100), probe.color, 2))
        << probe.x << "," << probe.y << ": " << std::hex << canvas.At(probe.x, probe.y + 100);
}

TEST_F(EpsPreview, OperatorsSetColoursFromTheirOperands) {
  // Each body fills the box's left half with the brush its operators leave; a stroke then draws
  // the right edge with the pen. "gsave" is read as g with the operands left from the line before.
  const struct {
    const char* body;
    std::uint32_t fill, line;
  } cases[] = {
      {"0.5 g\n", 0x7F7F7F, 0x000000},
      {"0 0 0 1 k\n1 0 0 0 K\n", 0x000000, 0x00FFFF},
      {"0.2 0.4 0 0 k\n0 0 1 0.5 K\n", 0xCC99FF, 0x7F7F00},
      {"1 g\n0.25 G\n", 0xFFFFFF, 0x3F3F3F},
      {"0.3\ngsave\n", 0x4C4C4C, 0x000000},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = Illustrated("colours" + std::to_string(n++) + ".eps",
                                         std::string(c.body) + "0 0 m\n50 0 l\n50 100 l\n0 100 l\nf\n90 10 m\n90 90 l\nS\n");
    Canvas canvas(100, 100);
    EXPECT_EQ(Render(canvas, path), 1) << c.body;
    EXPECT_EQ(canvas.At(25, 50), c.fill) << c.body << std::hex << canvas.At(25, 50);
    EXPECT_EQ(canvas.At(90, 50), c.line) << c.body << std::hex << canvas.At(90, 50);
  }
}

TEST_F(EpsPreview, PathsBecomePolygonsByTheirCreator) {
  const auto polygons = [](const std::vector<platform::DrawRecord>& records) {
    std::vector<platform::DrawRecord> found;
    for (const auto& r : records)
      if (r.kind == platform::DrawRecordKind::Polygon || r.kind == platform::DrawRecordKind::PolyPolygon) found.push_back(r);
    return found;
  };
  int result = 0;
  // Two subpaths closed with h and filled with f: one polypolygon, y counted down from the box's top.
  auto records = Recorded(Illustrated("ring.eps", "0 0 m\n100 0 l\n100 100 l\nh\n20 20 m\n20 80 l\n80 80 l\nh\nf\n"), result);
  EXPECT_EQ(result, 1);
  auto shapes = polygons(records);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].kind, platform::DrawRecordKind::PolyPolygon);
  EXPECT_EQ(shapes[0].counts, (std::vector<int>{4, 4}));
  EXPECT_EQ(shapes[0].points[0].y, 100);
  EXPECT_EQ(shapes[0].points[2].y, 0);
  // A curve: its control points as vertices in a CorelTRACE file, eight flattened halves elsewhere.
  const std::string curve = "0 0 m\n0 100 100 100 100 0 c\nf\n";
  records = Recorded(Illustrated("traced.eps", curve, "Corel TRACE"), result);
  shapes = polygons(records);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].points.size(), 4u);
  EXPECT_EQ(shapes[0].points[1].y, 0);
  records = Recorded(Illustrated("curved.eps", curve), result);
  shapes = polygons(records);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].points.size(), 1u + 8 * 4);
  // A new subpath keeps the one it follows: both are filled.
  records = Recorded(Illustrated("open.eps", "0 0 m\n10 0 l\n10 10 l\n50 50 m\n60 50 l\n60 60 l\nf\n"), result);
  shapes = polygons(records);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].counts, (std::vector<int>{3, 3}));
}

TEST_F(EpsPreview, FilesThatStopOrDrawNothing) {
  std::string many;
  for (int i = 0; i < 60; ++i) many += std::to_string(i) + " ";
  const std::string illustrated = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Illustrator\n%%BoundingBox: 0 0 10 10\n";
  const struct {
    std::string name, text;
    int result;
    bool drawn;
  } cases[] = {
      // No bounding box: the header runs to the end.
      {"nobox.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Illustrator\n0 0 m\n50 50 l\nS\n", 1, false},
      // Another program's drawing commands, no picture.
      {"other.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnewpath 0 0 moveto 10 10 lineto stroke\n", 0, false},
      // A procedure set of another program.
      {"procset.eps", illustrated + "%%BeginProcSet: other\n0 0 m\n10 10 l\nS\n", 0, false},
      // More operands than the list holds, a line far longer than 256 characters.
      {"long.eps", illustrated + many + "m\n" + std::string(5000, '7') + "\n%%Trailer\n0 0 m\n10 10 l\nS\n", 1, false},
      // CR line ends.
      {"cr.eps", "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: A&L\r%%BoundingBox: 0 0 10 10\r0 0 m\r10 10 l\rS\r", 1, true},
      {"empty.eps", "", 0, false},
  };
  for (const auto& c : cases) {
    Canvas canvas(50, 50);
    EXPECT_EQ(Render(canvas, Put(c.name, c.text)), c.result) << c.name;
    EXPECT_EQ(canvas.Count(platform::draw::kWhite) < 50 * 50, c.drawn) << c.name;
    EXPECT_EQ(block_->WorkDib, nullptr) << c.name;
  }
  Canvas canvas(50, 50);
  EXPECT_EQ(Render(canvas, Path("missing.eps")), 0);
}

TEST_F(EpsPreview, ShowEpsDrawsIntoTheWindow) {
  const platform::HWND window = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
  platform::SetWindowSurfaceSize(window, 64, 64);
  const std::string path = Illustrated("window.eps", "0 g\n0 0 m\n100 0 l\n100 100 l\n0 100 l\nf\n");
  block_->PreviewAreaLeft = block_->PreviewAreaTop = 0;
  block_->PreviewAreaWidth = block_->PreviewAreaHeight = 64;
  EXPECT_EQ(ShowEPS(window, path.c_str()), 1);
  const platform::HDC dc = platform::GetDC(window);
  EXPECT_EQ(platform::GetPixel(dc, 32, 32), platform::RGB(0, 0, 0));
  platform::ReleaseDC(window, dc);
  platform::DestroyMessageTarget(window);
}

// Source pictures of every kind the writers make: bilevel, grey and colour.
struct Source {
  const char* name;
  std::string image;
  int bits;
};
std::vector<Source> Sources() {
  std::string pbm = "P1\n13 3\n";
  std::string pgm = "P5\n7 5\n255\n";
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 13; ++x) pbm += (x * y + x) % 3 == 0 ? "1 " : "0 ";
  for (int i = 0; i < 35; ++i) pgm += static_cast<char>(i * 7);
  return {{"bilevel.pbm", pbm, 1},
          {"grey.pgm", pgm, 8},
          {"colour.ppm", MakePpm(9, 4, [](int x, int y) { return PaletteColor(x, y, 9, 36) ^ (x * 0x010203); }), 24}};
}

TEST_F(EpsPreview, PicturesOfOtherWritersComeBackAsTheirPixels) {
  Need({"pnmtops", "convert", "pnmtopng"});
  const struct {
    const char* writer;
    std::string command;  // %s: the source, then the target
  } writers[] = {{"pnmtops", "pnmtops -noturn -nocenter %s > %t"},
                 {"pnmtops -rle", "pnmtops -rle -noturn -nocenter %s > %t"},
                 {"ImageMagick", "convert %s epsi:%t"}};
  for (const auto& writer : writers) {
    for (const Source& source : Sources()) {
      const std::string what = std::string(writer.writer) + " " + source.name;
      const std::string input = Put(source.name, source.image);
      const std::string eps = Path(std::string(source.name) + ".eps");
      std::string command = writer.command;
      command.replace(command.find("%s"), 2, hgtest::ShellQuote(input));
      command.replace(command.find("%t"), 2, hgtest::ShellQuote(eps));
      Run(command);
      Canvas canvas(20, 20);
      EXPECT_EQ(Render(canvas, eps), 0) << what;
      ASSERT_NE(block_->WorkDib, nullptr) << what;
      const std::vector<std::uint32_t> expected = PeerShows("pnmtopng " + hgtest::ShellQuote(input) + " | pngtopnm");
      EXPECT_EQ(PictureColors(block_->WorkDib), expected) << what;
      LockedDib picture(block_->WorkDib);
      if (std::string(writer.writer).starts_with("pnmtops")) {
        EXPECT_EQ(picture.Layout().bitCount, source.bits) << what;
      }
      ReleaseWorkImage();
    }
  }
  // A colour-mapped picture: ImageMagick writes its colour map, then one index a pixel.
  const std::string gif = Path("mapped.gif"), eps = Path("mapped.eps");
  Run("convert " + hgtest::ShellQuote(Put("mapped.ppm", Sources()[2].image)) + " " + hgtest::ShellQuote(gif));
  Run("convert " + hgtest::ShellQuote(gif) + " epsi:" + hgtest::ShellQuote(eps));
  Canvas canvas(20, 20);
  EXPECT_EQ(Render(canvas, eps), 0);
  ASSERT_NE(block_->WorkDib, nullptr);
  EXPECT_EQ(PictureColors(block_->WorkDib), PeerShows("convert " + hgtest::ShellQuote(gif) + " ppm:-"));
  LockedDib picture(block_->WorkDib);
  EXPECT_EQ(picture.Layout().bitCount, 8);
}

// Level-1 programs of other writers (tools/make_everyday_pictures.sh): netpbm's run-length data,
// which its own procedure decodes, and libtiff's data procedure followed by `bind`.
TEST_F(EpsPreview, LevelOnePicturesOfRunsAndBoundProcedures) {
  Canvas canvas(20, 20);
  for (const char* file : {"pnmtops-rle", "tiff2ps-level1"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Render(canvas, hgtest::DataPath(std::string("eps/") + file + ".eps")), 0);
    ASSERT_NE(block_->WorkDib, nullptr);
    EXPECT_EQ(PictureColors(block_->WorkDib), PpmColors(hgtest::ReadFile(hgtest::DataPath("eps/direct.answer.ppm"))));
    ReleaseWorkImage();
  }
}

TEST_F(EpsPreview, LevelTwoPicturesComeBackThroughTheirFilters) {
  // ImageMagick's level-2 writer: ASCII85 data (no compression) and RunLength data.
  const struct {
    const char* file;
    const char* answer;
    int bitCount;
  } files[] = {{"direct-ascii85", "direct", 24}, {"direct-runs", "direct", 24}, {"grey-ascii85", "grey", 8},
               {"grey-runs", "grey", 8},         {"mapped-ascii85", "mapped", 8}, {"mapped-runs", "mapped", 8}};
  Canvas canvas(20, 20);
  for (const auto& file : files) {
    SCOPED_TRACE(file.file);
    EXPECT_EQ(Render(canvas, hgtest::DataPath(std::string("eps/") + file.file + ".eps")), 0);
    ASSERT_NE(block_->WorkDib, nullptr);
    EXPECT_EQ(LayoutOf(block_->WorkDib).bitCount, file.bitCount);
    EXPECT_EQ(PictureColors(block_->WorkDib),
              PpmColors(hgtest::ReadFile(hgtest::DataPath(std::string("eps/") + file.answer + ".answer.ppm"))));
    ReleaseWorkImage();
  }
  // Data behind a filter not read here (LZW, DCT, one the level-3 writer picks as it runs) gives
  // no picture rather than a wrong one.
  for (const char* file : {"direct-lzw", "direct-dct", "direct-level3"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Render(canvas, hgtest::DataPath(std::string("eps/") + file + ".eps")), 0);
    EXPECT_EQ(block_->WorkDib, nullptr);
  }
  // pnmtops's programs read the file through the filters themselves, ASCII85 or binary.
  Need({"pnmtops"});
  const std::string source = Put("colour.ppm", Sources()[2].image);
  for (const char* filters : {"-ascii85 -flate", "-flate", "-ascii85 -rle", "-rle"}) {
    SCOPED_TRACE(filters);
    const std::string eps = Path("filtered.eps");
    Run("pnmtops -noturn -nocenter -level 2 -psfilter " + std::string(filters) + " " + hgtest::ShellQuote(source) +
        " > " + hgtest::ShellQuote(eps));
    EXPECT_EQ(Render(canvas, eps), 0);
    ASSERT_NE(block_->WorkDib, nullptr);
    EXPECT_EQ(PictureColors(block_->WorkDib), PpmColors(Sources()[2].image));
    ReleaseWorkImage();
  }
}

TEST_F(EpsPreview, HexPicturesAreCheckedBeforeTheyAreRead) {
  const std::string head = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 2\n/picstr 4 string def\n";
  const struct {
    const char* name;
    std::string body;
    int width, height;  // 0: no picture
  } cases[] = {
      // The layout of one image line: a procedure with readhexstring and named figures.
      {"named.eps", "/w 4 def\n/h 2 def\nw h 8 [w 0 0 h neg 0 h] {currentfile picstr readhexstring pop} image\n00ff1020\n30405060\n", 4, 2},
      // A drawing procedure called later, its data after the call; the data runs short.
      {"called.eps", "/drawit {4 2 8 [4 0 0 -2 0 2] {currentfile picstr readhexstring pop} image} def\ndrawit\n00ff", 4, 2},
      {"huge.eps", "100000 100000 8 [1 0 0 1 0 0] {currentfile picstr readhexstring pop} image\n00", 0, 0},
      {"bits.eps", "4 2 12 [4 0 0 -2 0 2] {currentfile picstr readhexstring pop} image\n00", 0, 0},
      {"binary.eps", "4 2 8 [4 0 0 -2 0 2] {currentfile picstr readstring pop} image\n00", 0, 0},
      {"nested.eps", std::string(10000, '{') + " image", 0, 0},
  };
  Canvas canvas(10, 10);
  for (const auto& c : cases) {
    EXPECT_EQ(Render(canvas, Put(c.name, head + c.body)), 0) << c.name;
    if (c.width == 0) {
      EXPECT_EQ(block_->WorkDib, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(block_->WorkDib, nullptr) << c.name;
    LockedDib picture(block_->WorkDib);
    EXPECT_EQ(picture.Layout().width, c.width);
    EXPECT_EQ(picture.Layout().height, c.height);
    EXPECT_EQ(picture.Layout().bitCount, 8);
    EXPECT_EQ(picture.PictureRow(0)[1], 0xFF) << c.name;
    ReleaseWorkImage();
  }
}

}  // namespace
}  // namespace lanvik32
