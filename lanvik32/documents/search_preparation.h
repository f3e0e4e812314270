#pragma once
// Where the text to search lies, by the kind of file: a part of the file read in blocks, or a
// document's text made ready in memory, with the byte that ends its lines and whether the code
// filter runs over it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lanvik32/documents/search_blocks.h"

namespace lanvik32 {

struct SearchText {
  bool inMemory = false;
  std::string memory;
  std::string path;
  std::uint64_t start = 0;
  std::uint64_t length = 0;
  std::uint8_t lineEnd = 10;
  int filterType = 0;  // 301 or 302: the code filter runs first
};

// The type code a plain text file is searched under.
inline constexpr int kPlainSearch = 0;
// An RTF file: its text as the rich text child shows it.
inline constexpr int kRichTextFile = 306;
// A file searched whole with CR as its line end, whatever its bytes.
inline constexpr int kCarriageReturnText = 557;

// PrepareFileSearch: the text part of a document whose signature fits its type, else the whole
// file when its first 1024 bytes look like text with line breaks; nothing otherwise.
std::optional<SearchText> PrepareFileSearch(std::string_view path, int typeCode);

// IsAMatch's preparation: documents whose text needs converting (Word, Works and WordPerfect
// streams and piece tables) in memory, anything else as PrepareFileSearch finds it.
std::optional<SearchText> PrepareDocumentSearch(std::string_view path, int typeCode);

// True when the bytes look like text: no prefix of them holds as many bytes of 0 or of 128 and
// above as others, where a whole UTF-8 sequence counts as text.
bool LooksLikeText(std::string_view head);

// The blocks of the prepared text.
SearchSource OpenSearchSource(const SearchText& text);

}  // namespace lanvik32
