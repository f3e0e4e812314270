// The report-list printout: columns grouped into sets that fit the page, each set repeating
// column 0 on its own pages, page numbers running on through the sets, empty cells blank; and
// a wrapped cell that spills onto the next pages without losing a word.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "harrowg9/printing/list_print_job.h"
#include "harrowg9/printing/tests/printing_test_support.h"

namespace harrowg9 {
namespace {

using printing_test::PdfPageTexts;
using printing_test::PdfPages;

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Columns "H00".."Hnn" of 100 screen pixels; cell "rRcC", with row 1 column 2 left empty.
class TestList : public PrintableReportList {
 public:
  TestList(int columns, int rows) : columns_(columns), rows_(rows) {}
  bool ColumnWidth(int column, int& width) const override {
    if (column < 0 || column >= columns_) return false;
    width = 100;
    return true;
  }
  std::string ColumnHeading(int column) const override { return "H" + TwoDigits(column); }
  int ItemCount() const override { return rows_; }
  std::string ItemText(int row, int column) const override {
    if (row == 1 && column == 2) return {};
    return "r" + TwoDigits(row) + "c" + TwoDigits(column);
  }

 private:
  int columns_;
  int rows_;
};

// The headings a page starts with, in order.
std::vector<std::string> PageHeadings(const std::string& page) {
  std::vector<std::string> headings;
  const std::regex heading(R"(\bH\d\d\b)");
  const std::size_t firstRow = page.find("r00c00");
  const std::string top = page.substr(0, firstRow == std::string::npos ? page.size() : firstRow);
  for (auto it = std::sregex_iterator(top.begin(), top.end(), heading); it != std::sregex_iterator(); ++it)
    headings.push_back(it->str());
  return headings;
}

using ListPrintingTest = printing_test::PrinterFixture;

TEST_F(ListPrintingTest, WideListPrintsColumnSetsEachStartingWithColumnZero) {
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "poppler-utils is missing";
  const int columns = 40, rows = 90;
  TestList list(columns, rows);
  CListCtrlPrintJob job(&list, true);
  EXPECT_EQ(job.m_nColumns, columns);
  ASSERT_EQ(job.Print(), kPrinted);
  EXPECT_TRUE(prompter_->Asked().empty());

  const std::vector<std::string> pages = PdfPageTexts(SpooledPdf());
  ASSERT_EQ(static_cast<int>(pages.size()), PdfPages(SpooledPdf()));
  // Group the pages by the headings they carry.
  std::vector<std::vector<std::string>> sets;
  std::vector<int> pagesPerSet;
  for (const std::string& page : pages) {
    const std::vector<std::string> headings = PageHeadings(page);
    ASSERT_FALSE(headings.empty()) << page;
    EXPECT_EQ(headings.front(), "H00") << page;
    if (sets.empty() || sets.back() != headings) {
      sets.push_back(headings);
      pagesPerSet.push_back(0);
    }
    ++pagesPerSet.back();
  }
  ASSERT_GT(sets.size(), 1u);
  EXPECT_EQ(static_cast<int>(pages.size()), static_cast<int>(sets.size()) * pagesPerSet.front());
  for (int count : pagesPerSet) EXPECT_EQ(count, pagesPerSet.front());
  EXPECT_GT(pagesPerSet.front(), 1) << "the rows need more than one page";
  // Every column after 0 in exactly one set, in order.
  std::vector<std::string> seen;
  for (const auto& set : sets) seen.insert(seen.end(), set.begin() + 1, set.end());
  ASSERT_EQ(static_cast<int>(seen.size()), columns - 1);
  for (int column = 1; column < columns; ++column) EXPECT_EQ(seen[column - 1], "H" + TwoDigits(column));

  // Page numbers run on through the sets; rows in order; the empty cell stays blank.
  for (std::size_t index = 0; index < pages.size(); ++index) {
    EXPECT_NE(pages[index].find("Page " + std::to_string(index + 1)), std::string::npos) << pages[index];
    EXPECT_NE(pages[index].find("Brindlecot Sync History"), std::string::npos);
  }
  const std::string& first = pages.front();
  EXPECT_LT(first.find("r00c00"), first.find("r01c00"));
  EXPECT_LT(first.find("r01c00"), first.find("r02c00"));
  EXPECT_EQ(first.find("r01c02"), std::string::npos);
  const std::size_t rowOne = first.find("r01c00");
  const std::string rowOneLine = first.substr(rowOne, first.find('\n', rowOne) - rowOne);
  EXPECT_NE(rowOneLine.find("r01c01"), std::string::npos) << rowOneLine;
  EXPECT_LT(rowOneLine.find("r01c01") + 6, rowOneLine.find("r01c03") - 10) << "a gap where column 2 stands";
  std::string all;
  for (const std::string& text : pages) all += text;
  EXPECT_NE(all.find("r" + TwoDigits(rows - 1) + "c39"), std::string::npos);
}

TEST_F(ListPrintingTest, NarrowListPrintsOneSet) {
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "poppler-utils is missing";
  TestList list(2, 5);
  CListCtrlPrintJob job(&list, true);
  ASSERT_EQ(job.Print(), kPrinted);
  const std::vector<std::string> pages = PdfPageTexts(SpooledPdf());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(PageHeadings(pages[0]), (std::vector<std::string>{"H00", "H01"}));
  EXPECT_NE(pages[0].find("r04c01"), std::string::npos);
}

// One narrow wrapped column beside a short one, on a direct job.
class WrapJob : public printing_test::DirectUnitJob {
 public:
  WrapJob(std::string text, int bodyHeight) : DirectUnitJob(40, 50), text_(std::move(text)), bodyHeight_(bodyHeight) {}

 protected:
  void PrintOn(GPrintUnit& unit) override {
    if (bodyHeight_ > 0) m_rectBody.bottom = m_rectBody.top + bodyHeight_;
    unit.AddColumn(0, "Words", 0.25, 0);
    unit.AddColumn(1, "Side", 0.25, 0);
    unit.LayoutColumns();
    unit.OpenPage();
    unit.PrintCell(0, text_.c_str(), kCellWrap);
    unit.PrintCell(1, "side", 0);
    unit.FinishRow(true);
    unit.ClosePage();
  }

 private:
  std::string text_;
  int bodyHeight_;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_F(ListPrintingTest, WrappedCellSpillsOntoNextPagesWithoutLosingWords) {
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "poppler-utils is missing";
  std::string text;
  for (int word = 1; word <= 600; ++word) text += (word > 1 ? " word" : "word") + std::to_string(word);
  WrapJob job(text, 0);
  ASSERT_EQ(job.Print(), kPrinted);
  EXPECT_GT(PdfPages(SpooledPdf()), 1);
  const std::vector<std::string> pages = PdfPageTexts(SpooledPdf());
  std::vector<std::string> printed;
  for (const std::string& page : pages)
    for (const std::string& word : Words(page))
      if (word != "side") printed.push_back(word);
  EXPECT_EQ(printed, Words(text));
  // The short cell prints once, on the first page; the continuation row leaves it empty.
  EXPECT_NE(pages.front().find("side"), std::string::npos);
  for (std::size_t page = 1; page < pages.size(); ++page) EXPECT_EQ(pages[page].find("side"), std::string::npos);
}

TEST_F(ListPrintingTest, CellTallerThanAnyPageIsClippedOnTheNextPage) {
  if (!printing_test::HavePoppler()) GTEST_SKIP() << "poppler-utils is missing";
  // The body is shorter than one line: no page can ever hold the cell's wrapped lines.
  std::string text;
  for (int copy = 0; copy < 10; ++copy) text += "never fits on any page ";
  WrapJob job(text, 10);
  ASSERT_EQ(job.Print(), kPrinted);
  EXPECT_EQ(PdfPages(SpooledPdf()), 2);
  const std::vector<std::string> pages = PdfPageTexts(SpooledPdf());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[1].find("never"), std::string::npos) << "the next page shows the clipped start";
}

}  // namespace
}  // namespace harrowg9
