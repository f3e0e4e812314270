#pragma once
// The GIF file's blocks as the still decoder and the animation player both walk them.
#include <array>
#include <cstdint>
#include <vector>

#include "lanvik32/image/codec_input.h"

namespace lanvik32 {

// A colour table's entries as red, green, blue, and n (entries = 2^n; 0: no table).
struct GifColorTable {
  std::array<BYTE, 768> rgb{};
  int bits = 0;
};

// An LZW code of at least 3 bits gives at most 4096 pixels.
inline constexpr std::uint64_t kGifMostPixelsPerByte = 4096 * 8 / 3;

// The picture depth for a table of 2^n entries: 1, 4 or 8 (8 without a table).
inline int GifDibDepth(int tableBits) { return tableBits == 1 ? 1 : (tableBits >= 2 && tableBits <= 4) ? 4 : 8; }

// A table of 2^n entries when the packed byte's bit 7 is set; false on a short read.
bool ReadGifColorTable(ByteCursor& file, BYTE packed, GifColorTable& table);

// Picture rows in the order an image's rows arrive, plain or in the four interlace passes.
class GifRowOrder {
 public:
  GifRowOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}
  int Row() const { return row_; }
  // Moves to the next row; false after the last.
  bool Advance();

 private:
  int height_;
  bool interlaced_;
  int pass_ = 0;
  int row_ = 0;
};

// Writes decoded indices into rows of a locked picture: frame pixel (x, y) lands at
// (left + x, top + y), cut to the picture; at depth 1 and 4 only the low bits count. With
// `keepTransparent`, an index equal to `transparent` leaves the pixel as it is. Pixels gather in
// a line and go to the picture a row at a time.
class GifPixelWriter {
 public:
  GifPixelWriter(LockedDib& picture, int left, int top, int width, int height, bool interlaced);
  void KeepTransparent(int transparent) { transparent_ = transparent; }
  // Also writes each pixel into a second picture of the same layout.
  void Mirror(LockedDib* second) { second_ = second; }
  void OnRow(platform::HWND progressWindow) { progressWindow_ = progressWindow; }
  // True once the last row is complete.
  bool Put(BYTE index) {
    line_[column_] = index;
    return ++column_ == width_ && EndRow();
  }

 private:
  bool EndRow();
  void StoreRow(LockedDib& picture, int y) const;

  LockedDib& picture_;
  LockedDib* second_ = nullptr;
  int left_, top_, width_;
  GifRowOrder rows_;
  std::vector<BYTE> line_;
  int column_ = 0;
  int transparent_ = -1;
  platform::HWND progressWindow_ = 0;
};

}  // namespace lanvik32
