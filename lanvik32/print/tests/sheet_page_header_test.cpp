// The page header band on printed pages (documents kept as PDF files and read back with
// pdftotext): date, file name and page number on every page of a draft text, and on a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/locale.h"
#include "platform/base/state_root.h"
#include "platform/base/times.h"
#include "platform/draw/printing.h"

namespace lanvik32 {
namespace {

TEST(SheetPageHeader, EveryPageNamesTheDateTheFileAndItsNumber) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  std::filesystem::create_directories(platform::UserConfigDir());
  const std::string spool = hgtest::MakeTempDir("spool"), folder = hgtest::MakeTempDir("files");
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool));
  ViewerSettingsBlock& block = *SettingsBlock();
  block.PrintHeader = 1;
  block.PrintCopies = 1;
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  char today[80] = {};
  platform::GetDateFormat(platform::LOCALE_USER_DEFAULT, platform::LOCALE_NOUSEROVERRIDE | platform::DATE_SHORTDATE, &now,
                          nullptr, today, sizeof today);

  // Enough lines for two draft pages.
  std::string text;
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string notes = folder + "/notes.txt";
  hgtest::WriteFile(notes, text);
  block.CurrentTypeCode = 0;
  ASSERT_EQ(MyPrintFile(notes), 0);
  const std::string printed = hgtest::ShellOutput("pdftotext -layout " + spool + "/job1.pdf -");
  EXPECT_NE(printed.find(std::string("Date: ") + today), std::string::npos) << printed;
  EXPECT_NE(printed.find("File name: notes.txt"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Page: 1"), std::string::npos);
  EXPECT_NE(printed.find("Page: 2"), std::string::npos);
  EXPECT_LT(printed.find("File name: notes.txt"), printed.find("line 0")) << "the header is above the text";

  // A picture printed from the page's top edge starts below the header's rule.
  block.PrintImageOption = 3703;
  block.PrintMarginTop = block.PrintMarginLeft = block.PrintMarginRight = block.PrintMarginBottom = 0;
  const HGLOBAL picture = NewDib(8, 8, 24, 0);
  std::snprintf(block.OutputFilePath, sizeof block.OutputFilePath, "C:\\pictures\\dot.bmp");
  EXPECT_EQ(PrintDib("C:\\pictures\\dot.bmp", picture, 4, 1, 1), 0);
  FreeDib(picture);
  EXPECT_NE(hgtest::ShellOutput("pdftotext " + spool + "/job2.pdf -").find("File name: dot.bmp"), std::string::npos);
  platform::SetPrintSpooler(nullptr);
  DetachLibrary();
}

}  // namespace
}  // namespace lanvik32
