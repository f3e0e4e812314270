/*
 * Lays out a table and draws it onto a printer context, keeping its place in the job's current
 * position and body rectangle, which its methods read and move. AddColumn sizes columns,
 * LayoutColumns places them and picks the current set, and cells then print between OpenPage and
 * ClosePage. PrintCell draws and records the tallest cell; FinishRow moves down by that height or
 * carries text left in a column's pending onto fresh pages. Markup lines and outline items share
 * the same page-break and row-finish path.
 */
#include "harrowg9/printing/print_unit.h"

#include <algorithm>
#include <cstdlib>

#include "harrowg9/printing/markup_line_parser.h"
#include "harrowg9/printing/wrapped_cell_text.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {
namespace {

// The gap narrows only the drawing area, by a truncated 1.5 percent: a 500-wide column loses 7 and
// draws in 493, while the next column still starts 500 further on. Columns under 67 wide get no
// gap.
platform::RECT CellRect(const tagPrintColumnDef& column, int top, int height) {
  platform::RECT cell{column.x, top, column.x + column.width, top + height};
  if (column.flags & kColumnRightGap) cell.right -= static_cast<int>(column.width * 0.015);
  return cell;
}

int TextWidth(platform::HDC dc, const std::string& text) {
  platform::SIZE size{};
  platform::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The start of the UTF-8 character before `end`.
std::size_t PreviousCharacter(const std::string& text, std::size_t end) {
  // `end` must be at least 1, or this wraps round. The loop then steps back over continuation
  // bytes, so a cut never falls inside a character.
  std::size_t at = end - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

// Adding half of perInch before dividing rounds a positive height to the nearest point: 50 pixels
// at 300 per inch is (3600 + 150) / 300, so the result is -12. The product is 64-bit so that a
// large height cannot overflow it.
int PixelsToPointsNeg(int height, platform::HDC dc) {
  platform::HDC screen = dc == nullptr ? platform::GetDC(0) : nullptr;
  const int perInch = platform::GetDeviceCaps(dc != nullptr ? dc : screen, platform::LOGPIXELSY);
  if (screen != nullptr) platform::ReleaseDC(0, screen);
  if (perInch == 0) return 0;
  return -static_cast<int>((static_cast<long long>(height) * 72 + perInch / 2) / perInch);
}

GSelectGdiObject::GSelectGdiObject(platform::HDC dc, platform::HGDIOBJ object)
    : dc_(dc), previous_(platform::SelectObject(dc, object)) {}

GSelectGdiObject::~GSelectGdiObject() {
  // A null previous_ means the selection failed, so there is nothing to put back.
  if (previous_ != nullptr) platform::SelectObject(dc_, previous_);
}

GPrintUnit::GPrintUnit(GPrintJob* job) : job_(job) {}

// Fonts are created before they are measured, and measured before the columns are laid out, so an
// override of a later step can rely on the earlier ones.
int GPrintUnit::PreparePrint() {
  CreateFonts();
  MeasureFonts();
  LayoutColumns();
  return 1;
}

// Each set starts again at the body's left edge and packs its columns in order; null entries take
// no room. The x values are stored, so this must run again after the body moves or columns are
// added.
void GPrintUnit::LayoutColumns() {
  for (const auto& set : m_columnSets) {
    if (set == nullptr) continue;
    int x = job_->m_rectBody.left;
    for (const auto& column : *set) {
      if (column == nullptr) continue;
      column->x = x;
      x += column->width;
    }
  }
  // This may be null when only a higher set index was filled, which is why the methods that use
  // m_currentSet check it.
  m_currentSet = m_columnSets.empty() ? nullptr : m_columnSets.front().get();
}

// Columns may arrive in any order: both vectors grow to the index asked for and leave null entries
// for the rest. Adding at a taken position replaces the column there.
void GPrintUnit::AddColumn(int position, const std::string& heading, double share, int setIndex,
                           platform::DWORD flags) {
  if (position < 0 || setIndex < 0) return;
  if (m_columnSets.size() <= static_cast<std::size_t>(setIndex)) m_columnSets.resize(setIndex + 1);
  auto& set = m_columnSets[setIndex];
  if (set == nullptr) set = std::make_unique<PrintColumnSet>();
  if (set->size() <= static_cast<std::size_t>(position)) set->resize(position + 1);
  auto column = std::make_unique<tagPrintColumnDef>();
  column->heading = heading;
  column->share = share;
  // The share is of the whole drawing rectangle, not of the body inside the margins, and is
  // truncated: 0.25 of 2401 gives 600.
  const platform::RECT& draw = job_->m_pInfo->m_rectDraw;
  column->width = static_cast<int>((draw.right - draw.left) * share);
  column->flags = flags;
  (*set)[position] = std::move(column);
}

// The position is reset before the header hook runs, so rows that the hook finishes push the first
// table row down.
void GPrintUnit::OpenPage() {
  job_->m_flags |= kJobPageOpen;
  job_->m_pos = {job_->m_rectBody.left, job_->m_rectBody.top};
  // A failed start does not return early; it clears the flag that IsPrinting reads.
  if (platform::StartPage(PrinterDC()) <= 0) job_->m_pInfo->m_bContinuePrinting = false;
  PrintPageHeader();
}

// The footer has to print before EndPage, while the page still takes drawing. Both counters go up
// even when EndPage fails.
void GPrintUnit::ClosePage() {
  job_->m_flags &= ~kJobPageOpen;
  PrintPageFooter();
  if (platform::EndPage(PrinterDC()) <= 0) job_->m_pInfo->m_bContinuePrinting = false;
  ++job_->m_pInfo->m_nCurPage;
  ++job_->m_pInfo->m_nPagesPrinted;
}

// Neither the header nor the footer hook runs here. With countPage false the sheet leaves the page
// numbering as it was.
void GPrintUnit::EmitBlankPage(bool countPage) {
  job_->m_pos = {job_->m_rectBody.left, job_->m_rectBody.top};
  platform::StartPage(PrinterDC());
  if (platform::EndPage(PrinterDC()) <= 0) job_->m_pInfo->m_bContinuePrinting = false;
  if (countPage) {
    ++job_->m_pInfo->m_nCurPage;
    ++job_->m_pInfo->m_nPagesPrinted;
  }
}

// An exact fit stays on the page: y 900 plus height 100 against a bottom of 1000 returns 0. After
// a 1 the position is at the top of a new page, so callers must read it again.
int GPrintUnit::NewPageIfNeeded(int height) {
  if (height == -2) height = m_bodyLineHeight;
  if (height == -1) height = m_headingHeight;
  if (job_->m_pos.y + height <= job_->m_rectBody.bottom) return 0;
  ClosePage();
  OpenPage();
  return 1;
}

// Without pending text this moves down by the tallest cell and returns to the left edge. With it,
// the row continues on a new page, where only the columns that overflowed print again.
int GPrintUnit::FinishRow(bool continueOverflow) {
  const auto hasPending = [](const auto& column) { return column != nullptr && !column->pending.empty(); };
  if (continueOverflow && m_currentSet != nullptr && std::any_of(m_currentSet->begin(), m_currentSet->end(), hasPending)) {
    ForceNewPage();
    // The old row's height belongs to the page just closed and must not count towards the
    // continuation.
    m_rowHeight = 0;
    for (std::size_t position = 0; position < m_currentSet->size(); ++position) {
      tagPrintColumnDef* column = (*m_currentSet)[position].get();
      if (column == nullptr || column->pending.empty()) continue;
      // The text is taken out first because PrintCell writes the new remainder into the same
      // pending string.
      const std::string text = std::move(column->pending);
      column->pending.clear();
      job_->m_pos.x = column->x;
      PrintCell(static_cast<int>(position), text.c_str(), kCellWrap);
      // A shorter remainder proves progress: 600 bytes of which 250 fitted leave 350. An equal
      // length means that nothing was placed.
      if (column->pending.size() < text.size()) continue;
      // Not even a line fits a fresh page: the cell shows what it can, clipped, and the row
      // ends here instead of opening empty pages for ever.
      column->pending.clear();
      platform::RECT cell = CellRect(*column, job_->m_pos.y, 0);
      cell.bottom = std::max(cell.top, static_cast<platform::LONG>(job_->m_rectBody.bottom));
      platform::DrawText(PrinterDC(), text.c_str(), static_cast<int>(text.size()), &cell, platform::DT_WORDBREAK);
    }
    // Every pending text is now shorter or empty, so this recursion ends, at the latest when the
    // plain branch moves below the last piece.
    FinishRow(true);
    m_rowHeight = 0;
    return 1;
  }
  job_->m_pos.y += m_rowHeight;
  job_->m_pos.x = job_->m_rectBody.left;
  m_rowHeight = 0;
  return 0;
}

void GPrintUnit::ForceNewPage() {
  ClosePage();
  OpenPage();
}

bool GPrintUnit::IsPrinting() { return job_->m_pInfo != nullptr && job_->m_pInfo->m_bContinuePrinting; }

// Converts the unit's measures so that they mean the same places on paper in the new mode: to
// device units under the old mode, then back under the new one. The old mode is returned so that a
// caller can restore it.
int GPrintUnit::SetUnitMapMode(int mode) {
  const platform::HDC dc = PrinterDC();
  // Heights are lengths along y and margins along x, each measured from the origin; the
  // position and the body rectangle are points. All go through device units.
  int* heights[] = {&m_rowHeight, &m_headingHeight, &m_footerHeight, &m_headerHeight,
                    &m_footerLineHeight, &m_headerLineHeight, &m_bodyLineHeight};
  int* widths[] = {&m_rightMargin, &m_leftMargin};
  platform::RECT& body = job_->m_rectBody;
  // The order matters when reading back: 0 is the origin, 1 the position, 2 and 3 the body
  // corners, 4 to 10 the heights, and 11 and 12 the margins.
  std::vector<platform::POINT> points = {{0, 0}, job_->m_pos, {body.left, body.top}, {body.right, body.bottom}};
  for (int* height : heights) points.push_back({0, *height});
  for (int* width : widths) points.push_back({*width, 0});
  platform::LPtoDP(dc, points.data(), static_cast<int>(points.size()));
  const int old = platform::SetMapMode(dc, mode);
  platform::DPtoLP(dc, points.data(), static_cast<int>(points.size()));
  const platform::POINT zero = points[0];
  job_->m_pos = points[1];
  body = {points[2].x, points[2].y, points[3].x, points[3].y};
  std::size_t at = 4;
  // In mapping modes where y grows upwards the difference is negative; abs keeps each height a
  // positive length.
  for (int* height : heights) *height = std::abs(points[at++].y - zero.y);
  for (int* width : widths) *width = std::abs(points[at++].x - zero.x);
  return old;
}

// The cell is placed by the column's stored x, not by the current position, so cells may print in
// any order. Vertical movement waits for FinishRow, because a later cell may be taller.
void GPrintUnit::PrintCell(int position, const char* text, platform::UINT format) {
  if (text == nullptr || m_currentSet == nullptr || position < 0 ||
      static_cast<std::size_t>(position) >= m_currentSet->size() || (*m_currentSet)[position] == nullptr)
    return;
  tagPrintColumnDef& column = *(*m_currentSet)[position];
  const platform::RECT cell = CellRect(column, job_->m_pos.y, m_bodyLineHeight);
  const int height = DrawCellText(text, cell, format, column);
  m_rowHeight = std::max(m_rowHeight, height);
  job_->m_pos.x += column.width;
}

int GPrintUnit::DrawCellText(const std::string& text, platform::RECT cell, platform::UINT format,
                             tagPrintColumnDef& column) {
  const platform::HDC dc = PrinterDC();
  if ((column.flags & kColumnAlwaysWrap) == 0) {
    const bool wrap = (format & kCellWrap) != 0;
    format &= ~kCellWrap;
    // Text exactly as wide as the cell counts as fitting and is drawn without wrapping.
    if (!wrap || TextWidth(dc, text) <= cell.right - cell.left)
      return platform::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &cell, format);
  }
  // Wrapped: as many whole lines as the rest of the page holds; the rest waits for the next.
  cell.bottom = std::max(cell.top, static_cast<platform::LONG>(job_->m_rectBody.bottom));
  const WrappedFit fit = FitWrappedText(dc, text, cell.right - cell.left, cell.bottom - cell.top, format);
  // If 400 of 1000 bytes fit, those 400 are drawn here and the other 600 wait for FinishRow(true).
  if (fit.fitted < text.size()) column.pending = text.substr(fit.fitted);
  // The whole text is pending here, or was empty; a height of 0 leaves the row height alone.
  if (fit.fitted == 0) return 0;
  platform::RECT drawn{cell.left, cell.top, cell.right, cell.top + fit.height};
  platform::DrawText(dc, text.c_str(), static_cast<int>(fit.fitted), &drawn, format | platform::DT_WORDBREAK);
  return fit.height;
}

void GPrintUnit::PrintColumnHeadings(platform::UINT format, int decoration) {
  // The page break below runs the header hook, which may itself ask for headings; the flag stops
  // that nested call from printing them twice.
  if (m_inHeadings || m_currentSet == nullptr) return;
  m_inHeadings = true;
  struct ClearBusy {
    bool& busy;
    ~ClearBusy() { busy = false; }
  } clear{m_inHeadings};
  // This comes before the cells are placed, since it may move the position to a new page.
  NewPageIfNeeded(-1);
  for (const auto& column : *m_currentSet) {
    if (column == nullptr) continue;
    const platform::RECT cell = CellRect(*column, job_->m_pos.y, m_headingHeight);
    // Nonzero even decorations go beneath the text; positive odd ones are drawn over it, after the
    // text.
    if (decoration != 0 && decoration % 2 == 0) DecorateHeading(cell, decoration);
    DrawHeadingText(column->heading, cell, format);
    if (decoration % 2 == 1) DecorateHeading(cell, decoration);
  }
  m_rowHeight = m_headingHeight;
  // False keeps pending cell text untouched, so headings printed during a continuation do not
  // start another one.
  FinishRow(false);
}

void GPrintUnit::DrawHeadingText(const std::string& heading, platform::RECT cell, platform::UINT format) {
  const platform::HDC dc = PrinterDC();
  std::size_t length = heading.size();
  const std::string whole = heading;
  // Whole characters are dropped from the end until the rest fits. A very narrow cell can end with
  // an empty heading.
  while (length > 0 && TextWidth(dc, whole.substr(0, length)) > cell.right - cell.left)
    length = PreviousCharacter(whole, length);
  platform::DrawText(dc, whole.c_str(), static_cast<int>(length), &cell, format | platform::DT_SINGLELINE);
}

// Starts from the drawing rectangle each time, so repeated calls do not add the margins up.
// Columns and the current position keep their old values until LayoutColumns and OpenPage run.
void GPrintUnit::ApplyBodyRect() {
  platform::RECT body = job_->m_pInfo->m_rectDraw;
  body.top += m_headerHeight;
  body.bottom -= m_footerHeight;
  body.left += m_leftMargin;
  body.right -= m_rightMargin;
  // Margins wider than the page would turn the rectangle inside out: 0 to 100 with margins of 60
  // gives 60 to 40, swapped to 40 to 60.
  if (body.left > body.right) std::swap(body.left, body.right);
  if (body.top > body.bottom) std::swap(body.top, body.bottom);
  job_->m_rectBody = body;
}

void GPrintUnit::PrintMarkupLine(const GPrintMarkupLine& line) {
  const platform::HDC dc = PrinterDC();
  const int lineHeight = line.lineHeight != 0 ? line.lineHeight : m_bodyLineHeight;
  // Null text counts as no lines but still takes one. The count covers the whole block, so the
  // page check keeps its lines together.
  int lines = std::max(1, CountTextLines(line.text));
  platform::RECT rect = line.rect;
  if ((line.flags & kMarkupNewPageIfNeeded) && NewPageIfNeeded(lines * lineHeight)) rect.top = job_->m_pos.y;
  // The caller's bottom is ignored; the rectangle covers one line and steps down with each new
  // one.
  rect.bottom = rect.top + lineHeight;
  const std::string_view text = line.text != nullptr ? line.text : "";
  const bool leaders = HasLeaderMarks(text);
  GPrintTextLineParser parser;
  GPrintSegment segment;
  int previousEnd = rect.left;
  lines = 1;
  for (int result = parser.NextSegment(text, segment); result != kSegmentsEnd;
       result = parser.NextSegment(text, segment)) {
    if (segment.newLine) {
      rect.top += lineHeight;
      rect.bottom += lineHeight;
      previousEnd = rect.left;
    }
    const int width = rect.right - rect.left;
    const int textWidth = segment.text.empty() ? 0 : TextWidth(dc, segment.text);
    if (!segment.text.empty()) {
      const platform::UINT align = segment.align == kAlignCentre  ? platform::DT_CENTER
                                   : segment.align == kAlignRight ? platform::DT_RIGHT
                                                                  : platform::DT_LEFT;
      platform::RECT drawn = rect;
      platform::DrawText(dc, segment.text.c_str(), static_cast<int>(segment.text.size()), &drawn,
                         line.format | align);
    }
    if (leaders) {
      // An empty segment counts as sitting at the right edge, so a leader before it runs all the
      // way there.
      int start = rect.right, end = rect.right;
      if (!segment.text.empty()) {
        if (segment.align == kAlignCentre) {
          start = std::max(rect.left, rect.left + (width - textWidth) / 2);
          end = start + std::min(textWidth, width);
        } else if (segment.align == kAlignRight) {
          end = rect.right;
          start = rect.right - std::min(textWidth, width);
        } else {
          start = rect.left;
          end = rect.left + std::min(textWidth, width);
        }
      }
      if (segment.leader && start > previousEnd) FillWithDots({previousEnd, rect.top, start, rect.bottom});
      previousEnd = end;
    }
    if (result == kSegmentLineEnded) ++lines;
  }
  m_rowHeight = lines * lineHeight;
  if (line.flags & kMarkupFinishRow) FinishRow(false);
}

// Prints each item before its children, which go one level deeper.
void GPrintUnit::PrintOutline(const std::vector<GPrintOutlineItem>& items, int level) {
  for (const GPrintOutlineItem& item : items) {
    PrintOutlineItem(item, level);
    PrintOutline(item.children, level + 1);
  }
}

void GPrintUnit::PrintOutlineItem(const GPrintOutlineItem& item, int level) {
  std::string text = item.text;
  // The number goes left and the text to the right edge, with dots between them if bit 0 is set;
  // bit 0 has no effect without bit 1.
  if (item.flags & 0x2) {
    text = std::to_string(item.number);
    if (item.flags & 0x1) text += kMarkLeader;
    text += kMarkRight;
    text += item.text;
  }
  const GPrintOutlineStyle style = GetOutlineStyle(level);
  // Held until the function returns, so the font is in place both when the text is measured and
  // when it is drawn.
  std::unique_ptr<GSelectGdiObject> selected;
  if (style.font != nullptr) selected = std::make_unique<GSelectGdiObject>(PrinterDC(), style.font);
  GPrintMarkupLine line;
  line.text = text.c_str();
  line.flags = kMarkupNewPageIfNeeded | kMarkupFinishRow;
  line.lineHeight = style.height;
  line.rect = {job_->m_rectBody.left + style.indent, job_->m_pos.y, job_->m_rectBody.right, job_->m_rectBody.bottom};
  PrintMarkupLine(line);
}

GPrintOutlineStyle GPrintUnit::GetOutlineStyle(int level) { return {nullptr, level * 100, 0}; }

void GPrintUnit::FillWithChar(char character, platform::RECT rect) {
  const platform::HDC dc = PrinterDC();
  platform::SIZE size{};
  platform::GetTextExtentPoint32(dc, &character, 1, &size);
  if (size.cx <= 0) return;
  // Only whole characters are used: a gap of 730 with dots 12 wide takes 60, leaving 10 units
  // empty at the right.
  const int count = std::max(0, static_cast<int>(rect.right - rect.left)) / size.cx;
  if (count <= 0) return;
  const std::string run(static_cast<std::size_t>(count), character);
  platform::DrawText(dc, run.c_str(), count, &rect, platform::DT_SINGLELINE);
}

void GPrintUnit::PrintPageHeaderText(const std::string& text) {
  GPrintMarkupLine line;
  line.text = text.c_str();
  // Prints in the strip that ApplyBodyRect set aside above the body. No flags are set, so this
  // neither breaks the page nor moves the position.
  line.rect = {job_->m_rectBody.left, job_->m_rectBody.top - m_headerHeight, job_->m_rectBody.right, 0};
  line.lineHeight = m_headerLineHeight;
  PrintMarkupLine(line);
}

}  // namespace harrowg9
