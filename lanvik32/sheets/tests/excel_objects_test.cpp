// Text boxes and pictures of BIFF5 worksheets: read from hand-made OBJ and IMDATA records
// (damaged ones left out), and drawn over the cells on a headless window's surface, placed by
// their anchors (pixel probes).
#include <string>
#include <vector>

#include "lanvik32/image/metafile_writer.h"
#include "lanvik32/sheets/excel_exports.h"
#include "lanvik32/sheets/excel_object_drawing.h"
#include "lanvik32/sheets/excel_objects.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/tests/excel_test_workbooks.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/draw/window_surface.h"

namespace lanvik32 {
namespace {

using namespace excel_test;

constexpr int kPaneWidth = 700;
constexpr int kPaneHeight = 300;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;

struct Anchor {
  unsigned leftColumn, leftOffset, topRow, topOffset, rightColumn, rightOffset, bottomRow, bottomOffset;
};

// The common part of a BIFF5 OBJ record up to its fill and line: count, type, id, flags, the
// anchor, no macro, six unused bytes, back and fore colour, pattern, automatic fill, line colour,
// style, weight, automatic line, frame style.
std::string ObjHead(unsigned type, const Anchor& at, unsigned fill, unsigned line, unsigned lineStyle, unsigned frame) {
  std::string data = Dword(1) + Word(type) + Word(1) + Word(0);
  for (unsigned field : {at.leftColumn, at.leftOffset, at.topRow, at.topOffset, at.rightColumn, at.rightOffset,
                         at.bottomRow, at.bottomOffset}) {
    data += Word(field);
  }
  data += Word(0) + std::string(6, '\0');
  data += std::string{'\x01', static_cast<char>(fill), '\x01', '\0', static_cast<char>(line),
                      static_cast<char>(lineStyle), '\x01', '\0'};
  return data + Word(frame);
}

// A text box with a solid fill, its text and one run of font 0 (none when `text` is empty).
std::string TextBox(const Anchor& at, unsigned fill, unsigned line, const std::string& text, unsigned frame = 0) {
  const std::string runs = text.empty() ? std::string() : Word(0) + Word(0) + Dword(0);
  std::string data = ObjHead(6, at, fill, line, 0, frame) + Word(text.size()) + std::string(16, '\0') +
                     Word(runs.size()) + std::string(6, '\0');
  data += text + (text.size() % 2 != 0 ? std::string(1, '\0') : std::string()) + runs;
  return Record(0x005D, data);
}

// A Windows metafile whose window (0, 0)-(100, 100) is filled green.
std::string GreenMetafile() {
  const platform::HDC recorder = platform::CreateMetaFile(nullptr);
  platform::SetWindowOrgEx(recorder, 0, 0, nullptr);
  platform::SetWindowExtEx(recorder, 100, 100, nullptr);
  const platform::HBRUSH brush = platform::CreateSolidBrush(platform::RGB(0, 255, 0));
  platform::SelectObject(recorder, brush);
  platform::SelectObject(recorder, platform::GetStockObject(platform::NULL_PEN));
  platform::Rectangle(recorder, 0, 0, 101, 101);
  const platform::HMETAFILE metafile = platform::CloseMetaFile(recorder);
  platform::DeleteObject(brush);
  const auto bytes = WmfFileBytes(platform::MetaFileRecords(metafile));
  platform::DeleteMetaFile(metafile);
  return bytes.value_or(std::string());
}

// A picture OBJ, then its IMDATA (format, environment, length, a 16-bit picture header with
// MM_ANISOTROPIC, the metafile) split over a CONTINUE record; `overstated` bytes more in its length.
std::string Picture(const Anchor& at, unsigned format = 2, unsigned overstated = 0) {
  const std::string obj = Record(0x005D, ObjHead(8, at, 0, 0, 0, 0) + Word(format) + std::string(16, '\0'));
  const std::string picture = Word(8) + Word(0) + Word(0) + Word(0) + GreenMetafile();
  const std::string imdata = Word(format) + Word(1) + Dword(picture.size() + overstated) + picture;
  const std::size_t split = imdata.size() / 2;
  return obj + Record(0x007F, imdata.substr(0, split)) + Record(0x003C, imdata.substr(split));
}

// COLINFO: columns first..last hidden.
std::string HiddenColumns(unsigned first, unsigned last) {
  return Record(0x007D, Word(first) + Word(last) + Word(10 * 256) + Word(0) + Word(1) + Word(0));
}

std::vector<ExcelDrawingObject> ObjectsOf(const std::string& workbook) {
  const auto globals = ReadWorkbookGlobals(workbook, kBiff5Workbook);
  std::uint32_t count = 0;
  const auto location = LocateWorksheet(workbook, 0, count);
  if (!globals || !location) return {};
  const auto sheet = ReadWorksheet(workbook, *globals, location->bofPosition);
  return sheet ? ReadDrawingObjects(*sheet, *globals) : std::vector<ExcelDrawingObject>{};
}

TEST(ExcelObjects, TextBoxesAndMetafilePicturesAreReadAndDamagedOnesLeftOut) {
  const Anchor at{1, 512, 1, 128, 3, 0, 4, 0};
  const std::string box = TextBox(at, 5, 2, "Note", 1 | (12 << 2));
  const auto objects = ObjectsOf(Workbook({{"Objects", box + Picture(at)}}));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, ExcelObjectKind::kTextBox);
  EXPECT_EQ(objects[0].text, "Note");
  EXPECT_EQ(objects[0].anchor.leftOffset, 512);
  EXPECT_EQ(objects[0].anchor.topOffset, 128);
  EXPECT_TRUE(objects[0].solidFill);
  EXPECT_EQ(objects[0].fillColour, 5);
  EXPECT_TRUE(objects[0].rounded);
  EXPECT_EQ(objects[0].cornerSize, 12);
  EXPECT_EQ(objects[0].runs.size(), 1u);
  EXPECT_EQ(objects[1].kind, ExcelObjectKind::kPicture);
  EXPECT_EQ(objects[1].mapMode, 8);
  EXPECT_EQ(objects[1].metafile, GreenMetafile()) << "collected across its CONTINUE record";

  const struct {
    const char* what;
    std::string records;
  } damaged[] = {
      {"text longer than its record", Record(0x005D, box.substr(4, 44) + Word(500) + box.substr(50))},
      {"runs past the record", Record(0x005D, box.substr(4, 62) + Word(800) + box.substr(68))},
      {"a bitmap, not a metafile", Picture(at, 9)},
      {"a picture longer than its records", Picture(at, 2, 20)},
      {"a picture without its IMDATA", Record(0x005D, ObjHead(8, at, 0, 0, 0, 0) + Word(2))},
  };
  for (const auto& entry : damaged) {
    EXPECT_TRUE(ObjectsOf(Workbook({{"Objects", entry.records}})).empty()) << entry.what;
  }
}

class ExcelObjectPainter : public SheetTest {
 protected:
  void TearDown() override {
    for (const platform::HWND window : windows_) {
      if (PreviewState* state = FindPreviewState(window)) FreeSheetEdges(*state);
    }
    SheetTest::TearDown();
  }

  platform::HWND PaintedWindow(const std::string& path) {
    const platform::HWND window = SheetWindow(401);
    platform::SetWindowSurfaceSize(window, kPaneWidth, kPaneHeight);
    PreviewState* state = FindPreviewState(window);
    state->PaneWidth = kPaneWidth;
    state->PaneHeight = kPaneHeight;
    state->ZoomStep = 1;
    block_->ScreenPixelsPerInchY = 96;
    EXPECT_EQ(PreviewXLSFileW(window, path.c_str()), 1) << path;
    return window;
  }
  static std::uint32_t Pixel(platform::HWND window, int x, int y) {
    return platform::CopyWindowSurface(window, {x, y, x + 1, y + 1}).pixels.at(0);
  }
  static int Count(platform::HWND window, const platform::RECT& box, std::uint32_t colour) {
    int count = 0;
    for (const std::uint32_t pixel : platform::CopyWindowSurface(window, box).pixels) count += pixel == colour ? 1 : 0;
    return count;
  }
  static int InkIn(platform::HWND window, const platform::RECT& box, std::uint32_t background) {
    int ink = 0;
    for (const std::uint32_t pixel : platform::CopyWindowSurface(window, box).pixels) ink += pixel != background ? 1 : 0;
    return ink;
  }
};

// A yellow text box with a red outline over B2 to D6, its text wrapping inside it; a green picture
// from the middle of F2 to H6; a text box anchored in hidden column J draws nothing.
TEST_F(ExcelObjectPainter, TextBoxesAndPicturesAreDrawnWhereTheirAnchorsPlaceThem) {
  const std::string body = HiddenColumns(9, 9) + Label(0, 0, "cells first") +
                           TextBox({1, 0, 1, 0, 3, 0, 5, 0}, 5, 2, std::string(40, 'W')) +
                           Picture({5, 512, 1, 0, 7, 0, 5, 128}) + TextBox({9, 0, 1, 0, 9, 1023, 5, 0}, 2, 2, "");
  const platform::HWND window = PaintedWindow(Put("objects.xls", Workbook({{"Objects", body}})));
  const PreviewState* state = FindPreviewState(window);

  platform::RECT b2, d6, f2, h6;
  ASSERT_TRUE(GetCellRect(window, 1, 1, 0, &b2));
  ASSERT_TRUE(GetCellRect(window, 3, 5, 0, &d6));
  ASSERT_TRUE(GetCellRect(window, 5, 1, 0, &f2));
  ASSERT_TRUE(GetCellRect(window, 7, 5, 0, &h6));
  const auto box = ExcelObjectRect(*state, {1, 0, 1, 0, 3, 0, 5, 0});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, b2.left - 1);
  EXPECT_EQ(box->top, b2.top - 1);
  EXPECT_EQ(box->right, d6.left - 1) << "offset 0 in the bottom-right cell";
  EXPECT_EQ(box->bottom, d6.top - 1);

  EXPECT_EQ(Pixel(window, box->left, box->top + 20), kRed) << "the outline";
  EXPECT_EQ(Pixel(window, box->right - 4, box->bottom - 4), kYellow) << "the fill";
  const int lineHeight = 16;  // the default font's line at 96 dpi, give or take
  EXPECT_GT(InkIn(window, {box->left + 2, box->top + 2, box->right - 2, box->top + lineHeight}, kYellow), 20)
      << "the first line of text";
  EXPECT_GT(InkIn(window, {box->left + 2, box->top + lineHeight + 4, box->right - 2, box->top + 2 * lineHeight}, kYellow),
            20)
      << "W's past the right edge go on below";

  // The picture starts halfway into F2 and ends at the first half of H6's height.
  const int pictureLeft = f2.left - 1 + (f2.right - f2.left + 2) / 2;
  const int pictureBottom = h6.top - 1 + (h6.bottom - h6.top + 2) / 2;
  EXPECT_EQ(Pixel(window, (pictureLeft + h6.left) / 2, (f2.top + pictureBottom) / 2), kGreen);
  EXPECT_EQ(Pixel(window, pictureLeft - 3, f2.top + 5), kWhite) << "left of the picture";
  EXPECT_EQ(Pixel(window, pictureLeft + 3, f2.top + 5), kGreen);
  EXPECT_EQ(Pixel(window, pictureLeft + 3, pictureBottom - 3), kGreen) << "row offsets count 1/256 of the height";
  EXPECT_EQ(Pixel(window, pictureLeft + 3, pictureBottom + 3), kWhite) << "below the picture";
  EXPECT_EQ(Count(window, {0, 0, kPaneWidth, kPaneHeight}, kRed),
            Count(window, {box->left, box->top, box->right + 1, box->bottom + 1}, kRed))
      << "no red outline but the first box's: the box in a hidden column is not drawn";
}

using ExcelObjectPrint = SheetPrintTest;

// A page whose only drawing is a text box is printed like a page of cells.
TEST_F(ExcelObjectPrint, ATextBoxGivesItsPageContent) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const std::string body = Dimensions(10, 41) + Label(0, 0, "origin") +
                           TextBox({40, 0, 1, 0, 40, 1023, 4, 0}, 5, 2, "boxed");
  const std::string path = Put("boxed.xls", Workbook({{"Ledger", body}}));
  ASSERT_EQ(PrintXLSFile(SheetWindow(401), path.c_str()), 0);
  const auto documents = Documents();
  ASSERT_EQ(documents.size(), 1u);
  const std::string text = Text(documents[0]);
  EXPECT_EQ(Pages(documents[0]), 2) << text;
  const std::size_t origin = text.find("origin");
  const std::size_t boxed = text.find("boxed");
  ASSERT_NE(origin, std::string::npos) << text;
  ASSERT_NE(boxed, std::string::npos) << text;
  EXPECT_LT(origin, boxed);
  EXPECT_NE(text.find("Page: 2"), std::string::npos) << "the box's page has its footer: " << text;
}

}  // namespace
}  // namespace lanvik32
