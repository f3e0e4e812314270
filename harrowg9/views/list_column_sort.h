#pragma once
// Sorting the rows of a report list in place by the text of one column: a quicksort over the
// cell texts in byte order, moving whole rows (texts, image, item data and state together).
#include <string>

namespace harrowg9 {

// The rows a column sort reads and reorders.
class ReportRows {
 public:
  virtual ~ReportRows() = default;
  // The header's column count.
  virtual int ColumnCount() const = 0;
  virtual int ItemCount() const = 0;
  virtual std::string ItemText(int row, int column) const = 0;
  // Rows a and b trade places: every column's text, the image, the item data and the state.
  virtual void SwapRows(int a, int b) = 0;
};

// Sorts rows first..last (last -1: the last row) by the column's text, ascending or descending.
// True when a range of at least two rows was sorted; false for a column past the header or a
// range of fewer than two rows. Equal rows are never swapped within a pass.
bool SortListByColumn(ReportRows& list, int column, bool ascending, int firstRow = 0, int lastRow = -1);

}  // namespace harrowg9
