#pragma once
// A folder printer as the default printer, a scripted prompter that fails the test on any
// question it was not given, and readers of the printed PDF through poppler-utils.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/printing/print_unit.h"
#include "hgtest/test_root.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9::printing_test {

class PrinterFixture : public testing::Test {
 protected:
  void SetUp() override {
    spool_ = hgtest::MakeTempDir("spool");
    printer_ = platform::FolderPrintSpooler("Test Printer", spool_);
    platform::SetPrintSpooler(printer_);
  }
  void TearDown() override { platform::SetPrintSpooler(nullptr); }

  std::string SpooledPdf(int job = 1) const { return spool_ + "/job" + std::to_string(job) + ".pdf"; }
  int SpooledFiles() const {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(spool_)) ++count;
    return count;
  }

  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>(
      [](const std::string& message) { ADD_FAILURE() << message; });
  platform::ScopedPrompter scoped_{prompter_};
  std::string spool_;
  std::shared_ptr<platform::FolderPrinter> printer_;
};

// A job on the default printer, without the dialog, whose one unit prints in Arial of the
// given height (printer pixels) with body lines of the given height.
class DirectUnitJob : public GPrintJob {
 public:
  DirectUnitJob(int fontHeight, int lineHeight) : fontHeight_(fontHeight), lineHeight_(lineHeight) {}
  CPrintDialog* GetPrintDialog() override {
    GetPrinterDefaults();
    return nullptr;
  }
  void OutputPages() override {
    GPrintUnit unit(this);
    const platform::HFONT font = platform::CreateFont(-fontHeight_, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0,
                                                      platform::DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    {
      GSelectGdiObject selected(m_hPrinterDC, font);
      unit.m_bodyLineHeight = lineHeight_;
      unit.ApplyBodyRect();
      PrintOn(unit);
    }
    platform::DeleteObject(font);
  }

 protected:
  virtual void PrintOn(GPrintUnit& unit) = 0;

 private:
  int fontHeight_;
  int lineHeight_;
};

inline bool HavePoppler() { return hgtest::HaveProgram("pdfinfo") && hgtest::HaveProgram("pdftotext"); }

inline int PdfPages(const std::string& pdf) {
  const std::string details = hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(pdf));
  const std::size_t at = details.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(details.substr(at + 6));
}

// The text of each page, laid out as printed.
inline std::vector<std::string> PdfPageTexts(const std::string& pdf) {
  std::vector<std::string> pages;
  const std::string text = hgtest::ShellOutput("pdftotext -layout " + hgtest::ShellQuote(pdf) + " -");
  std::size_t start = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

struct WordBox {
  std::string word;
  double xMin, yMin, xMax, yMax;
};

// Every word with its box, in points, in reading order.
inline std::vector<WordBox> PdfWordBoxes(const std::string& pdf) {
  const std::string boxes = hgtest::ShellOutput("pdftotext -bbox " + hgtest::ShellQuote(pdf) + " -");
  std::vector<WordBox> words;
  for (std::size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
    const auto number = [&](const std::string& name) {
      const std::size_t value = boxes.find(name + "=\"", at);
      return std::stod(boxes.substr(value + name.size() + 2));
    };
    const std::size_t open = boxes.find('>', at) + 1;
    words.push_back({boxes.substr(open, boxes.find("</word>", open) - open), number("xMin"), number("yMin"),
                     number("xMax"), number("yMax")});
  }
  return words;
}

}  // namespace harrowg9::printing_test
