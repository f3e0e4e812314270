#pragma once
// Printing the file list: a title line with the archive path and today's date, the column
// heads in display order, the rows, and a page number, measured in the printer font's average
// characters.
#include <string>
#include <string_view>

#include "platform/draw/gdi_records.h"
#include "platform/ui/pickers.h"

namespace harrowg9 {

class CharrowgleamListView;

struct ListPrintLayout {
  platform::RECT area{};
  int lineHeight = 1;
  int charWidth = 1;
  int rowsPerPage = 1;
  int listCharWidth = 1;  // the width of "a" in the list's font on the screen
  int lastPage = 1;
};

// Measures the printer's font and page for the rows of the view.
ListPrintLayout BeginListPrinting(platform::HDC dc, int rowCount, int listCharWidth);
void PrintListPage(platform::HDC dc, const CharrowgleamListView& view, const ListPrintLayout& layout, int page);

// The whole list as one document on the printer, paper and copies chosen (no printer name: the
// default printer). 1 when printed.
int PrintFileList(const CharrowgleamListView& view, const platform::PrintSetupSettings& settings, int listCharWidth);

// The archive path, or its last component when it is longer than 68 characters.
std::string ListPrintTitle(const std::string& archivePath);
// Today as month/day/year with two digits each, reordered and separated by the system
// profile's "intl" "iDate" and "sDate".
std::string FormatShortDateForPrint();
// The text's width from the font's ABC widths, overhangs at both ends included.
int GetTextExtentExact(platform::HDC dc, std::string_view text);
platform::UINT ListAlignToDrawAlign(bool rightAligned);

}  // namespace harrowg9
