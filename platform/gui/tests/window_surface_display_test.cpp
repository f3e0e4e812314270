// A wx window shows its drawing surface: what a window context draws outside the paint cycle
// (from the main thread or a worker) reaches the screen and survives hiding and showing the
// window, which asks its WM_PAINT handler only for the parts never painted.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <atomic>
#include <thread>

#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/window_dc.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/window_surface_display.h"
#include "platform/kernel/messages.h"

namespace {

using namespace platform;

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// True once the screen shows `color` at (x, y) of the window.
bool ScreenShows(wxWindow& window, int x, int y, COLORREF color) {
  return hgtest::RunEventsUntil([&] {
    wxImage image;
    if (!hgtest::CaptureScreen(window, image) || x >= image.GetWidth() || y >= image.GetHeight()) return false;
    return image.GetRed(x, y) == GetRValue(color) && image.GetGreen(x, y) == GetGValue(color) &&
           image.GetBlue(x, y) == GetBValue(color);
  });
}

TEST(WindowSurfaceDisplay, WindowContextDrawingSurvivesHideAndShow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Surface", wxDefaultPosition, wxSize(240, 200));
  auto* canvas = new wxWindow(frame, wxID_ANY);
  ShowWindowSurface(canvas);
  const HWND hwnd = WindowHandleOf(canvas);
  ASSERT_NE(hwnd, 0u);
  constexpr COLORREF kGreen = RGB(0, 160, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
  std::atomic<int> paints{0};
  SetWindowMessageHandler(canvas, WM_PAINT, [&](WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    Fill(dc, client, kGreen);
    EndPaint(hwnd, &paint);
    ++paints;
    return 0;
  });
  frame->Show();
  ASSERT_TRUE(ScreenShows(*canvas, 100, 100, kGreen)) << "the new window was painted";

  const HDC dc = GetDC(hwnd);
  ASSERT_NE(dc, nullptr);
  Fill(dc, RECT{20, 20, 60, 60}, kRed);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  std::thread worker([hwnd, kBlue] {
    const HDC workerDc = GetDC(hwnd);
    Fill(workerDc, RECT{100, 20, 140, 60}, kBlue);
    ReleaseDC(hwnd, workerDc);
  });
  worker.join();
  EXPECT_TRUE(ScreenShows(*canvas, 40, 40, kRed));
  EXPECT_TRUE(ScreenShows(*canvas, 120, 40, kBlue));

  const int paintsBefore = paints;
  frame->Hide();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !canvas->IsShownOnScreen(); }));
  frame->Show();
  EXPECT_TRUE(ScreenShows(*canvas, 40, 40, kRed)) << "the drawing is still there";
  EXPECT_TRUE(ScreenShows(*canvas, 120, 40, kBlue));
  EXPECT_TRUE(ScreenShows(*canvas, 100, 100, kGreen));
  EXPECT_EQ(paints, paintsBefore) << "nothing was invalid, so nothing was painted again";

  // An invalidated part is painted again by the handler, over the drawing.
  const RECT part{30, 30, 50, 50};
  InvalidateRect(hwnd, &part, FALSE);
  EXPECT_TRUE(ScreenShows(*canvas, 40, 40, kGreen));
  EXPECT_TRUE(ScreenShows(*canvas, 25, 25, kRed));
  frame->Destroy();
}

}  // namespace
