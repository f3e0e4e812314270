// The hex view's Print Preview command: the dump's pages reach the preview window, drawn on the
// printer's page (the header's rule and the dump lines leave dark pixels on the first sheet).
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/child_wnd.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/preview/gui/hex_view.h"
#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/printing/print_preview.h"
#include "hgtest/test_root.h"
#include "platform/draw/printing.h"
#include "platform/gui/testing/gui_test_harness.h"

namespace harrowg9 {
namespace {

TEST(HexPrintPreviewGui, PrintPreviewShowsTheDumpsPages) {
  PreviewStatusFlag = 1;
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", hgtest::MakeTempDir("spool")));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview pane", wxPoint(20, 20), wxSize(900, 360));
  auto* pane = new CharrowgleamPreview(frame, wxID_ANY);
  PreviewHosting hosting;
  hosting.SetWindows(&pane->Windows());
  frame->Show();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return pane->IsShownOnScreen(); }));

  // 16 bytes a dump line: 8000 lines take several pages.
  const std::string path = hgtest::MakeTempDir("pane") + "/data.bin";
  hgtest::WriteFile(path, std::string(8000 * 16, 'x'));
  hosting.PreviewFile(path, 0, false);
  CHexView* hex = pane->Frame()->HexView();
  ASSERT_NE(hex, nullptr);
  EXPECT_TRUE(hex->IsCommandEnabled(ID_FILE_PRINT_LIST_PREVIEW));
  unsigned pages = 0;
  int dark = 0;
  SetPrintPreviewWindow([&](platform::HWND, PrintPreview& preview) {
    pages = preview.PageCount();
    for (const std::uint32_t pixel : preview.PagePixels(1, 425, 550))
      if ((pixel & 0xFF) < 128) ++dark;
    return PrintPreviewEnd::Closed;
  });
  hex->OnCommand(ID_FILE_PRINT_LIST_PREVIEW);
  EXPECT_GT(pages, 1u);
  EXPECT_GT(dark, 1000);

  SetPrintPreviewWindow({});
  hosting.SetWindows(nullptr);
  frame->Destroy();
  hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(50));
  platform::SetPrintSpooler(nullptr);
  PreviewStatusFlag = 0;
}

}  // namespace
}  // namespace harrowg9
