/*
 * Recognizes the body lines that announce a piece of a uuencoded file and takes the file name,
 * piece number and total from them. ParsePieceLine picks one parser by the fixed words at the
 * start of the line; that choice is final, and no other form is tried when it fails. The parsers
 * move a position `at` through the line with small helpers that skip blanks first, and pass their
 * result to Found, which turns down an empty name. Nothing is kept between calls.
 */
#include "archivers/mail/mail_piece_line.h"

#include <cctype>

namespace harrowg9 {
namespace {

constexpr std::size_t kMaxNameLength = 79;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

// A decimal number right at `at` (blanks before it allowed); -1 when none.
int NumberAt(std::string_view text, std::size_t& at) {
  SkipBlanks(text, at);
  if (at == text.size() || !IsDigit(text[at])) return -1;
  int value = 0;
  // The value stops growing at 1000000 while the remaining digits are still consumed; 10 * 1000000
  // + 9 fits an int, so a long run of digits cannot overflow.
  for (; at < text.size() && IsDigit(text[at]); ++at) value = std::min(value * 10 + (text[at] - '0'), 1000000);
  return value;
}

// On a match `at` ends up behind `word`; otherwise only blanks have been passed, so another word
// can be tried at the same place. `at` must not lie beyond the end of `text`, or substr throws.
bool Expect(std::string_view text, std::size_t& at, std::string_view word) {
  SkipBlanks(text, at);
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

// The word at `at` (blanks before it skipped), ending at a blank or at one of `stops`.
std::string WordAt(std::string_view text, std::size_t at, std::string_view stops = {}) {
  SkipBlanks(text, at);
  std::size_t end = at;
  while (end < text.size() && !IsBlank(text[end]) && stops.find(text[end]) == std::string_view::npos) ++end;
  return std::string(text.substr(at, std::min(end - at, kMaxNameLength)));
}

// "N/M" or "N of M" at `at`.
bool PieceNumbers(std::string_view text, std::size_t& at, std::string_view separator, PieceLine& piece) {
  piece.piece = NumberAt(text, at);
  if (piece.piece < 0 || !Expect(text, at, separator)) return false;
  piece.total = NumberAt(text, at);
  return piece.total >= 0;
}

std::optional<PieceLine> Found(PieceLine piece) {
  if (piece.name.empty()) return std::nullopt;
  return piece;
}

std::optional<PieceLine> ParseSection(std::string_view line) {
  std::size_t at = 8;  // "section "
  PieceLine piece;
  piece.piece = NumberAt(line, at);
  if (piece.piece < 0) return std::nullopt;
  // With "section 2/5  file foo.zip" this fails at the '/', and `at` stays there for the slash
  // form below.
  if (Expect(line, at, "of file ")) {
    piece.name = WordAt(line, at);
    return Found(piece);
  }
  if (!Expect(line, at, "/")) return std::nullopt;
  piece.total = NumberAt(line, at);
  const std::size_t file = line.find("file ", at);
  if (piece.total < 0 || file == std::string_view::npos) return std::nullopt;
  piece.name = WordAt(line, file + 5);
  return Found(piece);
}

std::optional<PieceLine> ParsePost(std::string_view line) {
  const std::size_t part = line.find(" (Part ");
  if (part == std::string_view::npos) return std::nullopt;
  PieceLine piece;
  std::size_t at = part + 7;
  if (!PieceNumbers(line, at, "/", piece) || !Expect(line, at, ")")) return std::nullopt;
  // The name is the last word before " (Part ". In "POST V2.0.0 foo.zip (Part 3/5)" the blank at
  // 11 gives a start of 12; in "POST V2.0.0 (Part 1/2)" the blank at 4 gives 5, the version
  // itself, which the check below rejects.
  std::size_t nameStart = line.find_last_of(" \t", part - 1);
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  if (nameStart <= 6) return std::nullopt;  // the name comes after "POST V" and its version
  piece.name = WordAt(line.substr(0, part), nameStart);
  return Found(piece);
}

std::optional<PieceLine> ParseFileDashes(std::string_view line) {
  std::size_t at = 6;  // "File: "
  PieceLine piece;
  piece.name = WordAt(line, at);
  at = line.find(" -- part ", at);
  if (at == std::string_view::npos) return std::nullopt;
  at += 9;
  if (!PieceNumbers(line, at, "of", piece) || !Expect(line, at, "--")) return std::nullopt;
  return Found(piece);
}

std::optional<PieceLine> ParseBracketSection(std::string_view line) {
  std::size_t at = 10;  // "[Section: "
  PieceLine piece;
  if (!PieceNumbers(line, at, "/", piece)) return std::nullopt;
  const std::size_t file = line.find("File: ", at);
  if (file == std::string_view::npos) return std::nullopt;
  // The stop keeps a closing bracket out of the name when it follows directly, as in "File:
  // foo.zip]".
  piece.name = WordAt(line, file + 6, "]");
  return Found(piece);
}

std::optional<PieceLine> ParseBracketName(std::string_view line) {
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  const std::size_t part = line.rfind("- part ");
  if (!line.ends_with(']') || part == std::string_view::npos) return std::nullopt;
  PieceLine piece;
  std::size_t at = part + 7;
  // The bracket after the total must be the last character, which is why trailing blanks were
  // removed first.
  if (!PieceNumbers(line, at, "of", piece) || !Expect(line, at, "]") || at != line.size()) return std::nullopt;
  piece.name = WordAt(line.substr(0, part), 1, "]");
  return Found(piece);
}

}  // namespace

std::optional<PieceLine> ParsePieceLine(std::string_view line) {
  if (line.starts_with("section ")) return ParseSection(line);
  if (line.starts_with("POST V")) return ParsePost(line);
  if (line.starts_with("File: ")) return ParseFileDashes(line);
  // Must be tested before the plain "[", which would match these lines too.
  if (line.starts_with("[Section: ")) return ParseBracketSection(line);
  if (line.starts_with("[")) return ParseBracketName(line);
  return std::nullopt;
}

}  // namespace harrowg9
