// Printer contexts: a job becomes a PDF of the paper and orientation asked for, read back with
// poppler's pdfinfo and pdftotext; device capabilities describe that paper; an aborted job
// leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"
#include "platform/process/command_line.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kPrinter[] = "Test Printer";

class PrintingTest : public testing::Test {
 protected:
  void SetUp() override {
    spool_ = hgtest::MakeTempDir("spool");
    printer_ = FolderPrintSpooler(kPrinter, spool_);
    SetPrintSpooler(printer_);
  }
  void TearDown() override { SetPrintSpooler(nullptr); }

  static HDC PrinterDc(short paper, short orientation) {
    DEVMODE mode;
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
    mode.dmPaperSize = paper;
    mode.dmOrientation = orientation;
    mode.dmPrintQuality = 300;
    return CreateDC(nullptr, kPrinter, nullptr, &mode);
  }
  static int Files(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
  }

  std::string spool_;
  std::shared_ptr<FolderPrinter> printer_;
};

// Prints one page with "Corner" at device (0, 0) and spools it.
void PrintCornerPage(HDC dc, const char* title) {
  DOCINFO info;
  info.lpszDocName = title;
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextOut(dc, 0, 0, "Corner", -1);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
}

// The page size pdfinfo reports, in points.
std::pair<double, double> PdfPageSize(const std::string& pdf) {
  const std::string details = hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(pdf));
  const std::size_t at = details.find("Page size:");
  if (at == std::string::npos) return {0, 0};
  std::istringstream line(details.substr(at + 10));
  double width = 0, height = 0;
  std::string times;
  line >> width >> times >> height;
  return {width, height};
}

// Where pdftotext places the first word's top-left corner, in points from the page's corner.
std::pair<double, double> FirstWordCorner(const std::string& pdf) {
  const std::string boxes = hgtest::ShellOutput("pdftotext -bbox " + hgtest::ShellQuote(pdf) + " -");
  const auto number = [&](const std::string& name) {
    const std::size_t at = boxes.find(name + "=\"");
    return at == std::string::npos ? -1.0 : std::stod(boxes.substr(at + name.size() + 2));
  };
  return {number("xMin"), number("yMin")};
}

TEST_F(PrintingTest, ThreePageJobIsAPdfOfThePaperAskedFor) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  const HDC dc = PrinterDc(DMPAPER_A4, DMORIENT_LANDSCAPE);
  ASSERT_NE(dc, nullptr);
  // A4 across at 300 dots per inch.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2480);
  // The printable area inside a quarter-inch border.
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 284);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 197);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES) + 2 * GetDeviceCaps(dc, PHYSICALOFFSETX), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);

  const HFONT font = CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_ONLY_PRECIS, 0, 0, 0,
                                "Liberation Serif");
  SelectObject(dc, font);
  DOCINFO info;
  info.lpszDocName = "Quarterly listing";
  ASSERT_GT(StartDoc(dc, &info), 0);
  for (int page = 1; page <= 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    const std::string text = "Listing page " + std::to_string(page);
    TextOut(dc, 300, 300, text.c_str(), -1);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(font);

  const std::string pdf = spool_ + "/job1.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << "the spooler got the document";
  EXPECT_EQ(Files(spool_), 1) << "no temporary file is left";
  const std::string details = hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(pdf));
  EXPECT_NE(details.find("Pages:           3"), std::string::npos) << details;
  EXPECT_NE(details.find("841.89 x 595.276 pts (A4)"), std::string::npos) << details;
  EXPECT_NE(details.find("Quarterly listing"), std::string::npos) << details;
  const std::string text = hgtest::ShellOutput("pdftotext " + hgtest::ShellQuote(pdf) + " -");
  for (const char* page : {"Listing page 1", "Listing page 2", "Listing page 3"}) {
    EXPECT_NE(text.find(page), std::string::npos) << text;
  }
  EXPECT_LT(text.find("Listing page 1"), text.find("Listing page 3"));
}

TEST_F(PrintingTest, PortraitLetterToAFileNamedByTheDocument) {
  if (!hgtest::HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils is missing";
  const HDC dc = PrinterDc(DMPAPER_LETTER, DMORIENT_PORTRAIT);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2550);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3300);
  const std::string out = hgtest::MakeTempDir("out") + "/letter.pdf";
  DOCINFO info;
  info.lpszOutput = out.c_str();
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  Rectangle(dc, 100, 100, 500, 500);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(Files(spool_), 0) << "a document for a file does not go to the spooler";
  const std::string details = hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(out));
  EXPECT_NE(details.find("Pages:           1"), std::string::npos) << details;
  EXPECT_NE(details.find("612 x 792 pts (letter)"), std::string::npos) << details;
}

BOOL StopPrinting(HDC, int) { return FALSE; }

TEST_F(PrintingTest, AbortedJobsLeaveNoFile) {
  const std::string folder = hgtest::MakeTempDir("aborted");
  const std::string out = folder + "/aborted.pdf";
  DOCINFO info;
  info.lpszOutput = out.c_str();

  const HDC dc = PrinterDc(DMPAPER_A4, DMORIENT_PORTRAIT);
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  TextOut(dc, 10, 10, "never printed", -1);
  EndPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(Files(folder), 0);
  EXPECT_EQ(EndDoc(dc), SP_ERROR) << "nothing left to end";

  // The abort procedure answers FALSE after the first page.
  SetAbortProc(dc, StopPrinting);
  ASSERT_GT(StartDoc(dc, nullptr), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
  EXPECT_EQ(Files(folder), 0);
  EXPECT_EQ(Files(spool_), 0);
  for (const auto& entry : fs::directory_iterator(SessionRuntimeDir())) {
    EXPECT_EQ(entry.path().filename().string().find("print-"), std::string::npos) << entry.path() << " was left";
  }
}

TEST_F(PrintingTest, EveryPaperHasItsSizeAndPrintableArea) {
  if (!hgtest::HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils is missing";
  struct Case {
    short paper;
    short orientation;
    int widthDots;  // at 300 dots per inch, as the sheet lies
    int heightDots;
    double widthPoints;
    double heightPoints;
    const char* media;
  };
  const Case cases[] = {
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 2550, 3300, 612, 792, "na_letter_8.5x11in"},
      {DMPAPER_LEGAL, DMORIENT_PORTRAIT, 2550, 4200, 612, 1008, "na_legal_8.5x14in"},
      {DMPAPER_EXECUTIVE, DMORIENT_PORTRAIT, 2175, 3150, 522, 756, "na_executive_7.25x10.5in"},
      {DMPAPER_A3, DMORIENT_LANDSCAPE, 4961, 3508, 1190.55, 841.89, "iso_a3_297x420mm"},
      {DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 595.276, 841.89, "iso_a4_210x297mm"},
      {DMPAPER_A5, DMORIENT_PORTRAIT, 1748, 2480, 419.528, 595.276, "iso_a5_148x210mm"},
      {DMPAPER_B5, DMORIENT_PORTRAIT, 2150, 3035, 515.906, 728.504, "jis_b5_182x257mm"},
      {DMPAPER_ENV_10, DMORIENT_LANDSCAPE, 2850, 1238, 684, 297, "na_number-10_4.125x9.5in"},
      {DMPAPER_ENV_DL, DMORIENT_PORTRAIT, 1299, 2598, 311.811, 623.622, "iso_dl_110x220mm"},
      {DMPAPER_ENV_C5, DMORIENT_PORTRAIT, 1913, 2705, 459.213, 649.134, "iso_c5_162x229mm"},
      {DMPAPER_ENV_MONARCH, DMORIENT_PORTRAIT, 1163, 2250, 279, 540, "na_monarch_3.875x7.5in"},
      {-4, DMORIENT_PORTRAIT, 2550, 3300, 612, 792, "na_letter_8.5x11in"},  // unknown: Letter
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    const HDC dc = PrinterDc(c.paper, c.orientation);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.widthDots);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.heightDots);
    // A quarter inch unprintable on every side.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 75);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.widthDots - 150);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.heightDots - 150);
    PrintCornerPage(dc, "Paper");
    DeleteDC(dc);
    const std::string pdf = spool_ + "/job" + std::to_string(++job) + ".pdf";
    const auto [width, height] = PdfPageSize(pdf);
    EXPECT_NEAR(width, c.widthPoints, 0.01);
    EXPECT_NEAR(height, c.heightPoints, 0.01);
    EXPECT_NE(printer_->LpCommandLines().back().find(std::string("media=") + c.media), std::string::npos);
  }
}

TEST_F(PrintingTest, DevicePixelZeroIsThePrintableCornerOfThePrintersOwnBorders) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  // A printer with a wide top border; the sheet turned to landscape brings it to the left.
  SetPrintSpooler(FolderPrintSpooler(kPrinter, spool_, draw::PaperMargins{5.08, 25.4, 10.16, 2.54}));
  struct Case {
    short orientation;
    int offsetX;  // dots at 300 per inch
    int offsetY;
    int rightBorder;
    int bottomBorder;
  };
  const Case cases[] = {{DMORIENT_PORTRAIT, 60, 300, 120, 30}, {DMORIENT_LANDSCAPE, 300, 120, 30, 60}};
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const HDC dc = PrinterDc(DMPAPER_A4, c.orientation);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offsetX);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offsetY);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH) - GetDeviceCaps(dc, HORZRES) - c.offsetX, c.rightBorder);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT) - GetDeviceCaps(dc, VERTRES) - c.offsetY, c.bottomBorder);
    PrintCornerPage(dc, "Corner");
    DeleteDC(dc);
    const auto [x, y] = FirstWordCorner(spool_ + "/job" + std::to_string(++job) + ".pdf");
    // 300 dots are 72 points; the glyph box may start a little inside the text cell.
    EXPECT_NEAR(x, c.offsetX * 72.0 / 300, 2.0);
    EXPECT_NEAR(y, c.offsetY * 72.0 / 300, 2.0);
  }
}

TEST_F(PrintingTest, CopiesAndCollationReachTheLpCommandLine) {
  struct Case {
    DWORD fields;
    short copies;
    short collate;
    std::vector<std::string> options;  // between the title and the media
  };
  const Case cases[] = {
      {DM_COPIES | DM_COLLATE, 3, DMCOLLATE_TRUE, {"-n", "3", "-o", "collate=true"}},
      {DM_COPIES | DM_COLLATE, 2, DMCOLLATE_FALSE, {"-n", "2", "-o", "collate=false"}},
      {DM_COPIES, 2, DMCOLLATE_TRUE, {"-n", "2", "-o", "collate=false"}},  // collation not asked for
      {0, 5, DMCOLLATE_TRUE, {}},                                          // copies not asked for
      {DM_COPIES | DM_COLLATE, 0, DMCOLLATE_TRUE, {}},                     // no copies still prints one
  };
  // A title with quotes and blanks stays one argument.
  const std::string title = "Listing \"Q3\" -o media=A3";
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    DEVMODE mode;
    mode.dmFields = DM_PAPERSIZE | c.fields;
    mode.dmPaperSize = DMPAPER_A4;
    mode.dmCopies = c.copies;
    mode.dmCollate = c.collate;
    const HDC dc = CreateDC(nullptr, kPrinter, nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    PrintCornerPage(dc, title.c_str());
    DeleteDC(dc);
    std::vector<std::string> expected = {"lp", "-d", kPrinter, "-t", title};
    expected.insert(expected.end(), c.options.begin(), c.options.end());
    expected.insert(expected.end(), {"-o", "media=iso_a4_210x297mm", spool_ + "/job" + std::to_string(++job) + ".pdf"});
    ASSERT_EQ(printer_->LpCommandLines().size(), static_cast<std::size_t>(job));
    EXPECT_EQ(CommandLineToArgv(printer_->LpCommandLines().back()), expected);
  }
}

TEST_F(PrintingTest, APaperSourceNamingATractorIsTractorFeed) {
  struct Case {
    const char* source;
    short expected;
  };
  for (const Case& c : {Case{"Tractor", DMBIN_TRACTOR}, Case{"tractor-feed", DMBIN_TRACTOR},
                        Case{"Upper TRACTOR Unit", DMBIN_TRACTOR}, Case{"Upper Tray", DMBIN_AUTO},
                        Case{"Manual", DMBIN_AUTO}, Case{"", DMBIN_AUTO}}) {
    SCOPED_TRACE(c.source);
    printer_->SetPaperSource(c.source);
    const HDC dc = PrinterDc(DMPAPER_LETTER, DMORIENT_PORTRAIT);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPaperSource(dc), c.expected);
    DeleteDC(dc);
  }
  // A device mode that names its source keeps it, whatever the printer's own choice.
  DEVMODE mode;
  mode.dmFields = DM_DEFAULTSOURCE;
  mode.dmDefaultSource = DMBIN_AUTO;
  const HDC chosen = CreateDC(nullptr, kPrinter, nullptr, &mode);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(GetPaperSource(chosen), DMBIN_AUTO);
  DeleteDC(chosen);
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetPaperSource(screen), DMBIN_AUTO) << "the screen has no paper";
  DeleteDC(screen);
}

TEST_F(PrintingTest, UnknownPrinterGivesNoContext) {
  EXPECT_EQ(CreateDC(nullptr, "No Such Printer", nullptr, nullptr), nullptr);
  SetPrintSpooler(SystemPrintSpooler());
  EXPECT_EQ(DefaultPrinterDeviceEntry(), "") << "a test state root sees no system printer";
}

}  // namespace
}  // namespace platform
