#pragma once
// UTF-8 sequences: read one code point, or append one.
#include <string>
#include <string_view>

namespace platform {

// Decodes the sequence at text[i] into code; returns its length in bytes, or 0 when the bytes
// there are not valid UTF-8 (overlong forms and surrogates included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code);

void AppendUtf8(std::string& out, char32_t code);

// Whether the whole text is valid UTF-8 (ASCII included).
bool IsValidUtf8(std::string_view text);

}  // namespace platform
