/*
 * Turns the list on the screen into pages for a printer or a preview. BeginPrinting selects an
 * 8-point font into the device context, measures it and keeps the result in layout_. PageCount
 * answers from that layout, and PrintPage passes it to PrintListPage, which places title, column
 * heads, rows and page number. BeginPrinting therefore has to run before both, and EndPrinting
 * last, because it removes the font. The list view is held by reference and read again for each
 * page, so it must outlive the print object and keep its rows unchanged meanwhile.
 */
#include "harrowg9/views/list_view_printing.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "common/resource_strings.h"
#include "harrowg9/views/list_view.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"
#include "platform/registry/ini_profile.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPageText = 65489;
constexpr std::size_t kLongestWholeTitle = 68;
constexpr std::size_t kArchiveHeads = 16;
constexpr std::size_t kTaskOptionHeads = 8;

void Line(platform::HDC dc, int left, int right, int y) {
  platform::MoveToEx(dc, left, y, nullptr);
  platform::LineTo(dc, right, y);
}

// Where each column starts and ends on paper, in display order.
struct PrintedColumn {
  int column;
  int start;
  int end;
};

std::vector<PrintedColumn> PrintedColumns(const CharrowgleamListView& view, const ListPrintLayout& layout) {
  // The limit counts positions in display order, so a column the user has moved behind it is left
  // out.
  const std::size_t limit = view.ListKind() == kListKindTaskOptions ? kTaskOptionHeads : kArchiveHeads;
  std::vector<PrintedColumn> printed;
  int x = layout.area.left;
  for (std::size_t position = 0; position < view.ColumnOrder().size() && position < limit; ++position) {
    const int column = view.ColumnOrder()[position];
    // Widths carry over as character counts, with one character added for the gap. A column of 120
    // pixels with listCharWidth 6 and charWidth 50 gets 120 / 6 + 1 = 21 characters, or 1050
    // printer units, and the next column starts where it ends.
    const int characters = view.Columns()[static_cast<std::size_t>(column)].width / layout.listCharWidth + 1;
    printed.push_back({column, x, x + characters * layout.charWidth});
    x = printed.back().end;
  }
  return printed;
}

void DrawCell(platform::HDC dc, const std::string& text, platform::RECT rect, platform::UINT align) {
  // DT_NOPREFIX prints an ampersand in a file name as it stands instead of underlining the letter
  // after it. DrawText clips at the rectangle, so a long text does not run into the next column.
  platform::DrawText(dc, text.c_str(), -1, &rect, align | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
}

void DrawPicture(platform::HDC dc, const RowIconPicture& picture, platform::RECT rect) {
  // StretchDIBits reads as many pixels as the header announces, so a picture whose buffer does not
  // match its size exactly is skipped.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
    return;
  platform::BITMAPINFO info{};
  info.bmiHeader.biWidth = picture.width;
  // A negative height tells GDI that the first pixel row is the top one; with a positive height
  // the picture would print upside down.
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biBitCount = 32;
  platform::StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, picture.width,
                          picture.height, picture.pixels.data(), &info, platform::DIB_RGB_COLORS, platform::SRCCOPY);
}

}  // namespace

std::string ListPrintTitle(const std::string& archivePath) {
  if (archivePath.size() <= kLongestWholeTitle) return archivePath;
  // In a long text without a backslash find_last_of gives npos, npos + 1 wraps to 0, and the whole
  // text is returned.
  return archivePath.substr(archivePath.find_last_of('\\') + 1);
}

std::string FormatShortDateForPrint() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string profile = platform::SystemProfilePath();
  const int order = static_cast<int>(platform::GetPrivateProfileInt("intl", "iDate", 0, profile.c_str()));
  char separator[8] = {};
  platform::GetPrivateProfileString("intl", "sDate", "/", separator, sizeof separator, profile.c_str());
  // One character separates the parts: the first of the setting, or a slash when the setting is
  // empty.
  const char mark = separator[0] != '\0' ? separator[0] : '/';
  // Months count from 0 and years from 1900, so 5 March 2024 gives 3, 5 and 124 % 100 = 24. That
  // prints as 03/05/24 here, 05/03/24 for order 1 and 24/03/05 for order 2; other orders keep the
  // first form.
  std::array<int, 3> parts = {local.tm_mon + 1, local.tm_mday, local.tm_year % 100};
  if (order == 1) parts = {local.tm_mday, local.tm_mon + 1, local.tm_year % 100};
  if (order == 2) parts = {local.tm_year % 100, local.tm_mon + 1, local.tm_mday};
  return FormatText("%02d%c%02d%c%02d", parts[0], mark, parts[1], mark, parts[2]);
}

int GetTextExtentExact(platform::HDC dc, std::string_view text) {
  std::array<platform::ABC, 256> widths{};
  if (text.empty()) return 0;
  // ABC widths exist for TrueType fonts; for others the call fails and the plain text extent is
  // used, without correction for overhangs.
  if (!platform::GetCharABCWidths(dc, 0, 255, widths.data())) {
    platform::SIZE size{};
    platform::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  int width = 0;
  for (const char c : text) {
    // The cast keeps characters above 127 from becoming negative indexes.
    const platform::ABC& abc = widths[static_cast<unsigned char>(c)];
    width += abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
  }
  const int firstA = widths[static_cast<unsigned char>(text.front())].abcA;
  const int lastC = widths[static_cast<unsigned char>(text.back())].abcC;
  // A negative A or C means that the glyph reaches beyond its own advance, and subtracting it adds
  // that overhang back. One letter with A = -2, B = 10 and C = -1 sums to 7 and ends as 10.
  // Right-aligned text placed without this could lose its edge.
  if (firstA < 0) width -= firstA;
  if (lastC < 0) width -= lastC;
  return width;
}

platform::UINT ListAlignToDrawAlign(bool rightAligned) { return rightAligned ? platform::DT_RIGHT : platform::DT_LEFT; }

// Measures whatever font is selected in dc, so the printing font has to be selected before the
// call.
ListPrintLayout BeginListPrinting(platform::HDC dc, int rowCount, int listCharWidth) {
  ListPrintLayout layout;
  platform::TEXTMETRIC metrics;
  platform::GetTextMetrics(dc, &metrics);
  layout.lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  layout.charWidth = std::max<int>(1, metrics.tmAveCharWidth);
  layout.area = {0, 0, platform::GetDeviceCaps(dc, platform::HORZRES), platform::GetDeviceCaps(dc, platform::VERTRES)};
  // Continuous paper has no margins of its own: the page keeps an inch clear at its perforations.
  if (platform::GetPaperSource(dc) == platform::DMBIN_TRACTOR) {
    const int inch = platform::GetDeviceCaps(dc, platform::LOGPIXELSY);
    layout.area.top += inch;
    layout.area.bottom -= inch;
  }
  const int pageHeight = layout.area.bottom - layout.area.top;
  // The eight lines taken off are those PrintListPage uses around the rows: 5.5 above the first
  // row and 2.5 from the footer line down. A page 60 lines high holds 52 rows, which end at 5.5 +
  // 52 = 57.5 lines, exactly where the footer line is drawn.
  layout.rowsPerPage = std::max(1, pageHeight / layout.lineHeight - 8);
  // Both this width and the column calculation divide by the result, so 0 has to become 1.
  layout.listCharWidth = std::max(1, listCharWidth);
  // Rounds up: 105 rows at 52 a page give (105 + 51) / 52 = 3 pages. An empty list still prints
  // one page with its heads.
  layout.lastPage = std::max(1, (rowCount + layout.rowsPerPage - 1) / layout.rowsPerPage);
  return layout;
}

void PrintListPage(platform::HDC dc, const CharrowgleamListView& view, const ListPrintLayout& layout, int page,
                   const RowIconPictures& pictures) {
  const platform::RECT& area = layout.area;
  const int h = layout.lineHeight;
  platform::SetBkMode(dc, platform::TRANSPARENT);
  platform::SetTextAlign(dc, platform::TA_LEFT | platform::TA_TOP);

  const int titleY = area.top + h;
  const std::string title = ListPrintTitle(view.ArchivePath());
  platform::TextOut(dc, area.left, titleY, title.c_str(), static_cast<int>(title.size()));
  const std::string date = FormatShortDateForPrint();
  platform::TextOut(dc, area.right - GetTextExtentExact(dc, date), titleY, date.c_str(), static_cast<int>(date.size()));
  const int firstLine = titleY + h * 3 / 2;
  Line(dc, area.left, area.right, firstLine);

  const std::vector<PrintedColumn> columns = PrintedColumns(view, layout);
  const int headsY = firstLine + h;
  for (const PrintedColumn& printed : columns) {
    const ListColumnState& column = view.Columns()[static_cast<std::size_t>(printed.column)];
    DrawCell(dc, column.caption, {printed.start, headsY, printed.end, headsY + h}, ListAlignToDrawAlign(column.rightAligned));
  }
  const int secondLine = headsY + h * 3 / 2;
  Line(dc, area.left, area.right, secondLine);

  // Half the width of an icon, which is 16 list pixels scaled to paper. With charWidth 50 and
  // listCharWidth 6 it is 400 / 6 = 66, so the picture is 132 wide and the name starts 198 from
  // the column's left edge.
  const int s = 8 * layout.charWidth / layout.listCharWidth;
  // Pages count from 1: with 52 rows a page, page 3 starts at row 104.
  const int first = (page - 1) * layout.rowsPerPage;
  const int last = std::min(view.RowCount(), first + layout.rowsPerPage);
  for (int row = first; row < last; ++row) {
    const int y = secondLine + h / 2 + (row - first) * h;
    // Starting one character left of the area makes the first column begin exactly at its edge, as
    // the loop adds that character back. Columns end one character early, which leaves the gap
    // between them.
    int previousRight = area.left - layout.charWidth;
    for (const PrintedColumn& printed : columns) {
      if (printed.start >= area.right) break;
      const int left = previousRight + layout.charWidth;
      const int right = printed.end - layout.charWidth;
      previousRight = right;
      const ListColumnState& column = view.Columns()[static_cast<std::size_t>(printed.column)];
      const bool withIcon = printed.column == kColumnName && view.ListKind() == kListKindArchive;
      // Without a picture the name is still indented, so names stay aligned.
      if (withIcon && pictures) DrawPicture(dc, pictures(view.RowIcon(row)), {left, y + 1, left + 2 * s, y + h - 1});
      const int textLeft = withIcon ? left + 3 * s : left;
      DrawCell(dc, view.CellText(row, printed.column), {textLeft, y, right, y + h},
               ListAlignToDrawAlign(column.rightAligned));
    }
  }

  const int footerLine = area.bottom - 3 * h + h / 2;
  Line(dc, area.left, area.right, footerLine);
  // Measured as the date is: digits are wider than the font's average character, and a number
  // placed by the average would run past the printable area and lose its last digit.
  const std::string number = FormatResourceString(kPageText, page);
  platform::TextOut(dc, area.right - GetTextExtentExact(dc, number), footerLine + h / 2, number.c_str(),
                    static_cast<int>(number.size()));
}

FileListPrintView::FileListPrintView(const CharrowgleamListView& view, int listCharWidth, RowIconPictures pictures)
    : view_(view), listCharWidth_(listCharWidth), picturesOf_(std::move(pictures)) {}

void FileListPrintView::BeginPrinting(platform::HDC dc, GPrintInfo&) {
  // The device's own font is sized for the screen; the list prints at 8 points.
  platform::LOGFONT font;
  // GDI takes a negative height as the height of the characters without internal leading. At 600
  // dots per inch, -8 * 600 / 72 gives -66.
  font.lfHeight = -8 * platform::GetDeviceCaps(dc, platform::LOGPIXELSY) / 72;
  font_ = platform::CreateFontIndirect(&font);
  previousFont_ = platform::SelectObject(dc, font_);
  // Has to follow SelectObject, or the page would be measured with the device's own font.
  layout_ = BeginListPrinting(dc, view_.RowCount(), listCharWidth_);
}

void FileListPrintView::PrintPage(platform::HDC dc, GPrintInfo& info) {
  RowIconPictures pictures;
  if (picturesOf_) {
    // The wrapper fills pictures_, which outlasts the page, so later pages reuse the pictures of
    // earlier ones. It stays empty when the view was given no picture source, and PrintListPage
    // then draws none.
    pictures = [this](int icon) -> RowIconPicture {
      const auto known = pictures_.find(icon);
      if (known != pictures_.end()) return known->second;
      return pictures_.emplace(icon, picturesOf_(icon)).first->second;
    };
  }
  PrintListPage(dc, view_, layout_, static_cast<int>(info.m_nCurPage), pictures);
}

void FileListPrintView::EndPrinting(platform::HDC dc, GPrintInfo&) {
  if (font_ == nullptr) return;
  // GDI must not delete a font that is still selected, so the previous one goes back first.
  // Clearing font_ makes a second call do nothing.
  platform::SelectObject(dc, previousFont_);
  platform::DeleteObject(font_);
  font_ = nullptr;
}

}  // namespace harrowg9
