// The printed file list: its title rule, and a document whose text shows the heads, the rows
// and the page number.
#include "harrowg9/views/list_view_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/printing/program_print_setup.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/draw/printing.h"

namespace harrowg9 {
namespace {

TEST(ListPrintTitleTest, APathLongerThan68CharactersPrintsAsItsLastComponent) {
  const std::string folder = "D:\\Backups\\";
  // The folder has 11 characters and the extension 4, so 53 fill characters make a path of 68 and
  // 54 make one of 69, one on each side of the limit.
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
    // Each print job ends up in this folder as job1.pdf, job2.pdf and so on, which the tests read
    // back.
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
  }
  void TearDown() override {
    // The spooler is set for the whole process, so it must be removed before another test prints.
    platform::SetPrintSpooler(nullptr);
    test::TaskTreeTest::TearDown();
  }
  std::string spool_;
};

TEST_F(ListViewPrintingTest, PrintFileListPrintsHeadsRowsAndPageNumbers) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext reads the printed list";
  CharrowgleamListView view(nullptr, nullptr);
  // The view has no listing yet, so both commands have to return before they ask anything; no
  // answer is queued for them.
  view.OnCommand(ID_FILE_PRINT_LIST);
  view.OnCommand(ID_FILE_PRINT_LIST_PREVIEW);
  EXPECT_TRUE(prompter_->Asked().empty()) << "no print dialog and no preview without a list";
  std::vector<test::ListedEntrySpec> specs;
  // 600 rows do not fit on one page. Finding report599.txt and "Page 2" later shows that printing
  // went on to the last row.
  for (int i = 0; i < 600; ++i) specs.push_back({"docs\\report" + std::to_string(i) + ".txt", 1234567});
  auto record = test::MakeRecord(test::MakeEntryListing(specs));
  view.RefreshFileList(record.get(), 1);
  EXPECT_TRUE(view.IsCommandEnabled(ID_FILE_PRINT_LIST));
  EXPECT_TRUE(view.IsCommandEnabled(ID_FILE_PRINT_LIST_PREVIEW));
  // A cancelled dialog starts no job and uses up no job number: the next print is still job1.
  prompter_->CancelPrintDialog();
  view.OnCommand(ID_FILE_PRINT_LIST);
  EXPECT_FALSE(std::filesystem::exists(spool_ + "/job1.pdf"));
  // The paper Print Setup chose carries over to the print dialog's printer.
  SetProgramPrintSetup({"Test Printer", platform::DMORIENT_LANDSCAPE, platform::DMPAPER_A4, 1});
  prompter_->AnswerPrintDialog({});
  view.OnCommand(ID_FILE_PRINT_LIST);
  // The print setup is shared by the program, so it is reset here, before the checks that may end
  // the test early.
  SetProgramPrintSetup({});

  const std::string pdf = spool_ + "/job1.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // A4 landscape is 297 by 210 mm, which is 841.89 by 595.28 points at 72 to the inch. The search
  // text stops at 595.2 so that rounding of the last digit does not matter.
  EXPECT_NE(hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(pdf)).find("841.89 x 595.2"), std::string::npos)
      << "A4 landscape as chosen";
  const std::string text = hgtest::ShellOutput("pdftotext -layout " + hgtest::ShellQuote(pdf) + " -");
  for (const char* expected : {"D:\\Backups\\a.zip", "Name", "Size", "report0.txt", "1,234,567", "report599.txt",
                               "Page 1", "Page 2"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 3000);
}

// The pixels of a printed page at 144 dots per inch, and where pdftotext finds each word on it.
struct PrintedPage {
  // Width and height stay 0 when the page could not be rendered. The tests check for this, and
  // BlueLeftOf then finds no columns because no line lies above height 0.
  int width = 0;
  int height = 0;
  // Three bytes for each pixel, red, green and blue, row after row from the top without padding.
  std::string rgb;
  struct Word {
    std::string text;
    double left, top, bottom;  // in points
  };
  std::vector<Word> words;

  // The page is rendered at 144 dots per inch and a point is 1/72 inch, so one point covers 2
  // pixels. It must change together with the resolution passed to pdftoppm.
  static constexpr double kPixelsPerPoint = 2.0;

  explicit PrintedPage(const std::string& pdf) {
    const std::string ppm = hgtest::ShellOutput("pdftoppm -r 144 -f 1 -l 1 " + hgtest::ShellQuote(pdf));
    std::size_t at = 0;
    std::string fields[4];
    // A binary PPM starts with four fields parted by white space: the mark P6, width, height and
    // the highest channel value. The loop leaves at on the single white space after the fourth.
    for (std::string& field : fields) {
      while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
      while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) field += ppm[at++];
    }
    if (fields[0] == "P6") {
      width = std::stoi(fields[1]);
      height = std::stoi(fields[2]);
      // Skips exactly one character. Pixel bytes can have the value of a space or line break, so
      // skipping all white space here could eat into the picture.
      rgb = ppm.substr(at + 1);
    }
    const std::string boxes = hgtest::ShellOutput("pdftotext -bbox -f 1 -l 1 " + hgtest::ShellQuote(pdf) + " -");
    // The right edge is matched but not captured, which makes the groups left, top, bottom and
    // text, in that order.
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
      words.push_back({(*it)[4], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
  }
  const Word* Find(const std::string& text) const {
    // Matches a whole word and gives the first one in the order pdftotext lists them. The pointer
    // leads into words, so it is good only as long as the page lives.
    for (const Word& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
  // The pixel columns left of the word, along its middle line, whose colour is mostly blue.
  std::vector<int> BlueLeftOf(const Word& w) const {
    std::vector<int> columns;
    const int y = static_cast<int>((w.top + w.bottom) / 2 * kPixelsPerPoint);
    for (int x = 0; x < static_cast<int>(w.left * kPixelsPerPoint) && y < height; ++x) {
      const std::size_t pixel = 3 * (static_cast<std::size_t>(y) * width + x);
      const auto channel = [&](int c) { return static_cast<unsigned char>(rgb[pixel + c]); };
      // The limits leave room for colours that rendering has blended a little. Columns are added
      // from left to right, so the last one is the right edge of the blue area.
      if (channel(2) > 200 && channel(0) < 80 && channel(1) < 80) columns.push_back(x);
    }
    return columns;
  }
};

TEST_F(ListViewPrintingTest, EachRowPrintsItsIconLeftOfItsName) {
  if (!hgtest::HaveProgram("pdftoppm") || !hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  CharrowgleamListView view(nullptr, nullptr);
  auto record = test::MakeRecord(test::MakeEntryListing({{"docs\\alpha.txt", 10}, {"beta.doc", 20}, {"gamma.bin", 30}}));
  view.RefreshFileList(record.get(), 1);
  std::vector<int> asked;
  // Every icon is a 4 by 4 square of 0x0000FF. It must print as blue, so the picture's low byte is
  // the blue channel; with red and blue swapped no column would pass the colour test.
  view.SetRowIconPictures([&asked](int icon) {
    asked.push_back(icon);
    return RowIconPicture{4, 4, std::vector<std::uint32_t>(16, 0x0000FF)};
  });
  prompter_->AnswerPrintDialog({});
  view.OnCommand(ID_FILE_PRINT_LIST);

  const PrintedPage page(spool_ + "/job1.pdf");
  ASSERT_GT(page.width, 0) << "the page renders";
  for (const char* name : {"alpha.txt", "beta.doc", "gamma.bin"}) {
    SCOPED_TRACE(name);
    const PrintedPage::Word* word = page.Find(name);
    ASSERT_NE(word, nullptr);
    const std::vector<int> blue = page.BlueLeftOf(*word);
    ASSERT_FALSE(blue.empty()) << "an icon stands left of the name";
    EXPECT_LT(blue.back(), static_cast<int>(word->left * PrintedPage::kPixelsPerPoint)) << "and ends before it";
  }
  // The head of the name column is measured the same way as the rows, which shows that the blue
  // belongs to the rows and not to the page.
  const PrintedPage::Word* head = page.Find("Name");
  ASSERT_NE(head, nullptr);
  EXPECT_TRUE(page.BlueLeftOf(*head).empty()) << "the heads print no icon";
  // std::unique finds only neighbours that are equal, so the numbers are sorted first. It returns
  // the end just when no icon number was asked for twice.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(std::unique(asked.begin(), asked.end()), asked.end()) << "each icon's picture is asked for once";
}

TEST_F(ListViewPrintingTest, TractorFedPaperKeepsAnInchClearAtTopAndBottom) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext reads the printed list";
  // The test keeps the printer so that it can change the paper source between two prints.
  auto printer = platform::FolderPrintSpooler("Test Printer", spool_);
  platform::SetPrintSpooler(printer);
  CharrowgleamListView view(nullptr, nullptr);
  std::vector<test::ListedEntrySpec> specs;
  // 300 rows are more than one page holds, so the count on the first page shows its capacity and
  // not the length of the list.
  for (int i = 0; i < 300; ++i) specs.push_back({"row" + std::to_string(i) + ".txt", 1});
  auto record = test::MakeRecord(test::MakeEntryListing(specs));
  view.RefreshFileList(record.get(), 1);
  // Where the title and the page number stand, and how many rows the first page holds.
  struct Printout {
    double title, pageNumber;
    int rows;
  };
  // The job number must match the number of prints made so far, since it picks the PDF to read.
  const auto print = [&](const char* source, int job) {
    printer->SetPaperSource(source);
    prompter_->AnswerPrintDialog({});
    view.OnCommand(ID_FILE_PRINT_LIST);
    const PrintedPage page(spool_ + "/job" + std::to_string(job) + ".pdf");
    // A position of -1 means the word was not found on the page.
    Printout printout{-1, -1, 0};
    if (const PrintedPage::Word* title = page.Find("D:\\Backups\\a.zip")) printout.title = title->top;
    if (const PrintedPage::Word* number = page.Find("Page")) printout.pageNumber = number->top;
    // Only the file names end in .txt; the title ends in .zip, so it is not counted as a row.
    for (const PrintedPage::Word& word : page.words) printout.rows += word.text.ends_with(".txt") ? 1 : 0;
    return printout;
  };
  const Printout tray = print("Upper Tray", 1);
  const Printout tractor = print("Tractor Feed", 2);
  ASSERT_GT(tray.title, 0);
  ASSERT_GT(tractor.title, 0);
  // Positions are measured in points from the top of the page, 72 to the inch. A title that moves
  // down gets a larger value and a page number that moves up a smaller one, hence the opposite
  // order of the two subtractions.
  EXPECT_NEAR(tractor.title - tray.title, 72, 1) << "an inch lower";
  EXPECT_NEAR(tray.pageNumber - tractor.pageNumber, 72, 1) << "an inch higher";
  EXPECT_LT(tractor.rows, tray.rows - 10) << "fewer rows fit between";
}

}  // namespace
}  // namespace harrowg9
