// The list-box previews and the font preview as a user meets them on a display: a library's
// listing read back from the screen and walked with the keyboard, a dBASE table's lines, and a
// font file's name and samples drawn in the font.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listbox.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/font_viewer.h"
#include "lanvik32/lanvik32.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace {

using namespace platform;

struct PreviewFrame {
  explicit PreviewFrame(const char* title) {
    frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(720, 460));
    preview = new wxWindow(frame, wxID_ANY);
    ShowWindowSurface(preview);
    window = WindowHandleOf(preview);
    state = AttachPreviewState(window);
  }
  ~PreviewFrame() {
    if (state->ContentWindow != 0) DestroyListBoxWindow(state->ContentWindow);
    FreePreviewState(window);
    frame->Destroy();
  }
  // Waits until the screen shows every one of the texts; what it read.
  std::string ReadUntil(std::initializer_list<const char*> texts) {
    std::string read;
    hgtest::RunEventsUntil([&] {
      wxImage picture;
      if (!hgtest::CaptureScreen(*frame, picture)) return false;
      read = hgtest::ReadText(picture);
      for (const char* text : texts) {
        if (read.find(text) == std::string::npos) return false;
      }
      return true;
    });
    return read;
  }
  void Keep(const std::string& name) {
    if (const char* keep = std::getenv("HG_SCREENSHOT_DIR")) hgtest::SaveScreenshot(*frame, std::string(keep) + "/" + name);
  }

  wxFrame* frame;
  wxWindow* preview;
  HWND window;
  PreviewState* state;
};

TEST(ListingViewsOnScreen, LibraryListingReadAndWalkedWithKeys) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  PreviewFrame view("Program preview");
  view.frame->Show();
  const std::string path = hgtest::DataPath("probe64.dll");
  path.copy(view.state->PreviewPath, sizeof view.state->PreviewPath - 1);
  ASSERT_EQ(DisplayExe(view.window), 1);
  // The record the listing was read into is its caller's to free, as the preview window does.
  const std::unique_ptr<void, void (*)(void*)> record(view.state->AuxHandle, FreeExeInfoMemory);
  auto* list = dynamic_cast<wxListBox*>(WindowFromHandle(view.state->ContentWindow));
  ASSERT_NE(list, nullptr) << "the preview's child is a toolkit list box";
  EXPECT_TRUE(list->IsShown());
  const int count = static_cast<int>(SendMessage(view.state->ContentWindow, LB_GETCOUNT, 0, 0));
  EXPECT_EQ(static_cast<int>(list->GetCount()), count);

  std::string read = view.ReadUntil({"PE Header", "Machine: 0x8664", "Number of sections"});
  EXPECT_NE(read.find("Machine: 0x8664"), std::string::npos) << "read: " << read;
  view.Keep("exe_listing.png");

  // Keys: a click selects the first line, End goes to the last (the last export), Up one back.
  ASSERT_TRUE(hgtest::MouseAt(list->ClientToScreen(wxPoint(40, 8))));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list->GetSelection() == 0; }));
  ASSERT_TRUE(hgtest::Xdotool("key End"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list->GetSelection() == count - 1; }));
  read = view.ReadUntil({"Alpha @", "# of Names"});
  EXPECT_NE(read.find("Alpha @"), std::string::npos) << "read: " << read;
  ASSERT_TRUE(hgtest::Xdotool("key Up"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list->GetSelection() == count - 2; }));
  view.Keep("exe_listing_end.png");
}

TEST(ListingViewsOnScreen, TableListingWithItsTabStops) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  PreviewFrame view("Table preview");
  view.frame->Show();
  // One field, NAME of width 12, and two records, the second deleted.
  std::string table(32, '\0');
  table[0] = 0x03;
  table[1] = 124;
  table[2] = 3;
  table[3] = 9;
  table[4] = 2;
  table[10] = 13;
  std::string field(32, '\0');
  field.replace(0, 4, "NAME");
  field[11] = 'C';
  field[16] = 12;
  table += field + "\r" + " Gandalf     " + "*Saruman     ";
  const std::string path = hgtest::MakeTempDir() + "/wizards.dbf";
  hgtest::WriteFile(path, table);
  ASSERT_EQ(DisplayDBF(view.window, path.c_str()), 1);
  const std::string read =
      view.ReadUntil({"Number of data records", "Length of one record", "Data Record 1", "Gandalf", "Data Record 2"});
  for (const char* text : {"Number of data records", "Field Name", "Data Record 1", "Gandalf", "Data Record 2"}) {
    EXPECT_NE(read.find(text), std::string::npos) << text << " in: " << read;
  }
  EXPECT_EQ(read.find("Saruman"), std::string::npos) << "a deleted record shows its heading only";
  view.Keep("dbf_listing.png");
}

TEST(ListingViewsOnScreen, FontNameAndSamplesInTheFont) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  PreviewFrame view("Font preview");
  view.frame->Show();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return view.preview->IsShownOnScreen(); }));
  view.state->ZoomStep = 20;
  ASSERT_EQ(DisplayFont(view.window, hgtest::DataPath("harrowprobe.ttf").c_str()), 1);
  const std::string read = view.ReadUntil({"ABCDEFGHIJ", "0123456789"});
  EXPECT_NE(read.find("ABCDEFGHIJ"), std::string::npos) << "read: " << read;
  EXPECT_NE(read.find("0123456789"), std::string::npos) << "read: " << read;
  // The name, in the context's small default font, read from its line enlarged.
  std::string name;
  EXPECT_TRUE(hgtest::RunEventsUntil([&] {
    wxImage picture;
    if (!hgtest::CaptureScreen(*view.preview, picture)) return false;
    const wxImage line = picture.GetSubImage(wxRect(0, 0, 240, 16));
    name = hgtest::ReadText(line.Scale(line.GetWidth() * 4, line.GetHeight() * 4, wxIMAGE_QUALITY_HIGH));
    return name.find("Harrowprobe Sans") != std::string::npos;
  })) << "read: " << name;
  view.Keep("font_samples.png");
}

}  // namespace
