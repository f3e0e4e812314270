// Icons, image lists, check boxes and the disabled look, probed on pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/draw/draw_state.h"
#include "platform/draw/frame_control.h"
#include "platform/draw/icons.h"
#include "platform/draw/image_lists.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/tests/drawing_test_canvas.h"
#include "platform/draw/tests/test_icons.h"

namespace platform::draw {
namespace {

// A COLORREF keeps red in its low byte while Canvas::At returns it in bits 16 to 23: RGB(255, 0,
// 0) is 0x0000FF and becomes 0xFF0000 here.
std::uint32_t RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

void Paint(Canvas& canvas, const RECT& rect, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(canvas.dc(), &rect, brush);
  DeleteObject(brush);
}

TEST(Icons, DrawIconExKeepsPixelsUnderTheMask) {
  const HICON icon = HalfMaskedIcon();
  ASSERT_NE(icon, nullptr);
  Canvas canvas(20, 20);
  Paint(canvas, RECT{0, 0, 20, 20}, RGB(0, 0, 255));
  // Zero width and height without DI_DEFAULTSIZE mean the icon's own 4 x 4 size, so it covers (2,
  // 2) to (5, 5) and column 6 must stay blue.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.At(2, 2), kBlue) << "masked: the destination stays";
  EXPECT_EQ(canvas.At(3, 5), kBlue);
  // A masked pixel is combined with the destination by XOR: white over blue gives 0xFFFFFF ^
  // 0x0000FF = 0xFFFF00. Black under the mask changes nothing, which is why (2, 2) stays blue.
  EXPECT_EQ(canvas.At(2, 3), 0xFFFF00u) << "masked and white: the destination inverts";
  EXPECT_EQ(canvas.At(4, 2), kRed);
  EXPECT_EQ(canvas.At(5, 5), kRed);
  EXPECT_EQ(canvas.At(6, 2), kBlue) << "nothing beside the icon";

  // Stretched to 8 x 8, and the mask alone.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 10, 10, icon, 8, 8, 0, nullptr, DI_NORMAL));
  // Each icon pixel now covers 2 x 2. (11, 17) is offset (1, 7), icon pixel (0, 3) in the masked
  // half; (17, 17) is offset (7, 7), icon pixel (3, 3) in the red half.
  EXPECT_EQ(canvas.At(11, 17), kBlue);
  EXPECT_EQ(canvas.At(17, 17), kRed);
  // The mask by itself draws as white where the icon is masked and black where it is opaque.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 10, icon, 0, 0, 0, nullptr, DI_MASK));
  EXPECT_EQ(canvas.At(0, 10), kWhite);
  EXPECT_EQ(canvas.At(3, 10), kBlack);

  // The icon's bitmaps make the same icon again.
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(icon, &info));
  const HICON again = CreateIconIndirect(&info);
  // GetIconInfo hands out bitmaps the caller must delete. They go before the new icon is drawn, so
  // that icon must not depend on them.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  Canvas first(6, 6), second(6, 6);
  DrawIcon(first.dc(), 1, 1, icon);
  DrawIcon(second.dc(), 1, 1, again);
  EXPECT_EQ(first.Snapshot(), second.Snapshot());
  EXPECT_TRUE(DestroyIcon(again));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(first.dc(), 0, 0, icon)) << "a destroyed icon";
}

TEST(Icons, IconFileImagesDrawLikeTheirBitmaps) {
  // A 4 x 4 image of a 4-bit icon file: header of twice the height, 16 colours, the XOR rows
  // and the AND rows, both bottom row first.
  std::vector<BYTE> data(sizeof(BITMAPINFOHEADER) + 16 * 4 + 4 * 4 + 4 * 4, 0);
  BITMAPINFOHEADER header;
  header.biWidth = 4;
  header.biHeight = 8;
  header.biBitCount = 4;
  std::memcpy(data.data(), &header, sizeof header);
  const RGBQUAD red{0, 0, 255, 0}, white{255, 255, 255, 0};
  // 40 is the header size and each colour takes 4 bytes, so these are entries 1 (red) and 2
  // (white). Entry 0 stays black from the zero fill.
  std::memcpy(data.data() + 40 + 4, &red, 4);
  std::memcpy(data.data() + 40 + 8, &white, 4);
  // The 16 colours take 64 bytes. A row of four 4-bit pixels fills 2 bytes and is padded to 4, so
  // the AND rows begin 16 bytes after the XOR rows.
  BYTE* xorRows = data.data() + 40 + 64;
  BYTE* andRows = xorRows + 16;
  for (int row = 0; row < 4; ++row) {
    xorRows[row * 4] = 0x00;      // black, black (masked)
    xorRows[row * 4 + 1] = 0x11;  // red, red
    // 0xC0 is 1100 0000 in binary: the two left pixels are masked and the two right ones opaque.
    andRows[row * 4] = 0xC0;
  }
  // The high nibble is the left pixel, so 0x20 puts white at column 0 and leaves column 1 black.
  xorRows[2 * 4] = 0x20;  // stored row 2 is picture row 1: white under the mask
  const HICON fromFile = CreateIconFromResourceEx(data.data(), static_cast<DWORD>(data.size()), TRUE, 0x30000, 0, 0, 0);
  ASSERT_NE(fromFile, nullptr);
  const HICON fromBitmaps = HalfMaskedIcon();
  Canvas a(8, 8), b(8, 8);
  Paint(a, RECT{0, 0, 8, 8}, RGB(0, 0, 255));
  Paint(b, RECT{0, 0, 8, 8}, RGB(0, 0, 255));
  DrawIcon(a.dc(), 2, 2, fromFile);
  DrawIcon(b.dc(), 2, 2, fromBitmaps);
  EXPECT_EQ(a.Snapshot(), b.Snapshot());

  EXPECT_EQ(CreateIconFromResourceEx(data.data(), static_cast<DWORD>(data.size() - 1), TRUE, 0x30000, 0, 0, 0), nullptr)
      << "a mask cut short";
  // The buffer holds a copy of the header, so the changed depth has to be copied in again. No DIB
  // has 7 bits per pixel.
  header.biBitCount = 7;
  std::memcpy(data.data(), &header, sizeof header);
  EXPECT_EQ(CreateIconFromResourceEx(data.data(), static_cast<DWORD>(data.size()), TRUE, 0x30000, 0, 0, 0), nullptr);
  DestroyIcon(fromFile);
  DestroyIcon(fromBitmaps);
}

// Gives each test a fresh masked list of two 4 x 4 images, so tests may add, remove or overlay
// images without affecting one another.
class ImageListTest : public testing::Test {
 protected:
  void SetUp() override {
    // Two 4 x 4 images side by side on magenta: a red square at (1, 1)-(3, 3) and a blue
    // pixel at (0, 0) of the second.
    strip_ = CreateBitmap(8, 4, 1, 32, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, strip_);
    const auto paint = [dc](const RECT& rect, COLORREF color) {
      const HBRUSH brush = CreateSolidBrush(color);
      FillRect(dc, &rect, brush);
      DeleteObject(brush);
    };
    paint(RECT{0, 0, 8, 4}, RGB(255, 0, 255));
    paint(RECT{1, 1, 3, 3}, RGB(255, 0, 0));
    paint(RECT{4, 0, 5, 1}, RGB(0, 0, 255));
    // The strip must leave this context before the image list reads it, as a bitmap can be
    // selected into only one context at a time.
    SelectObject(dc, previous);
    DeleteDC(dc);
    list_ = ImageList_Create(4, 4, ILC_MASK | ILC_COLORDDB, 2, 2);
    // CLR_DEFAULT takes the mask colour from the strip's top left pixel. The 8-pixel width is cut
    // into two images, and the result is the index of the first.
    ASSERT_EQ(ImageList_AddMasked(list_, strip_, CLR_DEFAULT), 0) << "magenta is the top left pixel";
  }
  void TearDown() override {
    ImageList_Destroy(list_);
    DeleteObject(strip_);
  }

  HBITMAP strip_ = nullptr;
  HIMAGELIST list_ = nullptr;
};

TEST_F(ImageListTest, DrawsTransparentBlendedAndWithOverlays) {
  ASSERT_EQ(ImageList_GetImageCount(list_), 2);
  Canvas canvas(30, 10);
  Paint(canvas, RECT{0, 0, 30, 10}, RGB(0, 255, 0));
  constexpr std::uint32_t kGreen = 0x00FF00;

  ASSERT_TRUE(ImageList_Draw(list_, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(0, 0), kGreen);
  EXPECT_EQ(canvas.At(1, 1), kRed);
  ASSERT_TRUE(ImageList_DrawEx(list_, 0, canvas.dc(), 5, 0, 0, 0, RGB(255, 255, 0), CLR_DEFAULT, ILD_NORMAL));
  EXPECT_EQ(canvas.At(5, 0), 0xFFFF00u) << "the background colour fills the masked pixels";

  // Blended half with the highlight colour, masked pixels still untouched.
  ASSERT_TRUE(ImageList_Draw(list_, 0, canvas.dc(), 10, 0, ILD_TRANSPARENT | ILD_BLEND50));
  // With the built-in highlight RGB(0, 120, 215), red should come out near (255 + 0) / 2 = 127 and
  // blue near 215 / 2 = 107. The tolerance of 1 allows either rounding.
  const std::uint32_t highlight = RgbOf(GetSysColor(COLOR_HIGHLIGHT));
  const std::uint32_t blended = canvas.At(11, 1);
  EXPECT_NEAR(static_cast<int>(blended >> 16), (255 + static_cast<int>(highlight >> 16)) / 2, 1);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), static_cast<int>(highlight & 0xFF) / 2, 1);
  EXPECT_EQ(canvas.At(10, 0), kGreen);

  // Image 1 as overlay 1 over image 0.
  ASSERT_TRUE(ImageList_SetOverlayImage(list_, 1, 1));
  ASSERT_TRUE(ImageList_Draw(list_, 0, canvas.dc(), 20, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1)));
  // The overlay supplies only its blue corner at offset (0, 0). Its other pixels are masked, so
  // the red of image 0 shows at offset (1, 1), and offset (3, 3), masked in both, stays green.
  EXPECT_EQ(canvas.At(20, 0), kBlue);
  EXPECT_EQ(canvas.At(21, 1), kRed);
  EXPECT_EQ(canvas.At(23, 3), kGreen);
  EXPECT_FALSE(ImageList_Draw(list_, 2, canvas.dc(), 0, 0, ILD_NORMAL)) << "no such image";
}

TEST_F(ImageListTest, IconsGoInAndOutAtTheListSize) {
  const HICON icon = HalfMaskedIcon();
  const int index = ImageList_AddIcon(list_, icon);
  // SetUp already added images 0 and 1.
  ASSERT_EQ(index, 2);
  const HICON back = ImageList_GetIcon(list_, index, ILD_NORMAL);
  Canvas a(6, 6), b(6, 6);
  DrawIcon(a.dc(), 1, 1, icon);
  ImageList_Draw(list_, index, b.dc(), 1, 1, ILD_TRANSPARENT);
  EXPECT_EQ(a.Snapshot(), b.Snapshot()) << "masked pixels stay masked";
  Canvas c(6, 6);
  DrawIcon(c.dc(), 1, 1, back);
  EXPECT_EQ(a.Snapshot(), c.Snapshot());
  // Removing one of three images leaves two; index -1 below removes all that remain.
  ASSERT_TRUE(ImageList_Remove(list_, 0));
  EXPECT_EQ(ImageList_GetImageCount(list_), 2);
  ASSERT_TRUE(ImageList_Remove(list_, -1));
  EXPECT_EQ(ImageList_GetImageCount(list_), 0);
  DestroyIcon(icon);
  DestroyIcon(back);
}

TEST(FrameControls, CheckBoxesDrawClearAndTickedWithoutTheBackgroundColour) {
  const std::uint32_t highlight = RgbOf(GetSysColor(COLOR_HIGHLIGHT));
  Canvas canvas(48, 16);
  // The highlight colour serves as a marker: the flat boxes use none of it, so any such pixel
  // inside a box was left unpainted, and any other colour outside means drawing spilled over.
  Paint(canvas, RECT{0, 0, 48, 16}, GetSysColor(COLOR_HIGHLIGHT));
  RECT clear{17, 2, 30, 15}, ticked{33, 2, 46, 15};
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &clear, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT));
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &ticked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT));
  // An unsupported kind is refused. The scan below comes afterwards, so it would also catch stray
  // marks from this call.
  EXPECT_FALSE(DrawFrameControl(canvas.dc(), &clear, DFC_SCROLL, 0));
  const std::uint32_t frame = RgbOf(GetSysColor(COLOR_BTNSHADOW)), inside = RgbOf(GetSysColor(COLOR_WINDOW)),
                      tick = RgbOf(GetSysColor(COLOR_WINDOWTEXT));
  int tickPixels[2] = {0, 0};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 48; ++x) {
      const std::uint32_t pixel = canvas.At(x, y);
      // The box is picked by its left edge, so the test below needs no check against r.left.
      // Columns 30 to 32 pick box 0 but fail x < r.right; columns before 17 give -1, for which r
      // is only a placeholder.
      const int box = x >= 33 ? 1 : x >= 17 ? 0 : -1;
      const RECT& r = box == 1 ? ticked : clear;
      const bool within = box >= 0 && x < r.right && y >= r.top && y < r.bottom;
      if (!within) {
        ASSERT_EQ(pixel, highlight) << x << "," << y;
        continue;
      }
      ASSERT_NE(pixel, highlight) << x << "," << y;
      // Right and bottom are exclusive, so the last column of the clear box is 29 and the last row
      // 14.
      const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
      if (edge) {
        ASSERT_EQ(pixel, frame) << x << "," << y;
      } else if (pixel == tick) {
        ++tickPixels[box];
      } else {
        ASSERT_EQ(pixel, inside) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(tickPixels[0], 0);
  EXPECT_EQ(tickPixels[1], 21) << "seven columns of three";
}

TEST(DrawStateLook, DisabledIconIsAnEmbossedShapeInShadowColours) {
  const HICON icon = HalfMaskedIcon();
  Canvas canvas(10, 10);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Paint(canvas, RECT{0, 0, 10, 10}, face);
  ASSERT_TRUE(DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 2, 2, 0, 0,
                        DST_ICON | DSS_DISABLED));
  // The canvas held no red before the call, so any red would have come from the icon.
  EXPECT_EQ(canvas.Count(kRed), 0) << "the icon's own colours do not show";
  // The red half is the shape: shadow at its place, highlight one pixel down and right of it.
  EXPECT_EQ(canvas.At(4, 2), RgbOf(GetSysColor(COLOR_BTNSHADOW)));
  // The red half lies at columns 4 to 5 and rows 2 to 5; moved by one it reaches columns 5 to 6
  // and rows 3 to 6. (6, 6) is therefore touched only by the highlight, as (4, 2) is only by the
  // shadow.
  EXPECT_EQ(canvas.At(6, 6), RgbOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(canvas.At(2, 2), RgbOf(face)) << "transparent parts stay";

  ASSERT_TRUE(DrawState(canvas.dc(), GetSysColorBrush(COLOR_BTNSHADOW), nullptr, reinterpret_cast<LPARAM>(icon), 0, 0,
                        0, 0, 0, DST_ICON | DSS_MONO));
  // DSS_MONO fills the shape with the given brush. The icon now starts at (0, 0), so its opaque
  // half begins at column 2; row 0 was untouched by the earlier drawing, so the colour can only
  // come from this call.
  EXPECT_EQ(canvas.At(2, 0), RgbOf(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_FALSE(DrawState(canvas.dc(), nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_ICON)) << "no icon";
  DestroyIcon(icon);
}

TEST(DrawStateLook, DisabledTextShowsInShadowAndHighlightOnly) {
  Canvas canvas(80, 30);
  Paint(canvas, RECT{0, 0, 80, 30}, GetSysColor(COLOR_BTNFACE));
  const char text[] = "&Disabled";
  ASSERT_TRUE(DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, 2, 2, 0, 0,
                        DST_PREFIXTEXT | DSS_DISABLED));
  // A new context has black as its text colour, so black pixels would mean the text was drawn in
  // the normal way.
  EXPECT_EQ(canvas.Count(kBlack), 0) << "not in the text colour";
  // The number of pixels depends on the font, so only lower bounds are checked.
  EXPECT_GT(canvas.Count(RgbOf(GetSysColor(COLOR_BTNSHADOW))), 20);
  EXPECT_GT(canvas.Count(RgbOf(GetSysColor(COLOR_BTNHIGHLIGHT))), 5) << "the highlight shows below and right";
  // OPAQUE is the mode a new context starts with, so a change made while drawing the text must
  // have been undone.
  EXPECT_EQ(GetBkMode(canvas.dc()), OPAQUE) << "the context's modes come back";
}

}  // namespace
}  // namespace platform::draw
