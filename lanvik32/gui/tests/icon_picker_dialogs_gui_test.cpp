// The icon pickers as a user meets them: a program's icon groups and a set's images listed and
// read back from the screen by tesseract, each picture checked pixel by pixel, choices made with
// the keyboard through xdotool. The fixtures are the image engine's (tools/make_icon_programs.sh):
// the programs hold group 1 (16 px 8-bit, 32 px 32-bit) and group APPICON (32 px 4-bit,
// 48 px 24-bit, 24 px 1-bit), second.ico holds APPICON's images and first.ico group 1's. Pixel
// (x, y) of an image of L levels shows k = (x / 2 + y / 3) mod L as (37k, 91k, 53k + 7) mod 256;
// L is 12 for the 32 px images, 2 for the 24 px one and 200 for the others.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/imagpng.h>
#include <wx/listbox.h>

#include <memory>
#include <optional>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/gui/icon_picture_area.h"
#include "lanvik32/gui/viewer_windows.h"
#include "lanvik32/image/icon_file.h"
#include "lanvik32/image/icon_picker.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/global_memory.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/wx_prompter.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace lanvik32 {
namespace {

using hgtest::ModalScript;

std::string Fixture(const std::string& name) { return std::string(HG_ICON_FIXTURES) + "/" + name; }

wxListBox* ChoiceList(wxDialog& dialog) { return dynamic_cast<wxListBox*>(platform::FindDesignedControl(dialog, 1120)); }

IconPictureArea* PictureArea(wxDialog& dialog) {
  for (wxWindow* child : dialog.GetChildren())
    if (auto* area = dynamic_cast<IconPictureArea*>(child)) return area;
  return nullptr;
}

// What the screen shows of the dialog, with the rectangles of its list and picture area in it.
struct Shot {
  wxImage image;
  wxRect list;
  wxRect picture;
};

Shot TakeShot(wxDialog& dialog, const std::string& name) {
  Shot shot;
  EXPECT_TRUE(hgtest::CaptureScreen(dialog, shot.image));
  const wxPoint origin = dialog.GetScreenRect().GetPosition();
  wxListBox* list = ChoiceList(dialog);
  IconPictureArea* picture = PictureArea(dialog);
  EXPECT_TRUE(list != nullptr && picture != nullptr);
  if (list == nullptr || picture == nullptr || !shot.image.IsOk()) return shot;
  shot.list = wxRect(list->GetScreenPosition() - origin, list->GetSize()).Intersect(wxRect(shot.image.GetSize()));
  shot.picture = wxRect(picture->GetScreenPosition() - origin, picture->GetSize());
  // Kept to look at.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  shot.image.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
  return shot;
}

std::string ListText(const Shot& shot) { return hgtest::ReadText(shot.image.GetSubImage(shot.list)); }

// Whether tesseract's reading holds the line; its capitals at the start of a line vary.
bool Reads(const std::string& read, const std::string& line) {
  return wxString::FromUTF8(read).Lower().Contains(wxString::FromUTF8(line).Lower());
}

// Colours as "#rrggbb", so a failure names them.
std::string PixelAt(const wxImage& image, wxPoint at) {
  return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y))
      .GetAsString(wxC2S_HTML_SYNTAX)
      .utf8_string();
}

std::string FixtureColour(int x, int y, int levels) {
  const int k = (x / 2 + y / 3) % levels;
  return wxColour((k * 37) % 256, (k * 91) % 256, (k * 53 + 7) % 256).GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

// The picture area shows a `size` pixel square image of `levels` levels at its own scale,
// centred, on the area's plain face.
void ExpectPicture(const Shot& shot, int size, int levels) {
  ASSERT_TRUE(shot.image.IsOk());
  ASSERT_GE(shot.picture.width, size);
  ASSERT_GE(shot.picture.height, size);
  const wxPoint corner = shot.picture.GetPosition() +
                         wxPoint((shot.picture.width - size) / 2, (shot.picture.height - size) / 2);
  for (const wxPoint& p : {wxPoint(0, 0), wxPoint(2, 0), wxPoint(0, 3), wxPoint(5, 7), wxPoint(size / 2, size / 2),
                           wxPoint(size - 1, size - 1), wxPoint(size - 3, 1)})
    EXPECT_EQ(PixelAt(shot.image, corner + p), FixtureColour(p.x, p.y, levels)) << "pixel " << p.x << "," << p.y;
  // Just outside the image on each side: the area's face, as in its corner.
  const std::string face = PixelAt(shot.image, shot.picture.GetPosition());
  for (const wxPoint& p : {wxPoint(-1, size / 2), wxPoint(size, size / 2), wxPoint(size / 2, -1), wxPoint(size / 2, size)})
    EXPECT_EQ(PixelAt(shot.image, corner + p), face) << "outside " << p.x << "," << p.y;
}

// Presses keys in the dialog as a user would, and waits until the list shows `selected`.
void Keys(wxDialog& dialog, const std::string& keys, int selected) {
  ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
  ASSERT_TRUE(hgtest::Xdotool("key --delay 30 " + keys));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return ChoiceList(dialog)->GetSelection() == selected; }));
}

int DibWidth(platform::HGLOBAL dib) {
  const auto* header = static_cast<const platform::BITMAPINFOHEADER*>(platform::GlobalLock(dib));
  const int width = header != nullptr ? header->biWidth : 0;
  platform::GlobalUnlock(dib);
  return width;
}

class IconPickerDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"xdotool", "tesseract"})
      if (!hgtest::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    InstallViewerWindows();
  }
  void TearDown() override { SetIconPicker(nullptr); }

  platform::ScopedPrompter prompter_{std::make_shared<platform::WxPrompter>()};
};

TEST_F(IconPickerDialogs, TheProgramsGroupsShowAtIconSizeAndTheOneChosenByKeyboardIsWritten) {
  std::string listed;
  ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Extract Icon");
    ASSERT_NE(ChoiceList(dialog), nullptr);
    EXPECT_EQ(ChoiceList(dialog)->GetSelection(), 0);
    // Named groups come first in a program's resources. APPICON shows its 32 px image.
    Shot first = TakeShot(dialog, "extract-icon");
    ExpectPicture(first, 32, 12);
    Keys(dialog, "Down", 1);
    // Group 1 shows its 32 px image, not its 16 px one scaled up.
    Shot second = TakeShot(dialog, "extract-icon-1");
    ExpectPicture(second, 32, 12);
    // The selected line is drawn inverted, which tesseract skips: each shot reads the other.
    listed = ListText(first) + "\n" + ListText(second);
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }, ModalScript::Ending::ByInput);

  const std::string written = hgtest::MakeTempDir("icons") + "/chosen.ico";
  EXPECT_EQ(ExtractModuleIconToIco(Fixture("icons-pe32.exe").c_str(), written.c_str()), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  for (const char* line : {"Icon [1]", "Icon [APPICON]"}) EXPECT_TRUE(Reads(listed, line)) << listed;
  // Group 1's two images went to the file.
  IconFile* chosen = ReadIcoFile(written);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->imageCount, 2);
  FreeIconFile(chosen);
}

TEST_F(IconPickerDialogs, EachImageShowsAtItsOwnSizeAndTheOneChosenByKeyboardBecomesThePicture) {
  std::optional<ModalScript> images;
  std::string listed;
  ModalScript groups([&](wxDialog& dialog) {
    // The image question follows the group question.
    images.emplace([&](wxDialog& imageDialog) {
      EXPECT_EQ(imageDialog.GetTitle(), "Select Image");
      ASSERT_NE(ChoiceList(imageDialog), nullptr);
      EXPECT_EQ(ChoiceList(imageDialog)->GetSelection(), 0);
      Shot first = TakeShot(imageDialog, "select-image");
      ExpectPicture(first, 32, 12);
      Keys(imageDialog, "Down", 1);
      Shot second = TakeShot(imageDialog, "select-image-48");
      ExpectPicture(second, 48, 200);
      listed = ListText(first) + "\n" + ListText(second);
      Keys(imageDialog, "Down", 2);
      ExpectPicture(TakeShot(imageDialog, "select-image-24"), 24, 2);
      Keys(imageDialog, "Up", 1);
      ASSERT_TRUE(hgtest::Xdotool("key Return"));
    }, ModalScript::Ending::ByInput);
    // APPICON, the first.
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    ASSERT_TRUE(hgtest::Xdotool("key Return"));
  }, ModalScript::Ending::ByInput);

  platform::HGLOBAL dib = ExtractModuleIconAsDib(Fixture("icons-pe32plus.exe").c_str());
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(DibWidth(dib), 48);
  platform::GlobalFree(dib);
  ASSERT_TRUE(images);
  EXPECT_TRUE(groups.Ran());
  EXPECT_TRUE(images->Ran());
  EXPECT_FALSE(images->LeftOpen());
  for (const char* line : {"32x32, 4 bit color", "48x48, 24 bit color", "24x24, 1 bit color"})
    EXPECT_TRUE(Reads(listed, line)) << line << " in " << listed;
}

TEST_F(IconPickerDialogs, OkWithNothingSelectedSaysSoAndKeepsTheChoiceOpen) {
  std::string said;
  bool stayedOpen = false;
  ModalScript script([&](wxDialog& dialog) {
    wxListBox* list = ChoiceList(dialog);
    ASSERT_NE(list, nullptr);
    // No input clears a single-choice list on this toolkit; the program may still leave one
    // without a selection.
    list->SetSelection(wxNOT_FOUND);
    ModalScript box([&](wxDialog& message) {
      wxImage shown;
      ASSERT_TRUE(hgtest::SaveScreenshot(message, hgtest::Root() + "/nothing-selected.png"));
      ASSERT_TRUE(hgtest::CaptureScreen(message, shown));
      said = hgtest::ReadText(shown);
      EXPECT_TRUE(hgtest::PressControl(message, platform::IDOK));
    });
    wxWindow* ok = platform::FindDesignedControl(dialog, platform::IDOK);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(hgtest::MouseAt(ok->GetScreenRect().GetPosition() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
    EXPECT_TRUE(hgtest::RunEventsUntil([&] { return box.Ran(); }));
    stayedOpen = dialog.IsShown();
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  }, ModalScript::Ending::ByInput);

  EXPECT_EQ(ReadIcoAsDib(Fixture("first.ico").c_str()), nullptr);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  EXPECT_TRUE(stayedOpen);
  EXPECT_NE(said.find("Nothing selected or entered!"), std::string::npos) << said;
}

}  // namespace
}  // namespace lanvik32
