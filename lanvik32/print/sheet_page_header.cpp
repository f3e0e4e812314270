/*
 * Draws the page header as three single-line texts over one shared band, then a rule along its
 * bottom edge. All positions come from the printer's resolution and printable width, so nothing is
 * kept between pages. SheetPageHeaderBottom repeats the formula for the band's bottom, and the two
 * must stay equal or content would overlap the rule.
 */
#include "lanvik32/print/sheet_page_header.h"

#include <cstdio>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kPageText = 22;

std::string Today() {
  platform::SYSTEMTIME now{};
  platform::GetLocalTime(&now);
  char date[80] = {};
  platform::GetDateFormat(platform::LOCALE_USER_DEFAULT, platform::LOCALE_NOUSEROVERRIDE | platform::DATE_SHORTDATE, &now,
                          nullptr, date, sizeof date);
  return date;
}

std::string FileName() {
  const std::string path(SettingsBlock()->OutputFilePath);
  const std::size_t slash = path.find_last_of("\\/");
  // Either separator counts, so "C:\out/a.txt" gives "a.txt"; a path ending in a separator gives
  // an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int SheetPageHeaderBottom(platform::HDC printer) { return platform::GetDeviceCaps(printer, platform::LOGPIXELSY) / 2; }

void DrawSheetPageHeader(platform::HDC printer, int pageNumber) {
  const int dpiX = platform::GetDeviceCaps(printer, platform::LOGPIXELSX);
  const int dpiY = platform::GetDeviceCaps(printer, platform::LOGPIXELSY);
  platform::RECT band;
  // At 600 dpi with 4800 printable pixels across, the band runs from 300 to 4500 and from 150 down
  // to 300.
  band.left = dpiX / 2;
  band.right = band.left + platform::GetDeviceCaps(printer, platform::HORZRES) - dpiX;
  band.bottom = dpiY / 2;
  band.top = band.bottom - dpiY / 4;
  const platform::COLORREF oldColor = platform::SetTextColor(printer, platform::RGB(0, 0, 0));
  char page[64];
  // The loaded string is the format itself, so it has to take exactly one int.
  std::snprintf(page, sizeof page, LoadViewerString(kPageText), pageNumber);
  const struct {
    std::string text;
    platform::UINT align;
  } parts[] = {{"Date: " + Today(), platform::DT_LEFT},
               {"File name: " + FileName(), platform::DT_CENTER},
               {page, platform::DT_RIGHT}};
  for (const auto& part : parts) {
    // DT_NOPREFIX below keeps an ampersand in a file name from being drawn as an underline.
    platform::RECT rect = band;
    platform::DrawText(printer, part.text.c_str(), static_cast<int>(part.text.size()), &rect,
                       part.align | platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
  }
  const platform::HGDIOBJ oldPen = platform::SelectObject(printer, platform::GetStockObject(platform::BLACK_PEN));
  platform::MoveToEx(printer, band.left, band.bottom, nullptr);
  platform::LineTo(printer, band.right, band.bottom);
  platform::SelectObject(printer, oldPen);
  platform::SetTextColor(printer, oldColor);
}

}  // namespace lanvik32
