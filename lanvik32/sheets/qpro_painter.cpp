/*
 * Paints one notebook page, on the screen or across printer pages, by walking the notebook's
 * records in order. PagePainter gathers fonts, attributes and user formats as it meets them, jumps
 * to the wanted page, fills the edge tables from the size records and draws each visible cell
 * through DrawQpCell. On a printer, the end of a page moves the visible range and sends the walk
 * back to the page's first record. Position, range and edge tables live in the window's
 * PreviewState, counts and print options in the settings block, so both carry over between passes.
 */
#include "lanvik32/sheets/qpro_painter.h"

#include <cstdint>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/sheets/sheet_frame.h"
#include "lanvik32/sheets/sheet_print_header.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"
#include "platform/draw/text_output.h"
#include "platform/ui/log_font.h"
#include "records/preview_state.h"

namespace lanvik32 {

namespace {

using platform::COLORREF;
using platform::RGB;

constexpr unsigned kProtectedMessage = 514;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Entry 0 is the leading edge, and column n uses entry n + 1; the row table is built the same way.
constexpr int kColumnEdgeEntries = kQpColumnCount + 1;
constexpr int kDefaultFontPoints = 9;
constexpr int kDefaultPixelsPerInch = 96;

// Multiplies in 64 bits so the product cannot overflow, and rounds to nearest instead of towards
// zero: 10 points at 96 pixels per inch are 960 / 72, giving 13. A zero denominator yields -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const std::int64_t half = denominator / 2;
  return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

// Mixes one colour channel, with whole-number division: c1 = 0 and c2 = 255 give 191 for blend 3,
// three quarters of c2. Blend 7 is turned away by QpFillColor before it gets here.
platform::BYTE Blend(int blend, platform::BYTE c1, platform::BYTE c2) {
  switch (blend) {
    case 0: return c2;
    case 1: return c1;
    case 2: return static_cast<platform::BYTE>((c1 + c2) / 2);
    case 3: return static_cast<platform::BYTE>((3 * c2 + c1) / 4);
    case 4: return static_cast<platform::BYTE>((2 * c2 + c1) / 3);
    case 5: return static_cast<platform::BYTE>((3 * c1 + c2) / 4);
    default: return static_cast<platform::BYTE>((2 * c1 + c2) / 3);
  }
}

void Line(platform::HDC dc, int style, int colour, int x1, int y1, int x2, int y2) {
  const platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, style, QpColor(colour));
  const platform::HGDIOBJ old = platform::SelectObject(dc, pen);
  platform::MoveToEx(dc, x1, y1, nullptr);
  platform::LineTo(dc, x2, y2);
  platform::SelectObject(dc, old);
  platform::DeleteObject(pen);
}

// The right and bottom edges of `area` belong to it, hence the + 1 in the width and height.
void FillArea(platform::HDC dc, const platform::RECT& area, COLORREF colour, platform::DWORD rop) {
  const platform::HBRUSH brush = platform::CreateSolidBrush(colour);
  const platform::HGDIOBJ old = platform::SelectObject(dc, brush);
  platform::PatBlt(dc, area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, rop);
  platform::SelectObject(dc, old);
  platform::DeleteObject(brush);
}

// One pass over the notebook's records for page SheetIndex of the window's record.
class PagePainter {
 public:
  PagePainter(std::string_view image, PreviewState& state, platform::HDC dc, ViewerSettingsBlock& block)
      : image_(image), dc_(dc), state_(state), block_(block), printing_(!IsSheetOnScreen(state)) {}

  // Returns 1 when the pass is complete, 0 when it cannot go on and -1 for a password-protected
  // notebook.
  int Run() {
    state_.SheetFrameDrawn = 0;
    state_.SheetOriginX = 0;
    state_.SheetOriginY = 0;
    block_.SheetFormatCount = 0;
    if (!QpRecordsAreSound(image_)) return 0;
    // The value -1 means the pages have not been counted yet; the count is then kept in the
    // settings block for later passes.
    if (block_.SheetCount == static_cast<std::uint32_t>(-1)) {
      block_.SheetCount = static_cast<std::uint32_t>(CountQpPages(image_));
      if (block_.SheetCount == 0) return 0;
    }
    // Also for a notebook without an active range record, so the host can count its pages.
    state_.SheetLastIndex = static_cast<std::int32_t>(block_.SheetCount) - 1;
    QpRecordReader reader(image_);
    QpRecord record;
    while (reader.Next(record)) {
      switch (record.type) {
        case kQpBof:
          block_.SheetFirstColumnNumber = 0;
          break;
        case kQpActiveRange:
          // FindQpPage needs this number, so it has to be read before the first page is looked up.
          firstPageNumber_ = static_cast<unsigned char>(record.data[1]);
          break;
        case kQpEof:
          return 1;
        case kQpPassword:
          // On the screen the -1 alone tells the caller; the message appears just for a print.
          if (printing_) ShowViewerError(kProtectedMessage);
          return -1;
        case kQpBeginPage: {
          // The walk's first BEGINPAGE record serves as the starting point of the search for page
          // SheetIndex. The reader then jumps straight behind that page's own BEGINPAGE record,
          // skipping the pages between.
          const std::size_t page = FindQpPage(image_, record.offset, state_.SheetIndex, firstPageNumber_);
          if (page == kQpNoRecord) return 1;
          if (!BeginPage(page)) return 0;
          reader = QpRecordReader(image_, pageStart_);
          break;
        }
        case kQpEndPage: {
          // An ENDPAGE ends a pass on the screen. When printing, NextPrinterPage either gives the
          // final result or sets up the next range, and the records are walked again from
          // pageStart_, which may by then belong to another page.
          if (!inPage_) break;
          if (!printing_) return 1;
          const int next = NextPrinterPage();
          if (next != kContinue) return next;
          reader = QpRecordReader(image_, pageStart_);
          break;
        }
        case kQpPageName:
          pageName_ = std::string(record.data.substr(0, record.data.find('\0')));
          break;
        case kQpAttribute:
          attributes_.push_back(ReadQpAttribute(record));
          break;
        case kQpFont:
          fonts_.push_back(ReadQpFont(record));
          break;
        case kQpUserFormat:
          CollectQpUserFormat(record, userFormats_);
          block_.SheetFormatCount = static_cast<std::uint16_t>(userFormats_.size());
          break;
        case kQpDefaultRowHeight: case kQpDefaultColumnWidth: case kQpRowHeight: case kQpColumnWidth:
        case kQpHiddenRows: case kQpHiddenColumns:
          // Size records count just while the layout is not ready, so walking a page again for its
          // next printer page does not overwrite finished edges with raw sizes.
          if (inPage_ && !state_.SheetLayoutReady) ApplyLayout(record);
          break;
        case kQpBlank: case kQpInteger: case kQpNumber: case kQpLabel: case kQpFormula:
          if (inPage_ && !Cell(record)) {
            FreeSheetEdges(state_);
            return 0;
          }
          break;
        default:
          break;
      }
    }
    return 1;
  }

 private:
  // Must differ from the results of Run, 1, 0 and -1, because NextPrinterPage returns both kinds.
  static constexpr int kContinue = 2;

  int Columns() const { return static_cast<int>(block_.SheetColumns); }
  int Rows() const { return static_cast<int>(block_.SheetRows); }

  // The page's counts and edge tables, made anew unless the host's layout is ready.
  bool BeginPage(std::size_t page) {
    QpRecordReader reader(image_, page);
    QpRecord begin;
    reader.Next(begin);
    pageStart_ = begin.next;
    inPage_ = true;
    // A ready layout is taken over with its counts, and only the origin is worked out, from the
    // leading edges of the first visible column and row.
    if (state_.SheetLayoutReady && state_.SheetColumnEdges != nullptr && state_.SheetRowEdges != nullptr) {
      block_.SheetColumns = static_cast<std::uint32_t>(state_.SheetColumnCount);
      block_.SheetRows = static_cast<std::uint32_t>(state_.SheetRowCount);
      state_.SheetOriginX = LeadingEdge(state_.SheetColumnEdges, static_cast<std::size_t>(state_.SheetFirstColumn));
      state_.SheetOriginY = LeadingEdge(state_.SheetRowEdges, static_cast<std::size_t>(state_.SheetFirstRow));
      return true;
    }
    state_.SheetLayoutReady = 0;
    const QpPageExtent extent = ComputeQpPageExtent(image_, page);
    block_.SheetColumns = static_cast<std::uint32_t>(extent.columns);
    block_.SheetRows = static_cast<std::uint32_t>(extent.rows);
    state_.SheetColumnCount = extent.columns;
    state_.SheetRowCount = extent.rows;
    // The old tables go first, then both are made or neither: if the column table fails the row
    // table is not tried, so the one null test below covers both failures.
    FreeSheetEdges(state_);
    state_.SheetColumnEdges = CreateSheetEdges(kColumnEdgeEntries);
    state_.SheetRowEdges = state_.SheetColumnEdges != nullptr ? CreateSheetEdges(static_cast<std::size_t>(extent.rows) + 1) : nullptr;
    if (state_.SheetRowEdges == nullptr) {
      FreeSheetEdges(state_);
      return false;
    }
    // Every entry starts at the default size, so columns and rows without a size record of their
    // own still have one.
    for (int column = 1; column < kColumnEdgeEntries; ++column) state_.SheetColumnEdges[column] = kQpDefaultColumnWidthChars;
    for (int row = 1; row <= extent.rows; ++row) state_.SheetRowEdges[row] = kQpDefaultRowHeightTwips;
    return true;
  }

  void ApplyLayout(const QpRecord& record) {
    std::int32_t* columns = state_.SheetColumnEdges;
    std::int32_t* rows = state_.SheetRowEdges;
    // Reads a little-endian word and drops its top bit: the bytes 2C 81 give 0x812C, then 0x012C,
    // which is 300.
    const auto low15 = [&record](std::size_t at) {
      return static_cast<std::int32_t>((static_cast<unsigned char>(record.data[at]) |
                                        static_cast<unsigned char>(record.data[at + 1]) << 8) & 0x7FFF);
    };
    const auto word = [&record](std::size_t at) {
      return static_cast<int>(static_cast<unsigned char>(record.data[at]) | static_cast<unsigned char>(record.data[at + 1]) << 8);
    };
    // Records take effect in notebook order and later ones win: a default size overwrites every
    // row or column, including those set or hidden before it. The tables hold sizes at this stage,
    // with 0 for a hidden row or column.
    switch (record.type) {
      case kQpDefaultRowHeight:
        for (int row = 1; row <= Rows(); ++row) rows[row] = low15(0);
        break;
      case kQpDefaultColumnWidth:
        // Stored widths are hundredths of the table's unit, so 900 becomes 9; row heights are
        // taken over undivided.
        for (int column = 1; column < kColumnEdgeEntries; ++column) columns[column] = low15(0) / 100;
        break;
      case kQpRowHeight:
        // The index is checked against the table before writing, so a size for a row beyond the
        // page's extent is ignored.
        if (word(0) < Rows()) rows[word(0) + 1] = low15(2);
        break;
      case kQpColumnWidth:
        if (word(0) < kQpColumnCount) columns[word(0) + 1] = (low15(2) / 100) & 0xFF;
        break;
      case kQpHiddenRows:
        for (int row = 0; row < Rows(); ++row)
          if (QpBitIsSet(record.data, static_cast<std::size_t>(row))) rows[row + 1] = 0;
        break;
      case kQpHiddenColumns:
        for (int column = 0; column < kQpColumnCount; ++column)
          if (QpBitIsSet(record.data, static_cast<std::size_t>(column))) columns[column + 1] = 0;
        break;
      default:
        break;
    }
  }

  // False when a printer page cannot be started.
  bool Cell(const QpRecord& record) {
    // Comes before the range test below, which reads the visible range and the edge tables.
    DrawSheetFrame(state_, dc_);
    const QpCell cell = ReadQpCell(record);
    // The first two tests keep the edge lookups at the end within their tables, so they must stay
    // in front. Cells outside the visible range and those in hidden rows or columns are passed
    // over, which is no failure.
    if (cell.column >= kQpColumnCount || cell.row >= Rows() || state_.SheetLastColumn < 0 || state_.SheetLastRow < 0 ||
        cell.column < state_.SheetFirstColumn || cell.column > state_.SheetLastColumn ||
        cell.row < state_.SheetFirstRow || cell.row > state_.SheetLastRow ||
        state_.SheetColumnEdges[cell.column + 1] == 0 || state_.SheetRowEdges[cell.row + 1] == 0)
      return true;
    const QpAttribute* attribute = FindQpAttribute(attributes_, cell.attributeNumber);
    const QpCellText text = FormatQpCell(record, attribute, userFormats_);
    if (!text.shown) return true;
    platform::RECT rect{};
    if (!GetCellRect(state_, cell.column, cell.row, state_.SheetIndex, &rect)) return true;
    // Asked for just before drawing, so cells that show nothing do not get this far.
    if (printing_ && !BeginSheetPrintPage(dc_)) return false;
    // A BLANK cell has no text, but its fill and borders are still drawn.
    DrawQpCell(state_, dc_, record.type == kQpBlank ? nullptr : text.text.c_str(), attribute, fonts_, rect, text.align);
    return true;
  }

  // At the end of a page on the printer: its footer, then the printer page that follows, to the
  // right, below, or on the notebook's next page. kContinue with the records to walk again from
  // pageStart_, else the pass's result.
  int NextPrinterPage() {
    // Every page gets its header and footer, an empty one too.
    if (!BeginSheetPrintPage(dc_)) return Failed();
    if (block_.PrintHeader != 0) DrawSheetPageHeader(dc_, SheetPrintPage());
    DrawSheetPageFooter(dc_, pageName_.c_str(), pageNumber_);
    if (!EndSheetPrintPage(dc_)) return Failed();
    // If no column or row fitted, the last index lies before the first and adding 1 would not move
    // forward; without these two tests the same range could be printed without end.
    const bool columnsShown = state_.SheetLastColumn >= state_.SheetFirstColumn;
    const bool rowsShown = state_.SheetLastRow >= state_.SheetFirstRow;
    const bool right = columnsShown && state_.SheetLastColumn + 1 < Columns();
    const bool down = rowsShown && state_.SheetLastRow + 1 < Rows();
    std::size_t nextPage = kQpNoRecord;
    // The next notebook page is looked for after this one is used up in both directions, and just
    // when all sheets are to be printed.
    if (!right && !down && block_.PrintAllSheets && state_.SheetIndex + 1 < static_cast<std::int32_t>(block_.SheetCount))
      nextPage = FindQpPage(image_, 0, state_.SheetIndex + 1, firstPageNumber_);
    if (!right && !down && nextPage == kQpNoRecord) return 1;
    ++pageNumber_;
    state_.SheetFrameDrawn = 0;
    // Goes across first, then down. With 20 columns and 100 rows, 10 by 50 to a sheet, columns 0-9
    // and 10-19 of rows 0-49 come out first, then both column ranges for rows 50-99.
    if (right) {
      state_.SheetFirstColumn = state_.SheetLastColumn + 1;
      state_.SheetOriginX = LeadingEdge(state_.SheetColumnEdges, static_cast<std::size_t>(state_.SheetFirstColumn));
    } else if (down) {
      state_.SheetFirstRow = state_.SheetLastRow + 1;
      state_.SheetFirstColumn = 0;
      state_.SheetOriginX = 0;
      state_.SheetOriginY = LeadingEdge(state_.SheetRowEdges, static_cast<std::size_t>(state_.SheetFirstRow));
    } else {
      ++state_.SheetIndex;
      state_.SheetFirstRow = state_.SheetFirstColumn = 0;
      state_.SheetOriginX = state_.SheetOriginY = 0;
      // Makes BeginPage build new tables, since the next page has sizes and counts of its own. The
      // footer's page number starts again at 1 as well.
      state_.SheetLayoutReady = 0;
      pageNumber_ = 1;
      if (!BeginPage(nextPage)) return 0;
    }
    return kContinue;
  }

  int Failed() {
    FreeSheetEdges(state_);
    return 0;
  }

  std::string_view image_;
  platform::HDC dc_;
  PreviewState& state_;
  ViewerSettingsBlock& block_;
  bool printing_;
  bool inPage_ = false;
  // Offset of the first record after the current page's BEGINPAGE, where each further printer page
  // starts its walk.
  std::size_t pageStart_ = 0;
  int firstPageNumber_ = 0;
  int pageNumber_ = 1;
  std::string pageName_;
  std::vector<QpAttribute> attributes_;
  std::vector<QpFont> fonts_;
  std::vector<QpUserFormat> userFormats_;
};

}  // namespace

COLORREF QpColor(int index) {
  static constexpr COLORREF kColours[] = {
      RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0),
      RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(0, 0, 255),     RGB(0, 255, 255),
      RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(128, 0, 128),   RGB(0, 128, 0),
      RGB(128, 128, 0),   RGB(0, 0, 128),     RGB(128, 0, 0),     RGB(0, 128, 128),
  };
  // Numbers outside the table come out white instead of reading past it.
  return index >= 0 && index < 16 ? kColours[index] : kWhite;
}

// The low nibble of the shading is the first colour, the high nibble the second. Shading 0x30 with
// blend 2 mixes white and black into RGB(127, 127, 127). On false, `fill` keeps the caller's
// value.
bool QpFillColor(const QpAttribute& attribute, COLORREF& fill) {
  if (attribute.shading == 0xFF || attribute.blend == 7) return false;
  const COLORREF c1 = QpColor(attribute.shading & 0x0F);
  const COLORREF c2 = QpColor(attribute.shading >> 4);
  fill = RGB(Blend(attribute.blend, platform::GetRValue(c1), platform::GetRValue(c2)),
             Blend(attribute.blend, platform::GetGValue(c1), platform::GetGValue(c2)),
             Blend(attribute.blend, platform::GetBValue(c1), platform::GetBValue(c2)));
  return true;
}

void DrawQpCell(const PreviewState& state, platform::HDC dc, const char* text, const QpAttribute* attribute,
                const std::vector<QpFont>& fonts, const platform::RECT& rect, QpAlign align) {
  const ViewerSettingsBlock* block = SettingsBlock();
  // A host that never set the resolution gets the common screen's.
  const int pixelsPerInch = block != nullptr && block->ScreenPixelsPerInchY != 0 ? static_cast<int>(block->ScreenPixelsPerInchY)
                                                                                   : kDefaultPixelsPerInch;

  platform::LOGFONT logFont{};
  // TrueType faces scale to any size, which a zoomed view needs.
  if (state.ZoomStep != 1) logFont.lfOutPrecision = platform::OUT_TT_ONLY_PRECIS;
  platform::SetFaceName(logFont, "MS Sans Serif");
  // A negative height asks for the height of the characters without the internal leading: 9 points
  // at 96 pixels per inch give -12.
  logFont.lfHeight = -MulDiv(kDefaultFontPoints, pixelsPerInch, 72);
  // Font numbers count from 1; 0 or a number past the list keeps the default face and size.
  if (attribute != nullptr && attribute->font >= 1 && attribute->font <= fonts.size()) {
    const QpFont& font = fonts[attribute->font - 1u];
    // One pixel smaller than the exact size: 12 points at 96 pixels per inch are 16 pixels, so the
    // height is -15.
    logFont.lfHeight = 1 - MulDiv(font.points, pixelsPerInch, 72);
    logFont.lfWeight = font.bold ? platform::FW_BOLD : platform::FW_NORMAL;
    logFont.lfItalic = font.italic;
    logFont.lfUnderline = font.underline;
    logFont.lfStrikeOut = font.strikeOut;
    platform::SetFaceName(logFont, font.face);
  }
  const platform::HFONT font = platform::CreateFontIndirect(&logFont);
  const platform::HGDIOBJ oldFont = platform::SelectObject(dc, font);
  const COLORREF textColour = attribute != nullptr && attribute->textColor != 0xFF ? QpColor(attribute->textColor) : kBlack;
  const COLORREF oldText = platform::SetTextColor(dc, textColour);
  const COLORREF oldBack = platform::GetBkColor(dc);
  const int oldMode = platform::SetBkMode(dc, platform::TRANSPARENT);

  COLORREF fill = kWhite;
  const bool filled = attribute != nullptr && QpFillColor(*attribute, fill);
  // Combined with what is already on the surface instead of replacing it. White would change
  // nothing in an AND, so it is skipped. The fill comes before the borders and text, which have to
  // lie on top.
  if (filled && fill != kWhite) FillArea(dc, rect, fill, platform::PATAND);

  platform::RECT textArea = rect;
  if (attribute != nullptr) {
    // Two bits per side, from the lowest: left, top, right, bottom. The value 0x91 gives left 1,
    // top 0, right 1 and bottom 2, where 0 means no line.
    const int styles = attribute->borderStyles;
    const int left = styles & 3, top = styles >> 2 & 3, right = styles >> 4 & 3, bottom = styles >> 6 & 3;
    const int leftColour = attribute->borderColorsLeftTop & 0x0F, topColour = attribute->borderColorsLeftTop >> 4;
    const int rightColour = attribute->borderColorsRightBottom & 0x0F, bottomColour = attribute->borderColorsRightBottom >> 4;
    // Borders run one pixel outside the cell's rectangle. The wider ones reach into the cell, so
    // the text area gives up a pixel on those sides below.
    if (bottom) Line(dc, bottom, bottomColour, rect.left - 1, rect.bottom + 1, rect.right + 1, rect.bottom + 1);
    if (top) Line(dc, top, topColour, rect.left - 1, rect.top - 1, rect.right + 1, rect.top - 1);
    if (left) Line(dc, left, leftColour, rect.left - 1, rect.top - 1, rect.left - 1, rect.bottom + 1);
    if (right) Line(dc, right, rightColour, rect.right + 1, rect.top, rect.right + 1, rect.bottom + 1);
    if (left == 3) ++textArea.left;
    if (top == 3) ++textArea.top;
    if (right >= 2) --textArea.right;
    if (bottom >= 2) --textArea.bottom;
  }

  if (text != nullptr && *text != '\0') {
    platform::RECT measured = textArea;
    // Measures without drawing; the size decides both the alignment and the area to clear.
    platform::DrawText(dc, text, -1, &measured, platform::DT_CALCRECT | platform::DT_SINGLELINE | platform::DT_NOCLIP);
    const int width = measured.right - measured.left;
    platform::UINT flags = platform::DT_BOTTOM | platform::DT_SINGLELINE | platform::DT_NOCLIP;
    platform::RECT area = textArea;
    area.left += 1;
    // Right and centre alignment apply just to a text that fits. A wider one starts at the left
    // edge and, with DT_NOCLIP, runs on to the right: 80 pixels of text in a 64-pixel cell overlap
    // the neighbour by about 17.
    if (align != QpAlign::kLeft && width <= area.right - area.left) {
      flags |= align == QpAlign::kRight ? platform::DT_RIGHT : platform::DT_CENTER;
    } else if (area.left + width > textArea.right) {
      // A text running into the next cells covers their grid lines with its own fill.
      FillArea(dc, platform::RECT{area.left, area.bottom - (measured.bottom - measured.top), area.left + width, area.bottom},
               fill, platform::PATCOPY);
    }
    platform::DrawText(dc, text, -1, &area, flags);
  }

  // The device context is shared by all the cells, so its mode, colours and font go back as they
  // were; the font is deselected before it is deleted.
  platform::SetBkMode(dc, oldMode);
  platform::SetBkColor(dc, oldBack);
  platform::SetTextColor(dc, oldText);
  platform::SelectObject(dc, oldFont);
  platform::DeleteObject(font);
}

// Each call makes a new PagePainter, so fonts, attributes and formats are gathered afresh, while
// layout and position persist in `state`. Without a settings block nothing is painted and the
// result is 0.
int PaintQpSheet(std::string_view image, PreviewState& state, platform::HDC dc) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return 0;
  return PagePainter(image, state, dc, *block).Run();
}

}  // namespace lanvik32
