// Image-list pictures as wx bitmaps: masked pixels clear, the rest in their colours.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "platform/draw/image_lists.h"
#include "platform/draw/tests/test_icons.h"
#include "platform/gui/icon_bitmaps.h"

namespace platform {
namespace {

// The half-masked icon in a list of its size.
HIMAGELIST RedRightHalf() {
  const HICON icon = HalfMaskedIcon();
  const HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 1);
  ImageList_AddIcon(list, icon);
  DestroyIcon(icon);
  return list;
}

TEST(IconBitmaps, MaskedPixelsAreClearAndTheOthersKeepTheirColour) {
  const HIMAGELIST list = RedRightHalf();
  const wxBitmap bitmap = BitmapFromImageList(list, 0);
  ASSERT_TRUE(bitmap.IsOk());
  const wxImage image = bitmap.ConvertToImage();
  ASSERT_EQ(image.GetSize(), wxSize(4, 4));
  ASSERT_TRUE(image.HasAlpha());
  for (const int y : {0, 3}) {
    EXPECT_EQ(image.GetAlpha(0, y), 0);
    EXPECT_EQ(image.GetAlpha(1, y), 0);
    EXPECT_EQ(image.GetAlpha(3, y), 255);
    EXPECT_EQ(wxColour(image.GetRed(3, y), image.GetGreen(3, y), image.GetBlue(3, y)), *wxRED);
  }
  EXPECT_FALSE(BitmapFromImageList(list, 1).IsOk());
  EXPECT_FALSE(BitmapFromImageList(list, -1).IsOk());
  EXPECT_FALSE(BitmapFromImageList(nullptr, 0).IsOk());
  ImageList_Destroy(list);
}

}  // namespace
}  // namespace platform
