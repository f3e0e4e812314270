/*
 * Copies a text byte by byte, replacing what could break a log line; other bytes from 0x80 up pass
 * unchanged, so ordinary UTF-8 letters survive.
 */
#include "common/control_characters.h"

#include <cstdio>

namespace {

void AppendEscape(std::string& escaped, const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  escaped += text;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    // After 0xC2 the second byte equals the code point: C2 85 is U+0085.
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      AppendEscape(escaped, "\\u%04X", next);
      ++i;
    } else if (byte == 0xE2 && next == 0x80 && i + 2 < text.size() &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // For E2 80 A8 this gives 0x2000 + 0xA8 - 0x80 = 0x2028.
      AppendEscape(escaped, "\\u%04X", 0x2000u + static_cast<unsigned char>(text[i + 2]) - 0x80u);
      i += 2;
    } else if (c == '\\') {
      escaped += "\\\\";
    } else if (byte >= 0x20 && byte != 0x7F) {
      escaped += c;
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else {
      AppendEscape(escaped, "\\x%02X", byte);
    }
  }
  return escaped;
}
