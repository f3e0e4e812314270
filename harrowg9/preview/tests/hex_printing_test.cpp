// A hex document printed to the folder printer: every page has its header, the ruler's width
// of text and the offsets in order; the page count follows the lines per page.
#include "harrowg9/preview/hex_printing.h"

#include <gtest/gtest.h>

#include <regex>

#include "harrowg9/preview/hex_dump.h"
#include "harrowg9/printing/tests/printing_test_support.h"

namespace harrowg9 {
namespace {

using HexPrintingTest = printing_test::PrinterFixture;

// Prints a dump of 2405 bytes, 150 full rows of 16 and a last row of 5, then reads the spooled PDF
// back as text to compare its offsets with the document's.
TEST_F(HexPrintingTest, PagesHoldTheOffsetsInOrder) {
  const std::string path = hgtest::MakeTempDir("print") + "/dump.bin";
  hgtest::WriteFile(path, hgtest::RandomBytes(16 * 150 + 5, 7));
  CHarrowgleamDoc document;
  document.Serialize(platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                          platform::OPEN_EXISTING, 0),
                     16 * 150 + 5);
  document.SetPathName(path);
  HexPrintView view(document);
  ASSERT_EQ(PrintView(view, true), kPrinted);
  const std::uint64_t lines = DumpLineCount(document.GetLength());
  ASSERT_GT(view.LinesPerPage(), 1);
  // Rounds up so that a partly filled last page counts: 151 lines at 60 a page would give (151 +
  // 59) / 60 = 3.
  const int expectedPages = static_cast<int>((lines + view.LinesPerPage() - 1) / view.LinesPerPage());
  // The skip comes after the print itself, so the printing result is checked even where the PDF
  // can't be read.
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are needed";
  EXPECT_EQ(printing_test::PdfPages(SpooledPdf()), expectedPages);
  const std::vector<std::string> pages = printing_test::PdfPageTexts(SpooledPdf());
  ASSERT_EQ(static_cast<int>(pages.size()), expectedPages);
  // Runs on across pages without a reset, so a row lost or repeated at a page break shows up as a
  // wrong offset.
  std::uint64_t nextOffset = 0;
  const std::regex offset("^\\s*([0-9A-F]{8})    ");
  for (std::size_t page = 0; page < pages.size(); ++page) {
    EXPECT_NE(pages[page].find("Page " + std::to_string(page + 1)), std::string::npos) << page;
    EXPECT_NE(pages[page].find("dump.bin"), std::string::npos) << page;
    std::istringstream text(pages[page]);
    for (std::string line; std::getline(text, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, offset)) continue;
      EXPECT_EQ(std::stoull(match[1].str(), nullptr, 16), nextOffset) << line;
      nextOffset += 16;
    }
  }
  // Catches rows missing at the end, which the comparison inside the loop can't notice.
  EXPECT_EQ(nextOffset, lines * 16) << "every line printed once";
}

}  // namespace
}  // namespace harrowg9
