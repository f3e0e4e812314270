/*
 * Turns WPG attribute records into GDI pens, brushes and palette entries, and paints two-colour
 * gradients. The record handlers store colours, widths and patterns in the shared settings block,
 * build a new object from them, select it and delete the one it replaces; WPG 1 and WPG 2 objects
 * are held separately in WpgDrawingObjects. ResetWpgAttributes gives the block its starting values
 * before a drawing's records are played, and ReleaseWpgAttributes frees the objects afterwards.
 * The gradient fillers take their colours from the block but the reference point and angle as
 * arguments, and paint only what the device's clip box lets through.
 */
#include "lanvik32/documents/wpg_attributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/image/library_state.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/regions.h"

namespace lanvik32 {

namespace {

using platform::COLORREF;
using platform::HBRUSH;
using platform::HDC;
using platform::HPEN;
using platform::RECT;

// WPG 1 fill styles from 2 up to this limit are patterns; 26 to 63 have no rows listed and come
// out as plain background.
constexpr int kPatternCount = 64;
// One byte a row, bottom row first, bit 7 the leftmost pixel; unlisted entries are blank.
constexpr std::array<std::array<std::uint8_t, 8>, 24> kPatternRows{{
    {0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33}, {0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88, 0x11},
    {0x08, 0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04}, {0xDD, 0xDD, 0x77, 0x77, 0xDD, 0xDD, 0x77, 0x77},
    {0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44}, {0x01, 0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82},
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x20, 0x00},
    {0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88, 0x00}, {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, {0xFF, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF},
    {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}, {0xFF, 0x99, 0x99, 0xFF, 0xFF, 0x99, 0x99, 0xFF},
    {0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88}, {0x08, 0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08},
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}, {0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11, 0x88},
}};
// Entry 2 is the first row set of the table, so entry 5 reads kPatternRows[3], and 26 is the first
// entry past the end.
constexpr int kFirstListedPattern = 2;

std::array<std::uint8_t, 8> PatternRows(unsigned entry) {
  if (entry < kFirstListedPattern || entry >= kFirstListedPattern + kPatternRows.size()) return {};
  return kPatternRows[entry - kFirstListedPattern];
}

// The pattern bitmaps' 16 colours, red, green, blue.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kPatternColors{{
    {0, 0, 0}, {0x80, 0, 0}, {0, 0x80, 0}, {0x80, 0x80, 0}, {0, 0, 0x80}, {0x80, 0, 0x80}, {0, 0x80, 0x80},
    {0x80, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0xFF, 0, 0}, {0, 0xFF, 0}, {0xFF, 0xFF, 0}, {0, 0, 0xFF},
    {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};
// The index of white in kPatternColors; it has to follow if that table is reordered.
constexpr unsigned kPatternWhite = 15;

// WPG 1's 16 colours, and where each sits among the pattern colours.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kWpg1Colors{{
    {0, 0, 0}, {0, 0, 0x80}, {0, 0x80, 0}, {0, 0x80, 0x80}, {0x80, 0, 0}, {0x80, 0, 0x80}, {0x80, 0x80, 0},
    {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80}, {0, 0, 0xFF}, {0, 0xFF, 0}, {0, 0xFF, 0xFF}, {0xFF, 0, 0},
    {0xFF, 0, 0xFF}, {0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF},
}};
// Ties the two tables together, so a change of order in either must be made here too: WPG 1 colour
// 1, dark blue, is pattern colour 4.
constexpr std::array<std::uint8_t, 16> kWpg1PatternIndex{0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};

ViewerSettingsBlock& Block() { return *SettingsBlock(); }

long SquareSum(COLORREF color) {
  const long r = platform::GetRValue(color), g = platform::GetGValue(color), b = platform::GetBValue(color);
  return r * r + g * g + b * b;
}

// The pattern colour whose sum of squared components is nearest the colour's; the first wins.
unsigned NearestPatternIndex(COLORREF color) {
  const long wanted = SquareSum(color);
  unsigned best = 0;
  // Negative until a first distance is measured, so entry 0 is taken whatever its distance; later
  // entries must be strictly nearer.
  long bestDistance = -1;
  for (unsigned i = 0; i < kPatternColors.size(); ++i) {
    const auto& c = kPatternColors[i];
    const long distance = std::labs(SquareSum(platform::RGB(c[0], c[1], c[2])) - wanted);
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// An 8 x 8, 4-bit picture of the pattern: set bits in one colour index, clear bits in another.
HBRUSH CreateWpgPatternBrush(unsigned entry, unsigned foreIndex, unsigned backIndex) {
  // Eight 4-bit pixels fill 4 bytes, already the multiple of four a bitmap row needs, so the 8
  // rows take 32 bytes and the whole picture 136.
  constexpr std::size_t kHeader = 40, kTable = 16 * 4, kPixels = 32;
  std::array<std::uint8_t, kHeader + kTable + kPixels> dib{};
  platform::BITMAPINFOHEADER header{};
  header.biSize = kHeader;
  header.biWidth = 8;
  header.biHeight = 8;
  header.biPlanes = 1;
  header.biBitCount = 4;
  header.biCompression = 0;
  header.biSizeImage = kPixels;
  std::memcpy(dib.data(), &header, kHeader);
  for (std::size_t i = 0; i < kPatternColors.size(); ++i) {
    // Bitmap colour tables run blue, green, red, the reverse of kPatternColors; the fourth byte
    // stays 0.
    dib[kHeader + i * 4] = kPatternColors[i][2];
    dib[kHeader + i * 4 + 1] = kPatternColors[i][1];
    dib[kHeader + i * 4 + 2] = kPatternColors[i][0];
  }
  const auto rows = PatternRows(entry);
  for (std::size_t row = 0; row < 8; ++row) {  // bottom-up, as the table
    for (int column = 0; column < 8; ++column) {
      const unsigned index = (rows[row] & (0x80 >> column)) != 0 ? foreIndex & 15 : backIndex & 15;
      // Two pixels share a byte, the left one in the high half. Row 0x88 with foreground 0 and
      // background 15 gives 0F FF 0F FF.
      std::uint8_t& pair = dib[kHeader + kTable + row * 4 + static_cast<std::size_t>(column / 2)];
      pair = static_cast<std::uint8_t>(column % 2 == 0 ? pair | (index << 4) : pair | index);
    }
  }
  return platform::CreateDIBPatternBrushPt(dib.data(), platform::DIB_RGB_COLORS);
}

// The new brush is selected before the old one is deleted, because GDI objects must not be deleted
// while selected. `current` owns its brush; if creation failed, the old brush stays selected and
// owned.
void ReplaceBrush(HDC hdc, HBRUSH& current, HBRUSH made) {
  if (made == nullptr) return;
  platform::SelectObject(hdc, made);
  if (current != nullptr) platform::DeleteObject(current);
  current = made;
}

// Keeps the same order and ownership as ReplaceBrush.
void ReplacePen(HDC hdc, HPEN& current, HPEN made) {
  if (made == nullptr) return;
  platform::SelectObject(hdc, made);
  if (current != nullptr) platform::DeleteObject(current);
  current = made;
}

// Style, width and colour arrive in separate records, so the pen is rebuilt from all three stored
// values whenever one of them changes.
void SelectVersion2Pen(HDC hdc, WpgDrawingObjects& objects) {
  const ViewerSettingsBlock& block = Block();
  ReplacePen(hdc, objects.version2Pen, platform::CreatePen(block.WPGPenStyle, block.WPGPenWidth, block.WPGPenColor));
}

// Both colours are matched again on each call, so a handler must store its new colour or pattern
// in the block before calling this.
void SelectPatternBrush(HDC hdc, WpgDrawingObjects& objects) {
  ViewerSettingsBlock& block = Block();
  block.WPGPatternForeIndex = NearestPatternIndex(block.WPGBrushColor);
  block.WPGPatternBackIndex = NearestPatternIndex(block.WPGBrushBackColor);
  ReplaceBrush(hdc, objects.version2Brush,
               CreateWpgPatternBrush(block.WPGBrushPattern, block.WPGPatternForeIndex, block.WPGPatternBackIndex));
}

// A WPG 2 colour at `at`: red, green, blue bytes, or in a double-precision record 16-bit
// components of which the low byte counts. Each colour also carries a fourth component.
constexpr std::size_t ColorSize(bool doublePrecision) { return doublePrecision ? 8 : 4; }

// With 16-bit components, a colour at 1 is read from bytes 1, 3 and 5, the low bytes in
// little-endian order.
COLORREF ColorAt(std::string_view data, std::size_t at, bool doublePrecision) {
  const std::size_t step = doublePrecision ? 2 : 1;
  return platform::RGB(ByteAt(data, at), ByteAt(data, at + step), ByteAt(data, at + 2 * step));
}

// Comparing with the space left, not with at + count, keeps a large count from overflowing the
// sum.
bool Covers(std::string_view data, std::size_t at, std::size_t count) {
  return at <= data.size() && data.size() - at >= count;
}

// A first byte of 0 means one plain colour at byte 1. Any other value is a gradient type, followed
// by a 16-bit colour count at 1 and the colours from 3.
void PlayBrushForeground(HDC hdc, WpgDrawingObjects& objects, std::string_view data, bool doublePrecision) {
  ViewerSettingsBlock& block = Block();
  // A gradient lasts only until the next foreground record, unless that record sets one again
  // below.
  block.WPGGradientKind = 0;
  const std::uint8_t gradientType = ByteAt(data, 0);
  if (gradientType == 0) {
    if (!Covers(data, 1, 3 * (doublePrecision ? 2 : 1))) return;
    block.WPGBrushColor = ColorAt(data, 1, doublePrecision);
  } else {
    const unsigned count = Word16At(data, 1);
    const std::size_t size = ColorSize(doublePrecision);
    // No colours: the brush stays as it was.
    if (count == 0 || !Covers(data, 3, size)) return;
    block.WPGBrushColor = ColorAt(data, 3, doublePrecision);
    // A gradient needs exactly two differing colours and no pattern. In single precision they lie
    // at 3 and 7, so the record needs 11 bytes; otherwise the first colour alone is used.
    if (block.WPGBrushPattern == 0 && count == 2 && Covers(data, 3, 2 * size)) {
      block.WPGBrushColor2 = ColorAt(data, 3 + size, doublePrecision);
      if (block.WPGBrushColor2 != block.WPGBrushColor) block.WPGGradientKind = gradientType;
    }
  }
  // A gradient also gets a solid brush of its first colour here; WPGGradientKind is what tells it
  // from a plain fill.
  if (block.WPGBrushPattern != 0) {
    SelectPatternBrush(hdc, objects);
  } else {
    ReplaceBrush(hdc, objects.version2Brush, CreateHalftoneBrush(block.WPGBrushColor));
  }
}

// From 8 to 15 the even indexes give dash-dot and the odd ones dash-dot-dot; above 15 the current
// style is kept.
int PenStyleFor(unsigned index, int current) {
  if (index == 0) return platform::PS_SOLID;
  if (index <= 4) return platform::PS_DASH;
  if (index <= 7) return platform::PS_DOT;
  if (index <= 15) return index % 2 == 0 ? platform::PS_DASHDOT : platform::PS_DASHDOTDOT;
  return current;
}

void LoadColorMap(HDC hdc, std::string_view data) {
  ViewerSettingsBlock& block = Block();
  if (block.PaletteEntries == nullptr) return;
  const std::size_t room = std::min<std::size_t>(block.PaletteColorCount, 256);
  // The stated count is cut to the palette's room and to the whole triples present: 52 bytes hold
  // (52 - 4) / 3 = 16 colours, even if the record claims 256.
  const std::size_t count = std::min<std::size_t>({Word16At(data, 2), room, data.size() < 4 ? 0 : (data.size() - 4) / 3});
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    block.PaletteEntries->palPalEntry[i] = platform::PALETTEENTRY{ByteAt(data, 4 + i * 3), ByteAt(data, 5 + i * 3),
                                                                  ByteAt(data, 6 + i * 3), 0};
  }
  // The version number CreatePalette expects in a logical palette.
  block.PaletteEntries->palVersion = 0x300;
  block.PaletteEntries->palNumEntries = static_cast<platform::WORD>(count);
  const platform::HPALETTE palette = platform::CreatePalette(block.PaletteEntries);
  if (palette != nullptr) {
    // As with pens and brushes, the new palette is selected before the old one is deleted.
    platform::SelectPalette(hdc, palette, platform::FALSE);
    if (block.DisplayPalette != nullptr) platform::DeleteObject(block.DisplayPalette);
    block.DisplayPalette = palette;
    platform::RealizePalette(hdc);
  }
  // Set even if no GDI palette could be made, since Wpg1Color reads the entries themselves.
  block.WPGPaletteLoaded = 1;
}

COLORREF Clamped(double r, double g, double b) {
  const auto clamp = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
  return platform::RGB(clamp(r), clamp(g), clamp(b));
}

// The colour a share `t` (0-1) of the way from `from` to `to`.
COLORREF Between(COLORREF from, COLORREF to, double t) {
  // Works in int and double, so a falling component is no problem: from 200 to 100 at t = 0.25
  // gives 175.
  const auto mix = [t](int a, int b) { return a + (b - a) * t; };
  return Clamped(mix(platform::GetRValue(from), platform::GetRValue(to)),
                 mix(platform::GetGValue(from), platform::GetGValue(to)),
                 mix(platform::GetBValue(from), platform::GetBValue(to)));
}

// Selects a new brush of the colour and deletes the one the gradient selected before.
class GradientBrush {
 public:
  explicit GradientBrush(HDC hdc) : hdc_(hdc) {}
  // The original brush goes back first, so that the last gradient brush is no longer selected when
  // it is deleted.
  ~GradientBrush() {
    if (original_ != nullptr) platform::SelectObject(hdc_, original_);
    if (current_ != nullptr) platform::DeleteObject(current_);
  }
  GradientBrush(const GradientBrush&) = delete;
  GradientBrush& operator=(const GradientBrush&) = delete;
  void Select(COLORREF color) {
    const HBRUSH made = CreateHalftoneBrush(color);
    // If no brush can be made, the previous colour stays selected and painting goes on with it.
    if (made == nullptr) return;
    const platform::HGDIOBJ previous = platform::SelectObject(hdc_, made);
    // Only the first call displaces the caller's brush; later ones displace brushes made here,
    // which must not be restored.
    if (original_ == nullptr) original_ = previous;
    if (current_ != nullptr) platform::DeleteObject(current_);
    current_ = made;
  }

 private:
  HDC hdc_;
  platform::HGDIOBJ original_ = nullptr;
  HBRUSH current_ = nullptr;
};

// In device units; the slanted bands of FillLinearGradient advance by it too.
constexpr int kStripWidth = 2;

// The part of the device the drawing can reach (the clip, else the whole device).
RECT VisibleBox(HDC hdc) {
  RECT visible{};
  platform::GetClipBox(hdc, &visible);
  return visible;
}

// Strips from the reference line out to each edge of [low, high): the colour runs from the
// first colour at the reference to the second at the edge. Only the strips within
// [visibleLow, visibleHigh) are painted, each in the colour of its place.
template <typename PaintStrip>
void FillStrips(HDC hdc, int low, int high, int reference, int visibleLow, int visibleHigh, PaintStrip paint) {
  const ViewerSettingsBlock& block = Block();
  GradientBrush brush(hdc);
  // A reference outside the range is moved to its nearer end, so neither side gets a negative
  // distance.
  reference = std::clamp(reference, low, high);
  const auto side = [&](int distance, int direction) {
    const int width = distance <= 1 ? 1 : kStripWidth;
    // Rounded up, so an odd remainder gets its own strip: a distance of 5 makes 3 strips, a
    // distance of 0 none.
    const int strips = (distance + width - 1) / width;
    // Strip k covers [reference + k * width, + width) going right, or the same to the left.
    const int nearEdge = direction > 0 ? visibleLow - reference : reference - visibleHigh;
    const int farEdge = direction > 0 ? visibleHigh - reference : reference - visibleLow;
    // Skips strips before the visible part. With the reference at 100, 50 units to the right edge
    // and 110 to 121 visible, the edges are 10 and 21, so strips 5 to 10 of 25 are painted.
    const int first = std::max(0, nearEdge / width);
    const int last = std::min(strips, farEdge / width + 1);
    for (int k = first; k < last; ++k) {
      // The share stays below 1: with a distance of 50 the last strip, 24, gets 24 / 26, about
      // 0.92 of the way.
      brush.Select(Between(block.WPGBrushColor, block.WPGBrushColor2, k / (distance / 2.0 + 1)));
      const int from = reference + direction * k * width;
      // Trims the last strip to the edge: at a distance of 5, strip 2 is 1 unit wide.
      const int size = std::min(width, distance - k * width);
      // Going left, `from` is the strip's right end: with the reference at 100, strip 1 starts
      // from 98 and covers 96 to 98.
      paint(direction > 0 ? from : from - size, size);
    }
  };
  side(high - reference, 1);
  side(reference - low, -1);
}

}  // namespace

// Holds a stock object selected for the life of a scope; the destructor puts back what was there.
// Stock objects belong to the system, so nothing is deleted.
StockSelection::StockSelection(HDC hdc, int stock)
    : hdc_(hdc), previous_(platform::SelectObject(hdc, platform::GetStockObject(stock))) {}

StockSelection::~StockSelection() { platform::SelectObject(hdc_, previous_); }

// A loaded colour map comes first. An index beyond it wraps into the built-in sixteen: 200 in a
// 16-entry map gives colour 8, mid grey.
platform::COLORREF Wpg1Color(unsigned index) {
  const ViewerSettingsBlock& block = Block();
  if (block.WPGPaletteLoaded != 0 && block.PaletteEntries != nullptr && index < block.PaletteEntries->palNumEntries) {
    const platform::PALETTEENTRY& entry = block.PaletteEntries->palPalEntry[index];
    // On an 8-bit display PALETTERGB has GDI match the colour against the selected palette, which
    // LoadColorMap filled.
    return block.DisplayBitDepth == 8 ? platform::PALETTERGB(entry.peRed, entry.peGreen, entry.peBlue)
                                      : platform::RGB(entry.peRed, entry.peGreen, entry.peBlue);
  }
  const auto& c = kWpg1Colors[index % 16];
  return platform::RGB(c[0], c[1], c[2]);
}

// Makes a solid brush, which the caller owns and has to delete once it is no longer selected.
platform::HBRUSH CreateHalftoneBrush(platform::COLORREF color) { return platform::CreateSolidBrush(color); }

// The block is filled first, as the brush and pen at the end are made from it. WPG 1 objects are
// left alone; their own records create them.
void ResetWpgAttributes(HDC hdc, WpgDrawingObjects& objects) {
  ViewerSettingsBlock& block = Block();
  block.WPGBrushColor = platform::RGB(0, 0, 0);
  block.WPGBrushBackColor = platform::RGB(255, 255, 255);
  block.WPGBrushColor2 = platform::RGB(255, 255, 255);
  block.WPGBrushPattern = 0;
  block.WPGPatternForeIndex = 0;
  block.WPGPatternBackIndex = kPatternWhite;
  block.WPGPenColor = platform::RGB(0, 0, 0);
  block.WPGPenWidth = 1;
  block.WPGPenStyle = platform::PS_SOLID;
  // Sends Wpg1Color back to the built-in colours until a new colour map is read.
  block.WPGPaletteLoaded = 0;
  block.WPGGradientKind = 0;
  // The stored angle and reference keep their old values; this flag says that no record of the
  // current drawing has set them.
  block.WPGGradientDefined = 0;
  ReplaceBrush(hdc, objects.version2Brush, CreateHalftoneBrush(block.WPGBrushColor));
  SelectVersion2Pen(hdc, objects);
}

void ReleaseWpgAttributes(HDC hdc, WpgDrawingObjects& objects) {
  // Stock objects displace whatever is selected, so none of the four objects is still in use when
  // deleted.
  platform::SelectObject(hdc, platform::GetStockObject(platform::WHITE_BRUSH));
  platform::SelectObject(hdc, platform::GetStockObject(platform::BLACK_PEN));
  for (platform::HGDIOBJ made : {static_cast<platform::HGDIOBJ>(objects.version1Brush),
                                 static_cast<platform::HGDIOBJ>(objects.version1Pen),
                                 static_cast<platform::HGDIOBJ>(objects.version2Brush),
                                 static_cast<platform::HGDIOBJ>(objects.version2Pen)}) {
    if (made != nullptr) platform::DeleteObject(made);
  }
  // Clears the handles, so a later ReplaceBrush, ReplacePen or second release doesn't delete them
  // again.
  objects = WpgDrawingObjects{};
}

// Line and fill records start with a style byte and a colour index. The colour map has another
// layout and its own length checks, so it is handled before the two-byte test.
void PlayWpg1Attribute(HDC hdc, WpgDrawingObjects& objects, int type, std::string_view data) {
  if (type == kWpg1ColorMap) {
    LoadColorMap(hdc, data);
    return;
  }
  if (data.size() < 2) return;
  const unsigned style = ByteAt(data, 0);
  const unsigned index = ByteAt(data, 1);
  if (type == kWpg1LineAttributes) {
    // Style 0 draws no line; every other style gives a solid line of width 1.
    ReplacePen(hdc, objects.version1Pen,
               platform::CreatePen(style == 0 ? platform::PS_NULL : platform::PS_SOLID, 1, Wpg1Color(index)));
    return;
  }
  if (type != kWpg1FillAttributes) return;
  HBRUSH made = nullptr;
  if (style == 0) {
    platform::LOGBRUSH hollow{};
    hollow.lbStyle = platform::BS_HOLLOW;
    made = platform::CreateBrushIndirect(&hollow);
  } else if (style == 1) {
    made = platform::CreateSolidBrush(Wpg1Color(index));
  } else if (style < kPatternCount) {
    // A loaded map can hold any colour, so the nearest pattern colour is searched for; the
    // built-in colours have exact places in the table. The mask drops the marker PALETTERGB puts
    // in the high byte.
    const unsigned foreIndex = Block().WPGPaletteLoaded != 0 ? NearestPatternIndex(Wpg1Color(index) & 0xFFFFFF)
                                                             : kWpg1PatternIndex[index % 16];
    made = CreateWpgPatternBrush(style, foreIndex, kPatternWhite);
  } else if (style == 255) {
    made = platform::CreateSolidBrush(platform::RGB(255, 255, 255));
  }
  // Styles 64 to 254 leave `made` null, so the brush in use stays.
  ReplaceBrush(hdc, objects.version1Brush, made);
}

// The types handled come mostly in pairs that differ in precision or are treated alike. A record
// too short for its fields is ignored and leaves the earlier attributes in force.
void PlayWpg2Attribute(HDC hdc, WpgDrawingObjects& objects, int recordClass, int type, std::string_view data,
                       double xScale) {
  ViewerSettingsBlock& block = Block();
  switch (type) {
    case 37:
    case 38: {
      const bool doublePrecision = type == 38;
      if (!Covers(data, 0, 3 * (doublePrecision ? 2 : 1))) return;
      block.WPGPenColor = ColorAt(data, 0, doublePrecision);
      SelectVersion2Pen(hdc, objects);
      return;
    }
    case 41:
      if (data.size() < 2) return;
      block.WPGPenStyle = static_cast<std::uint16_t>(PenStyleFor(Word16At(data, 0), block.WPGPenStyle));
      SelectVersion2Pen(hdc, objects);
      return;
    case 43: {
      if (data.size() < 2) return;
      const double width = static_cast<std::int16_t>(Word16At(data, 0)) * xScale;
      // The width is signed and scaled, then cut to a whole number: 20 at a scale of 0.13 gives 2,
      // and a negative width gives 0. Clamping comes before the cast, which couldn't hold values
      // outside its range.
      block.WPGPenWidth = static_cast<std::uint16_t>(std::clamp(width, 0.0, 32767.0));
      SelectVersion2Pen(hdc, objects);
      return;
    }
    case 47:
    case 48:
      if (block.WPGMetafileTarget != 0 || data.size() < 8) return;
      // A signed 16.16 fixed-point angle: 0x005A0000 is 90. Division by 65536 is exact in a
      // double, so FillLinearGradient can compare with 90 or 180 directly.
      block.WPGGradientAngle = static_cast<std::int32_t>(Word32At(data, 0)) / 65536.0;
      // The reference point is a share of the shape's box, 65535 being its full width or height.
      block.WPGGradientRefX = Word16At(data, 4);
      block.WPGGradientRefY = Word16At(data, 6);
      block.WPGGradientDefined = 1;
      return;
    case 49:
    case 50:
      if (recordClass == 3) return;
      PlayBrushForeground(hdc, objects, data, type == 50);
      return;
    case 51:
    case 52: {
      const bool doublePrecision = type == 52;
      if (!Covers(data, 0, 3 * (doublePrecision ? 2 : 1))) return;
      block.WPGBrushBackColor = ColorAt(data, 0, doublePrecision);
      // The background shows only between pattern bits; without a pattern it is just stored for a
      // later one.
      if (block.WPGBrushPattern != 0) SelectPatternBrush(hdc, objects);
      return;
    }
    case 53:
      if (data.size() < 2) return;
      // A gradient and a pattern exclude each other, so a pattern record ends the gradient.
      block.WPGGradientKind = 0;
      block.WPGBrushPattern = Word16At(data, 0);
      if (block.WPGBrushPattern != 0) SelectPatternBrush(hdc, objects);
      return;
    default: return;
  }
}

// Fills the box with the second colour, then paints ever smaller circles over each other towards
// the first colour. Off centre they can reach past the box, so the caller's clip has to hold them.
// A box less than 2 units in either direction is left unpainted.
void FillRadialGradient(HDC hdc, int x, int y, int width, int height, std::uint32_t refX, std::uint32_t refY) {
  const int smaller = std::min(width, height);
  if (smaller < 2) return;
  const ViewerSettingsBlock& block = Block();
  GradientBrush brush(hdc);
  brush.Select(block.WPGBrushColor2);
  platform::PatBlt(hdc, x, y, width, height, platform::PATCOPY);
  const int radius = smaller / 2;
  // Never 0, as it divides below: a smaller side of 2 or 3 gives one step, 4 gives 2 - 1 = 1, and
  // 100 gives 49.
  const int steps = smaller > 3 ? radius - 1 : radius;
  const int centreX = x + TruncateToInt(static_cast<double>(width) * refX / 65535);
  const int centreY = y + TruncateToInt(static_cast<double>(height) * refY / 65535);
  // Circles that cover the whole visible part are hidden by the next one, and those that miss
  // it show nothing: only the ones between are painted.
  const RECT visible = VisibleBox(hdc);
  // Distance from the centre to the nearest visible point, 0 when the centre lies within that
  // range; farX and farY measure to the farthest corner instead.
  const double dx = std::max({visible.left - centreX, 0, centreX - visible.right});
  const double dy = std::max({visible.top - centreY, 0, centreY - visible.bottom});
  const double farX = std::max(std::abs(visible.left - centreX), std::abs(visible.right - centreX));
  const double farY = std::max(std::abs(visible.top - centreY), std::abs(visible.bottom - centreY));
  // Circle i has radius `radius` - i. With a radius of 50, the farthest visible point at 20 and
  // the nearest at 10, circles 29 to 40 are painted, of radius 21 down to 10. The extra 1 at each
  // end allows for rounding.
  const int first = std::max(0, static_cast<int>(radius - std::hypot(farX, farY)) - 1);
  const int last = std::min(steps, static_cast<int>(radius - std::hypot(dx, dy)) + 1);
  const StockSelection noPen(hdc, platform::NULL_PEN);
  for (int i = first; i < last; ++i) {
    brush.Select(Between(block.WPGBrushColor2, block.WPGBrushColor, static_cast<double>(i) / steps));
    // The extra 1 is there because Ellipse leaves out the right and bottom edges of its box.
    platform::Ellipse(hdc, centreX - radius + i, centreY - radius + i, centreX + radius - i + 1, centreY + radius - i + 1);
  }
}

void FillLinearGradient(HDC hdc, int x, int y, int width, int height, std::uint32_t refX, std::uint32_t refY,
                        double angle) {
  const ViewerSettingsBlock& block = Block();
  // With equal colours nothing is painted, so the caller can't count on this call to fill the box.
  if (block.WPGBrushColor == block.WPGBrushColor2 || width <= 0 || height <= 0) return;
  const int referenceX = x + TruncateToInt(static_cast<double>(width) * refX / 65535);
  const int referenceY = y + TruncateToInt(static_cast<double>(height) * refY / 65535);
  const RECT visible = VisibleBox(hdc);
  // At these angles the bands are upright or level, so PatBlt can fill them as plain rectangles.
  // Equivalent angles outside 0 to 360, such as -90, take the polygon route below.
  if (angle == 90 || angle == 270) {
    FillStrips(hdc, x, x + width, referenceX, visible.left, visible.right,
               [&](int at, int strip) { platform::PatBlt(hdc, at, y, strip, height, platform::PATCOPY); });
    return;
  }
  if (angle == 0 || angle == 180 || angle == 360) {
    FillStrips(hdc, y, y + height, referenceY, visible.top, visible.bottom,
               [&](int at, int strip) { platform::PatBlt(hdc, x, at, width, strip, platform::PATCOPY); });
    return;
  }
  // Other angles: bands across the direction of the gradient, each a polygon long enough to
  // cross the box; the caller's clip keeps them inside the shape.
  const double radians = angle * 0.017453;
  const double dx = std::sin(radians), dy = -std::cos(radians);  // across the bands
  // More than the box's diagonal, so a band reaching this far both ways from a reference inside
  // the box spans it completely.
  const double along = width + height;
  // Signed distances of the box's corners from the reference line. For a 100 by 100 box with the
  // reference at its top left and an angle of 45, they run from -70.7 to 70.7.
  double nearest = 0, farthest = 0;
  for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + width, y}, std::pair{x, y + height},
                               std::pair{x + width, y + height}}) {
    const double t = (cx - referenceX) * dx + (cy - referenceY) * dy;
    nearest = std::min(nearest, t);
    farthest = std::max(farthest, t);
  }
  // Bands outside the visible part are left out.
  double visibleNear = farthest, visibleFar = nearest;
  for (const auto& [cx, cy] : {std::pair{visible.left, visible.top}, std::pair{visible.right, visible.top},
                               std::pair{visible.left, visible.bottom}, std::pair{visible.right, visible.bottom}}) {
    const double t = (cx - referenceX) * dx + (cy - referenceY) * dy;
    visibleNear = std::min(visibleNear, t);
    visibleFar = std::max(visibleFar, t);
  }
  GradientBrush brush(hdc);
  const StockSelection noPen(hdc, platform::NULL_PEN);
  const auto band = [&](double from, double to, double share) {
    if (to < visibleNear || from > visibleFar) return;
    brush.Select(Between(block.WPGBrushColor, block.WPGBrushColor2, share));
    // `t` runs along the gradient and `side` along the band, at right angles to it.
    const auto corner = [&](double t, double side) {
      return platform::POINT{TruncateToInt(referenceX + dx * t - dy * side),
                             TruncateToInt(referenceY + dy * t + dx * side)};
    };
    // The corners go round the band in order; swapping two would make the polygon cross itself.
    const std::array<platform::POINT, 4> corners{corner(from, -along), corner(from, along), corner(to, along),
                                                 corner(to, -along)};
    platform::Polygon(hdc, corners.data(), 4);
  };
  // Rounded down to a whole strip, so band edges fall in the same places whichever part is
  // repainted: 37.5 starts at 36.
  const double start = std::max(0.0, std::floor(visibleNear / kStripWidth) * kStripWidth);
  // Each band is 1 longer than its step, and the next one paints over the excess, which closes
  // gaps left by rounding. When `farthest` is 0 the loop doesn't run, so the share never divides
  // by zero.
  for (double t = start; t < std::min(farthest, visibleFar + kStripWidth); t += kStripWidth)
    band(t, t + kStripWidth + 1, t / farthest);
  // The other side mirrors this with negative distances: -7.5 is rounded up to -6, and t / nearest
  // divides two negatives into a positive share.
  const double back = std::min(0.0, std::ceil(visibleFar / kStripWidth) * kStripWidth);
  for (double t = back; t > std::max(nearest, visibleNear - kStripWidth); t -= kStripWidth)
    band(t - kStripWidth - 1, t, t / nearest);
}

}  // namespace lanvik32
