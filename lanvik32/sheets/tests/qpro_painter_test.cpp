// Quattro Pro pages painted off-screen (fills, borders and text colours read back as pixels,
// the page shown, the selection frame) and printed on a printer that keeps PDF files (pages and
// their text read back with pdfinfo and pdftotext).
#include <filesystem>
#include <string>

#include "lanvik32/print/picture_printing.h"
#include "lanvik32/sheets/qpro_exports.h"
#include "lanvik32/sheets/qpro_painter.h"
#include "lanvik32/sheets/qpro_services.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/tests/qpro_test_notebook.h"
#include "lanvik32/sheets/tests/sheet_test_support.h"
#include "platform/base/state_root.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/printing.h"
#include "platform/draw/window_surface.h"

namespace lanvik32 {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 300;
// Inside the box left of the column headers, where a notebook of several pages shows its number.
constexpr platform::RECT kCornerBox{1, 1, 39, 19};

class SilentPrintingWindow : public PrintingWindow {
 public:
  void Open(const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void Serve() override {}
  void Close() override {}
};

class QpPainter : public SheetTest {
 protected:
  // A sheet window of kWidth x kHeight showing page `page` of the notebook; the preview's result.
  int Preview(const std::string& path, int page = 0, platform::HWND reuse = 0) {
    window_ = reuse != 0 ? reuse : SheetWindow(402);
    platform::SetWindowSurfaceSize(window_, kWidth, kHeight);
    state_ = FindPreviewState(window_);
    state_->PaneWidth = kWidth;
    state_->PaneHeight = kHeight;
    state_->ZoomStep = 1;
    state_->SheetIndex = page;
    return PreviewQPFileW(window_, path.c_str());
  }
  platform::COLORREF Pixel(int x, int y) const {
    const platform::WindowSurfaceImage image = platform::CopyWindowSurface(window_, platform::RECT{x, y, x + 1, y + 1});
    const std::uint32_t rgb = image.pixels.at(0);
    return platform::RGB(static_cast<platform::BYTE>(rgb >> 16), static_cast<platform::BYTE>(rgb >> 8), static_cast<platform::BYTE>(rgb));
  }
  platform::RECT Cell(int column, int row) const {
    platform::RECT rect{};
    EXPECT_TRUE(GetCellRect(*state_, column, row, state_->SheetIndex, &rect));
    return rect;
  }
  // Pixels inside the rectangle (its edges left out) that pass the test.
  template <typename Test>
  int CountInside(const platform::RECT& rect, Test test) const {
    const platform::WindowSurfaceImage image =
        platform::CopyWindowSurface(window_, platform::RECT{rect.left + 1, rect.top + 1, rect.right, rect.bottom});
    int count = 0;
    for (const std::uint32_t rgb : image.pixels)
      count += test(platform::RGB(static_cast<platform::BYTE>(rgb >> 16), static_cast<platform::BYTE>(rgb >> 8),
                                  static_cast<platform::BYTE>(rgb)))
                   ? 1
                   : 0;
    return count;
  }
  int Count(const platform::RECT& rect, platform::COLORREF colour) const {
    return CountInside(rect, [colour](platform::COLORREF c) { return c == colour; });
  }
  int Dark(const platform::RECT& rect) const {
    return CountInside(rect, [](platform::COLORREF c) {
      return platform::GetRValue(c) + platform::GetGValue(c) + platform::GetBValue(c) < 200;
    });
  }

  platform::HWND window_ = 0;
  PreviewState* state_ = nullptr;
};

TEST_F(QpPainter, FillsBordersAndTextColoursOfTheAttributes) {
  ASSERT_EQ(Preview(Data("attributes.wb1")), 1);
  const auto centre = [this](int column, int row) {
    const platform::RECT r = Cell(column, row);
    return Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  EXPECT_EQ(centre(1, 1), platform::RGB(127, 0, 127));  // blue and red halved
  EXPECT_EQ(centre(3, 1), platform::RGB(255, 255, 0));  // colour 1 alone: yellow
  const platform::RECT bordered = Cell(3, 3);
  const int middleY = (bordered.top + bordered.bottom) / 2;
  const int middleX = (bordered.left + bordered.right) / 2;
  EXPECT_EQ(Pixel(bordered.left - 1, middleY), platform::RGB(255, 0, 0));    // thick red left
  EXPECT_EQ(Pixel(middleX, bordered.top - 1), platform::RGB(255, 0, 0));     // and top
  EXPECT_EQ(Pixel(bordered.right + 1, middleY), platform::RGB(0, 0, 255));   // thick blue right
  EXPECT_EQ(Pixel(middleX, bordered.bottom + 1), platform::RGB(0, 0, 255));  // and bottom
  EXPECT_EQ(centre(3, 3), platform::RGB(255, 255, 255));
  EXPECT_GT(Count(Cell(1, 3), platform::RGB(255, 0, 0)), 5);  // red text
  EXPECT_EQ(Dark(kCornerBox), 0);  // one page: no page number
  const platform::RECT plain = Cell(1, 5);
  EXPECT_GT(Dark(plain), 5);
  EXPECT_EQ(Count(plain, platform::RGB(255, 0, 0)), 0);
}

TEST_F(QpPainter, ShowsTheChosenPageAndTheSelection) {
  const std::string pages = Data("pages.wb1");
  ASSERT_EQ(Preview(pages, 2), 1);
  EXPECT_EQ(state_->SheetLastIndex, 2);
  EXPECT_EQ(state_->SheetColumnCount, 2);
  EXPECT_EQ(state_->SheetRowCount, 2);
  EXPECT_GT(Dark(Cell(1, 1)), 5);  // "third page"
  EXPECT_EQ(Dark(Cell(0, 0)), 0);
  EXPECT_GT(Dark(kCornerBox), 3);  // the page's number

  // The first page again, with the cell of 10.5 selected: its frame is drawn inverted.
  state_->SheetLayoutReady = 0;
  ASSERT_EQ(Preview(pages, 0, window_), 1);
  EXPECT_EQ(state_->SheetRowCount, 3);
  EXPECT_GT(Dark(Cell(1, 1)), 5);
  state_->SelectionKind = 1;
  state_->SheetSelColumn = 1;
  state_->SheetSelRow = 1;
  ASSERT_EQ(Preview(pages, 0, window_), 1);
  const platform::RECT cell = Cell(1, 1);
  const std::int32_t* frame = state_->SelectionFrame;
  EXPECT_NEAR(frame[0], cell.left, 2);
  EXPECT_NEAR(frame[2], cell.right, 2);
  // The three-pixel pen inverts the white inside of the cell's left edge.
  EXPECT_EQ(Pixel(frame[0] + 1, (frame[1] + frame[3]) / 2), platform::RGB(0, 0, 0));
}

TEST_F(QpPainter, ColumnWidthsAndHiddenRowsAndColumns) {
  // formats.wb1: column B 14 characters, column D and the row after the labels hidden.
  ASSERT_EQ(Preview(Data("formats.wb1")), 1);
  const std::int32_t* columns = state_->SheetColumnEdges;
  EXPECT_EQ(columns[1], 10);
  EXPECT_EQ(columns[2], 24);
  EXPECT_EQ(columns[3], 34);
  EXPECT_EQ(columns[4], 0);
  const int labelsRow = 20;
  EXPECT_NE(state_->SheetRowEdges[labelsRow + 1], 0);
  EXPECT_EQ(state_->SheetRowEdges[labelsRow + 2], 0);
  // Scrolled down to the labels: "centre" shows in the column after B.
  state_->SheetFirstRow = 15;
  ASSERT_EQ(Preview(Data("formats.wb1"), 0, window_), 1);
  EXPECT_GT(Dark(Cell(2, labelsRow)), 5);
}

TEST_F(QpPainter, RefusesWhatItCannotShow) {
  EXPECT_EQ(Preview(Data("protected.wb1")), -1);
  EXPECT_EQ(Preview(Put("a.wb1", "not a notebook")), 0);
  block_->PrintJobActive = 1;
  EXPECT_EQ(Preview(Data("pages.wb1")), 0);
  block_->PrintJobActive = 0;
}

class QpPrinting : public QpPainter {
 protected:
  void SetUp() override {
    QpPainter::SetUp();
    std::filesystem::create_directories(platform::UserConfigDir());
    spool_ = hgtest::MakeTempDir("spool");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    SetPrintingWindow(&printing_);
    block_->PrintCopies = 1;
    owner_ = SheetWindow(402);
  }
  void TearDown() override {
    SetPrintingWindow(nullptr);
    platform::SetPrintSpooler(nullptr);
    QpPainter::TearDown();
  }
  std::string Printed(int job) const { return hgtest::ShellOutput("pdftotext -layout " + spool_ + "/job" + std::to_string(job) + ".pdf -"); }
  int Pages(int job) const {
    const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job" + std::to_string(job) + ".pdf");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }

  SilentPrintingWindow printing_;
  std::string spool_;
  platform::HWND owner_ = 0;
};

TEST_F(QpPrinting, EveryPageOrTheChosenOneWithItsFooter) {
  if (!hgtest::HaveProgram("pdftotext") || !hgtest::HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils is missing";
  const std::string pages = Data("pages.wb1");
  block_->PrintAllSheets = 1;
  ASSERT_EQ(PrintQPFile(owner_, pages.c_str()), 0);
  EXPECT_EQ(Pages(1), 3);
  const std::string all = Printed(1);
  for (const char* text : {"first page", "10.500000", "a label wider than its column", "third page", "North", "South", "East"})
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  EXPECT_EQ(all.find("Page: 2"), std::string::npos) << "each notebook page counts its own printer pages";

  block_->PrintAllSheets = 0;
  block_->PrintSheetNumber = 2;
  ASSERT_EQ(PrintQPFile(owner_, pages.c_str()), 0);
  EXPECT_EQ(Pages(2), 1);
  const std::string second = Printed(2);
  EXPECT_NE(second.find("South"), std::string::npos) << second;
  EXPECT_EQ(second.find("first page"), std::string::npos) << second;

  // The library's print function routes type code 402 here.
  RegisterQpSheetServices();
  block_->CurrentTypeCode = 402;
  block_->OwnerWindow = owner_;
  ASSERT_EQ(MyPrintFile(pages.c_str()), 0);
  EXPECT_NE(Printed(3).find("South"), std::string::npos);
}

TEST_F(QpPrinting, AWidePageBreaksAcrossPrinterPages) {
  if (!hgtest::HaveProgram("pdftotext") || !hgtest::HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils is missing";
  const std::string wide = Put("wide.wb1", qptest::Bof() + qptest::Page(0, qptest::Label(0, 0, "westmost") +
                                                                               qptest::Label(200, 0, "eastmost")) + qptest::Eof());
  block_->PrintAllSheets = 1;
  ASSERT_EQ(PrintQPFile(owner_, wide.c_str()), 0);
  const int pages = Pages(1);
  EXPECT_GT(pages, 2);
  const std::string printed = Printed(1);
  EXPECT_LT(printed.find("westmost"), printed.find("eastmost"));
  EXPECT_NE(printed.find("Page: " + std::to_string(pages)), std::string::npos) << printed;

  // Two copies: two documents, each the whole run of pages again.
  block_->PrintCopies = 2;
  ASSERT_EQ(PrintQPFile(owner_, wide.c_str()), 0);
  EXPECT_EQ(Pages(2), pages);
  EXPECT_EQ(Pages(3), pages);
  EXPECT_EQ(Printed(3), printed);

  EXPECT_EQ(PrintQPFile(owner_, Data("protected.wb1").c_str()), 1);
  EXPECT_EQ(Pages(4), -1);
}

}  // namespace
}  // namespace lanvik32
