/*
 * An in-place quicksort over a ReportRows list: each pass splits a range around a pivot text, then
 * recurses into both sides. Cells are read again through ItemText for every comparison, so
 * SwapRows must take effect at once.
 */
#include "harrowg9/views/list_column_sort.h"

#include <cstring>

namespace harrowg9 {

bool SortListByColumn(ReportRows& list, int column, bool ascending, int firstRow, int lastRow) {
  if (column < 0 || column >= list.ColumnCount()) return false;
  if (lastRow == -1) lastRow = list.ItemCount() - 1;
  const int low = firstRow;
  const int high = lastRow;
  if (low < 0 || high >= list.ItemCount() || low >= high) return false;
  // The C library's byte comparison of multi-byte strings.
  const auto compare = [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()); };
  // A copy, since the pivot's own row may be swapped away during the pass.
  const std::string pivot = list.ItemText((low + high) / 2, column);
  int i = low;
  int j = high;
  while (i <= j) {
    if (ascending) {
      while (i < high && compare(list.ItemText(i, column), pivot) < 0) ++i;
      while (j > low && compare(list.ItemText(j, column), pivot) > 0) --j;
    } else {
      while (i < high && compare(list.ItemText(i, column), pivot) > 0) ++i;
      while (j > low && compare(list.ItemText(j, column), pivot) < 0) --j;
    }
    if (i <= j) {
      // Equal texts skip the swap but both indexes still move, so a run of duplicates cannot stall
      // the loop.
      if (compare(list.ItemText(i, column), list.ItemText(j, column)) != 0) list.SwapRows(i, j);
      ++i;
      --j;
    }
  }
  if (low < j) SortListByColumn(list, column, ascending, low, j);
  if (i < high) SortListByColumn(list, column, ascending, i, high);
  return true;
}

}  // namespace harrowg9
