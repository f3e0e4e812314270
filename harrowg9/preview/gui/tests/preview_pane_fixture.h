#pragma once
// The preview dock in a frame of its own under a display, with the viewer library started over
// a fresh settings block, for the tests that drive the pane with xdotool and read it back with
// tesseract and pixel probes.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/preview/gui/harrowgleam_preview.h"
#include "harrowg9/preview/preview_hosting.h"
#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/registry/app_profile.h"

namespace harrowg9::test {

class PreviewPaneFixture : public testing::Test {
 protected:
  explicit PreviewPaneFixture(int frameHeight) : frameHeight_(frameHeight) {}

  void SetUp() override {
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the pane";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    settings_ = AllocateViewerSettingsBlock();
    ASSERT_NE(settings_.block, nullptr);
    PreviewHost().settings = settings_.block;
    LANVIK32Init(settings_.handle);
    PrepareSettings();
    PreviewStatusFlag = 1;
    frame_ = new wxFrame(nullptr, wxID_ANY, "Preview pane", wxPoint(20, 20), wxSize(900, frameHeight_));
    pane_ = new CharrowgleamPreview(frame_, wxID_ANY);
    hosting_.SetWindows(&pane_->Windows());
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return pane_->IsShownOnScreen(); }));
  }
  void TearDown() override {
    hosting_.SetWindows(nullptr);
    if (frame_ != nullptr) frame_->Destroy();
    hgtest::RunEventsUntil([] { return false; }, std::chrono::milliseconds(50));
    PreviewStatusFlag = 0;
    PreviewHost().settings = nullptr;
  }
  // Settings a test needs before the pane is made.
  virtual void PrepareSettings() {}

  // The pane's text as tesseract reads it, once it shows `expected` (or the wait ends); the
  // screenshot stays in the test's root as NAME.png.
  std::string ScreenText(const char* name, const std::string& expected) {
    std::string text;
    hgtest::RunEventsUntil([&] {
      if (!hgtest::CaptureScreen(*pane_, shot_)) return false;
      text = hgtest::ReadText(shot_);
      return text.find(expected) != std::string::npos;
    });
    shot_.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return text;
  }

  // The user clicks a tool bar's find edit as the screen shows it, types `text` and presses
  // Return.
  void TypeIntoFindEdit(wxTextCtrl* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->IsShownOnScreen(); }));
    ASSERT_TRUE(hgtest::FocusTopLevel("Preview pane"));
    // The bar sits below the tab strip once the frame is laid out.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] {
      return edit->GetScreenPosition().y >= pane_->GetScreenPosition().y + CharrowgleamPreview::kStripHeight;
    }));
    ScreenText("find_edit", "");
    ASSERT_TRUE(hgtest::MouseAt(edit->ClientToScreen(wxPoint(10, 8))));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == edit; }));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 " + text));
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }

  ViewerSettingsAllocation settings_;
  wxFrame* frame_ = nullptr;
  CharrowgleamPreview* pane_ = nullptr;
  PreviewHosting hosting_;
  wxImage shot_;

 private:
  int frameHeight_;
};

}  // namespace harrowg9::test
