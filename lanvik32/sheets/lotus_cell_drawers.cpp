// Fonts, colours, borders and text placement of 1-2-3 and Works cells.
#include "lanvik32/sheets/lotus_cell_drawers.h"

#include <cstdlib>

#include "lanvik32/image/library_state.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {

namespace {

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);
constexpr platform::COLORREF kRed = platform::RGB(255, 0, 0);
constexpr std::uint16_t kWorksFontRecord = 0x5456;
// WK4 size codes 1..15 in points; 0 and others: 8.
constexpr int kSizeCodePoints[] = {8, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 24, 36, 48, 60, 72};

// A setting of zero counts as 96, so that font heights never come out of a resolution of nothing.
int PixelsPerInchY() {
  const std::uint32_t ppi = SettingsBlock()->ScreenPixelsPerInchY;
  return ppi == 0 ? 96 : static_cast<int>(ppi);
}

// Adding 36 before dividing by 72 rounds to the nearest pixel. The result is negative for ordinary
// sizes, which GDI takes as character height rather than cell height, and one pixel smaller than
// the rounded size: 10 points at 96 pixels per inch give 13, hence -12.
int PointsToHeight(int points) { return 1 - (points * PixelsPerInchY() + 36) / 72; }

// Three colour bits of a companion entry: blue, green, red at full intensity.
platform::COLORREF PrimaryColor(int bits) {
  return platform::RGB((bits & 4) ? 255 : 0, (bits & 2) ? 255 : 0, (bits & 1) ? 255 : 0);
}

// Palette entries hold red in the high byte and blue in the low one, the reverse of a COLORREF, so
// the bytes are taken apart and packed again: 0xFF8000 becomes RGB(255, 128, 0). The mask keeps
// the index within 0 to 255.
platform::COLORREF PaletteColor(int index) {
  const std::uint32_t rgb = kSheetPalette[static_cast<std::size_t>(index) & 0xFF];
  return platform::RGB(static_cast<platform::BYTE>(rgb >> 16), static_cast<platform::BYTE>(rgb >> 8),
                       static_cast<platform::BYTE>(rgb));
}

platform::HPEN SolidPen(int width, platform::COLORREF color) {
  return platform::CreatePen(platform::PS_SOLID, width, color);
}

// Draws the sides that have a pen, in the slot order left, top, right, bottom, one pixel outside
// the cell. It uses the pens up: each is deleted after its line and its slot set to null, so the
// same looks cannot draw borders twice.
void DrawBorders(platform::HDC dc, const platform::RECT& cell, CellLooks& looks) {
  const struct {
    int x1, y1, x2, y2;
  } sides[4] = {
      {cell.left - 1, cell.top - 1, cell.left - 1, cell.bottom + 1},
      {cell.left - 1, cell.top - 1, cell.right + 1, cell.top - 1},
      {cell.right + 1, cell.top, cell.right + 1, cell.bottom + 1},
      {cell.left - 1, cell.bottom + 1, cell.right + 1, cell.bottom + 1},
  };
  for (int side = 0; side < 4; ++side) {
    if (looks.borders[side] == nullptr) continue;
    const platform::HGDIOBJ old = platform::SelectObject(dc, looks.borders[side]);
    platform::MoveToEx(dc, sides[side].x1, sides[side].y1, nullptr);
    platform::LineTo(dc, sides[side].x2, sides[side].y2);
    // The pen has to leave the device context before it is deleted.
    platform::SelectObject(dc, old);
    platform::DeleteObject(looks.borders[side]);
    looks.borders[side] = nullptr;
  }
}

}  // namespace

// Nine points, rounded to pixels: -12 at 96 pixels per inch. At any ZoomStep but 1 the font mapper
// is held to TrueType fonts, so a scalable face can stand in for the bitmap one named here.
platform::LOGFONT DefaultCellFont(const PreviewState& state) {
  platform::LOGFONT font;
  font.lfHeight = -((9 * PixelsPerInchY() + 36) / 72);
  font.lfWeight = platform::FW_NORMAL;
  if (state.ZoomStep != 1) font.lfOutPrecision = platform::OUT_TT_ONLY_PRECIS;
  platform::SetFaceName(font, "MS Sans Serif");
  return font;
}

// Index 0 and everything outside 0 to 15 give kNoColor, which the callers read as "keep the
// present text colour" or "no border".
platform::COLORREF WorksColor(int index) {
  static constexpr platform::COLORREF kColors[] = {
      kNoColor,
      kBlack,
      platform::RGB(0, 0, 255),
      platform::RGB(0, 255, 255),
      platform::RGB(0, 255, 0),
      platform::RGB(255, 0, 255),
      platform::RGB(255, 0, 0),
      platform::RGB(255, 255, 0),
      platform::RGB(128, 128, 128),
      kWhite,
      platform::RGB(0, 0, 128),
      platform::RGB(0, 128, 128),
      platform::RGB(0, 128, 0),
      platform::RGB(128, 0, 128),
      platform::RGB(128, 0, 0),
      platform::RGB(192, 192, 192),
  };
  return index >= 0 && index < 16 ? kColors[index] : kNoColor;
}

// Changes only what the record states, so the caller must fill in the default font and colour
// first. Without a readable record of the expected opcode both stay as they were. The low four
// bits of the flags are the styles, the next four the colour: 0x65 is bold, underlined and red.
void ApplyWorksFont(const SheetFileImage& image, const LotusCell& cell, platform::LOGFONT& font,
                    platform::COLORREF& textColor) {
  if (!cell.worksFontRecord) return;
  const std::optional<LotusRecord> record = ReadLotusRecord(image.View(), *cell.worksFontRecord);
  if (!record || record->opcode != kWorksFontRecord) return;
  const std::uint16_t flags = record->Word(0);
  font.lfWeight = (flags & 1) ? platform::FW_BOLD : platform::FW_NORMAL;
  font.lfItalic = (flags & 2) ? 1 : 0;
  font.lfUnderline = (flags & 4) ? 1 : 0;
  font.lfStrikeOut = (flags & 8) ? 1 : 0;
  platform::SetFaceName(font, record->Text(2));
  // The word counts half points: 20 means 10 points, and an odd value loses its half.
  font.lfHeight = PointsToHeight(record->Word(36) / 2);
  const platform::COLORREF color = WorksColor((flags >> 4) & 15);
  if (color != kNoColor) textColor = color;
}

// Gives null for style 0 or a missing colour, which DrawBorders skips. Styles without a case of
// their own get a thin solid line. The pen belongs to the caller until DrawBorders deletes it.
platform::HPEN CreateWorksBorderPen(int style, int colorIndex) {
  const platform::COLORREF color = WorksColor(colorIndex);
  if (style == 0 || color == kNoColor) return nullptr;
  switch (style) {
    case 2:
      return SolidPen(2, color);
    case 3:
      return platform::CreatePen(platform::PS_DOT, 1, color);
    case 4:
      return platform::CreatePen(platform::PS_DASH, 1, color);
    default:
      return SolidPen(1, color);
  }
}

platform::HPEN CreateCompanionBorderPen(int style) {
  switch (style) {
    case 1:
    case 3:
      return SolidPen(1, kBlack);
    case 2:
      return SolidPen(2, kBlack);
    default:
      return nullptr;
  }
}

// Styles 1 to 3 are at once the width of a solid pen in pixels; 4 to 8 are dotted or dashed and
// stay one pixel wide, because GDI draws broken lines with these pens only at that width. Other
// styles mean no border.
platform::HPEN CreateStyleBorderPen(int style, int color) {
  static constexpr platform::COLORREF kStyleColors[] = {
      kBlack,
      kWhite,
      kRed,
      platform::RGB(0, 255, 0),
      platform::RGB(0, 0, 255),
      platform::RGB(255, 255, 0),
      platform::RGB(255, 0, 255),
      platform::RGB(0, 255, 255),
      platform::RGB(128, 0, 0),
      platform::RGB(0, 128, 0),
      platform::RGB(0, 0, 128),
      platform::RGB(128, 128, 0),
      platform::RGB(128, 0, 128),
      platform::RGB(0, 128, 128),
      platform::RGB(192, 192, 192),
      platform::RGB(128, 128, 128),
  };
  // Callers pass five bits of colour, up to 31, but the table has 16 entries; the rest turn black.
  const platform::COLORREF pen = color >= 0 && color < 16 ? kStyleColors[color] : kBlack;
  switch (style) {
    case 1:
    case 2:
    case 3:
      return SolidPen(style, pen);
    case 4:
    case 5:
      return platform::CreatePen(platform::PS_DOT, 1, pen);
    case 6:
      return platform::CreatePen(platform::PS_DASH, 1, pen);
    case 7:
      return platform::CreatePen(platform::PS_DASHDOT, 1, pen);
    case 8:
      return platform::CreatePen(platform::PS_DASHDOTDOT, 1, pen);
    default:
      return nullptr;
  }
}

// Paints fill, borders and text in that order, then puts the device context back as it was. The
// border pens in `looks` are used up on the way, even when the text is empty.
void DrawCellText(platform::HDC dc, const std::string& text, const platform::RECT& cell, CellLooks& looks) {
  const platform::HFONT font = platform::CreateFontIndirect(&looks.font);
  const platform::HGDIOBJ oldFont = platform::SelectObject(dc, font);
  const platform::COLORREF oldText = platform::SetTextColor(dc, looks.textColor);
  const platform::COLORREF oldBackground = platform::SetBkColor(dc, looks.background);
  // The glyphs must not paint their own background, or they would cover the fill and the grid
  // lines beneath it.
  const int oldMode = platform::SetBkMode(dc, platform::TRANSPARENT);
  if (looks.fillBackground) {
    // ANDed with what is there, so the grid lines still show through.
    const platform::HBRUSH brush = platform::CreateSolidBrush(looks.background);
    const platform::HGDIOBJ oldBrush = platform::SelectObject(dc, brush);
    // The right and bottom edges count as part of the cell, hence the added 1: a cell from 10 to
    // 19 is 10 pixels wide.
    platform::PatBlt(dc, cell.left, cell.top, cell.right - cell.left + 1, cell.bottom - cell.top + 1, platform::PATAND);
    platform::SelectObject(dc, oldBrush);
    platform::DeleteObject(brush);
  }
  // Drawn before the text, so the band under an overlong text also wipes the right border it runs
  // across.
  DrawBorders(dc, cell, looks);
  if (!text.empty()) {
    platform::UINT flags = platform::DT_NOCLIP | (looks.wrap ? platform::DT_WORDBREAK : platform::DT_SINGLELINE);
    flags |= looks.vertical == 1 ? platform::DT_VCENTER : looks.vertical == 2 ? platform::DT_TOP : platform::DT_BOTTOM;
    platform::RECT measured = cell;
    // DT_CALCRECT draws nothing and only adjusts `measured`; a single line moves its right edge to
    // the width of the text.
    platform::DrawText(dc, text.c_str(), -1, &measured, flags | platform::DT_CALCRECT);
    platform::RECT place = cell;
    if (measured.right > cell.right) {
      // Too wide: from the left edge, over a band of the cell's background.
      const platform::HBRUSH band = platform::CreateSolidBrush(looks.background);
      const platform::RECT wiped{cell.left, cell.top, measured.right + 1, cell.bottom + 1};
      platform::FillRect(dc, &wiped, band);
      platform::DeleteObject(band);
      // Alignment is given up here. In a cell from 10 to 59, a text 80 pixels wide measures to 90:
      // the band covers 10 to 90 and the text starts at 11.
      place.left = cell.left + 1;
      place.right = measured.right + 1;
    } else if (looks.alignment == kAlignRight) {
      flags |= platform::DT_RIGHT;
    } else if (looks.alignment == kAlignCentre) {
      flags |= platform::DT_CENTER;
    }
    platform::DrawText(dc, text.c_str(), -1, &place, flags);
  }
  platform::SetBkMode(dc, oldMode);
  platform::SetBkColor(dc, oldBackground);
  platform::SetTextColor(dc, oldText);
  // The font can be deleted only after the old one is selected again.
  platform::SelectObject(dc, oldFont);
  platform::DeleteObject(font);
}

CellLooks WorksCellLooks(const PreviewState& state, const SheetFileImage& image, const LotusCell& cell, bool red) {
  CellLooks looks;
  looks.font = DefaultCellFont(state);
  looks.alignment = cell.alignment;
  ApplyWorksFont(image, cell, looks.font, looks.textColor);
  // Comes after ApplyWorksFont, so red wins over the colour in the font record.
  if (red) looks.textColor = kRed;
  // The top two bits are the vertical position, which DrawCellText reads as 1 centre, 2 top and
  // otherwise bottom; the bit below them is wrapping. A format of 0x6000 is centred and wrapped.
  looks.vertical = (cell.worksFormat >> 14) & 3;
  looks.wrap = (cell.worksFormat & 0x2000) != 0;
  // For example, a border word of 0x0021 gives style 1 on the left, style 2 on top and nothing on
  // the other two sides.
  for (int side = 0; side < 4; ++side) {
    // Styles and colours run left, top, right, bottom, four bits each.
    looks.borders[side] = CreateWorksBorderPen((cell.worksBorders >> (4 * side)) & 15,
                                               (cell.worksBorderColors >> (4 * side)) & 15);
  }
  return looks;
}

// Collects font faces, sizes and the row formats of one sheet in a single pass. Opcode 0x00C3 says
// which sheet the 0x00C5 row records after it belong to, and only the first unbroken run of rows
// for the wanted sheet is taken.
CompanionIndex IndexCompanion(const SheetFileImage& companion, int sheet, int rows) {
  CompanionIndex index;
  LotusRecordWalk walk(companion.View());
  LotusRecord record;
  int selectedSheet = -1;
  bool inRun = false;
  bool runDone = false;
  while (walk.Next(record)) {
    switch (record.opcode) {
      case 0x00AE:
        index.faces.emplace(record.Byte(0), record.Text(1));
        break;
      case 0x00B1:
        // The first table that yields a size is kept and later ones are ignored. An odd byte at
        // the end is left out: a length of 5 gives two sizes.
        if (index.sizes.empty()) {
          for (std::size_t at = 0; at + 2 <= record.length; at += 2) index.sizes.push_back(record.Word(at));
        }
        break;
      case 0x00C3:
        selectedSheet = record.Word(0);
        break;
      case 0x00C5:
        if (!runDone && selectedSheet == sheet) {
          inRun = true;
          // A row at or beyond the limit is not stored, yet it still counts as part of the run.
          if (record.Word(0) < rows) index.rows.emplace(record.Word(0), record);
          // Goes straight to the next record, past the lines below the switch that would end the
          // run.
          continue;
        }
        break;
      default:
        break;
    }
    // Any other record closes the run for good, so later rows for the same sheet number are not
    // mixed in.
    if (inRun) runDone = true;
    inRun = false;
  }
  return index;
}

CellLooks CompanionCellLooks(const PreviewState& state, const CompanionIndex* companion, const LotusCell& cell,
                             bool red) {
  CellLooks looks;
  looks.font = DefaultCellFont(state);
  looks.alignment = cell.alignment;
  // The caller's wish for red counts only if the cell's format word is 0xFF or has bit 0x100 set;
  // a cell without a format word does not turn red.
  const bool keepRed = cell.formatWord == 0xFF || (cell.formatWord != kNoFormatWord && (cell.formatWord & 0x100) != 0);
  if (red && keepRed) looks.textColor = kRed;
  // Without a companion, a row record or an entry for the column, the cell keeps the default font
  // and its own alignment.
  if (companion == nullptr) return looks;
  const auto row = companion->rows.find(cell.row);
  if (row == companion->rows.end()) return looks;
  const LotusRecord& format = row->second;
  // A column has an entry only within the record's own length.
  if (format.length < 9 || cell.column >= (format.length - 9) / 5) return looks;
  // Entries of five bytes start at byte 3: column 2 begins at 13, and bytes 14 to 17 are read from
  // it.
  const std::size_t at = 3 + 5 * static_cast<std::size_t>(cell.column);
  // Low three bits are the font number, then bold, italic and underline: 0x2A is font 2, bold and
  // underlined.
  const std::uint8_t fontByte = format.Byte(at + 1);
  const int fontNumber = fontByte & 7;
  looks.font.lfWeight = (fontByte & 8) ? platform::FW_BOLD : platform::FW_NORMAL;
  looks.font.lfItalic = (fontByte & 16) ? 1 : 0;
  looks.font.lfUnderline = (fontByte & 32) ? 1 : 0;
  if (const auto face = companion->faces.find(fontNumber); face != companion->faces.end())
    platform::SetFaceName(looks.font, face->second);
  // These sizes are used as pixels, without the scaling of PointsToHeight: 13 gives a height of
  // -12. A missing or zero size keeps the default height.
  if (static_cast<std::size_t>(fontNumber) < companion->sizes.size() && companion->sizes[fontNumber] != 0)
    looks.font.lfHeight = 1 - companion->sizes[fontNumber];
  if (!(red && keepRed)) looks.textColor = PrimaryColor(format.Byte(at + 2) & 7);
  const int background = format.Byte(at + 3) & 7;
  if (background != 0) {
    // Background 7 is black, although the same three bits would make white as a text colour; 0
    // means no fill.
    looks.background = background == 7 ? kBlack : PrimaryColor(background);
    looks.fillBackground = true;
  }
  const std::uint8_t borders = format.Byte(at + 4);
  // Two bits each: left, right, top, bottom.
  looks.borders[0] = CreateCompanionBorderPen(borders & 3);
  // The byte's order is not the slot order of DrawBorders, so slot 2, the right side, is filled
  // before slot 1, the top. 0x09 gives a thin left and a two-pixel right border.
  looks.borders[2] = CreateCompanionBorderPen((borders >> 2) & 3);
  looks.borders[1] = CreateCompanionBorderPen((borders >> 4) & 3);
  looks.borders[3] = CreateCompanionBorderPen((borders >> 6) & 3);
  return looks;
}

// Looks come from the cell's style record when there is one, and otherwise from the bits of its
// format word. The two are not mixed, except that the word decides in both cases whether red is
// allowed.
CellLooks StyledCellLooks(const PreviewState& state, const MultiSheetFacts& facts, const LotusCell& cell, bool red) {
  CellLooks looks;
  looks.font = DefaultCellFont(state);
  looks.alignment = cell.alignment;
  const std::uint32_t word = cell.formatWord == kNoFormatWord ? 0 : cell.formatWord;
  const bool keepRed = word == 0xFF || (word & 0x100) != 0;
  if (red && keepRed) looks.textColor = kRed;
  // This word ends the work before any style is looked up; only alignment and red apply.
  if (word == 0xFF) return looks;
  const auto style = cell.styleIndex >= 0 ? facts.styles.find(cell.styleIndex) : facts.styles.end();
  if (style != facts.styles.end()) {
    const MultiSheetFacts::Style& found = style->second;
    for (const MultiSheetFacts::Font& font : facts.fonts) {
      // Font id 0 stands for no font of its own and keeps the default, even if a font in the list
      // has that id.
      if (font.id != found.fontId || found.fontId == 0) continue;
      looks.font.lfHeight = PointsToHeight(font.points);
      platform::SetFaceName(looks.font, font.face);
      if (!(red && keepRed)) looks.textColor = PaletteColor(font.colour);
      break;
    }
    looks.font.lfUnderline = found.underline ? 1 : 0;
    if (found.background >= 0) {
      looks.background = PaletteColor(found.background);
      looks.fillBackground = true;
    }
    looks.vertical = found.vertical == 1 ? 1 : found.vertical == 2 ? 2 : 0;
    looks.wrap = found.wrap;
    // Joins two bytes, low one first: 0x34 followed by 0x12 is 0x1234.
    const auto bits = [&](std::size_t at) { return found.bytes[at] | found.bytes[at + 1] << 8; };
    const int colorsBottomTop = bits(7);
    // Holds the right colour in bits 0 to 4, the left colour in bits 5 to 9 and the bottom style
    // from bit 10: 0x0443 means right colour 3, left colour 2 and bottom style 1. Style and colour
    // of one side can thus lie in different words.
    const int rightLeftBottom = bits(9);
    const int topRightLeft = bits(11);
    looks.borders[0] = CreateStyleBorderPen((topRightLeft >> 8) & 15, (rightLeftBottom >> 5) & 31);
    looks.borders[1] = CreateStyleBorderPen(topRightLeft & 15, (colorsBottomTop >> 10) & 31);
    looks.borders[2] = CreateStyleBorderPen((topRightLeft >> 4) & 15, rightLeftBottom & 31);
    looks.borders[3] = CreateStyleBorderPen((rightLeftBottom >> 10) & 15, (colorsBottomTop >> 5) & 31);
    return looks;
  }
  looks.font.lfItalic = (word & 0x8000) ? 1 : 0;
  looks.font.lfWeight = (word & 0x4000) ? platform::FW_BOLD : platform::FW_NORMAL;
  const int fontNumber = static_cast<int>((word >> 16) & 15);
  // With font number 0 the size code is ignored as well. A word of 0x00734000 is bold, font 3 and
  // size code 7, which is 14 points or a height of -18 at 96 pixels per inch.
  if (fontNumber != 0) {
    looks.font.lfHeight = PointsToHeight(kSizeCodePoints[(word >> 20) & 15]);
    for (const MultiSheetFacts::Font& font : facts.fonts) {
      // Only the low byte of the id is compared, and the loop runs on, so the last matching font
      // gives the face.
      if ((font.id & 0xFF) == fontNumber) platform::SetFaceName(looks.font, font.face);
    }
  }
  static constexpr int kWordAlignment[] = {-1, kAlignLeft, kAlignRight, kAlignCentre};
  // Zero leaves the cell's own alignment, so the table's first entry is a mere filler; 1, 2 and 3
  // are left, right and centre.
  if (cell.wordAlignment != 0) looks.alignment = kWordAlignment[cell.wordAlignment];
  return looks;
}

}  // namespace lanvik32
