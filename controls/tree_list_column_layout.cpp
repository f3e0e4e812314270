// Column widths and positions: fixed columns keep their width, weighted ones share what is left.
#include <algorithm>
#include <vector>

#include "controls/tree_list.h"

namespace harrowg9 {

void TreeList::RecomputeWidthSums() {
  s_.weightSum = 0;
  s_.weightedCount = 0;
  s_.weightedWidth = 0;
  s_.fixedWidth = 0;
  s_.markedColumns = 0;
  for (int c = 0; c < s_.columnCount; ++c) {
    const TreeListColumn& column = s_.columns[c];
    if (column.weight > 0) {
      s_.weightSum += column.weight;
      ++s_.weightedCount;
      s_.weightedWidth += column.width;
    } else {
      s_.fixedWidth += column.width;
    }
    if (column.marker) ++s_.markedColumns;
  }
}

// Shares a width change among the weighted columns by weight. The pixels that do not divide go
// round: a start offset taken from the client width decides which columns get them, and the last
// column visited takes what is left, so no pixel is lost.
void TreeList::DistributeWidth(int change) {
  std::vector<int> weighted;
  for (int c = 0; c < s_.columnCount; ++c) {
    if (s_.columns[c].weight > 0) weighted.push_back(c);
  }
  if (weighted.empty()) return;
  if (weighted.size() == 1) {
    s_.columns[weighted.front()].width += change;
  } else {
    int total = 0;
    for (int c : weighted) total += s_.columns[c].weight;
    const int quotient = change / total;
    const int remainder = change % total;
    const int basis = change <= 0 ? s_.clientWidth - change : s_.clientWidth;
    const int offset = ((basis % total) + total) % total;
    std::size_t start = 0;
    int share = 0;  // the part of the start column's weight past the offset
    for (int cumulative = 0; start < weighted.size(); ++start) {
      cumulative += s_.columns[weighted[start]].weight;
      if (cumulative > offset) {
        share = cumulative - offset;
        break;
      }
    }
    TreeListColumn& first = s_.columns[weighted[start]];
    first.width += quotient * share + (remainder * share) / total;
    int carry = (remainder * share) % total;
    int left = remainder - (remainder * share) / total;
    const bool firstDone = share >= first.weight;
    if (firstDone) share = 0;
    const std::size_t count = weighted.size();
    for (std::size_t step = 1; step < count; ++step) {
      TreeListColumn& column = s_.columns[weighted[(start + step) % count]];
      if (firstDone && step + 1 == count) {
        column.width += column.weight * quotient + left;
        break;
      }
      carry += remainder * column.weight;
      column.width += quotient * column.weight + carry / total;
      left -= carry / total;
      carry %= total;
    }
    if (!firstDone) first.width += (first.weight - share) * quotient + left;
  }
  for (int c : weighted) {
    TreeListColumn& column = s_.columns[c];
    column.currentWidth = std::max(column.width, column.minWidth);
    SetHeaderWidth(c, column.currentWidth);
  }
  RecomputeWidthSums();
}

// Returns the first edge that moved, or kNoEdgeMoved.
int TreeList::RecomputeColumnPositions() {
  std::array<int, kMaxColumns + 2> edges{};
  for (int c = 0; c < s_.columnCount; ++c) {
    int right = edges[c] + s_.columns[c].currentWidth - (c == 0 ? 1 : 0);
    right = std::max(right, edges[c]);
    if (c + 1 == s_.columnCount && right >= s_.clientWidth - 1) ++right;
    edges[c + 1] = right;
  }
  edges[s_.columnCount + 1] = s_.clientWidth + 1;
  int moved = kNoEdgeMoved;
  for (int c = 0; c <= s_.columnCount + 1; ++c) {
    if (edges[c] != s_.columnX[c]) {
      moved = std::min(edges[c], s_.columnX[c]);
      break;
    }
  }
  s_.columnX = edges;
  return moved;
}

}  // namespace harrowg9
