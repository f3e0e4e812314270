// Printer contexts: a job becomes a PDF of the paper and orientation asked for, read back with
// poppler's pdfinfo and pdftotext; device capabilities describe that paper; an aborted job
// leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hgtest/test_root.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr char kPrinter[] = "Test Printer";

class PrintingTest : public testing::Test {
 protected:
  void SetUp() override {
    spool_ = hgtest::MakeTempDir("spool");
    SetPrintSpooler(FolderPrintSpooler(kPrinter, spool_));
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
};

TEST_F(PrintingTest, ThreePageJobIsAPdfOfThePaperAskedFor) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  const HDC dc = PrinterDc(DMPAPER_A4, DMORIENT_LANDSCAPE);
  ASSERT_NE(dc, nullptr);
  // A4 across at 300 dots per inch.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 297);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 210);
  EXPECT_LE(GetDeviceCaps(dc, HORZRES) + 2 * GetDeviceCaps(dc, PHYSICALOFFSETX), 3508);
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

TEST_F(PrintingTest, UnknownPrinterGivesNoContext) {
  EXPECT_EQ(CreateDC(nullptr, "No Such Printer", nullptr, nullptr), nullptr);
  SetPrintSpooler(SystemPrintSpooler());
  EXPECT_EQ(DefaultPrinterDeviceEntry(), "") << "a test state root sees no system printer";
}

}  // namespace
}  // namespace platform
