#pragma once
// Printing the file list: a title line with the archive path and today's date, the column
// heads in display order, the rows, and a page number, measured in the printer font's average
// characters.
#include <map>
#include <string>
#include <string_view>

#include "harrowg9/printing/view_printing.h"
#include "harrowg9/views/row_icon_picture.h"
#include "platform/draw/gdi_records.h"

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
// Rows whose icon has a picture show it left of their name.
void PrintListPage(platform::HDC dc, const CharrowgleamListView& view, const ListPrintLayout& layout, int page,
                   const RowIconPictures& pictures = {});

// The file list for the print procedure and the print preview: 8-point text on the printer's
// page, as many pages as the rows take.
class FileListPrintView : public PrintableView {
 public:
  FileListPrintView(const CharrowgleamListView& view, int listCharWidth, RowIconPictures pictures = {});
  void BeginPrinting(platform::HDC dc, GPrintInfo& info) override;
  unsigned PageCount(platform::HDC, GPrintInfo&) override { return static_cast<unsigned>(layout_.lastPage); }
  void PrintPage(platform::HDC dc, GPrintInfo& info) override;
  void EndPrinting(platform::HDC dc, GPrintInfo& info) override;

 private:
  const CharrowgleamListView& view_;
  int listCharWidth_;
  // Each icon's picture is asked for once per document.
  std::map<int, RowIconPicture> pictures_;
  RowIconPictures picturesOf_;
  ListPrintLayout layout_;
  platform::HFONT font_ = nullptr;
  platform::HGDIOBJ previousFont_ = nullptr;
};

// The archive path, or its last component when it is longer than 68 characters.
std::string ListPrintTitle(const std::string& archivePath);
// Today as month/day/year with two digits each, reordered and separated by the system
// profile's "intl" "iDate" and "sDate".
std::string FormatShortDateForPrint();
// The text's width from the font's ABC widths, overhangs at both ends included.
int GetTextExtentExact(platform::HDC dc, std::string_view text);
platform::UINT ListAlignToDrawAlign(bool rightAligned);

}  // namespace harrowg9
