#pragma once
// How an Excel cell looks: the workbook's 64-colour palette, its fonts and border pens, and the
// drawing of one cell's box (fill, borders, aligned text that spills over empty neighbours).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lanvik32/sheets/excel_reader.h"
#include "platform/draw/gdi_records.h"
#include "platform/draw/gdi_types.h"
#include "platform/ui/log_font.h"

namespace lanvik32 {

inline constexpr std::size_t kExcelPaletteSize = 64;
inline constexpr std::size_t kExcelPaletteFixed = 8;  // a PALETTE record replaces entries from here on

// The palette of a workbook: the default colours, then those of its PALETTE record.
class ExcelPalette {
 public:
  ExcelPalette();
  // A PALETTE record: a count, then red, green, blue and an unused byte per colour. Colours past
  // the 64 entries and a count beyond the record are left out.
  void Apply(std::string_view data);
  // The colour of an index; nothing at or beyond the entry count.
  std::optional<platform::COLORREF> Colour(int index) const;
  std::size_t Count() const { return count_; }
  // Makes the palette the settings block's DisplayPalette (and its PaletteEntries where they fit).
  void Install() const;

 private:
  std::array<platform::COLORREF, kExcelPaletteSize> entries_{};
  std::size_t count_ = kExcelPaletteSize;
};

// The default palette as the settings block's display palette.
ExcelPalette CreateDefaultPalette();

struct ResolvedFont {
  platform::LOGFONT font;
  platform::COLORREF colour = platform::RGB(0, 0, 0);
};

// The cell font of a font index: height scaled from twips to the DC's pixels per inch through
// the row units, weight, italic, underline, strike-out, face and colour. A run of FONT records
// broken before the index gives the zeroed default font.
ResolvedFont ResolveFont(std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                         int fontIndex, int pixelsPerInchY, int rowUnitsPerInch);

// The pen of a border style and colour index; null for a style that draws no border.
platform::HPEN CreateBorderPen(int style, int colourIndex, const ExcelPalette& palette);

// A font selected with its colour (the font's own unless one is given); the previous font and
// text colour come back when it goes.
class SelectedFont {
 public:
  SelectedFont(platform::HDC dc, const ResolvedFont& font, bool trueTypeOnly, std::optional<platform::COLORREF> colour);
  ~SelectedFont();
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  platform::HDC dc_;
  platform::HFONT font_ = nullptr;
  platform::HGDIOBJ previous_ = nullptr;
  platform::COLORREF previousColour_ = 0;
};

// What the record walk hands to the cell drawer.
struct ExcelCellLook {
  ResolvedFont font;
  std::optional<platform::COLORREF> fill;  // none: white, nothing painted
  int borderStyle[4] = {};                 // left, top, right, bottom (BorderSide)
  int borderColour[4] = {};
  int horizontalAlignment = 0;  // 1 left, 2 centre, 3 right, others like left
  int verticalAlignment = 2;    // 0 top, 1 centre, 2 or more bottom
  bool wrap = false;
  bool red = false;             // the format's red for a negative value
  bool trueTypeOnly = false;    // zoomed: outline fonts only
  // Rich text: from each byte offset of the text on, its own font (the text before the first
  // run keeps `font`).
  std::vector<std::pair<std::size_t, ResolvedFont>> runs;
};

// What a row's cells leave for the next one: the right end of the text last drawn.
struct RowSpill {
  std::optional<int> textRight;
};

// Draws one cell inside `rect` (one pixel inside its grid lines): fill, borders one pixel
// outside, the text; a text wider than the cell paints its overflow in the cell's background
// and covers the neighbours. True when anything was drawn.
bool DrawCellBox(platform::HDC dc, const ExcelCellLook& look, const ExcelPalette& palette, std::string_view text,
                 const platform::RECT& rect, RowSpill& spill);

}  // namespace lanvik32
