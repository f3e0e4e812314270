#pragma once
// The text of Word documents saved with fast save: the piece table lists where each run of the
// text lies in the document, in reading order. Every offset and length is checked against the
// data it points into; a table that doesn't fit gives no text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/global_memory.h"

namespace lanvik32 {

// ExtractWordPieceText: the converted text (Windows-1252; UTF-16 units it lacks are dropped),
// or nothing when the document has no usable piece table. Sets LastStreamSize on success.
std::optional<std::string> ExtractWordPieces(std::string_view document, std::optional<std::string_view> table0,
                                             std::optional<std::string_view> table1);

struct WordCompoundText {
  std::string text;
  bool converted = false;  // the piece table was applied
};

// ReadWordCompoundText: the converted text of a Word compound file, else its raw "WordDocument"
// stream; nothing when the file is no compound file or has no such stream.
std::optional<WordCompoundText> ReadWordCompound(std::string_view path);

}  // namespace lanvik32

extern "C" {
platform::HGLOBAL ExtractWordPieceText(const char* document, const char* table0, unsigned size0, const char* table1,
                                       unsigned size1);
platform::HGLOBAL ReadWordCompoundText(const char* path, int* converted);
}
