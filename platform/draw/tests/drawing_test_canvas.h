/*
 * Gives tests a surface that is drawn on through an HDC and checked by reading memory. The
 * constructor creates the context and the section, selects the one into the other and whitens it;
 * the destructor undoes this in reverse. Reads drop the top byte of each pixel, so they compare
 * directly with the constants at the end.
 */
#pragma once
// A memory context over a white 32-bit DIB section whose pixels the tests read directly.
#include <cstdint>

#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"

namespace platform::draw {

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first. With 32-bit pixels rows have no padding, so
    // pixel (x, y) is at y * width_ + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<std::uint32_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    PatBlt(dc_, 0, 0, width, height, WHITENESS);
  }
  ~Canvas() {
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would delete the same handles a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  // 0x00RRGGBB of the pixel.
  std::uint32_t At(int x, int y) const { return pixels_[y * width_ + x] & 0xFFFFFF; }
  std::vector<std::uint32_t> Snapshot() const {
    std::vector<std::uint32_t> copy(pixels_, pixels_ + width_ * height_);
    for (auto& p : copy) p &= 0xFFFFFF;
    return copy;
  }
  int Count(std::uint32_t rgb) const {
    int n = 0;
    for (int i = 0; i < width_ * height_; ++i) n += (pixels_[i] & 0xFFFFFF) == rgb;
    return n;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  // Points into the memory of bitmap_, so it must not be used once that is deleted.
  std::uint32_t* pixels_ = nullptr;
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000;

}  // namespace platform::draw
