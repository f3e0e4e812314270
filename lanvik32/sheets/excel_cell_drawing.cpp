/*
 * Draws one worksheet cell into a device context: its fill, borders and text, with colours from
 * the workbook's palette and fonts read from its font records. DrawCellBox works in that order and
 * hands text that has runs to DrawRuns. Both text paths record in the RowSpill how far the text
 * reached, and a later empty cell's fill and a later cell's left border give way to it. A row's
 * cells are therefore to be drawn from left to right with one RowSpill.
 */
#include "lanvik32/sheets/excel_cell_drawing.h"

#include <algorithm>
#include <vector>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/image/library_state.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {
namespace {

// Written as 0xRRGGBB, while a COLORREF keeps red in its low byte, so the entries go through
// FromRgb: 0x802060 becomes RGB(0x80, 0x20, 0x60).
constexpr std::uint32_t kDefaultColours[kExcelPaletteSize] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x8080FF, 0x802060, 0xFFFFC0, 0xA0E0E0, 0x600080, 0xFF8080, 0x0080C0, 0xC0C0FF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x008000, 0x008080, 0x0000FF,
    0x00CCFF, 0x69FFFF, 0xCCFFCC, 0xFFFF99, 0xA6CAF0, 0xCC99CC, 0xCC99FF, 0xE3E3E3,
    0x3366FF, 0x33CCCC, 0x339933, 0x999933, 0x996633, 0x996666, 0x666699, 0x969696,
    0x3333CC, 0x336666, 0x003300, 0x333300, 0x663300, 0x993366, 0x333399, 0x424242,
};

constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFont3 = 0x0231;
constexpr int kThickBorder = 5;
constexpr int kMediumBorder = 2;
const platform::COLORREF kWhite = platform::RGB(255, 255, 255);
const platform::COLORREF kBlack = platform::RGB(0, 0, 0);

platform::COLORREF FromRgb(std::uint32_t rgb) {
  return platform::RGB(static_cast<platform::BYTE>(rgb >> 16), static_cast<platform::BYTE>(rgb >> 8),
                       static_cast<platform::BYTE>(rgb));
}

int MulDivRounded(int value, int numerator, int denominator) {
  if (denominator == 0) return 0;
  // The wider product keeps large values from overflowing. With a positive denominator halves
  // round away from zero: 7 / 2 gives 4 and -7 / 2 gives -4.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// A pen selected for one line, put back and deleted afterwards.
void DrawBorderLine(platform::HDC dc, platform::HPEN pen, int x1, int y1, int x2, int y2) {
  // The pen belongs to this function, which takes it out of the context before deleting it, since
  // GDI does not free a pen that is still selected.
  if (pen == nullptr) return;
  platform::HGDIOBJ previous = platform::SelectObject(dc, pen);
  platform::MoveToEx(dc, x1, y1, nullptr);
  platform::LineTo(dc, x2, y2);
  platform::SelectObject(dc, previous);
  platform::DeleteObject(pen);
}

void FillSolid(platform::HDC dc, int left, int top, int right, int bottom, platform::COLORREF colour) {
  // Right and bottom are inclusive, hence the + 1 in the size: 10 to 14 fills five columns.
  if (right < left || bottom < top) return;
  platform::HBRUSH brush = platform::CreateSolidBrush(colour);
  platform::HGDIOBJ previous = platform::SelectObject(dc, brush);
  platform::PatBlt(dc, left, top, right - left + 1, bottom - top + 1, platform::PATCOPY);
  platform::SelectObject(dc, previous);
  platform::DeleteObject(brush);
}

// Rich text: each stretch measured with its run's font, the whole placed by the alignment, the
// overflow painted like a plain text's, then each stretch drawn with its font and colour.
void DrawRuns(platform::HDC dc, const ExcelCellLook& look, std::string_view text, const platform::RECT& area,
              platform::COLORREF background, RowSpill& spill) {
  struct Stretch {
    std::string_view text;
    const ResolvedFont* font;
    int width = 0;
  };
  std::vector<Stretch> stretches;
  std::size_t start = 0;
  // The cell's own font holds until the first run. With "abcdef" and runs at 2 and 4, "ab" keeps
  // it, "cd" takes the first run's font and "ef" the second's.
  const ResolvedFont* font = &look.font;
  for (const auto& [offset, runFont] : look.runs) {
    // An offset past the text is clamped to its end; one at or before `start` adds no stretch but
    // still changes the font.
    const std::size_t end = std::min(offset, text.size());
    if (end > start) stretches.push_back({text.substr(start, end - start), font});
    start = std::max(start, end);
    font = &runFont;
  }
  if (start < text.size()) stretches.push_back({text.substr(start), font});
  const std::optional<platform::COLORREF> red =
      look.red ? std::optional<platform::COLORREF>(platform::RGB(255, 0, 0)) : std::nullopt;
  const platform::UINT format = platform::DT_NOCLIP | platform::DT_NOPREFIX | platform::DT_SINGLELINE;
  int total = 0;
  int height = 0;
  for (Stretch& stretch : stretches) {
    // Widths depend on the font, so each stretch is measured under its own; DT_CALCRECT computes
    // the rectangle without drawing.
    SelectedFont selected(dc, *stretch.font, look.trueTypeOnly, red);
    platform::RECT measured{0, 0, 0, 0};
    platform::DrawText(dc, stretch.text.data(), static_cast<int>(stretch.text.size()), &measured,
                       format | platform::DT_CALCRECT);
    stretch.width = measured.right - measured.left;
    height = std::max(height, static_cast<int>(measured.bottom - measured.top));
    total += stretch.width;
  }
  const int cellWidth = area.right - area.left;
  // In a cell from 100 to 180, a text 30 wide starts at 101 by default, at 150 when right-aligned
  // and at 125 when centred. A text 90 wide ignores the alignment: it runs from 101 to 191, and
  // the background is painted from 181 to 191.
  int x = area.left + 1;
  if (total <= cellWidth && look.horizontalAlignment == 3) x = area.right - total;
  if (total <= cellWidth && look.horizontalAlignment == 2) x = area.left + (cellWidth - total) / 2;
  const int right = x + total;
  if (right > area.right) FillSolid(dc, area.right + 1, area.top, right, area.bottom, background);
  int top = area.top + 1;
  // The tallest stretch sets the height, and all stretches share the top found here.
  if (look.verticalAlignment == 1) top = area.top + (area.bottom - area.top - height) / 2;
  if (look.verticalAlignment >= 2) top = area.bottom - height;
  const platform::COLORREF previousBack = platform::SetBkColor(dc, background);
  for (const Stretch& stretch : stretches) {
    SelectedFont selected(dc, *stretch.font, look.trueTypeOnly, red);
    platform::RECT target{x, top, x + stretch.width, top + height};
    platform::DrawText(dc, stretch.text.data(), static_cast<int>(stretch.text.size()), &target, format);
    x += stretch.width;
  }
  platform::SetBkColor(dc, previousBack);
  spill.textRight = right;
}

}  // namespace

SelectedFont::SelectedFont(platform::HDC dc, const ResolvedFont& font, bool trueTypeOnly,
                           std::optional<platform::COLORREF> colour)
    : dc_(dc) {
  // The precision is changed in a copy, so the resolved font stays as it was read.
  platform::LOGFONT logFont = font.font;
  if (trueTypeOnly) logFont.lfOutPrecision = platform::OUT_TT_ONLY_PRECIS;
  font_ = platform::CreateFontIndirect(&logFont);
  previous_ = platform::SelectObject(dc, font_);
  previousColour_ = platform::SetTextColor(dc, colour.value_or(font.colour));
}

SelectedFont::~SelectedFont() {
  // The font must leave the context before it is deleted, and the context must outlive this
  // object.
  platform::SetTextColor(dc_, previousColour_);
  platform::SelectObject(dc_, previous_);
  platform::DeleteObject(font_);
}

ExcelPalette::ExcelPalette() {
  for (std::size_t i = 0; i < kExcelPaletteSize; ++i) entries_[i] = FromRgb(kDefaultColours[i]);
}

void ExcelPalette::Apply(std::string_view data) {
  // The data is a 16-bit count, then four bytes a colour, of which the fourth is not read. The
  // smallest of the declared count, the whole entries present and the room after the fixed colours
  // wins, so 14 bytes that declare 56 colours yield at most 3.
  const std::size_t declared = Word16At(data, 0);
  const std::size_t present = data.size() >= 2 ? (data.size() - 2) / 4 : 0;
  const std::size_t count = std::min({declared, present, kExcelPaletteSize - kExcelPaletteFixed});
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 2 + 4 * i;
    entries_[kExcelPaletteFixed + i] = platform::RGB(ByteAt(data, at), ByteAt(data, at + 1), ByteAt(data, at + 2));
  }
  // Colour finds nothing past the new count, although older entries stay in the array.
  count_ = kExcelPaletteFixed + count;
}

std::optional<platform::COLORREF> ExcelPalette::Colour(int index) const {
  // ResolveFont and CreateBorderPen put black in place of a missing colour.
  if (index < 0 || static_cast<std::size_t>(index) >= count_) return std::nullopt;
  return entries_[static_cast<std::size_t>(index)];
}

void ExcelPalette::Install() const {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  std::vector<unsigned char> buffer(sizeof(platform::LOGPALETTE) + sizeof(platform::PALETTEENTRY) * count_);
  auto* palette = reinterpret_cast<platform::LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<platform::WORD>(count_);
  for (std::size_t i = 0; i < count_; ++i) {
    palette->palPalEntry[i] = {platform::GetRValue(entries_[i]), platform::GetGValue(entries_[i]),
                               platform::GetBValue(entries_[i]), 0};
  }
  // The block's array is written only when it can hold all the entries; the palette handle below
  // is renewed either way.
  if (block->PaletteEntries != nullptr && block->PaletteColorCount >= count_) {
    block->PaletteEntries->palVersion = palette->palVersion;
    block->PaletteEntries->palNumEntries = palette->palNumEntries;
    std::copy_n(palette->palPalEntry, count_, block->PaletteEntries->palPalEntry);
  }
  // The old handle is deleted before its only shown holder here is overwritten. The new one stays
  // in the block until a later Install replaces it.
  if (block->DisplayPalette != nullptr) platform::DeleteObject(block->DisplayPalette);
  block->DisplayPalette = platform::CreatePalette(palette);
}

ExcelPalette CreateDefaultPalette() {
  ExcelPalette palette;
  palette.Install();
  return palette;
}

ResolvedFont ResolveFont(std::string_view image, const WorkbookGlobals& globals, const ExcelPalette& palette,
                         int fontIndex, int pixelsPerInchY, int rowUnitsPerInch) {
  ResolvedFont resolved;
  if (!globals.firstFont) return resolved;
  // Index 4 is not used in BIFF: the records after the fourth count from 5.
  const int position = fontIndex > 4 ? fontIndex - 1 : fontIndex;
  std::optional<ExcelRecord> record = ReadExcelRecord(image, *globals.firstFont);
  // Records are walked from the first font, counting from 0: index 5 becomes position 4, so four
  // steps lead to the fifth record. Meeting anything but a font record returns the default font.
  for (int i = 0; i < position && record; ++i) {
    if (record->opcode != kFont && record->opcode != kFont3) return resolved;
    record = ReadExcelRecord(image, record->next);
  }
  if (!record || (record->opcode != kFont && record->opcode != kFont3)) return resolved;
  const std::string_view d = record->data;
  const bool early = globals.kind == kBiff3Workbook || globals.kind == kBiff4Workbook;
  platform::LOGFONT& font = resolved.font;
  // A size of 200 at 96 pixels and 1440 units per inch is 13.33, rounded to 13, and gives a height
  // of -12. GDI takes a negative height as that of the characters, not of the whole cell.
  font.lfHeight = 1 - MulDivRounded(Word16At(d, 0), pixelsPerInchY, rowUnitsPerInch);
  const std::uint16_t options = Word16At(d, 2);
  font.lfItalic = (options & 2) ? 1 : 0;
  font.lfStrikeOut = (options & 8) ? 1 : 0;
  std::size_t nameAt;
  // The two early kinds keep bold and underline as option bits and the name at 6; the others have
  // a weight, an underline byte and the name at 14.
  if (early) {
    font.lfWeight = (options & 1) ? platform::FW_BOLD : platform::FW_NORMAL;
    font.lfUnderline = (options & 4) ? 1 : 0;
    nameAt = 6;
  } else {
    // Any weight other than 400 becomes bold, lighter ones too.
    font.lfWeight = Word16At(d, 6) != 400 ? platform::FW_BOLD : platform::FW_NORMAL;
    font.lfUnderline = ByteAt(d, 10) != 0 ? 1 : 0;
    nameAt = 14;
  }
  std::string face;
  if (globals.biff8) {
    face = ReadBiff8String(d, nameAt, true).value_or("");
  } else {
    // The length byte is cut to what the record holds: 20 bytes with the name at 14 leave 5
    // characters even if the byte says 9. The bound on the start keeps substr from throwing on a
    // shorter record.
    const std::size_t length = std::min<std::size_t>(ByteAt(d, nameAt), d.size() > nameAt ? d.size() - nameAt - 1 : 0);
    face = ByteCharactersToUtf8(d.substr(std::min(nameAt + 1, d.size()), length));
  }
  platform::SetFaceName(font, face);
  resolved.colour = palette.Colour(Word16At(d, 4)).value_or(kBlack);
  return resolved;
}

platform::HPEN CreateBorderPen(int style, int colourIndex, const ExcelPalette& palette) {
  const platform::COLORREF colour = palette.Colour(colourIndex).value_or(kBlack);
  // The caller owns the pen. Dashed and dotted pens have width 1 because GDI draws those styles
  // solid when wider. An unlisted style gives null, which DrawBorderLine skips.
  switch (style) {
    case 1:
    case 6: return platform::CreatePen(platform::PS_SOLID, 1, colour);
    case 2: return platform::CreatePen(platform::PS_SOLID, 2, colour);
    case 3:
    case 4: return platform::CreatePen(platform::PS_DASH, 1, colour);
    case 5: return platform::CreatePen(platform::PS_SOLID, 3, colour);
    case 7: return platform::CreatePen(platform::PS_DOT, 1, colour);
    default: return nullptr;
  }
}

bool DrawCellBox(platform::HDC dc, const ExcelCellLook& look, const ExcelPalette& palette, std::string_view text,
                 const platform::RECT& rect, RowSpill& spill) {
  bool drew = false;
  const platform::COLORREF background = look.fill.value_or(kWhite);
  // With no text recorded, this lies just left of the cell, so the comparisons below see no
  // overlap.
  const int spillRight = spill.textRight.value_or(rect.left - 1);
  // Fill: a text left of this cell that spills into it keeps its part of the cell.
  if (look.fill && *look.fill != kWhite) {
    int left = rect.left;
    // In an empty cell from 100 to 150, a text that reached 120 moves the fill's start to 121, and
    // one that reached 160 leaves nothing to fill.
    if (text.empty() && spillRight >= rect.left) left = spillRight + 1;
    if (left <= rect.right) {
      FillSolid(dc, left, rect.top, rect.right, rect.bottom, *look.fill);
      drew = true;
    }
  }
  const auto pen = [&](BorderSide side) {
    return CreateBorderPen(look.borderStyle[side], look.borderColour[side], palette);
  };
  if (look.borderStyle[kBorderBottom] != 0) {
    DrawBorderLine(dc, pen(kBorderBottom), rect.left - 1, rect.bottom + 1, rect.right + 1, rect.bottom + 1);
    drew = true;
  }
  if (look.borderStyle[kBorderTop] != 0) {
    DrawBorderLine(dc, pen(kBorderTop), rect.left - 1, rect.top - 1, rect.right + 1, rect.top - 1);
    drew = true;
  }
  // A line here would cut through a text running in from the left.
  if (look.borderStyle[kBorderLeft] != 0 && spillRight < rect.left) {
    DrawBorderLine(dc, pen(kBorderLeft), rect.left - 1, rect.top - 1, rect.left - 1, rect.bottom + 1);
    drew = true;
  }
  if (look.borderStyle[kBorderRight] != 0) {
    DrawBorderLine(dc, pen(kBorderRight), rect.right + 1, rect.top, rect.right + 1, rect.bottom + 1);
    drew = true;
  }
  // `spill` is left as it was, so one long text can cross several empty cells.
  if (text.empty()) return drew;

  // The borders run one pixel outside the cell, but a 3-pixel pen also covers the cell's edge. The
  // text area gives up that pixel, and for a 2-pixel pen only at the right and bottom.
  platform::RECT area = rect;
  if (look.borderStyle[kBorderLeft] == kThickBorder) ++area.left;
  if (look.borderStyle[kBorderTop] == kThickBorder) ++area.top;
  if (look.borderStyle[kBorderRight] == kThickBorder || look.borderStyle[kBorderRight] == kMediumBorder) --area.right;
  if (look.borderStyle[kBorderBottom] == kThickBorder || look.borderStyle[kBorderBottom] == kMediumBorder) --area.bottom;

  // Text with runs is drawn on a single line, whatever `look.wrap` says.
  if (!look.runs.empty()) {
    DrawRuns(dc, look, text, area, background, spill);
    return true;
  }
  platform::LOGFONT logFont = look.font.font;
  if (look.trueTypeOnly) logFont.lfOutPrecision = platform::OUT_TT_ONLY_PRECIS;
  platform::HFONT font = platform::CreateFontIndirect(&logFont);
  platform::HGDIOBJ previousFont = platform::SelectObject(dc, font);
  const platform::COLORREF previousText =
      platform::SetTextColor(dc, look.red ? platform::RGB(255, 0, 0) : look.font.colour);
  const platform::COLORREF previousBack = platform::SetBkColor(dc, background);

  platform::UINT format = platform::DT_NOCLIP | platform::DT_NOPREFIX |
                          (look.wrap ? platform::DT_WORDBREAK : platform::DT_SINGLELINE);
  if (look.verticalAlignment == 1) format |= platform::DT_VCENTER;
  if (look.verticalAlignment >= 2) format |= platform::DT_BOTTOM;
  platform::RECT measured{area.left + 1, area.top + 1, area.right, area.bottom};
  platform::DrawText(dc, text.data(), static_cast<int>(text.size()), &measured, format | platform::DT_CALCRECT);
  const bool wider = measured.right > area.right;
  // A right or centred text wider than its cell starts at the cell's left like any other.
  if (!wider && look.horizontalAlignment == 3) format |= platform::DT_RIGHT;
  if (!wider && look.horizontalAlignment == 2) format |= platform::DT_CENTER;
  if (wider) FillSolid(dc, area.right + 1, area.top, measured.right, area.bottom, background);
  platform::RECT target{area.left + 1, area.top + 1, area.right, area.bottom};
  platform::DrawText(dc, text.data(), static_cast<int>(text.size()), &target, format);
  const bool aligned = look.horizontalAlignment == 2 || look.horizontalAlignment == 3;
  // Text that fits but is right-aligned or centred is recorded as reaching the area's edge,
  // because `measured` was taken from the left and does not show where it was drawn.
  spill.textRight = wider || !aligned ? measured.right : area.right;

  platform::SetBkColor(dc, previousBack);
  platform::SetTextColor(dc, previousText);
  platform::SelectObject(dc, previousFont);
  platform::DeleteObject(font);
  return true;
}

}  // namespace lanvik32
