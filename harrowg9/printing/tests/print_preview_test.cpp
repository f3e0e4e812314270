// The print preview: pages drawn at the printer's size and shown one or two at a time, and the
// preview command that prints when asked and says so when it cannot start.
#include "harrowg9/printing/print_preview.h"

#include <gtest/gtest.h>

#include "harrowg9/printing/tests/printing_test_support.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"

namespace harrowg9 {
namespace {

// Odd pages black out the printable area's top-left quarter, even pages its bottom-right one,
// measured on the context the page is drawn on.
class QuarterView : public PrintableView {
 public:
  explicit QuarterView(unsigned pages) : pages_(pages) {}
  unsigned PageCount(platform::HDC, GPrintInfo&) override { return pages_; }
  void PrintPage(platform::HDC dc, GPrintInfo& info) override {
    // The quarters are measured on the context passed in, so they scale with it. In an area 2400
    // dots wide, page 1 starts at x = 0 and page 2 at x = 1200.
    const int width = platform::GetDeviceCaps(dc, platform::HORZRES);
    const int height = platform::GetDeviceCaps(dc, platform::VERTRES);
    const int x = info.m_nCurPage % 2 == 1 ? 0 : width / 2;
    const int y = info.m_nCurPage % 2 == 1 ? 0 : height / 2;
    platform::PatBlt(dc, x, y, width / 2, height / 2, platform::BLACKNESS);
    const std::string text = "Page " + std::to_string(info.m_nCurPage);
    // The text starts in the top-right quarter, which stays white on odd and even pages alike, so
    // it remains clear of the black areas.
    platform::TextOut(dc, width / 2, 0, text.c_str(), -1);
  }
  void EndPrinting(platform::HDC, GPrintInfo&) override { ++ended_; }
  // Counts the EndPrinting calls over the view's whole life, so a view used for several runs adds
  // them up.
  int ended_ = 0;

 private:
  unsigned pages_;
};

using PrintPreviewTest = printing_test::PrinterFixture;

TEST_F(PrintPreviewTest, PagesAreDrawnAtThePrintersSizeAndShownOneOrTwoAtATime) {
  QuarterView view(3);
  PrintPreview preview;
  ASSERT_TRUE(preview.Start(view));
  EXPECT_EQ(preview.PageCount(), 3u);
  EXPECT_EQ(preview.PrinterDpi(), 300);
  const platform::SIZE paper = preview.PaperSize();
  // Letter paper is 8.5 by 11 inches: 8.5 × 300 = 2550 and 11 × 300 = 3300.
  EXPECT_EQ(paper.cx, 2550) << "letter at 300 dots per inch";
  EXPECT_EQ(paper.cy, 3300);

  // The sheet keeps the paper's unprintable border white; the quarters land inside it.
  const int w = 170, h = 220;
  // Turns fractions of the sheet into an index into rows of w pixels. For (0.25, 0.25) that is row
  // 55 and column 42, index 55 × 170 + 42 = 9392. The fractions must stay below 1.
  const auto at = [&](const std::vector<std::uint32_t>& pixels, double fx, double fy) {
    return pixels[static_cast<std::size_t>(fy * h) * w + static_cast<std::size_t>(fx * w)];
  };
  const std::vector<std::uint32_t> first = preview.PagePixels(1, w, h);
  // The size is asserted first because the lookups below index the vector without a bounds check.
  ASSERT_EQ(first.size(), static_cast<std::size_t>(w * h));
  EXPECT_EQ(at(first, 0.0, 0.0), 0xFFFFFFu) << "paper edge";
  EXPECT_EQ(at(first, 0.25, 0.25), 0u);
  EXPECT_EQ(at(first, 0.75, 0.75), 0xFFFFFFu);
  const std::vector<std::uint32_t> second = preview.PagePixels(2, w, h);
  EXPECT_EQ(at(second, 0.25, 0.25), 0xFFFFFFu);
  EXPECT_EQ(at(second, 0.75, 0.75), 0u);
  // The view has 3 pages, and a page beyond the last gives no pixels.
  EXPECT_TRUE(preview.PagePixels(4, w, h).empty());

  // Moving through the pages: first shown page, pages shown, next/previous possible.
  struct Step {
    void (PrintPreview::*command)();
    unsigned current, shown;
    bool next, previous;
    const char* description;
  };
  // Each step starts from the state the one before it left, so the order matters. NextPage stays
  // put on page 3. Switching to two pages there moves back to 2, so that both places are filled.
  // ZoomIn goes from two pages to one, and ZoomOut returns to two.
  const Step steps[] = {
      {&PrintPreview::NextPage, 2, 1, true, true, "Page 2"},
      {&PrintPreview::NextPage, 3, 1, false, true, "Page 3"},
      {&PrintPreview::NextPage, 3, 1, false, true, "Page 3"},
      {&PrintPreview::ToggleTwoPages, 2, 2, false, true, "Pages 2-3"},
      {&PrintPreview::PreviousPage, 1, 2, true, false, "Pages 1-2"},
      {&PrintPreview::ZoomIn, 1, 1, true, false, "Page 1"},
      {&PrintPreview::ZoomOut, 1, 2, true, false, "Pages 1-2"},
      {&PrintPreview::ToggleTwoPages, 1, 1, true, false, "Page 1"},
  };
  for (const Step& step : steps) {
    (preview.*step.command)();
    EXPECT_EQ(preview.CurrentPage(), step.current);
    EXPECT_EQ(preview.PagesShown(), step.shown);
    EXPECT_EQ(preview.Info().m_nNumPreviewPages, step.shown);
    EXPECT_EQ(preview.CanGoNext(), step.next);
    EXPECT_EQ(preview.CanGoPrevious(), step.previous);
    EXPECT_EQ(preview.PageDescription(), step.description);
  }
  // Ending the preview tells the view once and drops the drawn pages, so even page 1 gives nothing
  // afterwards.
  preview.End();
  EXPECT_EQ(view.ended_, 1);
  EXPECT_TRUE(preview.PagePixels(1, w, h).empty());
}

TEST_F(PrintPreviewTest, PrintFromThePreviewGoesThroughThePrintDialogAndAFailedStartSaysSo) {
  QuarterView view(3);
  // The failure message has to be scripted, because the fixture's prompter fails the test on a
  // question it has no answer for.
  prompter_->AnswerMessageBox(platform::IDOK, "Command failed.");
  EXPECT_FALSE(RunPrintPreview(0, view)) << "no window to show it in";

  unsigned shownPages = 0;
  // Stands in for the preview window: it notes the page count while the preview is running, then
  // asks for the printout as the Print button would.
  SetPrintPreviewWindow([&](platform::HWND, PrintPreview& preview) {
    shownPages = preview.PageCount();
    return PrintPreviewEnd::Print;
  });
  prompter_->AnswerPrintDialog({});
  EXPECT_TRUE(RunPrintPreview(0, view));
  EXPECT_EQ(shownPages, 3u);
  // Both calls come from this one run. The attempt without a window failed before printing began
  // and added none.
  EXPECT_EQ(view.ended_, 2) << "the preview's printing ended before the printout's";
  if (printing_test::HavePoppler()) {
    const std::vector<std::string> pages = printing_test::PdfPageTexts(SpooledPdf());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[2].find("Page 3"), std::string::npos);
  }

  // The window is still set, so this failure can only come from the missing printer.
  platform::SetPrintSpooler(nullptr);
  prompter_->AnswerMessageBox(platform::IDOK, "Command failed.");
  EXPECT_FALSE(RunPrintPreview(0, view)) << "no printer to lay the pages out for";
  // The fixture's TearDown resets the spooler but not this window function. It captures a local of
  // this test, so it must be cleared before the test returns.
  SetPrintPreviewWindow({});
  // Two message boxes and one print dialog were queued. An answer left over would mean that a
  // failed start said nothing.
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

}  // namespace
}  // namespace harrowg9
