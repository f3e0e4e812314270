/*
 * Reads a listing line field by field, recognising each field by its form rather than its
 * position. Dates, times, a folder mark and one size may come in varying order; the first field
 * that is none of these starts the name, which runs to the end of the line. The clock and date
 * fields gather in one broken-down time that is converted only after a name was found.
 */
#include "harrowg9/ftp/loose_list_parser.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "common/text_compare.h"
#include "harrowg9/ftp/listing_time.h"

namespace harrowg9 {

namespace {

// Where the field with that index starts; npos when there are fewer fields.
std::size_t FieldStart(std::string_view line, int index, char separator) {
  // Each step jumps over a whole run of separators, so "a   b" has "b" as field 1. Trailing
  // separators start no further field.
  std::size_t at = 0;
  for (int field = 0; field < index; ++field) {
    const std::size_t end = line.find(separator, at);
    if (end == std::string_view::npos) return std::string_view::npos;
    at = line.find_first_not_of(separator, end);
    if (at == std::string_view::npos) return std::string_view::npos;
  }
  return at;
}

// The leading decimal number of the text up to `end`, within the range dates are made from.
int NumberBefore(std::string_view text, std::size_t end) {
  // strtoll needs a terminated string, hence the copy. It gives 0 when no digits lead and
  // saturates on overflow; the clamp then makes the value fit an int.
  return static_cast<int>(ClampListedField(std::strtoll(std::string(text.substr(0, end)).c_str(), nullptr, 10)));
}

// The first of the two letters, either case, or npos.
std::size_t FindMeridiem(std::string_view text, char letter) {
  const std::size_t lower = text.find(letter);
  return lower != std::string_view::npos ? lower : text.find(static_cast<char>(letter - 'a' + 'A'));
}

// "hh:mm[:ss][am|pm]"; 12 o'clock goes to 0 before a pm adds its 12 hours.
void ReadClock(std::string_view field, std::tm& broken) {
  // The field must contain a colon, which the caller has checked. "2:05pm" gives hour 2, minute 5,
  // then 14:05; "12:30am" gives 0:30 and "12:15pm" gives 12:15.
  const std::size_t firstColon = field.find(':');
  broken.tm_hour = NumberBefore(field, firstColon);
  std::string_view rest = field.substr(firstColon + 1);
  const std::size_t secondColon = rest.find(':');
  if (secondColon != std::string_view::npos) {
    broken.tm_min = NumberBefore(rest, secondColon);
    rest = rest.substr(secondColon + 1);
  }
  // The last number is the one the am or pm letters follow: seconds when there are two colons,
  // else minutes.
  int& last = secondColon != std::string_view::npos ? broken.tm_sec : broken.tm_min;
  const std::size_t am = FindMeridiem(rest, 'a');
  const std::size_t pm = am == std::string_view::npos ? FindMeridiem(rest, 'p') : std::string_view::npos;
  const std::size_t letter = am != std::string_view::npos ? am : pm;
  last = NumberBefore(rest, letter == std::string_view::npos ? rest.size() : letter);
  if (letter != std::string_view::npos && broken.tm_hour == 12) broken.tm_hour = 0;
  if (pm != std::string_view::npos) broken.tm_hour += 12;
}

}  // namespace

bool IsAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool GetBlankField(std::string& field, std::string_view line, int index, char separator) {
  field.clear();
  const std::size_t start = FieldStart(line, index, separator);
  if (start == std::string_view::npos) return false;
  const std::size_t end = line.find(separator, start);
  field = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  return true;
}

bool GetRestFromField(std::string& rest, std::string_view line, int index, char separator) {
  rest.clear();
  const std::size_t start = FieldStart(line, index, separator);
  if (start == std::string_view::npos) return false;
  rest = line.substr(start);
  return true;
}

// The item is reset first, but a return of 0 can leave it partly filled, so its fields count only
// after a return of 1.
int ParseLooseListLine(FtpFileItem* item, const char* line, std::size_t length) {
  item->name.clear();
  item->size = 0;
  item->time = 0;
  item->isFolder = 0;
  if (length == 0) return 0;
  const std::string_view text(line, length);
  std::tm broken{};  // local time, standard time
  bool hasDateOrTime = false;
  bool sizeRead = false;
  std::string field;
  for (int index = 0;; ++index) {
    if (!GetBlankField(field, text, index, ' ')) return 0;  // no name before the fields ran out
    const std::size_t dash = field.find('-');
    // A leading dash has no digits before it and makes no date. Once digits do lead, a second dash
    // is required or the line is no entry.
    if (dash != std::string::npos && IsAllDigits(std::string_view(field).substr(0, dash))) {
      const std::string_view rest = std::string_view(field).substr(dash + 1);
      const std::size_t secondDash = rest.find('-');
      if (secondDash == std::string_view::npos) return 0;
      broken.tm_mon = NumberBefore(field, dash) - 1;
      if (broken.tm_mon < 0) broken.tm_mon = 0;
      broken.tm_mday = NumberBefore(rest, secondDash);
      // "10-16-09" gives month 9, day 16 and year 109, which is 2009. A year of 98 stays 98,
      // meaning 1998, and 2009 becomes 109.
      int year = NumberBefore(rest.substr(secondDash + 1), std::string_view::npos);
      if (year >= 1900) {
        year -= 1900;  // a four-digit year
      } else if (year < 70) {
        year += 100;
      }
      broken.tm_year = year;
      hasDateOrTime = true;
      continue;
    }
    if (field.find(':') != std::string::npos) {
      ReadClock(field, broken);
      hasDateOrTime = true;
      continue;
    }
    if (EqualsIgnoringCase(field, "<DIR>") || EqualsIgnoringCase(field, "DIR")) {
      item->isFolder = 1;
      continue;
    }
    if (field == "." || field == "..") return 0;
    // Only the first all-digit field is a size. In "10-16-09 2:05pm 512 2024" the size is 512 and
    // the file is named "2024".
    if (!sizeRead && IsAllDigits(field)) {
      const unsigned long long size = std::strtoull(field.c_str(), nullptr, 10);
      item->size = static_cast<std::int64_t>(
          std::min<unsigned long long>(size, static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())));
      sizeRead = true;
      continue;
    }
    // Taken from the line, not from `field`, so that blanks inside the name survive.
    GetRestFromField(item->name, text, index, ' ');
    break;
  }
  if (item->name.empty() || !hasDateOrTime) return 0;
  // The zero tm_isdst makes mktime read the fields as standard time; the startup daylight state is
  // applied afterwards.
  item->time = WithStartupDaylight(static_cast<std::int64_t>(std::mktime(&broken)));
  return 1;
}

}  // namespace harrowg9
