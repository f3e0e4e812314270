#pragma once
// The Excel text walker: the cells of one or all worksheets as lines of fixed character columns
// (each column as wide as the sheet says, cells formatted as shown), or a search cell by cell.
// Hidden rows and columns, hidden cells, protected and hidden worksheets are left out; an
// encrypted or damaged workbook gives nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lanvik32 {

struct ExcelWalkRequest {
  enum Scope { kVisibleSheetsFrom = 1, kOneSheet = 2 };
  Scope scope = kVisibleSheetsFrom;
  int sheet = 0;
  // Selection kind 1: only the cell (column, row) of the one worksheet.
  int selectionKind = 0;
  int column = 0;
  int row = 0;
  // Find mode: each cell's text from (column, row) on, in row order, is offered to the matcher;
  // the walk stops at the first it accepts.
  std::function<bool(const std::string& text, int column, int row)> matcher;
  bool germanDates = false;
};

struct ExcelWalkResult {
  bool completed = false;  // false: the walk gave up (no such or unreadable worksheet, damage)
  bool found = false;      // find mode: the matcher accepted a cell
  std::string text;        // lines with CR LF; empty when no cell gave a line
  std::size_t formatCount = 0;  // FORMAT records of the globals
  std::size_t lineLength = 0;   // characters of a line of the last worksheet walked
};

ExcelWalkResult WalkExcelText(std::string_view image, int kind, const ExcelWalkRequest& request);

}  // namespace lanvik32
