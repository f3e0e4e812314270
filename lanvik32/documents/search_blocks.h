#pragma once
// The block loop of the file and memory searches: the text is taken in blocks of 256 KB, each
// optionally passed through the code filter of its document kind, and searched with the exact or
// the approximate engine. The last bytes of every block are kept in front of the next one, as
// many as a match can span, so a match across a block edge is found.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "lanvik32/documents/approximate_search.h"
#include "lanvik32/documents/document_filter.h"
#include "lanvik32/documents/exact_search.h"

namespace lanvik32 {

inline constexpr std::size_t kSearchBlockSize = 256 * 1024;

// Takes the next bytes of the text into the buffer; 0 at its end.
using SearchSource = std::function<std::size_t(std::uint8_t* into, std::size_t capacity)>;

// Drops the codes of Ami Pro (301) and Word (302) text in place, with states that carry across
// blocks; other kinds pass unchanged.
class SearchCodeFilter {
 public:
  explicit SearchCodeFilter(int typeCode) : active_(typeCode == 301 || typeCode == 302), skipper_(typeCode == 301) {}
  // The new length of the text.
  std::size_t Filter(std::uint8_t* text, std::size_t length);

 private:
  bool active_;
  DocumentCodeSkipper skipper_;
};
struct BlockSearch {
  const ExactTables* exact = nullptr;          // one of the two engines
  const ApproxTables* approximate = nullptr;
  std::uint8_t lineEnd = 10;
  SearchCodeFilter* filter = nullptr;          // optional
  const volatile int* cancel = nullptr;        // nonzero: stop with no match
};

// SearchTextBlocks: true when the text holds a match.
bool SearchTextBlocks(const BlockSearch& search, const SearchSource& source);

}  // namespace lanvik32
