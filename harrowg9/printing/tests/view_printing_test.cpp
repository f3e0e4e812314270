// The views' print procedure: the page range chosen in the print dialog, and an aborted
// printout that leaves neither a spooled document nor an output file.
#include <gtest/gtest.h>

#include <filesystem>

#include "harrowg9/printing/tests/printing_test_support.h"
#include "harrowg9/printing/view_printing.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"

namespace harrowg9 {
namespace {

// Pages "View page N"; with an abort page, the printer is told to stop when that page ends.
class NumberedView : public PrintableView {
 public:
  NumberedView(unsigned pages, unsigned abortAfter = 0) : pages_(pages), abortAfter_(abortAfter) {}
  void BeginPrinting(platform::HDC dc, GPrintInfo&) override {
    // The abort procedure is a plain function that receives no view, so the view now printing is
    // kept in a static for it.
    current_ = this;
    if (abortAfter_ != 0) platform::SetAbortProc(dc, &NumberedView::KeepPrinting);
  }
  unsigned PageCount(platform::HDC, GPrintInfo&) override { return pages_; }
  void PrintPage(platform::HDC dc, GPrintInfo& info) override {
    const std::string text = "View page " + std::to_string(info.m_nCurPage);
    platform::TextOut(dc, info.m_rectDraw.left, info.m_rectDraw.top, text.c_str(), -1);
    printed_.push_back(info.m_nCurPage);
  }
  std::vector<unsigned> printed_;

 private:
  static platform::BOOL KeepPrinting(platform::HDC, int) {
    // With abortAfter_ 2, one printed page gives 1 < 2 and printing goes on, while the second
    // gives 2 < 2, which is false and stops it.
    return current_->printed_.size() < current_->abortAfter_;
  }
  static inline NumberedView* current_ = nullptr;
  unsigned pages_;
  unsigned abortAfter_;
};

using ViewPrintingTest = printing_test::PrinterFixture;

// The range selects pages by the view's own numbers: of 5 pages, 2 to 4 are drawn, and the first
// page of the PDF reads "View page 2".
TEST_F(ViewPrintingTest, PrintsThePageRangeChosen) {
  platform::PrintDialogSettings range;
  range.pageRange = true;
  range.fromPage = 2;
  range.toPage = 4;
  prompter_->AnswerPrintDialog(range);
  NumberedView view(5);
  EXPECT_EQ(PrintView(view), kPrinted);
  EXPECT_EQ(view.printed_, (std::vector<unsigned>{2, 3, 4}));
  if (printing_test::HavePoppler()) {
    const std::vector<std::string> pages = printing_test::PdfPageTexts(SpooledPdf());
    // The size is asserted before pages[0] and pages[2] are read.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("View page 2"), std::string::npos);
    EXPECT_NE(pages[2].find("View page 4"), std::string::npos);
  }
}

// Stopping early is not a result of its own: the job still returns kPrinted. The test therefore
// looks for what was left behind, first in the spool folder and then at the chosen file's path.
TEST_F(ViewPrintingTest, AbortedPrintoutLeavesNoDocument) {
  NumberedView spooled(4, 2);
  EXPECT_EQ(PrintView(spooled, true), kPrinted);
  EXPECT_EQ(spooled.printed_.size(), 2u) << "printing stops at the refused page";
  EXPECT_EQ(SpooledFiles(), 0);
  EXPECT_TRUE(printer_->LpCommandLines().empty());

  // The second run goes through the dialogs to a file and stops after one page. The part already
  // printed must not remain under the chosen name.
  const std::string output = hgtest::MakeTempDir("out") + "/view.prn";
  platform::PrintDialogSettings toFile;
  toFile.printToFile = true;
  prompter_->AnswerPrintDialog(toFile);
  prompter_->AnswerFileDialog({output});
  NumberedView filed(4, 1);
  EXPECT_EQ(PrintView(filed), kPrinted);
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace harrowg9
