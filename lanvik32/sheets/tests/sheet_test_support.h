/*
 * Shared fixtures for the sheet tests: the base one starts the viewer library on a block of its
 * own and fixes the user locale, and a derived one adds a printer that writes into a temporary
 * folder. Tests make windows through the base fixture, which remembers each one so that teardown
 * can release its edge tables, its record and the window itself. The derived fixture runs the base
 * setup first, because it writes into the settings block made there, and the base teardown last.
 * Locale, spooler and printing window are set outside the fixture objects, so teardown puts them
 * back for the next test.
 */
#pragma once
// A library started on its own settings block, and preview windows carrying a sheet record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "platform/base/global_memory.h"
#include "platform/base/locale.h"
#include "platform/base/state_root.h"
#include "platform/draw/printing.h"
#include "platform/kernel/window_handles.h"

namespace lanvik32 {

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    platform::SetUserLocaleProfile(platform::LocaleProfile::EnglishUnitedStates());
    folder_ = hgtest::MakeTempDir("sheets");
  }
  // The edge tables belong to the host, which frees them with its view, before the record.
  void TearDown() override {
    // A test may already have freed a record: the lookup then gives null and the edge step is
    // skipped.
    for (const platform::HWND window : windows_) {
      if (PreviewState* state = FindPreviewState(window)) FreeSheetEdges(*state);
      FreePreviewState(window);
      platform::DestroyMessageTarget(window);
    }
    platform::ResetUserLocaleProfile();
    DetachLibrary();
  }

  static std::string Data(const std::string& name) { return hgtest::DataPath(name); }
  std::string Put(const std::string& name, const std::string& bytes) const {
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, bytes);
    return path;
  }

  // A window whose record shows a sheet on the screen.
  platform::HWND SheetWindow(std::uint16_t typeCode = 400) {
    const platform::HWND window = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    PreviewState* state = AttachPreviewState(window);
    EXPECT_NE(state, nullptr);
    state->TypeCode = typeCode;
    state->SheetFindRow = -1;
    windows_.push_back(window);
    return window;
  }

  void FindText(const std::string& text) {
    // std::string::copy writes no terminator, so the cleared buffer supplies it; text longer than
    // the field is cut to leave its last byte zero.
    std::memset(block_->FindText, 0, sizeof block_->FindText);
    text.copy(block_->FindText, sizeof block_->FindText - 1);
  }

  // The text of a handle, which is freed; "<none>" for null.
  static std::string TakeText(platform::HGLOBAL handle) {
    if (handle == nullptr) return "<none>";
    // The string takes its copy while the block is locked, since the pointer is no use after the
    // free below.
    std::string text(static_cast<const char*>(platform::GlobalLock(handle)));
    platform::GlobalUnlock(handle);
    platform::GlobalFree(handle);
    return text;
  }

  // Splits at CR LF. A closing line break adds no empty line, but one in the middle is kept:
  // "a\r\n\r\nb\r\n" gives "a", "" and "b", and empty text gives no lines.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start));
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string folder_;
  std::vector<platform::HWND> windows_;
};

// The printing window's steps as a test sees them: the statuses shown, Cancel at a chosen serve.
class ScriptedPrintingWindow : public PrintingWindow {
 public:
  // Counted from zero: 0 cancels during the first serve, 2 during the third, and -1 lets the
  // printing run through.
  int cancelAtServe = -1;
  int serves = 0;
  std::vector<std::string> statuses;
  void Open(const std::string&, const std::string&) override {}
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void Serve() override {
    if (serves++ == cancelAtServe) CancelPrinting();
  }
  void Close() override {}
};

// A folder printer whose documents are PDF files, read back with pdfinfo and pdftotext.
class SheetPrintTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    std::filesystem::create_directories(platform::UserConfigDir());
    spool_ = hgtest::MakeTempDir("spool");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    SetPrintingWindow(&printing_);
    block_->ScreenPixelsPerInchY = 96;
  }
  void TearDown() override {
    // The library was handed the address of a member of this fixture, so it must let go before the
    // fixture is destroyed.
    SetPrintingWindow(nullptr);
    platform::SetPrintSpooler(nullptr);
    SheetTest::TearDown();
  }
  std::vector<std::string> Documents() const {
    std::vector<std::string> paths;
    // The directory iterator promises no order, so a test with several documents can't take the
    // first path for the first one printed.
    for (const auto& entry : std::filesystem::directory_iterator(spool_))
      if (entry.path().extension() == ".pdf") paths.push_back(entry.path().string());
    return paths;
  }
  static int Pages(const std::string& pdf) {
    const std::string info = hgtest::ShellOutput("pdfinfo " + hgtest::ShellQuote(pdf));
    const std::size_t at = info.find("Pages:");
    // Skips the six characters of "Pages:"; stoi passes over the blanks that follow, so "Pages:
    // 3" gives 3. Output without that label, as from a failed run, gives -1.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }
  static std::string Text(const std::string& pdf) {
    // The closing dash makes pdftotext write to standard output, where the text is picked up,
    // instead of to a file beside the PDF.
    return hgtest::ShellOutput("pdftotext -layout " + hgtest::ShellQuote(pdf) + " -");
  }

  std::string spool_;
  ScriptedPrintingWindow printing_;
};

}  // namespace lanvik32
