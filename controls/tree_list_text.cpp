/*
 * Compares two strings byte by byte after folding A to Z, and puts the shorter first when it is
 * the beginning of the other.
 */
#include "controls/tree_list_text.h"

#include <algorithm>

namespace harrowg9 {

namespace {

unsigned char Folded(char c) {
  // Unsigned, so that bytes from 0x80 up sort after ASCII and not before it.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char left = Folded(a[i]);
    const unsigned char right = Folded(b[i]);
    if (left != right) return left < right ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace harrowg9
