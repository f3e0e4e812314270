/*
 * Prints a plain text file on the default printer in one of three fixed layouts. PrintTextFile
 * finds the line end, reads the whole file, measures the font to get the characters per line, then
 * runs one document per copy and sends each page of a sheet through PrintTextPage. The position in
 * the text is passed in and returned, while blanks a tab still owes travel in the settings block's
 * PendingTabSpaces. Text remains as long as either of the two has something left.
 */
#include "lanvik32/print/layout_text_printing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/sheet_page_header.h"
#include "lanvik32/print/text_file_checks.h"
#include "platform/base/files.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kNoLineEndText = 513;
constexpr platform::UINT kOpenFailedText = 485;
constexpr platform::UINT kPrinterErrorText = 488;
constexpr platform::UINT kStartDocFailedText = 476;
constexpr platform::UINT kStartPageFailedText = 473;
constexpr platform::UINT kEndPageFailedText = 472;
constexpr platform::UINT kTextTitle = 58;
constexpr platform::UINT kPageText = 22;
constexpr platform::UINT kSheetText = 23;
constexpr std::uint32_t kA4Paper = 1;
constexpr std::size_t kFaceNameSize = 32;
constexpr char kFormFeed = 12;
// Without a chosen face the layouts print in this fixed-pitch one.
constexpr const char* kDefaultFace = "Courier New";

// Indexed by PageLayout. A twip is 1/1440 inch, so 10080 is a line of 7 inches. Vertical values
// are negative because MM_TWIPS counts upwards. The one-page layouts repeat their origin in the
// second place, which they do not use.
const TextPageLayout kLayouts[] = {
    {-160, 10080, 68, -200, 1, false, {{720, -720}, {720, -720}}, {{553, -1224}, {553, -1224}}},
    {-120, 6300, 66, -150, 2, true, {{720, -720}, {8100, -720}}, {{1056, -553}, {8772, -553}}},
    {-120, 13700, 66, -150, 1, true, {{720, -720}, {720, -720}}, {{1056, -553}, {1056, -553}}},
};

void ShowError(platform::UINT id) { ShowViewerError(id); }

// The default printer turned to the layout's orientation; null when there is none.
platform::HDC LayoutPrinter(bool landscape) {
  const std::string entry = platform::DefaultPrinterDeviceEntry();
  if (entry.empty()) return nullptr;
  // The entry lists the device name first, with commas between its fields; an entry without a
  // comma is taken whole.
  const std::string device = entry.substr(0, entry.find(','));
  platform::DEVMODE mode;
  std::snprintf(mode.dmDeviceName, sizeof mode.dmDeviceName, "%s", device.c_str());
  // dmFields tells the driver which members to heed, so the orientation must be flagged here to
  // take effect.
  mode.dmFields = platform::DM_ORIENTATION;
  mode.dmOrientation = landscape ? platform::DMORIENT_LANDSCAPE : platform::DMORIENT_PORTRAIT;
  return platform::CreateDC("winspool", device.c_str(), "", &mode);
}

// The list is a run of 32-byte names, so index 3 starts at byte 96. No list, an index past the
// count or an empty name gives the default face.
std::string ChosenFace() {
  const ViewerSettingsBlock& block = *SettingsBlock();
  if (block.PrinterFontList == nullptr || block.PrinterFontIndex >= block.PrinterFontCount) return kDefaultFace;
  const char* name = block.PrinterFontList + static_cast<std::size_t>(block.PrinterFontIndex) * kFaceNameSize;
  // The bounded length covers a name that fills all 32 bytes and has no terminator.
  const std::string face(name, strnlen(name, kFaceNameSize));
  return face.empty() ? kDefaultFace : face;
}

}  // namespace

const TextPageLayout& TextLayout(unsigned pageLayout) { return kLayouts[pageLayout < 3 ? pageLayout : 0]; }

std::size_t PrintTextPage(platform::HDC printer, std::string_view text, std::size_t at, char lineEnd,
                          int charactersPerLine, int lines, platform::POINT origin, int lineStep, bool* formFeed) {
  ViewerSettingsBlock& block = *SettingsBlock();
  // A tab length below 1 (the host keeps what the user typed) counts as 1.
  const int tabLength = static_cast<int>(std::max<std::uint32_t>(1, std::min<std::uint32_t>(block.TabLength, 0x7FFF)));
  if (formFeed != nullptr) *formFeed = false;
  int y = origin.y;
  // Owed blanks count as remaining text, so a tab at the very end can still fill a line after `at`
  // has reached the end.
  for (int printed = 0; printed < lines && (at < text.size() || block.PendingTabSpaces > 0); ++printed) {
    std::string line;
    bool endPage = false;
    // Lines break at the width wherever it falls, not between words; the rest goes on in the next
    // line.
    while (static_cast<int>(line.size()) < charactersPerLine) {
      if (block.PendingTabSpaces > 0) {
        --block.PendingTabSpaces;
        line += ' ';
        continue;
      }
      if (at >= text.size()) break;
      const char c = text[at++];
      if (c == lineEnd) break;
      if (c == '\t') {
        // With a tab length of 8 and 5 characters on the line this owes 8 - 5 = 3 blanks, and at
        // column 8 a full 8. The loop pays them one at a time, so those beyond the width start the
        // next line.
        block.PendingTabSpaces = static_cast<std::uint32_t>(tabLength - static_cast<int>(line.size()) % tabLength);
      } else if (c == kFormFeed) {
        endPage = true;
        break;
      } else {
        // Without the cast, characters from 128 up would be negative where char is signed and
        // would print as blanks.
        line += static_cast<unsigned char>(c) < 32 ? ' ' : c;
      }
    }
    platform::TextOut(printer, origin.x, y, line.c_str(), static_cast<int>(line.size()));
    y += lineStep;
    // The text before the form feed has been drawn by now; the page ends even when lines are left.
    if (endPage) {
      if (formFeed != nullptr) *formFeed = true;
      break;
    }
  }
  return at;
}

int PrintTextFile(std::string_view path) {
  ViewerSettingsBlock& block = *SettingsBlock();
  // The character that ends a line in this file, or 0, which stops the job before a printer is
  // opened.
  const int lineEnd = DetectLineEnd(path);
  if (lineEnd == 0) {
    ShowError(kNoLineEndText);
    return 1;
  }
  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    ShowError(kOpenFailedText);
    return 1;
  }
  const TextPageLayout& layout = TextLayout(block.PageLayout);
  const platform::HDC printer = LayoutPrinter(layout.landscape);
  if (printer == nullptr) {
    ShowError(kPrinterErrorText);
    return 1;
  }
  platform::LOGFONT logFont;
  // A negative height asks for the height of the characters rather than of the cell. It is in
  // twips because the font is selected under MM_TWIPS, so -200 is 10 points.
  logFont.lfHeight = layout.fontHeight;
  logFont.lfPitchAndFamily = platform::FIXED_PITCH | platform::FF_MODERN;
  logFont.lfOutPrecision = platform::OUT_TT_ONLY_PRECIS;
  platform::SetFaceName(logFont, ChosenFace());
  const platform::HFONT font = platform::CreateFontIndirect(&logFont);
  if (font == nullptr) {
    platform::DeleteDC(printer);
    ShowError(kPrinterErrorText);
    return 1;
  }
  // The width has to be measured under the mapping the text is drawn in, or it could not be
  // divided into textWidth. MM_TEXT is put back afterwards because the page header is drawn
  // outside the twips mapping.
  platform::SetMapMode(printer, platform::MM_TWIPS);
  const platform::HGDIOBJ oldFont = platform::SelectObject(printer, font);
  platform::TEXTMETRIC metrics;
  platform::GetTextMetrics(printer, &metrics);
  platform::SelectObject(printer, oldFont);
  platform::SetMapMode(printer, platform::MM_TEXT);
  // An average width of 120 twips gives 10080 / 120 = 84 characters. The inner minimum prevents a
  // division by zero, the outer one a line that could never take a character.
  const int charactersPerLine = std::max<int>(1, layout.textWidth / std::max<int>(1, metrics.tmAveCharWidth));
  const std::string title = PrintJobTitle(path, kTextTitle);
  // Paper other than A4 takes the Letter origins.
  const auto* origins = block.PaperSize == kA4Paper ? layout.a4Origins : layout.letterOrigins;

  int result = 0;
  {
    // The scope ends the window, and with it PrintJobActive, before the printer context is
    // deleted.
    PrintJobWindow window(printer, title);
    const int copies = std::max<int>(1, block.PrintCopies);
    for (int copy = 0; copy < copies && result == 0; ++copy) {
      // A job aborted in the middle of a tab leaves blanks owed, which would indent the first line
      // of this copy.
      block.PendingTabSpaces = 0;
      platform::DOCINFO info;
      info.lpszDocName = title.c_str();
      if (platform::StartDoc(printer, &info) <= 0) {
        ShowError(kStartDocFailedText);
        result = 1;
        break;
      }
      std::size_t at = 0;
      int sheet = 0, pageNumber = 0;
      // The test comes after the sheet, so even an empty text takes one.
      do {
        if (platform::StartPage(printer) <= 0) {
          platform::AbortDoc(printer);
          ShowError(kStartPageFailedText);
          result = 1;
          break;
        }
        ++sheet;
        char status[64];
        std::snprintf(status, sizeof status, LoadViewerString(layout.pagesPerSheet > 1 ? kSheetText : kPageText), sheet);
        window.ShowStatus(status);
        // The second side stays empty when the text ran out on the first. Page numbers count
        // sides, not sheets: with two a sheet, sheet 2 begins at page 3.
        for (int side = 0; side < layout.pagesPerSheet && (at < text.size() || block.PendingTabSpaces > 0); ++side) {
          ++pageNumber;
          platform::POINT origin = origins[side];
          int lines = layout.linesPerPage;
          if (block.PrintHeader) {
            DrawSheetPageHeader(printer, pageNumber);
            // The header takes the room of two lines. In layout 1 the origin moves from -720 to
            // -1020 and 66 lines become 64, so the last line stays where it was.
            origin.y += 2 * layout.lineStep;
            lines -= 2;
          }
          // Restoring this state brings back MM_TEXT for the next header and takes the font out of
          // the context, so that it can be deleted at the end.
          const int level = platform::SaveDC(printer);
          platform::SetMapMode(printer, platform::MM_TWIPS);
          platform::SelectObject(printer, font);
          at = PrintTextPage(printer, text, at, static_cast<char>(lineEnd), charactersPerLine, lines, origin,
                             layout.lineStep, nullptr);
          platform::RestoreDC(printer, level);
        }
        if (platform::EndPage(printer) <= 0 || window.Cancelled()) {
          // A cancel can itself make EndPage fail, so the flag decides whether an error is shown.
          const bool cancelled = window.Cancelled();
          platform::AbortDoc(printer);
          if (!cancelled) ShowError(kEndPageFailedText);
          result = 1;
          break;
        }
      } while (at < text.size() || block.PendingTabSpaces > 0);
      // After a break the document has already been aborted and must not be ended as well.
      if (result == 0 && platform::EndDoc(printer) <= 0) result = 1;
    }
  }
  platform::DeleteDC(printer);
  platform::DeleteObject(font);
  return result;
}

}  // namespace lanvik32
