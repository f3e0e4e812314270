#pragma once
// The tree list's sort: a quicksort without recursion. The middle element of a range is the pivot;
// the larger part waits on a small stack while the smaller one is sorted first, so the stack stays
// within the bits of the element count. Not stable: elements equal to the pivot may land on either
// side, as the callers' compare functions expect of a tree sort.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace harrowg9 {

// compare(element, pivot): negative, 0 or positive.
template <typename Element, typename Compare>
void QuickSortElements(std::vector<Element>& elements, Compare compare) {
  struct Range {
    std::ptrdiff_t low;
    std::ptrdiff_t high;
  };
  std::array<Range, 64> pending;
  std::size_t waiting = 0;
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(elements.size()) - 1;
  while (true) {
    if (low >= high) {
      if (waiting == 0) return;
      --waiting;
      low = pending[waiting].low;
      high = pending[waiting].high;
      continue;
    }
    std::swap(elements[low], elements[low + (high - low) / 2]);
    const Element& pivot = elements[low];
    std::ptrdiff_t left = low + 1;
    std::ptrdiff_t right = high;
    while (true) {
      while (left <= high && compare(elements[left], pivot) < 0) ++left;
      while (right > low && compare(elements[right], pivot) > 0) --right;
      if (left >= right) break;
      std::swap(elements[left], elements[right]);
      ++left;
      --right;
    }
    std::swap(elements[low], elements[right]);
    // The pivot now sits at right; the smaller side first.
    if (right - low < high - right) {
      pending[waiting++] = Range{right + 1, high};
      high = right - 1;
    } else {
      pending[waiting++] = Range{low, right - 1};
      low = right + 1;
    }
  }
}

}  // namespace harrowg9
