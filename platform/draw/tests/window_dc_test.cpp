// Window contexts on a headless target: the backing surface keeps what was drawn, the update
// region follows invalidation and painting, and the display binding hears what to show.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/system_colors.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/window_handles.h"

namespace platform {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

class WindowDcTest : public testing::Test {
 protected:
  void SetUp() override {
    SetWindowSurfaceObserver([this](HWND hwnd, const RECT& area) {
      if (hwnd == hwnd_) shown_.push_back(area);
    });
    hwnd_ = CreateMessageTarget([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    ASSERT_NE(hwnd_, 0u);
  }
  void TearDown() override {
    SetWindowSurfaceObserver(nullptr);
    DestroyMessageTarget(hwnd_);
  }

  std::uint32_t At(int x, int y) const {
    const WindowSurfaceImage image = CopyWindowSurface(hwnd_, RECT{x, y, x + 1, y + 1});
    return image.pixels.empty() ? 0xFFFFFFFF : image.pixels[0];
  }
  void Fill(HDC dc, const RECT& rect, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
  // Paints as a WM_PAINT handler would, filling the whole client area with `color`; returns
  // the update box it got.
  RECT PaintAll(COLORREF color) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd_, &paint);
    EXPECT_NE(dc, nullptr);
    RECT client;
    GetClientRect(hwnd_, &client);
    if (color != CLR_NONE) Fill(dc, client, color);
    EXPECT_TRUE(EndPaint(hwnd_, &paint));
    return paint.rcPaint;
  }

  HWND hwnd_ = 0;
  std::vector<RECT> shown_;
  const COLORREF windowColor_ = GetSysColor(COLOR_WINDOW);
  const std::uint32_t window_ = (GetRValue(windowColor_) << 16) | (GetGValue(windowColor_) << 8) | GetBValue(windowColor_);
};

TEST_F(WindowDcTest, DrawingOutsideThePaintCycleStaysAndIsShown) {
  ASSERT_TRUE(SetWindowSurfaceSize(hwnd_, 100, 80));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd_, &update, FALSE)) << "a new window has never been painted";
  EXPECT_EQ(update, (RECT{0, 0, 100, 80}));
  EXPECT_EQ(PaintAll(CLR_NONE), (RECT{0, 0, 100, 80}));
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE));

  shown_.clear();
  const HDC dc = GetDC(hwnd_);
  ASSERT_NE(dc, nullptr);
  Fill(dc, RECT{10, 10, 40, 40}, RGB(255, 0, 0));
  EXPECT_TRUE(shown_.empty()) << "nothing shows before the release";
  EXPECT_EQ(EndPaint(hwnd_, nullptr), FALSE);
  EXPECT_EQ(ReleaseDC(hwnd_ + 1, dc), 0) << "a context of another window";
  EXPECT_EQ(ReleaseDC(hwnd_, dc), 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], (RECT{10, 10, 40, 40}));
  EXPECT_FALSE(GetUpdateRect(hwnd_, &update, FALSE)) << "drawing does not ask for painting";
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(At(50, 50), window_);

  // A larger window keeps its pixels; only the new parts want painting.
  ASSERT_TRUE(SetWindowSurfaceSize(hwnd_, 120, 80));
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(At(110, 20), window_);
  ASSERT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
  EXPECT_EQ(update, (RECT{100, 0, 120, 80}));
  RECT client;
  ASSERT_TRUE(GetClientRect(hwnd_, &client));
  EXPECT_EQ(client, (RECT{0, 0, 120, 80}));
}

TEST_F(WindowDcTest, PaintingReachesOnlyTheUpdateRegion) {
  SetWindowSurfaceSize(hwnd_, 100, 80);
  PaintAll(RGB(255, 0, 0));
  EXPECT_EQ(At(50, 50), kRed);

  shown_.clear();
  const RECT middle{30, 30, 60, 60};
  ASSERT_TRUE(InvalidateRect(hwnd_, &middle, FALSE));
  ASSERT_EQ(shown_.size(), 1u) << "the binding hears of the invalid part";
  EXPECT_EQ(PaintAll(RGB(0, 0, 255)), (RECT{30, 30, 60, 60}));
  EXPECT_EQ(At(45, 45), kBlue);
  EXPECT_EQ(At(20, 20), kRed) << "outside the update region";
  EXPECT_EQ(At(70, 70), kRed);

  // Erasing fills the update region with the window colour before the handler paints.
  const RECT topLeft{0, 0, 10, 10}, bottomRight{90, 70, 100, 80};
  InvalidateRect(hwnd_, &topLeft, TRUE);
  InvalidateRect(hwnd_, &bottomRight, FALSE);
  PaintAll(CLR_NONE);
  EXPECT_EQ(At(5, 5), window_);
  EXPECT_EQ(At(95, 75), window_) << "one erase covers the whole region";
  EXPECT_EQ(At(20, 20), kRed);

  InvalidateRect(hwnd_, nullptr, FALSE);
  const RECT upperHalf{0, 0, 100, 40};
  ValidateRect(hwnd_, &upperHalf);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(hwnd_, &update, FALSE));
  EXPECT_EQ(update, (RECT{0, 40, 100, 80}));
}

// A splitter lays a pane out at no width before its first real size.
TEST_F(WindowDcTest, AWindowOfNoWidthOrHeightGrowsIntoAWholeSurface) {
  for (const auto& [width, height] : {std::pair{0, 80}, std::pair{100, 0}, std::pair{0, 0}}) {
    ASSERT_TRUE(SetWindowSurfaceSize(hwnd_, width, height));
    ASSERT_TRUE(SetWindowSurfaceSize(hwnd_, 100, 80));
    EXPECT_EQ(At(99, 79), window_) << width << "x" << height;
  }
}

TEST_F(WindowDcTest, DeadWindowsGiveNoContext) {
  const HDC held = GetDC(hwnd_);
  DestroyMessageTarget(hwnd_);
  EXPECT_EQ(GetDC(hwnd_), nullptr);
  PAINTSTRUCT paint;
  EXPECT_EQ(BeginPaint(hwnd_, &paint), nullptr);
  EXPECT_FALSE(InvalidateRect(hwnd_, nullptr, TRUE));
  EXPECT_EQ(ReleaseDC(hwnd_, held), 1) << "a context taken before still ends";
  const HDC screen = GetDC(0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
}

// The screen's context makes its pixel only when drawn on; before that it reads black, as a new
// device bitmap does.
TEST_F(WindowDcTest, ScreenContextReadsBlackUntilDrawnOnThenKeepsTheDrawing) {
  const HDC screen = GetDC(0);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 0, 0));
  Fill(screen, RECT{0, 0, 1, 1}, RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(SetPixel(screen, 0, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(ReleaseDC(0, screen), 1);
}

}  // namespace
}  // namespace platform
