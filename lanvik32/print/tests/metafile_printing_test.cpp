// Metafiles and clipboard files printed on a printer the test owns (documents kept as PDF files,
// read back with pdfinfo, pdftoppm and pdftotext): the drawing over the page, one document a
// copy, Cancel, what a clipboard file holds instead of a metafile, and CGM and WordPerfect drawings.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/documents/tests/cgm_builder.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_writer.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/cgm_printing.h"
#include "lanvik32/print/metafile_printing.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/state_root.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/recording.h"

namespace lanvik32 {
namespace {

// Replaces the user at the printing window: it records the title and presses Cancel at one chosen
// Serve call. The count in serves runs on across print jobs, so a test sets cancelAtServe to the
// current serves to cancel at the very next call. The initial -1 never matches, because counting
// starts at 0.
class CancelAt : public PrintingWindow {
 public:
  int cancelAtServe = -1;
  int serves = 0;
  std::string title;
  void Open(const std::string& t, const std::string&) override { title = t; }
  void ShowStatus(const std::string&) override {}
  void Serve() override {
    // The old count is compared before it is raised, so the index is zero-based and matches once;
    // later jobs are not cancelled unless a test sets it again.
    if (serves++ == cancelAtServe) CancelPrinting();
  }
  void Close() override {}
};

// Gives each test its own spool folder, whose PDF files are the evidence of what was printed, and
// a folder for input files. The library, the spooler and the printing window are global, so
// TearDown undoes all three.
class MetafilePrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body, which would otherwise use a null block_, but
    // TearDown still runs.
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    block_ = SettingsBlock();
    std::filesystem::create_directories(platform::UserConfigDir());
    spool_ = hgtest::MakeTempDir("spool");
    folder_ = hgtest::MakeTempDir("files");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    SetPrintingWindow(&window_);
  }
  void TearDown() override {
    // The library holds a plain pointer to window_, a member of this fixture, so it is cleared
    // before the fixture is destroyed.
    SetPrintingWindow(nullptr);
    platform::SetPrintSpooler(nullptr);
    DetachLibrary();
  }
  // Counts finished documents by their extension; the Cancel checks rely on an aborted document
  // adding nothing here.
  int Documents() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(spool_))
      count += entry.path().extension() == ".pdf" ? 1 : 0;
    return count;
  }
  // A Windows metafile of a 1000 x 500 window with a red rectangle over its middle.
  std::string RedDrawing() const {
    const platform::HDC recorder = platform::CreateMetaFile(nullptr);
    platform::SetMapMode(recorder, platform::MM_ANISOTROPIC);
    platform::SetWindowExtEx(recorder, 1000, 500, nullptr);
    const platform::HBRUSH red = platform::CreateSolidBrush(platform::RGB(255, 0, 0));
    platform::SelectObject(recorder, red);
    // Without an outline the red area is exactly the rectangle, 800 x 300 of 1000 x 500 units, a
    // share of 0.48.
    platform::SelectObject(recorder, platform::GetStockObject(platform::NULL_PEN));
    platform::Rectangle(recorder, 100, 100, 900, 400);
    const platform::HMETAFILE drawing = platform::CloseMetaFile(recorder);
    platform::DeleteObject(red);
    // The records are read while the metafile handle still exists; the bytes are an own copy that
    // outlives the deletion below. A failed conversion would write an empty file.
    const auto bytes = WmfFileBytes(platform::MetaFileRecords(drawing));
    platform::DeleteMetaFile(drawing);
    const std::string path = folder_ + "/drawing.wmf";
    hgtest::WriteFile(path, bytes.value_or(""));
    return path;
  }
  // The share of a printed page's pixels that are red.
  double RedShare(const std::string& pdf) const {
    // Renders at 12 dpi, which keeps the image small; a share of the area needs no finer detail.
    const std::string ppm = hgtest::ShellOutput("pdftoppm -r 12 " + pdf);
    std::size_t at = 0;
    // Skips the four header fields of a binary PPM: the magic, width, height and maximum value.
    // The loop leaves the position on the single whitespace byte after the last one, and the
    // increment in the pixel loop steps over it.
    for (int field = 0; field < 4 && at < ppm.size(); ++field) {
      while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    }
    std::size_t red = 0, all = 0;
    for (++at; at + 3 <= ppm.size(); at += 3, ++all) {
      const auto r = static_cast<unsigned char>(ppm[at]), g = static_cast<unsigned char>(ppm[at + 1]),
                 b = static_cast<unsigned char>(ppm[at + 2]);
      // The limits leave room for slightly blended colours, while white fails on green and blue
      // and black fails on red.
      red += r > 200 && g < 60 && b < 60 ? 1 : 0;
    }
    // Empty output, as when the PDF does not exist, gives 0 instead of a division by zero, so the
    // lower bounds in the tests fail.
    return all == 0 ? 0 : static_cast<double>(red) / all;
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string spool_, folder_;
  CancelAt window_;
};

TEST_F(MetafilePrintingTest, TheDrawingFillsThePageOnceACopyAndCancelAbortsIt) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils is missing";
  const std::string drawing = RedDrawing();
  block_->CurrentTypeCode = 21;
  block_->PrintCopies = 3;
  EXPECT_EQ(MyPrintFile(drawing), 0);
  EXPECT_EQ(Documents(), 3);
  EXPECT_EQ(window_.title, "Printing: drawing.wmf");
  const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job1.pdf");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  // The rectangle covers 80% x 60% of the window, stretched over the printable page.
  const double share = RedShare(spool_ + "/job1.pdf");
  // The expected 0.48 applies to the printable area; the share is measured over the whole page, so
  // margins lower it and the bounds are wide.
  EXPECT_GT(share, 0.35);
  EXPECT_LT(share, 0.6);

  // PrintCopies is still 3, so the unchanged document count also shows that no further copy starts
  // after Cancel.
  window_.cancelAtServe = window_.serves;
  EXPECT_EQ(PrintMetafile(drawing), 1);
  EXPECT_EQ(Documents(), 3);
  EXPECT_EQ(block_->PrintUserAbort, 1u);
}

TEST_F(MetafilePrintingTest, AClipboardFilePrintsItsTextAndAMissingFilterPrintsNothing) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  // A Windows 3.x clipboard file holding text only.
  const std::string text = "Clipboard words\r\n";
  // The explicit lengths here and below are needed because the bytes contain zeros, at which a
  // plain C string would end.
  std::string clp("\x50\xC3\x01\x00", 4);
  clp += std::string("\x01\x00", 2);
  // The data starts after the 4-byte header and one directory entry of 2 + 4 + 4 + 79 = 89 bytes,
  // at offset 93. The length counts the closing zero: 17 characters and 1 make 18. Both numbers
  // are appended in the host's byte order, so the file is right on a little-endian machine.
  const std::uint32_t length = static_cast<std::uint32_t>(text.size() + 1), offset = 4 + 89;
  clp.append(reinterpret_cast<const char*>(&length), 4);
  clp.append(reinterpret_cast<const char*>(&offset), 4);
  clp += std::string(79, '\0');
  clp += text + '\0';
  const std::string path = folder_ + "/words.clp";
  hgtest::WriteFile(path, clp);
  block_->CurrentTypeCode = 20;
  EXPECT_EQ(MyPrintFile(path), 0);
  ASSERT_EQ(Documents(), 1);
  EXPECT_NE(hgtest::ShellOutput("pdftotext " + spool_ + "/job1.pdf -").find("Clipboard words"), std::string::npos);
  EXPECT_EQ(block_->OutputFilePath[0], '\0');

  // The file is the one that has just printed; only the type code differs, so the code and not the
  // content decides the route taken.
  block_->CurrentTypeCode = 85;
  EXPECT_EQ(MyPrintFile(path), 1);
  EXPECT_EQ(PrintFilterMetafile(path), 1);
  EXPECT_EQ(Documents(), 1);
}

TEST_F(MetafilePrintingTest, CgmDrawingPrintsOneDocumentACopyWithinItsAspect) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils is missing";
  // A red rectangle over the whole 1000 x 500 picture: kept 2:1 on the page.
  const std::string drawing = folder_ + "/red.cgm";
  hgtest::WriteFile(drawing, cgm::kBegin + cgm::VdcExtent(0, 0, 1000, 500) + cgm::DirectMode() +
                                 cgm::FillColour(255, 0, 0) + cgm::Rectangle(0, 0, 1000, 500) + cgm::kEnd);
  block_->CurrentTypeCode = 23;
  block_->PrintCopies = 2;
  EXPECT_EQ(MyPrintFile(drawing), 0);
  EXPECT_EQ(Documents(), 2);
  EXPECT_EQ(window_.title, "Printing: red.cgm");
  const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job2.pdf");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  // The page's width, half as high: well under the page.
  const double share = RedShare(spool_ + "/job1.pdf");
  // On an 8.5 x 11 inch page a 2:1 picture of full width is 4.25 inches high, a share of about
  // 0.39. Stretched over the page like a metafile, it would exceed the upper bound.
  EXPECT_GT(share, 0.25);
  EXPECT_LT(share, 0.45);

  // Zero copies is a success that prints nothing, not a failure.
  block_->PrintCopies = 0;
  EXPECT_EQ(PrintCGMFile(0, drawing), 0);
  EXPECT_EQ(Documents(), 2);
  block_->PrintCopies = 1;
  window_.cancelAtServe = window_.serves;
  EXPECT_EQ(PrintCGMFile(0, drawing), 1);
  EXPECT_EQ(Documents(), 2);
  // A spooler with an empty printer name makes the same call fail; cancelAtServe no longer
  // matches, so this 1 does not come from Cancel.
  platform::SetPrintSpooler(platform::FolderPrintSpooler("", spool_));
  EXPECT_EQ(PrintCGMFile(0, drawing), 1) << "no printer";
}

TEST_F(MetafilePrintingTest, AWpgPictureIsFittedToThePageOnceACopy) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils is missing";
  // A red square (tools/make_wpg_fixtures.py): as wide as the page, so about width / height of it.
  const std::filesystem::path library = std::filesystem::path(hgtest::DataPath("x")).parent_path().parent_path().parent_path().parent_path();
  // The fixture belongs to the document tests, so its path is built from the library's root
  // folder.
  const std::string square = (library / "documents/tests/data/wpg/wpg1_high_index.wpg").string();
  block_->CurrentTypeCode = 24;
  block_->PrintCopies = 2;
  EXPECT_EQ(MyPrintFile(square), 0);
  EXPECT_EQ(Documents(), 2);
  EXPECT_EQ(window_.title, "Printing: wpg1_high_index.wpg");
  const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job1.pdf");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  const double share = RedShare(spool_ + "/job1.pdf");
  // A square as wide as an 8.5 x 11 inch page covers 8.5 / 11, about 0.77, and margins take some
  // of that away.
  EXPECT_GT(share, 0.6);
  EXPECT_LT(share, 0.85);
  // A file that is no picture prints nothing; Cancel aborts the document.
  EXPECT_EQ(MyPrintFile(RedDrawing()), 0);
  // The call above returned 0 although no document was made, so this return value alone does not
  // prove that something was printed.
  EXPECT_EQ(Documents(), 2);
  block_->PrintCopies = 1;
  window_.cancelAtServe = window_.serves;
  EXPECT_EQ(MyPrintFile(square), 1);
  EXPECT_EQ(Documents(), 2);
}

}  // namespace
}  // namespace lanvik32
