/*
 * Turns find text into search terms in two steps: case is folded first, if asked, and the folded
 * text is then split at one connector. The connectors are compared byte for byte, as the caller
 * passes them.
 */
#include "lanvik32/documents/search_terms.h"

#include <cwctype>

#include <locale.h>

#include "platform/base/utf8.h"

namespace lanvik32 {

namespace {

// Lower case of letters beyond ASCII needs a UTF-8 locale, whatever the process locale is.
locale_t Utf8Locale() {
  // Made once, at the first call, and kept for the life of the process.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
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
    char32_t code = 0;
    const std::size_t length = platform::DecodeUtf8(text, i, code);
    // Without a valid sequence or a locale one byte is copied as it is, so the loop always moves
    // on.
    if (length == 0 || !Utf8Locale()) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    platform::AppendUtf8(out, static_cast<char32_t>(towlower_l(static_cast<wint_t>(code), Utf8Locale())));
    i += length;
  }
  return out;
}

FindTerms PrepareFindTerms(std::string_view findText, bool matchCase, std::string_view andConnector,
                           std::string_view orConnector) {
  FindTerms result;
  const std::string text = matchCase ? std::string(findText) : LowerCaseFindText(findText);
  std::string_view connector;
  // An empty connector is skipped, because find would report it at offset 0 of any text.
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
    // With "+" as connector, "a++b" gives a and b; "+" alone gives an expression without terms.
    if (end > from) result.terms.push_back(text.substr(from, end - from));
    if (at == std::string::npos) break;
    from = at + connector.size();
  }
  return result;
}

}  // namespace lanvik32
