#include "lanvik32/documents/search_blocks.h"

#include <cstring>
#include <vector>

namespace lanvik32 {

std::size_t SearchCodeFilter::Filter(std::uint8_t* text, std::size_t length) {
  if (!active_) return length;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!skipper_.Drop(text[i])) text[kept++] = text[i];
  }
  return kept;
}

bool SearchTextBlocks(const BlockSearch& search, const SearchSource& source) {
  // Bytes kept from one block for the next: a whole match and the byte before it.
  std::size_t longest = 0;
  if (search.exact != nullptr) longest = search.exact->term.size();
  if (search.approximate != nullptr) longest = search.approximate->termLength + search.approximate->errors;
  if (longest == 0) return false;
  const std::size_t carry = longest + 1;

  std::vector<std::uint8_t> buffer(carry + kSearchBlockSize);
  std::size_t filled = 0;
  bool atTextStart = true;  // buffer[0] is the first byte of the text
  const auto searchBuffer = [&](bool textEndsHere) {
    if (search.exact != nullptr) {
      return SearchExact(*search.exact, buffer.data(), filled, atTextStart ? 0 : 1, textEndsHere) >= 0;
    }
    return SearchBlockApprox(*search.approximate, buffer.data(), filled, search.lineEnd) >= 0;
  };

  while (true) {
    if (search.cancel != nullptr && *search.cancel != 0) return false;
    const std::size_t read = source(buffer.data() + filled, kSearchBlockSize);
    std::size_t taken = read;
    if (search.filter != nullptr) taken = search.filter->Filter(buffer.data() + filled, read);
    if (read == 0) {
      // Only a whole-word match touching the old end was left undecided.
      return filled > 0 && search.exact != nullptr && search.exact->wholeWord && searchBuffer(true);
    }
    filled += taken;
    if (taken == 0) continue;
    if (searchBuffer(false)) return true;
    if (filled > carry) {
      std::memmove(buffer.data(), buffer.data() + filled - carry, carry);
      filled = carry;
      atTextStart = false;
    }
  }
}

}  // namespace lanvik32
