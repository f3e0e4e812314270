/*
 * Keeps the drawing rectangle in the settings block's PreviewArea fields and draws within it. The
 * rectangle is set from a window or from the screen, and DrawInPreviewArea later reads its size
 * from the block, so one of the two must have run before. ShowViewerStatus measures the window
 * itself.
 */
#include "lanvik32/image/preview_area.h"

#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/regions.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kStatusTextLimit = 199;

}  // namespace

void ComputePreviewArea(platform::HWND window) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  platform::RECT client;
  platform::GetClientRect(window, &client);
  block->PreviewAreaLeft = 0;
  block->PreviewAreaTop = 0;
  block->PreviewAreaWidth = client.right - client.left;
  block->PreviewAreaHeight = client.bottom - client.top;
}

// Needs the settings block to exist, as does DrawInPreviewArea.
void UseScreenAsPreviewArea() {
  ViewerSettingsBlock& block = *SettingsBlock();
  const platform::ScreenMetrics screen = platform::GetScreenMetrics();
  block.PreviewAreaLeft = 0;
  block.PreviewAreaTop = 0;
  block.PreviewAreaWidth = screen.width;
  block.PreviewAreaHeight = screen.height;
}

int DrawInPreviewArea(platform::HWND window, const std::function<int(platform::HDC)>& draw) {
  const platform::HDC dc = platform::GetDC(window);
  if (dc == nullptr) return 0;
  const ViewerSettingsBlock& block = *SettingsBlock();
  // The clip starts at the client origin and takes just the width and height from the block.
  const platform::HRGN clip = platform::CreateRectRgn(0, 0, block.PreviewAreaWidth, block.PreviewAreaHeight);
  platform::SelectClipRgn(dc, clip);
  const int result = draw(dc);
  // SelectClipRgn works with a copy of the region, so the region is still ours to delete. The clip
  // is removed first because a window with its own context would keep it for later drawing.
  platform::SelectClipRgn(dc, nullptr);
  platform::DeleteObject(clip);
  platform::ReleaseDC(window, dc);
  return result;
}

void ShowViewerStatus(platform::HWND window, platform::UINT id) {
  const ViewerSettingsBlock* block = SettingsBlock();
  if (window == 0 || block == nullptr) return;
  // Measured anew, so the status fits the current window size; this replaces any area set earlier.
  ComputePreviewArea(window);
  const platform::HDC hdc = platform::GetDC(window);
  if (hdc == nullptr) return;
  const platform::RECT area{block->PreviewAreaLeft, block->PreviewAreaTop,
                            block->PreviewAreaLeft + block->PreviewAreaWidth,
                            block->PreviewAreaTop + block->PreviewAreaHeight};
  platform::FillRect(hdc, &area, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::WHITE_BRUSH)));
  std::string text = LoadViewerString(id);
  if (text.size() > kStatusTextLimit) text.resize(kStatusTextLimit);
  platform::SIZE extent;
  platform::GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
  // A strip across the full width, one pixel higher than the text: with a height of 200 and text
  // 16 high it runs from 183 to 200. ETO_OPAQUE fills all of it, not just the part behind the
  // letters.
  const platform::RECT band{area.left, area.bottom - extent.cy - 1, area.right, area.bottom};
  platform::SetBkMode(hdc, platform::OPAQUE);
  platform::ExtTextOut(hdc, band.left, band.top, platform::ETO_OPAQUE | platform::ETO_CLIPPED, &band, text.c_str(),
                       static_cast<platform::UINT>(text.size()), nullptr);
  platform::ReleaseDC(window, hdc);
}

}  // namespace lanvik32
