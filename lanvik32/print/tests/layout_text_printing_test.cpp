// Plain text laid out in pages of a fixed-pitch face (documents kept as PDF files, read back with
// pdfinfo and pdftotext): pages and sheets of each layout, tabs, form feeds, a tab length below
// 1, and Cancel between pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/layout_text_printing.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/state_root.h"
#include "platform/draw/printing.h"

namespace lanvik32 {
namespace {

class CancelAtServe : public PrintingWindow {
 public:
  int cancelAt = -1, serves = 0;
  void Open(const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void Serve() override {
    if (serves++ == cancelAt) CancelPrinting();
  }
  void Close() override {}
};

class LayoutTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    block_ = SettingsBlock();
    std::filesystem::create_directories(platform::UserConfigDir());
    spool_ = hgtest::MakeTempDir("spool");
    folder_ = hgtest::MakeTempDir("files");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    SetPrintingWindow(&window_);
    block_->DraftOutput = 0;
    block_->TabLength = 4;
    block_->PrintCopies = 1;
  }
  void TearDown() override {
    SetPrintingWindow(nullptr);
    platform::SetPrintSpooler(nullptr);
    DetachLibrary();
  }
  std::string Put(const std::string& name, const std::string& text) const {
    hgtest::WriteFile(folder_ + "/" + name, text);
    return folder_ + "/" + name;
  }
  int Pages(int job) const {
    std::smatch found;
    const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job" + std::to_string(job) + ".pdf");
    return std::regex_search(info, found, std::regex("Pages: +([0-9]+)")) ? std::stoi(found[1]) : -1;
  }
  std::string Text(int job) const {
    return hgtest::ShellOutput("pdftotext -layout " + spool_ + "/job" + std::to_string(job) + ".pdf -");
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string spool_, folder_;
  CancelAtServe window_;
};

TEST_F(LayoutTextTest, EachLayoutFillsItsPagesAndSheets) {
  // 200 numbered lines: 68 a portrait page, 66 a landscape page, two pages a sheet in layout 1.
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "row " + std::to_string(i) + "\n";
  const std::string file = Put("rows.txt", text);
  const struct {
    unsigned layout;
    int sheets;
    const char* lastOnFirstSheet;
    const char* firstOnSecondSheet;
  } cases[] = {{0, 3, "row 68", "row 69"}, {1, 2, "row 132", "row 133"}, {2, 4, "row 66", "row 67"}};
  int job = 0;
  for (const auto& c : cases) {
    block_->PageLayout = c.layout;
    ASSERT_EQ(PrintTextFile(file), 0) << c.layout;
    ++job;
    EXPECT_EQ(Pages(job), c.sheets) << "layout " << c.layout;
    const std::string printed = Text(job);
    const std::size_t sheetBreak = printed.find('\f');
    ASSERT_NE(sheetBreak, std::string::npos);
    EXPECT_LT(printed.find(std::string(c.lastOnFirstSheet) + "\n"), sheetBreak) << c.layout;
    EXPECT_GT(printed.find(std::string(c.firstOnSecondSheet) + "\n"), sheetBreak) << c.layout;
    EXPECT_NE(printed.find("row 200"), std::string::npos);
  }
}

TEST_F(LayoutTextTest, TabsFormFeedsAndControlCharacters) {
  block_->PageLayout = 0;
  // Tab at column 5 with tab length 4 pads to column 8; a form feed ends the page.
  const std::string file = Put("tabs.txt", std::string("abcde\tX\nfirst\x0csecond\x01page\n"));
  ASSERT_EQ(PrintTextFile(file), 0);
  EXPECT_EQ(Pages(1), 2);
  const std::string printed = Text(1);
  EXPECT_NE(printed.find("abcde   X"), std::string::npos) << printed;
  EXPECT_LT(printed.find("first"), printed.find('\f'));
  EXPECT_GT(printed.find("second page"), printed.find('\f')) << printed;

  // A tab length of 0 counts as 1: a tab is one blank.
  block_->TabLength = 0;
  ASSERT_EQ(PrintTextFile(Put("zero.txt", "ab\tc\n")), 0);
  EXPECT_NE(Text(2).find("ab c"), std::string::npos) << Text(2);

  // Cancel while the first page is handed over: the document is aborted.
  window_.cancelAt = window_.serves;
  std::string rows;
  for (int i = 0; i < 300; ++i) rows += "line\n";
  EXPECT_EQ(PrintTextFile(Put("long.txt", rows)), 1);
  EXPECT_FALSE(std::filesystem::exists(spool_ + "/job3.pdf"));
}

}  // namespace
}  // namespace lanvik32
