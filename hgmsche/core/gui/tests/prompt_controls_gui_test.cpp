// The run prompt's own controls: its text field and the rectangles it is placed with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "hgmsche/core/gui/button_st.h"
#include "hgmsche/core/gui/cal_edit.h"
#include "hgmsche/core/gui/rect_ex.h"
#include "hgmsche/core/gui/shadow_dc.h"
#include "hgtest/test_root.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/window_messages.h"

namespace hgmsche {
namespace {

// An ASSERT leaves the test at once, so the field must be on screen before its text and font are
// checked. All three runs have to come back joined in order, with nothing dropped, escaped or cut,
// in a read-only field that has the colour of a button face.
TEST(PromptControlsGui, TheTextFieldShowsALongNameWholeAndAsItStands) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Prompt text", wxPoint(20, 20), wxSize(320, 200));
  auto* field = new CCalEdit(frame, wxRect(10, 10, 238, 76));
  frame->Show();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return field->IsShownOnScreen(); }));

  // Braces and the backslash are RTF's own syntax and \b is one of its control words, so a name
  // put in unescaped would lose characters. C3 A9 is one letter in UTF-8. The start is 13 bytes
  // and each repeat adds 18, so the loop stops after 333 repeats at 6007 bytes.
  std::string name = "{\\b x} caf\xc3\xa9 ";
  while (name.size() < 6000) name += "Nightly\\Documents ";
  field->SetRtfText({{"The script ", false}, {name, true}, {" starts soon.", false}});
  EXPECT_EQ(field->GetValue().utf8_string(), "The script " + name + " starts soon.");
  // A text this long may be shown smaller than the default font, but not below 7 points.
  EXPECT_GE(field->GetFont().GetPointSize(), 7);
  EXPECT_EQ(field->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  EXPECT_FALSE(field->IsEditable());

  // A second text replaces the first and starts again from the full size.
  field->SetRtfText({{"Short.", false}});
  EXPECT_EQ(field->GetValue(), "Short.");
  EXPECT_EQ(field->GetFont().GetPointSize(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize());
  frame->Destroy();
}

TEST(PromptControlsGui, RectanglesMoveClipAndFindTheTaskBar) {
  CRectEx rect(10, 20, 110, 70);
  rect.MoveTo(300, 400);
  // Moving keeps the size: 100 by 50 at (300, 400) ends at right 400 and bottom 450.
  EXPECT_EQ(rect, (platform::RECT{300, 400, 400, 450}));
  struct Case {
    platform::RECT other;
    platform::RECT shared;
  };
  // Partly overlapping, enclosing and enclosed rectangles. The shared part takes the larger left
  // and top and the smaller right and bottom: in the first case max(300, 350), max(400, 380),
  // min(400, 500), min(450, 420) give {350, 400, 400, 420}.
  for (const Case& c : std::vector<Case>{{{350, 380, 500, 420}, {350, 400, 400, 420}},
                                         {{0, 0, 1000, 1000}, {300, 400, 400, 450}},
                                         {{320, 410, 330, 440}, {320, 410, 330, 440}}}) {
    // IntersectWith changes the rectangle it is called on, so each case clips a fresh copy.
    CRectEx clipped = rect;
    clipped.IntersectWith(c.other);
    EXPECT_EQ(clipped, c.shared);
  }

  // Under a bare X server the work area is the display: the task bar is taken along the bottom.
  const wxRect display = wxDisplay(0u).GetGeometry();
  int edge = 0;
  const CRectEx taskBar = CRectEx::TaskBar(edge);
  EXPECT_EQ(edge, 4);
  // wxRect::GetBottom() is the last row inside the rectangle, while a RECT's bottom lies one past
  // it; hence the + 1.
  EXPECT_EQ(taskBar.top, display.GetBottom() + 1);
  EXPECT_EQ(CRectEx::FullScreen(), (platform::RECT{0, 0, display.width, display.height}));
}

TEST(PromptControlsGui, AShadowSurfaceReachesItsContextOnlyWhenReleased) {
  platform::draw::Canvas canvas(40, 30);
  {
    const CShadowDC shadow(canvas.dc(), platform::RECT{10, 5, 30, 25});
    // Given in the canvas's coordinates, not from the surface's corner. Right and bottom are
    // excluded, so the fill covers x 12 to 19 and y 7 to 14, which is why (19, 14) is red and (20,
    // 15) is not.
    const platform::RECT inside{12, 7, 20, 15};
    const platform::HBRUSH red = platform::CreateSolidBrush(platform::RGB(255, 0, 0));
    platform::FillRect(shadow.Surface(), &inside, red);
    platform::DeleteObject(red);
    EXPECT_EQ(canvas.At(15, 10), platform::draw::kWhite);
  }
  // The end of the block destroyed the shadow, and that copies its whole rectangle, undrawn pixels
  // included.
  EXPECT_EQ(canvas.At(12, 7), platform::draw::kRed);
  EXPECT_EQ(canvas.At(19, 14), platform::draw::kRed);
  EXPECT_EQ(canvas.At(20, 15), platform::draw::kBlack) << "the rest of the surface, never drawn";
  EXPECT_EQ(canvas.At(5, 5), platform::draw::kWhite) << "outside the surface";
}

// The answer buttons' text: light blue while the mouse is away, black with the mouse over it; a
// real click reaches the parent as WM_COMMAND with the button's id.
TEST(PromptControlsGui, AButtonColoursItsTextByTheMouseAndSendsItsId) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Answer", wxPoint(20, 20), wxSize(200, 100));
  auto* button = new CButtonST;
  ASSERT_TRUE(button->Create("Cancel", wxRect(10, 10, 96, 27), frame, 104));
  for (const auto index : {CButtonST::BTNST_COLOR_BK_IN, CButtonST::BTNST_COLOR_BK_OUT, CButtonST::BTNST_COLOR_BK_FOCUS})
    button->SetColor(index, platform::RGB(238, 238, 238));
  button->SetColor(CButtonST::BTNST_COLOR_FG_IN, platform::RGB(0, 0, 0));
  button->SetColor(CButtonST::BTNST_COLOR_FG_OUT, platform::RGB(153, 204, 255));
  std::vector<platform::WPARAM> commands;
  platform::SetWindowMessageHandler(frame, platform::WM_COMMAND, [&](platform::WPARAM wParam, platform::LPARAM) {
    commands.push_back(wParam);
    return 0;
  });
  frame->Show();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return button->IsShownOnScreen(); }));

  // Text is smoothed: its pixels are counted by their hue, not their exact value.
  const auto bluish = [](std::uint32_t rgb) { return (rgb & 0xFF) > (rgb >> 16) + 40; };
  // Black text sums to 0, while the background gives 3 * 238 = 714 and the light blue 153 + 204 +
  // 255 = 612. For the hue, light blue has 255 against 153 + 40, and a grey has equal red and
  // blue, so neither test counts the other's text or the background.
  const auto dark = [](std::uint32_t rgb) { return (rgb >> 16) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) < 240; };
  const auto textPixels = [&](auto&& kind) {
    platform::draw::Canvas canvas(96, 27);
    button->DrawItem(canvas.dc(), platform::RECT{0, 0, 96, 27});
    int count = 0;
    for (const std::uint32_t pixel : canvas.Snapshot()) count += kind(pixel) ? 1 : 0;
    return count;
  };
  // The pointer may start anywhere, so it is first put at a point outside the button, which spans
  // x 10 to 105 and y 10 to 36.
  ASSERT_TRUE(hgtest::MouseAt(frame->ClientToScreen(wxPoint(150, 80)), ""));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !button->IsMouseOver(); }));
  EXPECT_GT(textPixels(bluish), 0);
  EXPECT_EQ(textPixels(dark), 0);
  ASSERT_TRUE(hgtest::MouseAt(button->GetScreenRect().GetPosition() + wxPoint(48, 13), ""));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return button->IsMouseOver(); }));
  EXPECT_GT(textPixels(dark), 0);
  EXPECT_EQ(textPixels(bluish), 0);

  ASSERT_TRUE(hgtest::Xdotool("click 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !commands.empty(); }));
  // Comparing the whole list shows that one click sends one command, not one each for press and
  // release.
  EXPECT_EQ(commands, std::vector<platform::WPARAM>{104});
  frame->Destroy();
}

}  // namespace
}  // namespace hgmsche
