#include "platform/base/find_pattern.h"

#include <cwctype>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

// The pattern's symbols after the Windows rewrite of '*', '?' and '.'.
enum class Symbol : char32_t {
  Any = 0x110000,   // '*': any run of characters
  AnyToLastDot,     // '*' before '.': any run that leaves the name's last dot
  OneOrNone,        // '?': one character, or none at a dot or the end
  DotOrEnd,         // '.' before a wildcard or at the end: a dot, or the end of the name
};

// UTF-8 to code points; a byte that starts no valid sequence stands for itself.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    char32_t value = extra == 3 ? lead & 0x07 : extra == 2 ? lead & 0x0F : extra == 1 ? lead & 0x1F : lead;
    bool valid = lead < 0x80 || (extra > 0 && i + extra < text.size());
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      value = (value << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(lead);
      ++i;
      continue;
    }
    out.push_back(value);
    i += 1 + extra;
  }
  return out;
}

char32_t Fold(char32_t c) {
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  return unicode ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode)) : c;
}

std::vector<char32_t> Rewrite(std::string_view pattern) {
  if (pattern == "*.*") pattern = "*";
  const std::vector<char32_t> raw = CodePoints(pattern);
  std::vector<char32_t> out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char32_t next = i + 1 < raw.size() ? raw[i + 1] : 0;
    switch (raw[i]) {
      case '*': out.push_back(static_cast<char32_t>(next == '.' ? Symbol::AnyToLastDot : Symbol::Any)); break;
      case '?': out.push_back(static_cast<char32_t>(Symbol::OneOrNone)); break;
      case '.':
        out.push_back(next == 0 || next == '*' || next == '?' ? static_cast<char32_t>(Symbol::DotOrEnd) : '.');
        break;
      default: out.push_back(Fold(raw[i]));
    }
  }
  return out;
}

class Matcher {
 public:
  Matcher(std::vector<char32_t> name, std::vector<char32_t> pattern)
      : name_(std::move(name)), pattern_(std::move(pattern)),
        memo_((pattern_.size() + 1) * (name_.size() + 1), kUnknown) {
    for (std::size_t i = 0; i < name_.size(); ++i) {
      if (name_[i] == '.') lastDot_ = i;
      name_[i] = Fold(name_[i]);
    }
  }

  bool Match(std::size_t p, std::size_t n) {
    char& known = memo_[p * (name_.size() + 1) + n];
    if (known == kUnknown) known = Compute(p, n) ? kYes : kNo;
    return known == kYes;
  }

 private:
  static constexpr char kUnknown = 0, kYes = 1, kNo = 2;

  bool Compute(std::size_t p, std::size_t n) {
    const bool atEnd = n == name_.size();
    if (p == pattern_.size()) return atEnd;
    switch (static_cast<Symbol>(pattern_[p])) {
      case Symbol::Any: return Match(p + 1, n) || (!atEnd && Match(p, n + 1));
      case Symbol::AnyToLastDot: return Match(p + 1, n) || (!atEnd && n != lastDot_ && Match(p, n + 1));
      case Symbol::OneOrNone:
        if (atEnd || name_[n] == '.') return Match(p + 1, n);
        return Match(p + 1, n + 1);
      case Symbol::DotOrEnd:
        if (atEnd) return Match(p + 1, n);
        return name_[n] == '.' && Match(p + 1, n + 1);
      default: return !atEnd && name_[n] == pattern_[p] && Match(p + 1, n + 1);
    }
  }

  std::vector<char32_t> name_;
  std::vector<char32_t> pattern_;
  std::vector<char> memo_;
  std::size_t lastDot_ = static_cast<std::size_t>(-1);
};

}  // namespace

bool MatchesFindPattern(std::string_view name, std::string_view pattern) {
  // Every name, as a folder walk asks for each entry: no need to take the name apart.
  if (pattern == "*" || pattern == "*.*") return true;
  return Matcher(CodePoints(name), Rewrite(pattern)).Match(0, 0);
}

}  // namespace platform
