// The printed file list: its title rule, and a document whose text shows the heads, the rows
// and the page number.
#include "harrowg9/views/list_view_printing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/printing/program_print_setup.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/draw/printing.h"

namespace harrowg9 {
namespace {

TEST(ListPrintTitleTest, APathLongerThan68CharactersPrintsAsItsLastComponent) {
  const std::string folder = "D:\\Backups\\";
  const std::string name68 = folder + std::string(68 - folder.size() - 4, 'x') + ".zip";
  const std::string name69 = folder + std::string(69 - folder.size() - 4, 'y') + ".zip";
  ASSERT_EQ(name68.size(), 68u);
  ASSERT_EQ(name69.size(), 69u);
  EXPECT_EQ(ListPrintTitle(name68), name68);
  EXPECT_EQ(ListPrintTitle(name69), name69.substr(folder.size()));
}

class ListViewPrintingTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    spool_ = hgtest::MakeTempDir("spool");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
  }
  void TearDown() override {
    platform::SetPrintSpooler(nullptr);
    test::TaskTreeTest::TearDown();
  }
  std::string spool_;
};

TEST_F(ListViewPrintingTest, PrintFileListPrintsHeadsRowsAndPageNumbers) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext reads the printed list";
  CharrowgleamListView view(nullptr, nullptr);
  view.OnCommand(ID_FILE_PRINT_LIST);
  view.OnCommand(ID_FILE_PRINT_LIST_PREVIEW);
  EXPECT_TRUE(prompter_->Asked().empty()) << "no print dialog and no preview without a list";
  std::vector<test::ListedEntrySpec> specs;
  for (int i = 0; i < 600; ++i) specs.push_back({"docs\\report" + std::to_string(i) + ".txt", 1234567});
  auto record = test::MakeRecord(test::MakeEntryListing(specs));
  view.RefreshFileList(record.get(), 1);
  EXPECT_TRUE(view.IsCommandEnabled(ID_FILE_PRINT_LIST));
  EXPECT_TRUE(view.IsCommandEnabled(ID_FILE_PRINT_LIST_PREVIEW));
  prompter_->CancelPrintDialog();
  view.OnCommand(ID_FILE_PRINT_LIST);
  EXPECT_FALSE(std::filesystem::exists(spool_ + "/job1.pdf"));
  // The paper Print Setup chose carries over to the print dialog's printer.
  SetProgramPrintSetup({"Test Printer", platform::DMORIENT_LANDSCAPE, platform::DMPAPER_A4, 1});
  prompter_->AnswerPrintDialog({});
  view.OnCommand(ID_FILE_PRINT_LIST);
  SetProgramPrintSetup({});

  const std::string pdf = spool_ + "/job1.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(pdf)).find("841.89 x 595.2"), std::string::npos)
      << "A4 landscape as chosen";
  const std::string text = hgtest::ShellOutput("pdftotext -layout " + hgtest::ShellQuote(pdf) + " -");
  for (const char* expected : {"D:\\Backups\\a.zip", "Name", "Size", "report0.txt", "1,234,567", "report599.txt",
                               "Page 1", "Page 2"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 3000);
}

}  // namespace
}  // namespace harrowg9
