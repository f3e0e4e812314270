#pragma once
// The attribute side of the WordPerfect Graphics player: the pens and brushes its attribute
// records select, the 8 x 8 pattern brushes, and the linear and radial gradient fills of filled
// objects. Colours, gradient and pattern state live in the settings block's WPG fields; the
// pens and brushes made for one picture live in a WpgDrawingObjects that the player owns.
#include <cstdint>
#include <string_view>

#include "platform/draw/gdi_records.h"

namespace lanvik32 {

// The GDI objects the attribute records made; each is deleted when it is replaced.
struct WpgDrawingObjects {
  platform::HBRUSH version1Brush = nullptr;
  platform::HPEN version1Pen = nullptr;
  platform::HBRUSH version2Brush = nullptr;
  platform::HPEN version2Pen = nullptr;
};

// Selects a stock object (a hollow brush, a null pen) for some drawing calls and puts the
// previous object back.
class StockSelection {
 public:
  StockSelection(platform::HDC hdc, int stock);
  ~StockSelection();
  StockSelection(const StockSelection&) = delete;
  StockSelection& operator=(const StockSelection&) = delete;

 private:
  platform::HDC hdc_;
  platform::HGDIOBJ previous_;
};

// Record types handled here.
inline constexpr int kWpg1FillAttributes = 1;
inline constexpr int kWpg1LineAttributes = 2;
inline constexpr int kWpg1ColorMap = 14;

// The start of a picture: a solid black brush and a black pen of width 1 selected, the WPG 2
// brush and pen fields at their defaults, no colour map and no gradient.
void ResetWpgAttributes(platform::HDC hdc, WpgDrawingObjects& objects);
// The end of a picture: stock objects selected back and every pen and brush of the picture
// deleted.
void ReleaseWpgAttributes(platform::HDC hdc, WpgDrawingObjects& objects);

// WPG 1 records 1, 2 and 14 with their data; other types are ignored.
void PlayWpg1Attribute(platform::HDC hdc, WpgDrawingObjects& objects, int type, std::string_view data);
// WPG 2 records 37, 38, 41, 43 and 47-53; `xScale` turns a pen width into device units.
void PlayWpg2Attribute(platform::HDC hdc, WpgDrawingObjects& objects, int recordClass, int type,
                       std::string_view data, double xScale);

// The colour of a WPG 1 colour index: the loaded colour map's entry, else the 16-colour table
// (an index above 15 taken modulo 16).
platform::COLORREF Wpg1Color(unsigned index);

// A brush of the colour. Halftoning needs an outside library this system does not have, so
// the brush is solid.
platform::HBRUSH CreateHalftoneBrush(platform::COLORREF color);

// Gradients over the box (x, y, width, height) from WPGBrushColor at the reference point
// (refX, refY: 0-65535 fractions of the box) to WPGBrushColor2: a linear one in bands across
// the direction `angle` (degrees), a radial one in shrinking ellipses. The caller clips to the
// object's shape; the selected brush is the same afterwards.
void FillLinearGradient(platform::HDC hdc, int x, int y, int width, int height, std::uint32_t refX,
                        std::uint32_t refY, double angle);
void FillRadialGradient(platform::HDC hdc, int x, int y, int width, int height, std::uint32_t refX,
                        std::uint32_t refY);

}  // namespace lanvik32
