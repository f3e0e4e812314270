// The file list's print preview as a user meets it: the pages on the printer's paper, read back
// with tesseract once zoomed in with the keyboard; "Next Page" clicked shows the second page,
// whose page number stands at its foot; Page Up goes back; Escape closes without printing.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>

#include <filesystem>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/printing/gui/print_preview_window.h"
#include "harrowg9/printing/print_preview.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/draw/printing.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"

namespace harrowg9 {
namespace {

class ListPrintPreviewTest : public test::ListedBackupTest {
 protected:
  void SetUp() override {
    test::ListedBackupTest::SetUp();
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the preview";
    std::vector<test::Member> files;
    for (int i = 0; i < 100; ++i) files.push_back({"Report" + std::to_string(100 + i) + ".txt", "r"});
    ListBackupOf(files);
    if (HasFatalFailure() || IsSkipped()) return;
    spool_ = hgtest::MakeTempDir("spool");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    InstallPrintPreviewWindow();
  }
  void TearDown() override {
    SetPrintPreviewWindow({});
    platform::SetPrintSpooler(nullptr);
    test::ListedBackupTest::TearDown();
  }

  // What tesseract reads in the top or bottom part of the preview's sheets.
  static std::string ReadSheets(wxDialog& dialog, bool bottom) {
    wxWindow* canvas = nullptr;
    for (wxWindow* child : dialog.GetChildren())
      if (dynamic_cast<wxScrolledWindow*>(child) != nullptr) canvas = child;
    wxImage shot;
    if (canvas == nullptr || !hgtest::CaptureScreen(*canvas, shot)) return "";
    const int height = shot.GetHeight() / 3;
    const wxImage part = shot.GetSubImage(wxRect(0, bottom ? shot.GetHeight() - height : 0, shot.GetWidth(), height));
    part.SaveFile(wxString::FromUTF8(hgtest::Root() + (bottom ? "/preview_foot.png" : "/preview_top.png")),
                  wxBITMAP_TYPE_PNG);
    return hgtest::ReadText(part);
  }
  static wxButton* Button(wxDialog& dialog, const char* label) {
    return dynamic_cast<wxButton*>(dialog.FindWindowByLabel(wxString::FromUTF8(label)));
  }

  std::string spool_;
};

TEST_F(ListPrintPreviewTest, PagesReadBackZoomedAndNextPageShowsTheSecondPagesNumber) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::string firstRow = view_->CellText(0, kColumnName);
  bool ran = false;
  hgtest::ModalScript script(
      [&](wxDialog& dialog) {
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return dialog.IsShownOnScreen(); }));
        hgtest::SaveScreenshot(dialog, hgtest::Root() + "/preview_whole.png");
        const std::string texts = hgtest::WindowTexts(dialog);
        EXPECT_NE(texts.find("Page 1"), std::string::npos) << texts;
        ASSERT_TRUE(hgtest::FocusTopLevel("Print Preview"));

        // Two pages side by side with Alt+T, then back to one page and zoomed in with "+".
        ASSERT_TRUE(hgtest::Xdotool("key alt+t"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::WindowTexts(dialog).find("Pages 1-2") != std::string::npos; }));
        ASSERT_TRUE(hgtest::Xdotool("key alt+o"));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::WindowTexts(dialog).find("Pages") == std::string::npos; }));
        ASSERT_TRUE(hgtest::Xdotool("key plus"));
        wxButton* zoomOut = Button(dialog, "Zoom O&ut");
        ASSERT_NE(zoomOut, nullptr);
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return zoomOut->IsEnabled(); }));
        std::string top;
        EXPECT_TRUE(hgtest::RunEventsUntil([&] {
          top = ReadSheets(dialog, false);
          return top.find("Name") != std::string::npos && top.find(firstRow) != std::string::npos;
        })) << top;

        // "Next Page" clicked shows page 2; End scrolls to its foot, where its number stands.
        wxButton* next = Button(dialog, "&Next Page");
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(hgtest::MouseAt(next->GetScreenRect().GetPosition() + next->GetSize() / 2));
        ASSERT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::WindowTexts(dialog).find("Page 2") != std::string::npos; }));
        EXPECT_FALSE(next->IsEnabled()) << "two pages in all";
        ASSERT_TRUE(hgtest::FocusTopLevel("Print Preview"));
        ASSERT_TRUE(hgtest::Xdotool("key End"));
        std::string foot;
        EXPECT_TRUE(hgtest::RunEventsUntil([&] {
          foot = ReadSheets(dialog, true);
          return foot.find("Page 2") != std::string::npos;
        })) << foot;
        // Page Up goes back to the first page.
        ASSERT_TRUE(hgtest::Xdotool("key Prior"));
        EXPECT_TRUE(hgtest::RunEventsUntil([&] { return hgtest::WindowTexts(dialog).find("Page 1") != std::string::npos; }));
        ran = true;
        ASSERT_TRUE(hgtest::Xdotool("key Escape"));
      },
      hgtest::ModalScript::Ending::ByInput);
  view_->OnCommand(ID_FILE_PRINT_LIST_PREVIEW);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(script.LeftOpen()) << "Escape closes the preview";
  EXPECT_TRUE(std::filesystem::is_empty(spool_)) << "closing prints nothing";
}

}  // namespace
}  // namespace harrowg9
