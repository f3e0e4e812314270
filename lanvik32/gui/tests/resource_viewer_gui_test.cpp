// The resource viewer's windows as a user meets them: a string table's list read back from the
// screen and closed with Escape, a bitmap resource in its popup, and an icon and a cursor drawn on
// the white and the black half, checked pixel by pixel (the image engine's NE fixture: icon 2 is 32 px, pixel (x, y) shows
// k = (x / 2 + y / 3) mod 12 as (37k, 91k, 53k + 7) mod 256).
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/resource_viewer.h"
#include "lanvik32/gui/viewer_windows.h"
#include "lanvik32/lanvik32.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"

namespace lanvik32 {
namespace {

using hgtest::ModalScript;

// HG_DOCUMENT_FIXTURES is a string literal given by the build; turning it into a std::string first
// is what lets the parts be joined with +.
std::string DocumentFixture(const std::string& name) {
  return std::string(HG_DOCUMENT_FIXTURES) + "/" + name;
}

TEST(ResourceViewerOnScreen, StringTableListClosedWithEscape) {
  // There is no fixture class here, so each test starts the library and installs the windows
  // itself.
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  InstallViewerWindows();
  ExeInfo info;
  info.path = DocumentFixture("probe16.dll");
  ASSERT_EQ(ReadExeInfo(hgtest::ReadFile(info.path), info), kExeRead);
  std::string read;
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Viewing String Table");
    // The list may not be painted at the first capture, so it is read again until both strings
    // appear in the same reading. The last reading is kept for the failure message.
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      wxImage picture;
      if (!hgtest::CaptureScreen(dialog, picture)) return false;
      read = hgtest::ReadText(picture);
      return read.find("First string") != std::string::npos && read.find("Second string") != std::string::npos;
    })) << "read: " << read;
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, ModalScript::Ending::ByInput);
  // Relies on the string table being the first resource type in probe16.dll; the title check in
  // the script fails if another type comes first.
  const NeResourceType& strings = info.resourceTypes[0];
  EXPECT_EQ(DisplayResource(0, &info, &strings, &strings.resources[0]), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen()) << "Escape closed the list";
}

TEST(ResourceViewerOnScreen, IconOnBothHalves) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  InstallViewerWindows();
  // The fixture's icon 2 as the inspector's record would give it (no alignment shift).
  ExeInfo info;
  // This record is filled by hand and not by ReadExeInfo. DisplayResource gets no file bytes, so
  // the path has to lead it to the icon's data.
  info.path = std::string(HG_ICON_FIXTURES) + "/icons-ne.exe";
  info.neHeader[0] = 'N';
  info.neHeader[1] = 'E';
  info.neHeader[63] = 3;
  // The bit 0x8000 marks a numeric id, as in PictureResources::type below: 0x8003 is type 3, and
  // 0x8002 in the next record is icon 2.
  const NeResourceType icons{0x8003, {}, {}};
  const NeResource icon{0x670, 4272, 0x1C30, 0x8002, {}};
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Viewing Icon");
    // The canvas is found as the dialog's first child, so a control added ahead of it would make
    // these probes look at the wrong window.
    wxWindow* canvas = dialog.GetChildren().GetFirst()->GetData();
    const int half = canvas->GetClientSize().GetWidth() / 2;
    // For pixel (5, 7), k = 5 / 2 + 7 / 3 = 2 + 2 = 4, which gives (148, 108, 219). For (31, 31),
    // k = (15 + 10) mod 12 = 1, which gives (37, 91, 60).
    const auto expect = [](int x, int y) {
      const int k = (x / 2 + y / 3) % 12;
      return wxColour((37 * k) % 256, (91 * k) % 256, (53 * k + 7) % 256);
    };
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      wxImage picture;
      if (!hgtest::CaptureScreen(*canvas, picture)) return false;
      const auto at = [&](int x, int y) { return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)); };
      // The icon is drawn twice, 10 pixels in from the top left of each half, so the same four
      // pixels must match at both places.
      for (const int left : {10, half + 10}) {
        for (const auto [x, y] : {std::pair{0, 0}, {5, 7}, {31, 31}, {17, 4}}) {
          if (at(left + x, 10 + y) != expect(x, y)) return false;
        }
      }
      // The icon covers x from 10 to 41 and y from 10 to 41 in its half, so (5, 60) lies clear of
      // it and shows the bare background.
      return at(5, 60) == *wxWHITE && at(half + 5, 60) == *wxBLACK;
    })) << "the icon shows on white and on black";
    // Keeps a picture for people to look at when the variable is set; nothing in the test depends
    // on it.
    if (const char* keep = std::getenv("HG_SCREENSHOT_DIR")) hgtest::SaveScreenshot(dialog, std::string(keep) + "/icon_resource.png");
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, ModalScript::Ending::ByInput);
  EXPECT_EQ(DisplayResource(0, &info, &icons, &icon), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
}

// The picture fixture (tools/make_ne_pictures.py) as the inspector reads it: bitmap 1 and cursor 1.
struct PictureResources {
  ExeInfo info;
  // Gives the record for a numeric type, so type(2) looks for 0x8002, or null when the file has
  // none. The pointer leads into info.resourceTypes and is good only while this object lives and
  // that list is unchanged.
  const NeResourceType* type(unsigned id) const {
    for (const NeResourceType& t : info.resourceTypes)
      if (t.id == (0x8000 | id)) return &t;
    return nullptr;
  }
};

// Fills its argument instead of returning a value because gtest's ASSERT macros need a void
// function. Both types the tests use are checked here, before they are dereferenced.
void ReadPictureResources(PictureResources& pictures) {
  pictures.info.path = DocumentFixture("pictures16.dll");
  ASSERT_EQ(ReadExeInfo(hgtest::ReadFile(pictures.info.path), pictures.info), kExeRead);
  ASSERT_NE(pictures.type(1), nullptr);
  ASSERT_NE(pictures.type(2), nullptr);
}

wxColour PixelAt(const wxImage& picture, int x, int y) {
  return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
}

TEST(ResourceViewerOnScreen, BitmapPopupShowsThePictureAtItsSize) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  InstallViewerWindows();
  PictureResources pictures;
  ReadPictureResources(pictures);
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Viewing Bitmap");
    // The bitmap is drawn from the canvas corner, so probe positions are picture positions. (19,
    // 14) is the last red pixel and (20, 15) the first yellow one, which catches a shift by one;
    // (41, 5) and (5, 31) lie just outside the 40 x 30 picture.
    wxWindow* canvas = dialog.GetChildren().GetFirst()->GetData();
    // Quadrants of 20 x 15: red, green over blue, yellow; white beyond the picture.
    const std::pair<wxPoint, wxColour> probes[] = {
        {{2, 2}, wxColour(255, 0, 0)},    {{37, 2}, wxColour(0, 160, 0)},     {{2, 27}, wxColour(0, 0, 255)},
        {{37, 27}, wxColour(255, 255, 0)}, {{19, 14}, wxColour(255, 0, 0)},   {{20, 15}, wxColour(255, 255, 0)},
        {{41, 5}, *wxWHITE},               {{5, 31}, *wxWHITE},
    };
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      wxImage picture;
      if (!hgtest::CaptureScreen(*canvas, picture)) return false;
      for (const auto& [at, colour] : probes)
        if (PixelAt(picture, at.x, at.y) != colour) return false;
      // Reached only when all the probes matched in one capture, so a half-painted picture means
      // another try.
      return true;
    })) << "the bitmap shows at its size from the corner";
    if (const char* keep = std::getenv("HG_SCREENSHOT_DIR")) hgtest::SaveScreenshot(dialog, std::string(keep) + "/bitmap_resource.png");
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    // Return is used here where the other tests use Escape, so both keys are covered.
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }, ModalScript::Ending::ByInput);
  const NeResourceType& bitmaps = *pictures.type(2);
  EXPECT_EQ(DisplayResource(0, &pictures.info, &bitmaps, &bitmaps.resources[0]), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen()) << "Return closed the popup";
}

TEST(ResourceViewerOnScreen, CursorMasksShowOnBothHalves) {
  ASSERT_NE(LANVIK32Init(nullptr), nullptr);
  InstallViewerWindows();
  PictureResources pictures;
  ReadPictureResources(pictures);
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Viewing Cursor");
    wxWindow* canvas = dialog.GetChildren().GetFirst()->GetData();
    const int half = canvas->GetClientSize().GetWidth() / 2;
    // The cursor's quadrants, drawn at (10, 10): black, white, then transparent and inverted below,
    // so the lower two swap with the background.
    const auto expect = [](int x, int y, bool onBlack) {
      // The upper half is opaque and looks the same on both backgrounds. Below it, (4, 28) is
      // transparent: white on white, black on black. (30, 30) is inverted: black on white, white
      // on black.
      if (y < 16) return x < 16 ? *wxBLACK : *wxWHITE;
      const bool inverted = x >= 16;
      return inverted != onBlack ? *wxBLACK : *wxWHITE;
    };
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      wxImage picture;
      if (!hgtest::CaptureScreen(*canvas, picture)) return false;
      // A left edge other than 10 means the black half. (15, 15) and (16, 16) sit on either side
      // of the point where the quadrants meet, so a cursor drawn one pixel off fails.
      for (const int left : {10, half + 10})
        for (const auto [x, y] : {std::pair{2, 2}, {29, 3}, {4, 28}, {30, 30}, {15, 15}, {16, 16}})
          if (PixelAt(picture, left + x, 10 + y) != expect(x, y, left != 10)) return false;
      return true;
    })) << "the cursor's masks show on white and on black";
    if (const char* keep = std::getenv("HG_SCREENSHOT_DIR")) hgtest::SaveScreenshot(dialog, std::string(keep) + "/cursor_resource.png");
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, ModalScript::Ending::ByInput);
  const NeResourceType& cursors = *pictures.type(1);
  EXPECT_EQ(DisplayResource(0, &pictures.info, &cursors, &cursors.resources[0]), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
}

}  // namespace
}  // namespace lanvik32
