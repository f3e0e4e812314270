// The run prompt's own controls: its text field and the rectangles it is placed with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "hgmsche/core/gui/cal_edit.h"
#include "hgmsche/core/gui/rect_ex.h"
#include "hgtest/test_root.h"
#include "platform/gui/testing/gui_test_harness.h"

namespace hgmsche {
namespace {

TEST(PromptControlsGui, TheTextFieldShowsALongNameWholeAndAsItStands) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Prompt text", wxPoint(20, 20), wxSize(320, 200));
  auto* field = new CCalEdit(frame, wxRect(10, 10, 238, 76));
  frame->Show();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return field->IsShownOnScreen(); }));

  std::string name = "{\\b x} caf\xc3\xa9 ";
  while (name.size() < 6000) name += "Nightly\\Documents ";
  field->SetRtfText({{"The script ", false}, {name, true}, {" starts soon.", false}});
  EXPECT_EQ(field->GetValue().utf8_string(), "The script " + name + " starts soon.");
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
  EXPECT_EQ(rect, (platform::RECT{300, 400, 400, 450}));
  struct Case {
    platform::RECT other;
    platform::RECT shared;
  };
  for (const Case& c : std::vector<Case>{{{350, 380, 500, 420}, {350, 400, 400, 420}},
                                         {{0, 0, 1000, 1000}, {300, 400, 400, 450}},
                                         {{320, 410, 330, 440}, {320, 410, 330, 440}}}) {
    CRectEx clipped = rect;
    clipped.IntersectWith(c.other);
    EXPECT_EQ(clipped, c.shared);
  }

  // Under a bare X server the work area is the display: the task bar is taken along the bottom.
  const wxRect display = wxDisplay(0u).GetGeometry();
  int edge = 0;
  const CRectEx taskBar = CRectEx::TaskBar(edge);
  EXPECT_EQ(edge, 4);
  EXPECT_EQ(taskBar.top, display.GetBottom() + 1);
  EXPECT_EQ(CRectEx::FullScreen(), (platform::RECT{0, 0, display.width, display.height}));
}

}  // namespace
}  // namespace hgmsche
