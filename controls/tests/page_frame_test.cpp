// The page frame's areas and its caption gradient, without a window.
#include <gtest/gtest.h>

#include "controls/page_frame.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/tests/test_icons.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Checks how the client area is split between caption bar and message, what becomes of the
// caption's icon, how the gradient is computed for a column and where text lands. The tests give
// the frame classes and AlignTextInRect plain rectangles and compare the results with numbers that
// can be worked out by hand. Same compares all four edges and serves the area checks.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PageFrame, CaptionAndMessageAreasWithAndWithoutTheCaptionBar) {
  const RECT client{0, 0, 300, 200};
  CPropPageFrame base;
  CPropPageFrameDefault frame;
  base.SetCaptionBarHeight(20);
  frame.SetCaptionBarHeight(20);

  // Hidden, as the system's sheets use it: the message fills the client, the bar has no height.
  EXPECT_TRUE(Same(base.GetMessageRect(client), client));
  EXPECT_TRUE(Same(frame.GetMessageRect(client), client));
  EXPECT_TRUE(Same(frame.GetCaptionRect(client), (RECT{0, 0, 300, 0})));

  base.ShowCaptionBar(platform::TRUE);
  frame.ShowCaptionBar(platform::TRUE);
  EXPECT_TRUE(Same(base.GetCaptionRect(client), (RECT{0, 0, 300, 20})));
  EXPECT_TRUE(Same(base.GetMessageRect(client), (RECT{0, 20, 300, 200})));
  EXPECT_TRUE(Same(frame.GetCaptionRect(client), (RECT{0, 0, 300, 20})));
  // The default frame leaves one row free below the bar, so its message starts at 20 + 1 = 21,
  // where the base frame starts at 20.
  EXPECT_TRUE(Same(frame.GetMessageRect(client), (RECT{0, 21, 300, 200})));
}

TEST(PageFrame, TheCaptionKeepsACopyOfItsIconThatOutlivesTheCallersIcon) {
  CPropPageFrameDefault frame;
  const HICON icon = SolidIcon(0x3366CC, 24);
  frame.SetCaptionText("General", icon);
  // Destroyed before the checks, so they can only pass on an image the frame holds itself.
  DestroyIcon(icon);
  ASSERT_NE(frame.CaptionImages(), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(frame.CaptionImages()), 1);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ImageList_GetIconSize(frame.CaptionImages(), &width, &height));
  EXPECT_EQ(width, 24);
  EXPECT_EQ(height, 24);
  EXPECT_NE(frame.GetCaptionIcon(), nullptr);

  // Without an icon argument the earlier image must go too, or the new caption would show the old
  // page's icon.
  frame.SetCaptionText("Compression");
  EXPECT_EQ(frame.CaptionImages(), nullptr);
  EXPECT_EQ(frame.GetCaptionIcon(), nullptr);
}

TEST(PageFrame, GradientRunsFromStartTowardsEndColumnByColumnTruncated) {
  struct Case {
    int x;
    COLORREF expected;
  };
  const COLORREF start = RGB(10, 200, 0);
  // The end colour is not reached inside the bar: its last column, x = 7, is two thirds of the way
  // there.
  const COLORREF end = RGB(250, 100, 3);
  // left 5, width 3: shares 0, 1/3, 2/3.
  const Case cases[] = {
      {5, RGB(10, 200, 0)},
      {6, RGB(90, 166, 1)},   // 10 + 240/3 = 90; 200 - 100/3 = 166.67; 0 + 1
      {7, RGB(170, 133, 2)},  // 10 + 160 = 170; 200 - 66.67 = 133.33; 0 + 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPropPageFrameDefault::GradientColour(start, end, c.x, 5, 3), c.expected) << "column " << c.x;
}

TEST(PageFrame, TextIsPlacedByTheFormatBits) {
  const RECT area{10, 20, 110, 60};
  struct Case {
    platform::UINT format;
    platform::LONG x, y;
  };
  // Centred: 10 + (100 - 40) / 2 = 40 and 20 + (40 - 10) / 2 = 35. Right and bottom: 110 - 40 = 70
  // and 60 - 10 = 50. With no vertical bit the text stays at the top, 20.
  const Case cases[] = {
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 40, 35},
      {DT_LEFT | DT_SINGLELINE, 10, 20},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 70, 50},
  };
  for (const Case& c : cases) {
    const platform::POINT at = AlignTextInRect(area, 40, 10, c.format);
    EXPECT_EQ(at.x, c.x) << c.format;
    EXPECT_EQ(at.y, c.y) << c.format;
  }
}

}  // namespace
}  // namespace harrowg9
