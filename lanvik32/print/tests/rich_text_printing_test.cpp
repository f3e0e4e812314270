// Rich text printed in its formats on a printer the test owns (documents kept as PDF files, read
// back with pdfinfo, pdftotext, pdffonts and pdftoppm): a fixture of two fonts, bold, italic,
// underline, a colour, aligned and indented paragraphs and a page break, printed page by page;
// and the files that cannot print.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/documents/rtf_reader.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/rich_text_pages.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

constexpr std::uint16_t kRichText = 306;

class RichTextPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"}) {
      if (!hgtest::HaveProgram(program)) GTEST_SKIP() << "poppler-utils is missing";
    }
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    block_ = SettingsBlock();
    std::filesystem::create_directories(platform::UserConfigDir());
    spool_ = hgtest::MakeTempDir("spool");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    block_->PrintCopies = 1;
    block_->CurrentTypeCode = kRichText;
  }
  void TearDown() override {
    platform::SetPrintSpooler(nullptr);
    DetachLibrary();
  }
  std::string Job(const std::string& tool, const std::string& options = {}) const {
    return hgtest::ShellOutput(tool + " " + options + " " + spool_ + "/job1.pdf" + (tool == "pdftotext" ? " -" : ""));
  }
  // Pixels of page `page` (from 1) drawn in a clear red, at 50 dots per inch.
  int RedPixels(int page) const {
    const std::string image = hgtest::ShellOutput("pdftoppm -r 50 -f " + std::to_string(page) + " -l " +
                                                  std::to_string(page) + " " + spool_ + "/job1.pdf");
    std::smatch header;
    if (!std::regex_search(image, header, std::regex("^P6\\s+[0-9]+\\s+[0-9]+\\s+255\\s"))) return -1;
    int red = 0;
    for (std::size_t at = header.length(0); at + 2 < image.size(); at += 3) {
      const auto r = static_cast<unsigned char>(image[at]), g = static_cast<unsigned char>(image[at + 1]),
                 b = static_cast<unsigned char>(image[at + 2]);
      red += r > 150 && g < 90 && b < 90;
    }
    return red;
  }
  int Documents() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(spool_)) count += entry.path().extension() == ".pdf";
    return count;
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string spool_;
};

// The pages as pdftotext reads them, in order, each on one line with single blanks.
std::vector<std::string> PagesOf(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t at = 0;
  for (std::size_t feed; (feed = text.find('\f', at)) != std::string::npos; at = feed + 1) {
    const std::string words = std::regex_replace(text.substr(at, feed - at), std::regex("\\s+"), " ");
    pages.push_back(std::regex_replace(words, std::regex("^ | $"), ""));
  }
  return pages;
}

// The left and right edges (points) of the first word of each of `words` in pdftotext's boxes.
std::map<std::string, std::pair<double, double>> WordEdges(const std::string& boxes,
                                                           const std::vector<std::string>& words) {
  std::map<std::string, std::pair<double, double>> edges;
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[3];
    for (const std::string& wanted : words) {
      if (text == wanted && !edges.contains(wanted)) edges[wanted] = {std::stod((*it)[1]), std::stod((*it)[2])};
    }
  }
  return edges;
}

TEST_F(RichTextPrintingTest, FixturePrintsItsFormattedRunsPageByPage) {
  const std::string fixture = hgtest::DataPath("formatted.rtf");
  ASSERT_EQ(MyPrintFile(fixture), 0);

  const std::vector<std::string> pages = PagesOf(Job("pdftotext"));
  ASSERT_EQ(pages.size(), 3u) << Job("pdftotext", "-layout");
  EXPECT_TRUE(std::regex_search(Job("pdfinfo"), std::regex("Pages: +3\n")));

  // Each page holds its text in order: the paragraphs that fill page 1, the rest on page 2, and
  // after the page break the second part.
  const struct {
    std::size_t page;
    std::vector<std::string> inOrder;
  } kPages[] = {
      {0, {"Printing Title", "Opening words in bold, in italic, underlined and red within one paragraph.",
           "Aligned right", "Indented by half an inch.", "Para 01", "Para 14", "Para 15"}},
      {1, {"Para 16", "Para 24"}},
      {2, {"Second Part", "Para 25", "Para 30"}},
  };
  for (const auto& expected : kPages) {
    std::size_t at = 0;
    for (const std::string& text : expected.inOrder) {
      const std::size_t found = pages[expected.page].find(text, at);
      EXPECT_NE(found, std::string::npos) << text << " on page " << expected.page + 1 << ":\n" << pages[expected.page];
      if (found != std::string::npos) at = found + text.size();
    }
  }
  EXPECT_EQ(pages[0].find("Para 16"), std::string::npos);
  EXPECT_EQ(pages[1].find("Second Part"), std::string::npos);
  EXPECT_EQ(pages[2].find("Para 24"), std::string::npos);
  // Para 15 did not fit on page 1: page 2 goes on with its next word, none lost or repeated.
  EXPECT_NE(pages[1].rfind("Para", 0), 0u) << pages[1];
  const std::string fixtureText = PlainTextOf(ReadRtf(hgtest::ReadFile(fixture)).runs);
  const std::size_t from = fixtureText.find("Para 15"), to = fixtureText.find("Para 16");
  const std::string para15 = std::regex_replace(fixtureText.substr(from, to - from), std::regex("\\s+"), " ");
  EXPECT_NE((pages[0] + " " + pages[1]).find(para15), std::string::npos);

  // Both faces, with their bold and italic styles.
  const std::string fonts = Job("pdffonts");
  for (const char* face :
       {"DejaVuSans-Bold", "DejaVuSans ", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif "}) {
    EXPECT_NE(fonts.find(face), std::string::npos) << face << " in\n" << fonts;
  }

  // The red word is red; the text elsewhere is not.
  EXPECT_GT(RedPixels(1), 0);
  EXPECT_EQ(RedPixels(2), 0);

  // Alignment and indent against a paragraph's left edge: the title centred on the 7-inch line,
  // "right" ending at its end, the indented paragraph half an inch in.
  const auto edges = WordEdges(Job("pdftotext", "-bbox"), {"Opening", "Printing", "Title", "right", "Indented"});
  ASSERT_EQ(edges.size(), 5u);
  const double left = edges.at("Opening").first;
  EXPECT_NEAR((edges.at("Printing").first + edges.at("Title").second) / 2, left + 7 * 72 / 2.0, 2.0);
  EXPECT_NEAR(edges.at("right").second, left + 7 * 72, 2.0);
  EXPECT_NEAR(edges.at("Indented").first, left + 36, 1.0);

  // The pagination a preview of the printout uses gives the printed pages.
  const platform::HDC printer = CreateSelectedPrinterDC();
  ASSERT_NE(printer, nullptr);
  const RichTextLayout layout = LayOutRichText(printer, ReadRtf(hgtest::ReadFile(fixture)).runs, {},
                                               7 * platform::GetDeviceCaps(printer, platform::LOGPIXELSX));
  EXPECT_EQ(PaginateRichText(layout, 9 * platform::GetDeviceCaps(printer, platform::LOGPIXELSY)).size(), pages.size());
  platform::DeleteDC(printer);
}

TEST_F(RichTextPrintingTest, FileThatCannotPrintSaysWhyAndPrintsNothing) {
  const std::string folder = hgtest::MakeTempDir("files");
  hgtest::WriteFile(folder + "/binary.rtf", std::string("\0\x01\x02\xff\xfe{\\rtf1 x}", 13));
  const struct {
    std::string path;
    const char* message;
  } kCases[] = {
      {folder + "/missing.rtf", "Error opening file!"},
      {folder + "/binary.rtf", "Can not print binary file!"},
  };
  for (const auto& item : kCases) {
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    platform::ScopedPrompter scope(prompter);
    prompter->AnswerMessageBox(platform::IDOK, item.message);
    EXPECT_EQ(MyPrintFile(item.path), 1) << item.path;
    EXPECT_EQ(prompter->PendingAnswers(), 0u) << item.path;
  }
  EXPECT_EQ(Documents(), 0);
}

}  // namespace
}  // namespace lanvik32
