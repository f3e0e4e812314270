// Thousands grouping and 12-hour times for the sheet families' number texts.
#include "lanvik32/sheets/sheet_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lanvik32 {

// Turns plain number texts into grouped, dollar or parenthesized ones, and clock values into
// 12-hour texts. The three amount functions share a path: GroupedDigits strips the sign and builds
// a separate string, the caller adds its own sign and symbols, and CopyCut writes the result back
// over the input. The time functions print directly into the buffer, with the hour and its AM or
// PM worked out separately.
std::string GroupedDigits(std::string_view text, bool& negative) {
  negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // Scanning from the end: the fraction is copied as it is; integer digits get a "," after
  // every third one unless that digit is the number's first.
  const std::size_t point = text.find('.');
  const std::size_t integerEnd = point == std::string_view::npos ? text.size() : point;
  // Built backwards, fraction first: "1234567.5" starts as "5.", grows to "5.765,432,1" and is
  // turned round into "1,234,567.5".
  std::string reversed(text.substr(integerEnd));
  std::reverse(reversed.begin(), reversed.end());
  int digitsInGroup = 0;
  for (std::size_t i = integerEnd; i > 0; --i) {
    reversed.push_back(text[i - 1]);
    // Without i > 1, "123" would come out as ",123".
    if (++digitsInGroup == 3 && i > 1) {
      reversed.push_back(',');
      digitsInGroup = 0;
    }
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

void CopyCut(char* text, std::size_t size, std::string_view value) {
  if (text == nullptr || size == 0) return;
  // One byte is kept for the NUL: "1,234" in a buffer of 5 becomes "1,23".
  const std::size_t length = std::min(value.size(), size - 1);
  std::memmove(text, value.data(), length);
  text[length] = '\0';
}

void GroupThousands(char* text, std::size_t size) {
  if (text == nullptr || size == 0 || *text == '\0') return;
  bool negative = false;
  const std::string grouped = GroupedDigits(text, negative);
  // The sign goes back on after grouping, so it never counts as a digit: "-123" stays "-123".
  CopyCut(text, size, (negative ? "-" : "") + grouped);
}

void GroupThousandsParenthesized(char* text, std::size_t size) {
  if (text == nullptr || size == 0 || *text == '\0') return;
  bool negative = false;
  const std::string grouped = GroupedDigits(text, negative);
  CopyCut(text, size, negative ? "(" + grouped + ")" : grouped);
}

void FormatDollarAmount(char* text, std::size_t size) {
  if (text == nullptr || size == 0 || *text == '\0') return;
  bool negative = false;
  const std::string grouped = GroupedDigits(text, negative);
  // Digits are only grouped, not rounded or padded: "-1234.5" gives "($1,234.5)".
  CopyCut(text, size, negative ? "($" + grouped + ")" : "$" + grouped);
}

namespace {

// Hours past a day wrap round: 24 is AM again and 37 is PM.
const char* Meridiem(unsigned hours) { return hours % 24 < 12 ? "AM" : "PM"; }

unsigned TwelveHour(unsigned hours) {
  const unsigned hour = hours % 12;
  // Both 0 and 12 leave remainder 0 and must read as 12.
  return hour == 0 ? 12 : hour;
}

}  // namespace

void FormatTime12(char* text, std::size_t size, unsigned hours, unsigned minutes) {
  if (text == nullptr || size == 0) return;
  // The hour is not padded but the minutes are: 13 and 5 give "1:05PM".
  std::snprintf(text, size, "%u:%02u%s", TwelveHour(hours), minutes, Meridiem(hours));
}

void FormatTime12Seconds(char* text, std::size_t size, unsigned hours, unsigned minutes, unsigned seconds) {
  if (text == nullptr || size == 0) return;
  // Hour 0, minute 0, second 9 gives "12:00:09AM"; snprintf cuts a longer text and still ends it
  // with a NUL.
  std::snprintf(text, size, "%u:%02u:%02u%s", TwelveHour(hours), minutes, seconds, Meridiem(hours));
}

}  // namespace lanvik32
