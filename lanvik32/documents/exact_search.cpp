/*
 * Finds a term in a byte buffer by Horspool shifts over comparison classes, so that folding case
 * costs one table lookup a byte. The builders turn a term and its options into an ExactTables,
 * which the search functions only read, so one set of tables can serve many calls. SearchExact
 * sends terms whose bytes are alone in their classes to SearchBytes, which uses memchr and memmem,
 * and runs the shift loop for the others. On both paths a whole-word candidate must pass
 * WordTestPasses before it is returned.
 */
#include "lanvik32/documents/exact_search.h"

#include <string.h>

#include <cstring>

namespace lanvik32 {

namespace {

// One more than the largest byte value, so it can't collide with a byte's own class; it is the
// reason the skip table has 257 entries.
constexpr std::uint16_t kBoundaryClass = 256;

bool IsAsciiWordByte(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// The two rules differ for bytes from 128 up: after a match, 0xE9 continues the word under kBlock
// and ends it under kEdit.
bool IsBoundary(WordRule rule, std::uint8_t byte) {
  if (rule == WordRule::kBlock) return byte < 128 && !IsAsciiWordByte(byte);
  return !IsAsciiWordByte(byte);
}

ExactTables BuildTables(std::string_view term, std::array<std::uint16_t, 256> fold, bool wholeWord, WordRule rule) {
  ExactTables tables;
  tables.term = std::string(term);
  tables.fold = fold;
  tables.wholeWord = wholeWord;
  tables.wordRule = rule;
  const auto m = static_cast<std::uint32_t>(term.size());
  // A class that isn't in the term shifts by the whole term. An empty term gets 1, which keeps
  // zero out of the table.
  tables.skip.fill(m == 0 ? 1 : m);
  // Later positions overwrite earlier ones, which leaves the smallest shift. The last byte is left
  // out, as its shift would be 0 and the search would stand still. For "abca" a shifts by 3, b by
  // 2 and c by 1.
  for (std::uint32_t i = 0; i + 1 < m; ++i) tables.skip[fold[static_cast<std::uint8_t>(term[i])]] = m - 1 - i;
  for (int byte = 0; byte < 256; ++byte) tables.byteSkip[byte] = tables.skip[fold[byte]];
  std::array<int, 257> members{};
  for (int byte = 0; byte < 256; ++byte) ++members[fold[byte]];
  tables.bytesAreClasses = true;
  // With case folded, 'a' and 'A' share a class, so a term with a letter fails this test while
  // "2024" passes it.
  for (const char c : term) tables.bytesAreClasses = tables.bytesAreClasses && members[fold[static_cast<std::uint8_t>(c)]] == 1;
  return tables;
}

}  // namespace

std::array<std::uint16_t, 256> BuildSearchCaseTable(bool matchCase, bool wholeWord) {
  std::array<std::uint16_t, 256> fold{};
  for (int byte = 0; byte < 256; ++byte) {
    std::uint16_t value = static_cast<std::uint16_t>(byte);
    if (!matchCase && byte >= 'A' && byte <= 'Z') value = static_cast<std::uint16_t>(byte + 32);
    if (wholeWord && byte < 128 && !IsAsciiWordByte(static_cast<std::uint8_t>(byte))) value = kBoundaryClass;
    fold[byte] = value;
  }
  return fold;
}

ExactTables BuildSearchSkipTable(std::string_view term, bool matchCase, bool wholeWord) {
  return BuildTables(term, BuildSearchCaseTable(matchCase, wholeWord), wholeWord, WordRule::kBlock);
}

ExactTables BuildHorspoolTables(std::string_view term, bool matchCase, bool wholeWord) {
  // The table is built without the boundary class, so a comma in the term matches only a comma;
  // wholeWord is still stored and still brings on the word test.
  return BuildTables(term, BuildSearchCaseTable(matchCase, false), wholeWord, WordRule::kEdit);
}

namespace {

// Whether the match at `start` passes the word test; not yet when the byte after it is unknown.
bool WordTestPasses(const ExactTables& tables, const std::uint8_t* text, std::size_t length, std::size_t start,
                    bool textEndsHere) {
  const std::size_t end = start + tables.term.size();
  if (end == length && !textEndsHere) return false;
  const bool before = start == 0 || IsBoundary(tables.wordRule, text[start - 1]);
  const bool after = end == length || IsBoundary(tables.wordRule, text[end]);
  return before && after;
}

// Terms compared byte for byte. Where the term's last byte is rare in the text, memchr jumps
// from one place the term could end to the next; once such places come thick, the C library's
// search, which skips by the whole term, takes over for the rest of the text.
long SearchBytes(const ExactTables& tables, const std::uint8_t* text, std::size_t length, std::size_t from,
                 bool textEndsHere) {
  constexpr std::size_t kCandidatesBeforeJudging = 16;
  constexpr std::size_t kRareByteSpacing = 256;
  const std::size_t m = tables.term.size();
  const auto* term = reinterpret_cast<const std::uint8_t*>(tables.term.data());
  const std::uint8_t* at = text + from;
  const std::uint8_t* const end = text + length;
  const std::uint8_t* const jumpsFrom = at;
  std::size_t candidates = 0;
  const auto passes = [&](const std::uint8_t* found) {
    const auto start = static_cast<std::size_t>(found - text);
    return !tables.wholeWord || WordTestPasses(tables, text, length, start, textEndsHere);
  };
  while (static_cast<std::size_t>(end - at) >= m) {
    // The first 16 candidates are free; after that they must lie 256 bytes apart on average.
    // Sixteen candidates within 4000 bytes give 250 and end this loop for good.
    const bool lastByteIsRare = candidates < kCandidatesBeforeJudging ||
                                static_cast<std::size_t>(at - jumpsFrom) / candidates >= kRareByteSpacing;
    if (!lastByteIsRare) break;
    // Looking from the earliest possible last byte keeps the start computed below from falling
    // before `at`.
    const void* ending = std::memchr(at + m - 1, term[m - 1], static_cast<std::size_t>(end - (at + m - 1)));
    if (ending == nullptr) return -1;
    const std::uint8_t* const start = static_cast<const std::uint8_t*>(ending) + 1 - m;
    ++candidates;
    if (std::memcmp(start, term, m - 1) == 0 && passes(start)) return static_cast<long>(start - text);
    at = start + 1;
  }
  while (static_cast<std::size_t>(end - at) >= m) {
    const void* found = ::memmem(at, static_cast<std::size_t>(end - at), term, m);
    if (found == nullptr) return -1;
    const auto* start = static_cast<const std::uint8_t*>(found);
    if (passes(start)) return static_cast<long>(start - text);
    at = start + 1;
  }
  return -1;
}

}  // namespace

long SearchExact(const ExactTables& tables, const std::uint8_t* text, std::size_t length, std::size_t from,
                 bool textEndsHere) {
  const std::size_t m = tables.term.size();
  // The length is compared first because length - m is unsigned and would wrap for a text shorter
  // than the term.
  if (m == 0 || length < m || from > length - m) return -1;
  if (tables.bytesAreClasses) return SearchBytes(tables, text, length, from, textEndsHere);
  const auto* term = reinterpret_cast<const std::uint8_t*>(tables.term.data());
  const std::uint16_t lastClass = tables.fold[term[m - 1]];
  // `end` is the index of the candidate's last byte. For "abc" without case in "xxABC" it starts
  // at 2, where 'A' shifts it by 2 to the 'C' at 4, and the match starts at 2.
  for (std::size_t end = from + m - 1; end < length; end += tables.byteSkip[text[end]]) {
    // The fast loop: bytes whose class can't end the term.
    while (tables.fold[text[end]] != lastClass) {
      end += tables.byteSkip[text[end]];
      if (end >= length) return -1;
    }
    // Compares backwards; i is the number of leading term bytes not yet matched, so 0 means a full
    // match.
    std::size_t i = m - 1;
    while (i > 0 && tables.fold[text[end - (m - i)]] == tables.fold[term[i - 1]]) --i;
    if (i > 0) continue;
    const std::size_t start = end + 1 - m;
    if (!tables.wholeWord || WordTestPasses(tables, text, length, start, textEndsHere)) return static_cast<long>(start);
  }
  return -1;
}

long SearchHorspool(const ExactTables& tables, std::string_view text) {
  return SearchExact(tables, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0, true);
}

}  // namespace lanvik32
