#pragma once
// A memory bitmap filled with a 256-band colour gradient, prepared once and copied onto the
// strips and buttons that show it. The office forms prepare nothing when the desktop's colour
// scheme is none of the three known ones, so a later Draw draws nothing.
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

class CGradient {
 public:
  CGradient(int width, int height);
  virtual ~CGradient();
  CGradient(const CGradient&) = delete;
  CGradient& operator=(const CGradient&) = delete;

  // From (r1, g1, b1) at the top to (r2, g2, b2) at the bottom.
  virtual void PrepareVertical(platform::HDC dc, int r1, int g1, int b1, int r2, int g2, int b2);
  virtual void PrepareOfficeVertical(platform::HDC dc, int style, platform::COLORREF colour);
  virtual void PrepareOfficeFaceReversed(platform::HDC dc, int style, platform::COLORREF colour);
  virtual void PrepareOfficeFace(platform::HDC dc, int style, platform::COLORREF colour);
  // From (r2, g2, b2) at the left to (r1, g1, b1) at the right.
  void PrepareHorizontal(platform::HDC dc, int r1, int g1, int b1, int r2, int g2, int b2);
  void PrepareOfficeLight(platform::HDC dc, int style, platform::COLORREF colour);
  // Copies the prepared bitmap; nothing when none is prepared.
  void Draw(platform::HDC dc, int x, int y, int sourceX, int sourceY, int width, int height,
            platform::DWORD rop) const;

  bool Prepared() const { return memoryDc_ != nullptr; }

 private:
  enum class Direction { Down, Across };
  void Prepare(platform::HDC dc, Direction direction, platform::COLORREF from, platform::COLORREF to);
  void Release();

  platform::HDC memoryDc_ = nullptr;
  platform::HBITMAP bitmap_ = nullptr;
  platform::HGDIOBJ previousBitmap_ = nullptr;
  int width_;
  int height_;
};

}  // namespace harrowg9
