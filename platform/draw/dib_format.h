#pragma once
// The layout of device-independent pixels: bit depth, masks, colour table and row order, taken
// from a DIB header after checking that it describes a picture that can exist; and the
// conversion of rows between that layout and 0x00RRGGBB pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/draw/gdi_records.h"

namespace platform::draw {

// Larger pictures are refused: their byte counts would not fit the 32-bit size fields.
constexpr std::int64_t kMaxDibBytes = 0x7FFFFFFF;

struct DibFormat {
  int width = 0;
  int height = 0;  // rows, always positive
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;  // BI_RGB or BI_BITFIELDS for the pixel rows themselves
  DWORD masks[3] = {};         // red, green, blue of 16- and 32-bit pixels
  std::vector<RGBQUAD> colors; // the table of 1-, 4- and 8-bit pixels

  std::size_t Stride() const { return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4; }
  std::size_t ImageBytes() const { return Stride() * static_cast<std::size_t>(height); }
  // The stored row that holds picture row y (0 = top).
  int StoredRow(int y) const { return topDown ? y : height - 1 - y; }
  int TableSize() const { return bitCount <= 8 ? 1 << bitCount : 0; }
};

// Reads the header and, with DIB_RGB_COLORS, the colour table or masks that follow it. The
// compression may be BI_RLE4/BI_RLE8 (the format then describes the decoded rows). Empty when
// the header is impossible: width or height 0 or negative width, a depth other than
// 1/4/8/16/24/32, RLE at a depth it does not fit, a table larger than the depth allows, or more
// than kMaxDibBytes of pixels. `paletteIndices` receives the 16-bit entries of DIB_PAL_COLORS.
std::optional<DibFormat> ReadDibFormat(const BITMAPINFO* info, UINT usage = DIB_RGB_COLORS,
                                       std::vector<WORD>* paletteIndices = nullptr);

// Bytes of header and table that precede the pixels in a packed picture of this header.
std::size_t DibHeaderAndTableBytes(const BITMAPINFOHEADER& header);

// One stored row to pixels; indices past the table give black and make the result false.
bool DecodeRow(const DibFormat& format, const BYTE* row, int x0, int count, std::uint32_t* out);
// Pixels into one stored row; indexed depths take the nearest table colour.
void EncodeRow(const DibFormat& format, const std::uint32_t* in, int x0, int count, BYTE* row);

// The index of the table colour nearest to a pixel (the first of equal ones).
int NearestColorIndex(const std::vector<RGBQUAD>& colors, std::uint32_t rgb);

inline std::uint32_t RgbOf(const RGBQUAD& q) {
  return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (static_cast<std::uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}
inline std::uint32_t RgbOfColorRef(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}
inline COLORREF ColorRefOfRgb(std::uint32_t rgb) {
  return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

}  // namespace platform::draw
