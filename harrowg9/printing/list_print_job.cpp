/*
 * Prints a report list as tables, split by columns where the list is too wide. The job counts the
 * columns, and OutputPages cuts them into sets and runs one CListCtrlDataPage for each, with
 * column 0 repeated in front. Each data page sets up its fonts and column shares, then prints
 * every row for its own set. The list is only borrowed, so it has to outlive the job and its
 * pages.
 */
#include "harrowg9/printing/list_print_job.h"

#include <cstdio>

#include "harrowg9/printing/markup_line_parser.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"
#include "platform/draw/window_dc.h"

namespace harrowg9 {
namespace {

constexpr char kHistoryTitle[] = "Brindlecot Sync History";
// Screens that do not tell their size are taken at 96 pixels per inch.
constexpr double kFallbackPixelsPerCentimetre = 96 / 2.54;

int ColumnWidthOf(const PrintableReportList& list, int column) {
  int width = 0;
  return list.ColumnWidth(column, width) ? width : 0;
}

// The size is in tenths of a point, 720 to the inch, and adding 360 rounds to the nearest unit. 11
// points at 600 per inch is (110 * 600 + 360) / 720 = 92. The negative sign asks for character
// height without internal leading.
platform::HFONT PointFont(platform::HDC dc, int tenths, int weight, const char* face) {
  const int perInch = platform::GetDeviceCaps(dc, platform::LOGPIXELSY);
  const int height = -static_cast<int>((static_cast<long long>(tenths) * perInch + 360) / 720);
  return platform::CreateFont(height, 0, 0, 0, weight, 0, 0, 0, platform::DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

int FontHeight(platform::HDC dc, platform::HFONT font) {
  GSelectGdiObject selected(dc, font);
  platform::TEXTMETRIC metrics;
  platform::GetTextMetrics(dc, &metrics);
  return metrics.tmHeight;
}

}  // namespace

CListCtrlPrintJob::CListCtrlPrintJob(const PrintableReportList* list, bool printDirectly)
    : m_pList(list), m_bPrintDirectly(printDirectly) {
  // The list has no column count to ask for, so widths are requested from 0 upwards until one is
  // refused. A null list leaves the count at 0.
  int width = 0;
  while (m_pList != nullptr && m_pList->ColumnWidth(m_nColumns, width)) ++m_nColumns;
}

CPrintDialog* CListCtrlPrintJob::GetPrintDialog() {
  if (!m_bPrintDirectly) return GPrintJob::GetPrintDialog();
  // Direct printing shows no dialog: the printer defaults are loaded first, and null is returned
  // in place of a dialog.
  GetPrinterDefaults();
  return nullptr;
}

double CListCtrlPrintJob::WidthLimit() const {
  const platform::HWND window = m_pList != nullptr ? m_pList->Window() : 0;
  const platform::HDC screen = platform::GetDC(window);
  const int pixels = platform::GetDeviceCaps(screen, platform::HORZRES);
  const int millimetres = platform::GetDeviceCaps(screen, platform::HORZSIZE);
  platform::ReleaseDC(window, screen);
  const double perCentimetre =
      millimetres > 0 ? pixels * 10.0 / millimetres : kFallbackPixelsPerCentimetre;
  // The body width is taken in hundredths of a centimetre. A body of 1905 units on a screen with
  // 96 pixels per inch gives 37.8 * 19.05 = 720 pixels, and the division by 1.5 leaves a limit of
  // 480.
  return perCentimetre * ((m_rectBody.right - m_rectBody.left) / 100.0) / 1.5;
}

void CListCtrlPrintJob::OutputPages() {
  if (m_pList == nullptr) return;
  const double limit = WidthLimit();
  const int firstWidth = ColumnWidthOf(*m_pList, 0);
  double running = firstWidth;
  int start = 1;
  for (int i = 1; i < m_nColumns && m_pInfo->m_bContinuePrinting; ++i) {
    running += ColumnWidthOf(*m_pList, i);
    // The column that passes the limit still belongs to the set it closes. With a limit of 480,
    // column 0 at 100 and the others at 200, the sum reaches 300 and then 500, so the set is
    // columns 1 to 2. The last column closes its set whatever the sum.
    if (running > limit || i == m_nColumns - 1) {
      CListCtrlDataPage page(this, m_pList, start, i);
      page.Print();
      start = i + 1;
      // Column 0 is printed with each set, so its width counts from the start.
      running = firstWidth;
    }
  }
}

CListCtrlDataPage::CListCtrlDataPage(GPrintJob* job, const PrintableReportList* list, int firstColumn, int lastColumn)
    : GPrintUnit(job), m_firstColumn(firstColumn), m_lastColumn(lastColumn), m_pList(list) {}

CListCtrlDataPage::~CListCtrlDataPage() {
  // The page owns its five fonts; those that were never created are still null and are skipped.
  for (platform::HFONT font : {m_bodyFont, m_screenFont, m_headingFont, m_headerFont, m_footerFont})
    if (font != nullptr) platform::DeleteObject(font);
}

int CListCtrlDataPage::PreparePrint() {
  GPrintUnit::PreparePrint();
  DefineColumns();
  return 1;
}

void CListCtrlDataPage::DefineColumns() {
  if (m_pList == nullptr) return;
  double total = ColumnWidthOf(*m_pList, 0);
  for (int column = m_firstColumn; column <= m_lastColumn; ++column) total += ColumnWidthOf(*m_pList, column);
  // Hidden or missing columns count as 0, so the sum can be 0; 1 keeps the divisions below valid.
  if (total <= 0) total = 1;
  // Each column gets its share of the whole set's width, so the shares add up to 1 and the set
  // fills the table whatever its pixel width. Widths of 100, 200 and 200 become 0.2, 0.4 and 0.4.
  AddColumn(0, m_pList->ColumnHeading(0), ColumnWidthOf(*m_pList, 0) / total, 0);
  // Positions count within the set, not within the list: for columns 4 to 6, list column 4 is at
  // position 1. Print has to number its cells in the same way.
  int position = 1;
  for (int column = m_firstColumn; column <= m_lastColumn; ++column, ++position)
    AddColumn(position, m_pList->ColumnHeading(column), ColumnWidthOf(*m_pList, column) / total, 0);
  LayoutColumns();
}

void CListCtrlDataPage::CreateFonts() {
  const platform::HDC dc = PrinterDC();
  m_headingFont = PointFont(dc, 90, platform::FW_BOLD, "Arial");
  m_bodyFont = PointFont(dc, 90, platform::FW_NORMAL, "Arial");
  m_headerFont = PointFont(dc, 110, platform::FW_NORMAL, "Garamond");
  m_footerFont = PointFont(dc, 90, platform::FW_NORMAL, "Garamond");
  const platform::HDC screen = platform::GetDC(0);
  // This font is sized from the screen's own resolution, so its height differs from the body
  // font's on the printer.
  m_screenFont = PointFont(screen, 90, platform::FW_NORMAL, "Arial");
  platform::ReleaseDC(0, screen);
}

void CListCtrlDataPage::MeasureFonts() {
  const platform::HDC dc = PrinterDC();
  const int header = FontHeight(dc, m_headerFont);
  const int footer = FontHeight(dc, m_footerFont);
  // Header and footer each reserve twice their font's height. The body rectangle is applied last,
  // when all the heights are known.
  m_headerHeight = 2 * header;
  m_headerLineHeight = header;
  m_footerHeight = 2 * footer;
  m_footerLineHeight = footer;
  m_bodyLineHeight = FontHeight(dc, m_bodyFont);
  m_headingHeight = FontHeight(dc, m_headingFont);
  ApplyBodyRect();
}

int CListCtrlDataPage::Print() {
  PreparePrint();
  if (m_pList == nullptr) return 0;
  OpenPage();
  {
    GSelectGdiObject selected(PrinterDC(), m_bodyFont);
    GPrintFontSwap swap(*this, m_bodyFont);
    const int rows = m_pList->ItemCount();
    for (int row = 0; row < rows && IsPrinting(); ++row) {
      NewPageIfNeeded(m_bodyLineHeight);
      const std::string first = m_pList->ItemText(row, 0);
      // Empty cells print nothing, but the position still moves on, so later cells stay under
      // their headings.
      if (!first.empty()) PrintCell(0, first.c_str(), 0);
      int position = 1;
      for (int column = m_firstColumn; column <= m_lastColumn; ++column, ++position) {
        const std::string text = m_pList->ItemText(row, column);
        if (!text.empty()) PrintCell(position, text.c_str(), 0);
      }
      FinishRow(true);
    }
  }
  // The block above has ended here, so the body font's selection and swap objects are destroyed
  // before the page closes.
  ClosePage();
  return 1;
}

void CListCtrlDataPage::OpenPage() {
  GPrintUnit::OpenPage();
  GSelectGdiObject selected(PrinterDC(), m_headingFont);
  // Overriding OpenPage repeats the headings, in their bold font, on each page opened through it.
  PrintColumnHeadings(0, 0);
}

void CListCtrlDataPage::PrintColumnHeadings(platform::UINT format, int decoration) {
  GPrintUnit::PrintColumnHeadings(format, decoration);
  const platform::HDC dc = PrinterDC();
  platform::MoveToEx(dc, job_->m_rectBody.left, job_->m_pos.y, nullptr);
  platform::LineTo(dc, job_->m_rectBody.right, job_->m_pos.y);
  // The rule is drawn at the current position, and 10 units are left below it before the first
  // row.
  job_->m_pos.y += 10;
}

void CListCtrlDataPage::PrintPageHeader() {
  GSelectGdiObject selected(PrinterDC(), m_headerFont);
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  char page[32];
  std::snprintf(page, sizeof page, "Page %u", job_->m_pInfo->m_nCurPage);
  // The marks divide one string into three parts: date and time at the left, title in the centre,
  // page number at the right.
  const std::string text = platform::FormatDate(now, 0) + " " + platform::FormatTime(now, 0) + kMarkCentre +
                           kHistoryTitle + kMarkRight + page;
  PrintPageHeaderText(text);
}

}  // namespace harrowg9
