/*
 * Reads a subject line as a file name with piece and total numbers: "game.zip (2/5)" gives
 * game.zip, 2 and 5. ParseSubjectPiece skips leading marks and a "repost" prefix, chooses the
 * name, and looks for the numbers only behind it, so digits within the name are not mistaken for
 * them. Replies yield nothing, nor do subjects that lack a name, a piece or a positive total.
 */
#include "harrowg9/archivers/mail/mail_subject.h"

#include <cctype>

#include "common/text_compare.h"

namespace harrowg9 {
namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '+' || c == '&' || c == '_' || c == '.';
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A word counts as a file name when it holds a '.' that is not a decimal point.
bool HasNameDot(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i)
    if (word[i] == '.' && !(i > 0 && IsDigit(word[i - 1]) && i + 1 < word.size() && IsDigit(word[i + 1]))) return true;
  return false;
}

// The next number at or after `at`; -1 when there is none.
int NextNumber(std::string_view text, std::size_t& at) {
  while (at < text.size() && !IsDigit(text[at])) ++at;
  if (at == text.size()) return -1;
  int value = 0;
  // The cap keeps the next multiplication by ten within int, however many digits follow.
  for (; at < text.size() && IsDigit(text[at]); ++at) value = std::min(value * 10 + (text[at] - '0'), 1000000);
  return value;
}

}  // namespace

std::optional<SubjectPiece> ParseSubjectPiece(std::string_view subject) {
  std::size_t at = 0;
  while (at < subject.size() && (subject[at] == ' ' || subject[at] == '\t' || subject[at] == '-')) ++at;
  if (StartsWithIgnoringCase(subject.substr(at), "repost")) {
    at += 6;
    while (at < subject.size() && std::string_view(" \t:-").find(subject[at]) != std::string_view::npos) ++at;
  }
  if (StartsWithIgnoringCase(subject.substr(at), "re:")) return std::nullopt;
  // The first word of name characters, not a version mark such as "v2:".
  SubjectPiece result;
  std::size_t nameEnd = std::string_view::npos;
  for (std::size_t i = at; i < subject.size();) {
    if (!IsNameChar(subject[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < subject.size() && IsNameChar(subject[end])) ++end;
    const std::string_view word = subject.substr(i, end - i);
    const bool version = word.size() > 1 && (word[0] == 'v' || word[0] == 'V') && IsDigit(word[1]) &&
                         end < subject.size() && subject[end] == ':';
    if (!version) {
      // The first word is only provisional; the first later word with a name dot replaces it.
      // "Holiday pictures trip.zip (1/3)" thus ends with trip.zip.
      if (result.name.empty()) {
        result.name = word;
        nameEnd = end;
      } else if (HasNameDot(word)) {
        result.name = word;
        nameEnd = end;
      }
      if (HasNameDot(result.name)) break;
    }
    i = end;
  }
  if (result.name.empty() || nameEnd >= subject.size()) return std::nullopt;
  // Piece and total: "N/M", "N of M", "N-of-M", "NoM", "part N", "N parts".
  bool havePiece = false;
  for (std::size_t i = nameEnd; i < subject.size();) {
    // NextNumber moves i behind the number, so the loop advances even when the number fits no
    // form, as with both numbers of "640 x 480".
    const int number = NextNumber(subject, i);
    if (number < 0) break;
    const std::string_view after = subject.substr(i);
    const bool ofForm = after.starts_with("/") || after.starts_with(" /") ||
                        StartsWithIgnoringCase(after, " of") || StartsWithIgnoringCase(after, "-of") ||
                        (after.size() > 1 && after[0] == 'o' && IsDigit(after[1]));
    if (ofForm) {
      std::size_t next = i;
      result.piece = number;
      // Without a second number the total becomes -1, which the final check refuses.
      result.total = NextNumber(subject, next);
      havePiece = true;
      break;
    }
    std::size_t word = i;
    while (word < subject.size() && subject[word] == ' ') ++word;
    if (StartsWithIgnoringCase(subject.substr(word), "parts")) {
      // This gives only the total, so the search for a piece goes on. "x.zip part 2, 5 parts" gets
      // 5 here and 2 from the loop below.
      result.total = number;
      continue;
    }
  }
  if (!havePiece) {
    for (std::size_t i = nameEnd; i + 4 <= subject.size(); ++i) {
      const std::string_view rest = subject.substr(i);
      if (!StartsWithIgnoringCase(rest, "part") || StartsWithIgnoringCase(rest, "parts")) continue;
      std::size_t next = i + 4;
      const int piece = NextNumber(subject, next);
      if (piece >= 0) {
        result.piece = piece;
        havePiece = true;
      }
      break;
    }
  }
  // Piece 0 passes, because ScanMailText takes it as the file's description.
  if (!havePiece || result.total <= 0 || result.piece > result.total) return std::nullopt;
  return result;
}

}  // namespace harrowg9
