#pragma once
// Small pictures for the image engine's tests: made from pixel values, read back as values or
// colours, freed at the end of the scope.
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hgtest/test_root.h"
#include "lanvik32/image/dib_colors.h"
#include "lanvik32/image/fixed_palettes.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {
namespace {

class ScopedDib {
 public:
  explicit ScopedDib(HGLOBAL dib = nullptr) : dib_(dib) {}
  ~ScopedDib() { FreeDib(dib_); }
  ScopedDib(const ScopedDib&) = delete;
  ScopedDib& operator=(const ScopedDib&) = delete;
  ScopedDib(ScopedDib&& other) noexcept : dib_(other.dib_) { other.dib_ = nullptr; }
  ScopedDib& operator=(ScopedDib&& other) noexcept {
    std::swap(dib_, other.dib_);
    return *this;
  }
  HGLOBAL get() const { return dib_; }
  explicit operator bool() const { return dib_ != nullptr; }

 private:
  HGLOBAL dib_;
};

// Stored pixel values (raw: indices, or 0x00RRGGBB for 24 bits) of each picture pixel, top row
// first.
using PixelGrid = std::vector<std::vector<DWORD>>;

// A bottom-up picture whose pixel (x, y) is value(x, y), with the given colour table.
inline HGLOBAL MakeDib(LONG width, LONG height, WORD bitCount, const PaletteColors& table,
                       const std::function<DWORD(LONG, LONG)>& value) {
  const HGLOBAL dib = NewDib(width, height, bitCount, static_cast<DWORD>(table.size()));
  LockedDib picture(dib);
  for (std::size_t i = 0; i < table.size(); ++i) picture.Colors()[i] = QuadOf(table[i]);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) WriteRawPixel(picture.PictureRow(y), x, bitCount, value(x, y));
  return dib;
}

inline PixelGrid PixelsOf(HGLOBAL dib) {
  LockedDib picture(dib);
  PixelGrid grid;
  if (!picture.HasRows()) return grid;
  const DibLayout& layout = picture.Layout();
  for (LONG y = 0; y < layout.height; ++y) {
    std::vector<DWORD>& row = grid.emplace_back();
    for (LONG x = 0; x < layout.width; ++x) row.push_back(ReadRawPixel(picture.PictureRow(y), x, layout.bitCount));
  }
  return grid;
}

// The colour of every pixel, top row first, left to right.
inline std::vector<Rgb> ColorsOf(HGLOBAL dib) {
  LockedDib picture(dib);
  std::vector<Rgb> colors;
  if (!picture.HasRows()) return colors;
  const DibColorReader reader(picture);
  for (LONG y = 0; y < picture.Layout().height; ++y)
    for (LONG x = 0; x < picture.Layout().width; ++x) colors.push_back(reader.At(picture.PictureRow(y), x));
  return colors;
}

inline PaletteColors TableOf(HGLOBAL dib) {
  LockedDib picture(dib);
  PaletteColors table;
  for (DWORD i = 0; picture && i < picture.Layout().colors; ++i) table.push_back(EntryOf(picture.Colors()[i]));
  return table;
}

// Entries as 0xRRGGBB, for comparisons that print well.
inline std::vector<std::uint32_t> Rgbs(const PaletteColors& colors) {
  std::vector<std::uint32_t> values;
  for (const PALETTEENTRY& e : colors) values.push_back((std::uint32_t{e.peRed} << 16) | (e.peGreen << 8) | e.peBlue);
  return values;
}

inline std::uint32_t RgbValue(const Rgb& c) { return (std::uint32_t{c.red} << 16) | (c.green << 8) | c.blue; }

// The colours of every pixel as 0xRRGGBB, top row first.
inline std::vector<std::uint32_t> PictureColors(HGLOBAL dib) {
  std::vector<std::uint32_t> values;
  for (const Rgb& c : ColorsOf(dib)) values.push_back(RgbValue(c));
  return values;
}

// The colours of a binary PPM (P6) image as 0xRRGGBB, top row first.
inline std::vector<std::uint32_t> PpmColors(const std::string& ppm) {
  std::size_t at = 0;
  // "P6", width, height, maxval, then one whitespace byte.
  for (int field = 0; field < 4 && at < ppm.size(); ++field) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
  }
  std::vector<std::uint32_t> colors;
  for (++at; at + 3 <= ppm.size(); at += 3)
    colors.push_back(std::uint32_t{static_cast<unsigned char>(ppm[at])} << 16 |
                     static_cast<unsigned char>(ppm[at + 1]) << 8 | static_cast<unsigned char>(ppm[at + 2]));
  return colors;
}

// What netpbm shows of a BMP file.
inline std::vector<std::uint32_t> NetpbmShows(const std::string& bmp) {
  return PpmColors(hgtest::ShellOutput("bmptopnm " + hgtest::ShellQuote(bmp) + " 2>/dev/null | ppmtoppm"));
}

inline DibLayout LayoutOf(HGLOBAL dib) {
  LockedDib picture(dib);
  return picture ? picture.Layout() : DibLayout{};
}

// A value for every depth: indices within the depth, or a colour that varies in all channels.
inline DWORD Pattern(LONG x, LONG y, WORD bitCount) {
  const DWORD n = static_cast<DWORD>(x * 7 + y * 13 + x * y);
  if (bitCount < 16) return n % (1u << bitCount);
  if (bitCount == 16) return n * 2654435761u & 0x7FFF;
  return n * 2654435761u & 0xFFFFFF;
}

}  // namespace
}  // namespace lanvik32
