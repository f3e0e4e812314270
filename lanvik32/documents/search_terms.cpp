#include "lanvik32/documents/search_terms.h"

namespace lanvik32 {

namespace {

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char32_t LowerLatin(char32_t code) {
  if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 0x20;
  // Latin Extended-A pairs capitals and small letters as even/odd neighbours, except the run
  // U+0139-U+0148 and U+0179-U+017E, which pair odd/even; U+0130, U+0138, U+0149 and U+017F stand alone.
  if (code >= 0x100 && code <= 0x17F) {
    if (code == 0x130 || code == 0x138 || code == 0x149 || code == 0x17F) return code;
    const bool oddCapitals = (code >= 0x139 && code <= 0x148) || (code >= 0x179 && code <= 0x17E);
    if (oddCapitals) return (code % 2 == 1) ? code + 1 : code;
    if (code == 0x178) return 0xFF;
    return (code % 2 == 0) ? code + 1 : code;
  }
  return code;
}

}  // namespace

std::string LowerCaseFindText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + 32) : static_cast<char>(byte);
      ++i;
      continue;
    }
    // Two-byte sequences cover every letter lowered here; anything else passes unchanged.
    if ((byte & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      const char32_t code = ((byte & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      AppendUtf8(out, LowerLatin(code));
      i += 2;
      continue;
    }
    out += static_cast<char>(byte);
    ++i;
  }
  return out;
}

FindTerms PrepareFindTerms(std::string_view findText, bool matchCase, std::string_view andConnector,
                           std::string_view orConnector) {
  FindTerms result;
  const std::string text = matchCase ? std::string(findText) : LowerCaseFindText(findText);
  std::string_view connector;
  if (!andConnector.empty() && text.find(andConnector) != std::string::npos) {
    result.expression = FindExpression::kAnd;
    connector = andConnector;
  } else if (!orConnector.empty() && text.find(orConnector) != std::string::npos) {
    result.expression = FindExpression::kOr;
    connector = orConnector;
  }
  if (connector.empty()) {
    if (!text.empty()) result.terms.push_back(text);
    return result;
  }
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(connector, from);
    const std::size_t end = at == std::string::npos ? text.size() : at;
    if (end > from) result.terms.push_back(text.substr(from, end - from));
    if (at == std::string::npos) break;
    from = at + connector.size();
  }
  return result;
}

}  // namespace lanvik32
