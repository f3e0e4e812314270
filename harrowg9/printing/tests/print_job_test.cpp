// The print job: where its printer comes from (dialog or defaults), the results of a cancelled
// dialog, a missing printer and a cancelled output file, printing to a file, and the copies
// put back to one after the job.
#include <gtest/gtest.h>

#include <filesystem>

#include "harrowg9/printing/print_job.h"
#include "harrowg9/printing/program_print_setup.h"
#include "harrowg9/printing/tests/printing_test_support.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"

namespace harrowg9 {
namespace {

using printing_test::PdfPages;
using printing_test::PrinterFixture;

// Prints a number of pages, each with its number.
class PagesJob : public GPrintJob {
 public:
  PagesJob(int pages, bool direct) : pages_(pages), direct_(direct) {}
  CPrintDialog* GetPrintDialog() override {
    // A direct job loads the default printer itself and returns null, so no dialog is left to run.
    // The other jobs keep the base class's dialog.
    if (!direct_) return GPrintJob::GetPrintDialog();
    GetPrinterDefaults();
    return nullptr;
  }
  void OutputPages() override {
    // Pages count from 1, so a job of 2 draws "Sheet 1" and "Sheet 2". Each has its own StartPage
    // and EndPage pair, which makes it a separate page in the PDF.
    for (int page = 1; page <= pages_; ++page) {
      platform::StartPage(m_hPrinterDC);
      const std::string text = "Sheet " + std::to_string(page);
      platform::TextOut(m_hPrinterDC, m_rectBody.left, m_rectBody.top, text.c_str(), -1);
      platform::EndPage(m_hPrinterDC);
    }
  }

 private:
  int pages_;
  bool direct_;
};

using PrintJobTest = PrinterFixture;

// The one lp command line must name the fixture's printer, which shows that the defaults were
// used. An empty list of questions shows that no dialog came up.
TEST_F(PrintJobTest, DirectJobUsesTheDefaultPrinterWithoutAsking) {
  PagesJob job(2, true);
  EXPECT_EQ(job.Print(), kPrinted);
  EXPECT_TRUE(prompter_->Asked().empty());
  ASSERT_TRUE(std::filesystem::exists(SpooledPdf()));
  const std::vector<std::string> lines = printer_->LpCommandLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Test Printer"), std::string::npos) << lines[0];
  EXPECT_EQ(job.m_rectBody.left, 0);
  EXPECT_GT(job.m_rectBody.right, 0);
  // The page count is read with poppler-utils, so it is checked only where those programs are
  // installed.
  if (printing_test::HavePoppler()) {
    EXPECT_EQ(PdfPages(SpooledPdf()), 2);
  }
}

// Each way of not printing has its own result, so the cases run as separate jobs. They share one
// prompter and one spool folder, and the later checks count across all of them.
TEST_F(PrintJobTest, CancelledDialogsAndAMissingPrinterPrintNothing) {
  {
    prompter_->CancelPrintDialog();
    PagesJob job(1, false);
    EXPECT_EQ(job.Print(), kPrintCancelled);
  }
  {
    // Choosing print to file leads to a second question, the file name. Cancelling that one gives
    // a different result from cancelling the print dialog.
    platform::PrintDialogSettings toFile;
    toFile.printToFile = true;
    prompter_->AnswerPrintDialog(toFile);
    prompter_->CancelFileDialog();
    PagesJob job(1, false);
    EXPECT_EQ(job.Print(), kOutputFileCancelled);
    const auto asked = prompter_->Asked();
    // The prompter remembers the questions of the whole test: the cancelled print dialog of the
    // first block, the print dialog of this one, and the file dialog at index 2.
    ASSERT_EQ(asked.size(), 3u);
    const auto& file = std::get<platform::FileDialogRequest>(asked[2].request);
    EXPECT_EQ(file.title, "Print to File");
    EXPECT_EQ(file.fileName, "Output.prn");
    EXPECT_EQ(file.defaultExtension, "prn");
    EXPECT_EQ(file.filter, "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||");
    EXPECT_TRUE(file.flags & platform::OFN_OVERWRITEPROMPT);
  }
  EXPECT_EQ(SpooledFiles(), 0);
  // No printer anywhere: neither the direct job nor the dialog job gets a printer context.
  platform::SetPrintSpooler(nullptr);
  // No answers are queued for these two jobs, and the fixture's prompter fails the test on an
  // unscripted question. The missing printer must therefore be noticed before a dialog is shown.
  PagesJob direct(1, true);
  EXPECT_EQ(direct.Print(), kNoPrinter);
  PagesJob asking(1, false);
  EXPECT_EQ(asking.Print(), kNoPrinter);
  EXPECT_EQ(SpooledFiles(), 0);
}

// The print dialog starts from the printer Print Setup chose for the session.
TEST_F(PrintJobTest, TheDialogStartsFromThePrinterOfPrintSetup) {
  SetProgramPrintSetup({"Office Laser"});
  // The dialog is cancelled because only its request matters here: the prompter records the
  // settings it was opened with.
  prompter_->CancelPrintDialog();
  PagesJob job(1, false);
  job.Print();
  // The setup outlives the job, so it is cleared before the assertions. A failed ASSERT returns
  // early and would otherwise leave "Office Laser" to later tests.
  SetProgramPrintSetup({});
  const auto asked = prompter_->Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(std::get<platform::PrintDialogRequest>(asked[0].request).settings.printerName, "Office Laser");
}

TEST_F(PrintJobTest, PrintToFileWritesThePdfThere) {
  // The file gets a temp folder of its own, outside the spool folder, so that SpooledFiles still
  // counts only what reached the spooler.
  const std::string output = hgtest::MakeTempDir("out") + "/listing.prn";
  platform::PrintDialogSettings toFile;
  toFile.printToFile = true;
  prompter_->AnswerPrintDialog(toFile);
  prompter_->AnswerFileDialog({output});
  PagesJob job(3, false);
  EXPECT_EQ(job.Print(), kPrinted);
  EXPECT_EQ(job.m_strOutputFile, output);
  ASSERT_TRUE(std::filesystem::exists(output));
  EXPECT_EQ(SpooledFiles(), 0) << "a file job does not reach the spooler";
  if (printing_test::HavePoppler()) {
    EXPECT_EQ(PdfPages(output), 3);
  }
}

TEST_F(PrintJobTest, CopiesGoToTheSpoolerAndBackToOneAfterTheJob) {
  platform::PrintDialogSettings three;
  three.copies = 3;
  three.collate = true;
  prompter_->AnswerPrintDialog(three);
  PagesJob job(1, false);
  EXPECT_EQ(job.Print(), kPrinted);
  const std::vector<std::string> lines = printer_->LpCommandLines();
  ASSERT_EQ(lines.size(), 1u);
  // The copies are left to lp: one command line with "-n 3", not three documents.
  EXPECT_NE(lines[0].find("-n 3"), std::string::npos) << lines[0];
  // Both the settings and their optional devMode must exist before dmCopies is read, hence ASSERT
  // and not EXPECT.
  ASSERT_NE(job.m_pSettings, nullptr);
  ASSERT_TRUE(job.m_pSettings->devMode.has_value());
  EXPECT_EQ(job.m_pSettings->devMode->dmCopies, 1);
}

}  // namespace
}  // namespace harrowg9
