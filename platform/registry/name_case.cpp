/*
 * Compares names by their upper-case form. NamesEqual and NameLess both go through FoldNameCase,
 * so two names are equal in one exactly when their folded forms tie in the other.
 */
#include "platform/registry/name_case.h"

#include "platform/base/utf8.h"

#include <cwctype>

#include <locale.h>

namespace platform::registry_detail {

namespace {

// Case mapping of non-ASCII letters needs a UTF-8 locale, whatever the process locale is.
locale_t Utf8Locale() {
  // Made once and kept for the life of the process. If the system has no such locale the result is
  // null, and FoldNameCase then copies non-ASCII bytes unchanged.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string FoldNameCase(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) {
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(name, i, code);
    if (length == 0 || !Utf8Locale()) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    AppendUtf8(out, static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), Utf8Locale())));
    i += length;
  }
  return out;
}

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && a == b) return true;
  return FoldNameCase(a) == FoldNameCase(b);
}

bool NameLess(std::string_view a, std::string_view b) {
  const std::string foldedA = FoldNameCase(a);
  const std::string foldedB = FoldNameCase(b);
  if (foldedA != foldedB) return foldedA < foldedB;
  // "abc" and "ABC" fold alike; the byte order puts "ABC" first, so the order does not depend on
  // the input's.
  return a < b;
}

}  // namespace platform::registry_detail
