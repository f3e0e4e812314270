#pragma once
// The two exact engines. Both are Horspool searches over comparison classes; they differ in what
// ends a word: the block engine (files, sheets' and documents' text) treats only ASCII bytes that
// are neither letters nor digits as boundaries and lets them match each other, the word engine
// (edit text and cells) counts every byte that is not an ASCII letter or digit as a boundary.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanvik32 {

enum class WordRule { kBlock, kEdit };

struct ExactTables {
  std::string term;                      // as searched (lower case when case doesn't matter)
  std::array<std::uint16_t, 256> fold;   // byte -> comparison class
  std::array<std::uint32_t, 257> skip;   // class -> shift when the byte at the candidate end has it
  std::array<std::uint32_t, 256> byteSkip;  // the same by byte
  bool wholeWord = false;
  WordRule wordRule = WordRule::kBlock;
  bool bytesAreClasses = false;  // no term byte shares its class: plain byte comparison finds the term
};

// Comparison classes: A-Z take a-z's unless case matters; for whole words under the block rule,
// ASCII bytes that are neither letters nor digits share one boundary class.
std::array<std::uint16_t, 256> BuildSearchCaseTable(bool matchCase, bool wholeWord);

// Tables of the block engine.
ExactTables BuildSearchSkipTable(std::string_view term, bool matchCase, bool wholeWord);

// Tables of the word engine: plain folding, every byte its own class.
ExactTables BuildHorspoolTables(std::string_view term, bool matchCase, bool wholeWord);

// Offset of the first accepted match starting at or after `from` in text[0, length), or -1.
// text[from - 1] (or, at 0, the start of the text) precedes the first candidate. When
// `textEndsHere` is false, a whole-word match touching `length` is left for the caller to retry
// once the byte after it is known.
long SearchExact(const ExactTables& tables, const std::uint8_t* text, std::size_t length, std::size_t from,
                 bool textEndsHere);

// The word engine over a whole text (edit text, a cell): offset of the match, or -1.
long SearchHorspool(const ExactTables& tables, std::string_view text);

}  // namespace lanvik32
