/*
 * Reads one line of an FTP folder listing written in EPLF, Unix, VMS or MS-DOS style.
 * ParseFtpListLine clears the result and picks the parser by the first character, then by a
 * semicolon. A parser returns 1 for a line it could read and 0 otherwise, when the result may
 * already be partly filled. The name and id point into the line and are not copied, so the line
 * must outlive the result.
 */
#include "harrowg9/ftp/ftp_list_parser.h"

#include <cstring>

#include "harrowg9/ftp/listing_time.h"

namespace harrowg9 {

namespace {

constexpr const char* kMonths[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};

// Decimal digits with no sign and no check; unsigned, so a size of any length is kept whole.
std::uint64_t ParseDigits(const char* text, std::size_t length) {
  std::uint64_t value = 0;
  // A character that is no digit does not stop the loop but yields a meaningless number, which the
  // Unix parser counts on overwriting. An empty field gives 0, and overflow wraps, which is
  // defined for unsigned values.
  for (std::size_t i = 0; i < length; ++i)
    value = value * 10 + static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]) - '0');
  return value;
}

std::int64_t ParseNumber(const char* text, std::size_t length) {
  return static_cast<std::int64_t>(ParseDigits(text, length));
}

// 0..11 for a three-letter month name in lower or upper case per letter; -1 otherwise.
int ParseMonth(const char* text, std::size_t length) {
  if (length != 3) return -1;
  for (int month = 0; month < 12; ++month) {
    bool same = true;
    for (int i = 0; i < 3 && same; ++i) {
      const char lower = kMonths[month][i];
      same = text[i] == lower || text[i] == lower - 'a' + 'A';
    }
    if (same) return month;
  }
  return -1;
}

// The month counts from 0, as ParseMonth returns it. A time of 14:30 adds 14 * 3600 + 30 * 60 =
// 52200 seconds to the day.
std::int64_t MinuteTime(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                        std::int64_t minute) {
  return ListingTimeBase() + CalendarSeconds(year, month, day) + ClampListedField(hour) * 3600 +
         ClampListedField(minute) * 60;
}

// A comma ends each fact and the first tab starts the name: "+r,s280,<tab>a.txt" gives a file of
// 280 bytes named a.txt. Unknown facts are passed over, and a line without a tab is refused.
int ParseEplf(FtpParseResult* result, const char* line, std::size_t length) {
  std::size_t factStart = 1;
  for (std::size_t j = 1; j < length; ++j) {
    if (line[j] == '\t') {
      result->name = line + j + 1;
      result->nameLength = length - j - 1;
      return 1;
    }
    if (line[j] != ',') continue;
    const char* fact = line + factStart;
    const std::size_t factLength = j - factStart;
    switch (factLength ? fact[0] : ',') {
      case '/':
        result->isFolder = 1;
        break;
      case 'r':
        result->isFile = 1;
        break;
      case 's':
        result->sizeKind = kSizeBinary;
        result->size = ParseDigits(fact + 1, factLength - 1);
        break;
      case 'm':
        result->timeKind = kTimeLocal;
        // Added as unsigned, because the number in the line can have any length and signed
        // overflow is undefined.
        result->time = static_cast<std::int64_t>(static_cast<std::uint64_t>(ListingTimeBase()) +
                                                 ParseDigits(fact + 1, factLength - 1));
        break;
      case 'i':
        result->idKind = 1;
        result->id = fact + 1;
        result->idLength = factLength - 1;
        break;
      default:
        break;
    }
    factStart = j + 1;
  }
  return 0;
}

// Each field is handled at the first blank behind it, and `state` tells which field that is. In
// "-rw-r--r-- 1 web staff 531 Mar 5 2021 a b.txt" the owner leads to state 4, "staff" is tried as
// the size, 531 replaces it, "Mar" gives month 2, and everything behind the year is the name,
// blanks included.
int ParseUnix(FtpParseResult* result, const char* line, std::size_t length) {
  if (line[0] == 'd') result->isFolder = 1;
  if (line[0] == '-' || line[0] == 'l') result->isFile = 1;  // a link is never taken as a folder
  int state = 1;
  std::size_t fieldStart = 0;
  std::uint64_t size = 0;
  int month = 0;
  std::int64_t day = 0;
  for (std::size_t j = 1; j < length; ++j) {
    if (line[j] != ' ' || line[j - 1] == ' ') continue;
    const char* field = line + fieldStart;
    const std::size_t fieldLength = j - fieldStart;
    switch (state) {
      case 1:  // permissions
        state = 2;
        break;
      case 2:  // link count; NetPresenz writes "folder" here and no owner
        state = fieldLength == 6 && field[0] == 'f' ? 4 : 3;
        break;
      case 3:  // owner
        state = 4;
        break;
      case 4:  // tentative size
        // This may be the group or already the size. State 5 overwrites it with each field that is
        // no month, so the field right before the month wins; with no group column, this value
        // stays.
        size = ParseDigits(field, fieldLength);
        state = 5;
        break;
      case 5:  // a month, or else the size
        month = ParseMonth(field, fieldLength);
        if (month >= 0) {
          state = 6;
        } else {
          size = ParseDigits(field, fieldLength);
        }
        break;
      case 6:
        day = ParseNumber(field, fieldLength);
        state = 7;
        break;
      case 7:  // H:MM or HH:MM for this year's dates, else the year
        // The year is missing here, so GuessYearDate supplies the date from month and day. "9:05"
        // adds 9 * 3600 + 5 * 60 = 32700 seconds.
        if (fieldLength == 4 && field[1] == ':') {
          result->timeKind = kTimeRemoteMinute;
          result->time = ListingTimeBase() + GuessYearDate(month, static_cast<int>(day)) +
                         ParseNumber(field, 1) * 3600 + ParseNumber(field + 2, 2) * 60;
        } else if (fieldLength == 5 && field[2] == ':') {
          result->timeKind = kTimeRemoteMinute;
          result->time = ListingTimeBase() + GuessYearDate(month, static_cast<int>(day)) +
                         ParseNumber(field, 2) * 3600 + ParseNumber(field + 3, 2) * 60;
        } else if (fieldLength >= 4) {
          result->timeKind = kTimeRemoteDay;
          result->time = ListingTimeBase() + CalendarSeconds(ParseNumber(field, fieldLength), month, day);
        } else {
          return 0;
        }
        // Only one blank is taken as the separator, so a name that begins with blanks keeps them.
        result->name = line + j + 1;
        result->nameLength = length - j - 1;
        state = 8;
        break;
      default:
        break;
    }
    fieldStart = j + 1;
    while (fieldStart < length && line[fieldStart] == ' ') ++fieldStart;
  }
  if (state != 8) return 0;
  result->sizeKind = kSizeFromUnixLine;
  result->size = size;
  if (line[0] == 'l') {
    // Cuts the link's target off: "cur -> v2" becomes "cur". The bound i + 3 keeps the four-byte
    // comparison inside the name.
    for (std::size_t i = 0; i + 3 < result->nameLength; ++i) {
      if (std::memcmp(result->name + i, " -> ", 4) == 0) {
        result->nameLength = i;
        break;
      }
    }
  }
  // NetWare pads its names with three blanks.
  if ((line[1] == ' ' || line[1] == '[') && result->nameLength > 3 && std::memcmp(result->name, "   ", 3) == 0) {
    result->name += 3;
    result->nameLength -= 3;
  }
  return 1;
}

// A cursor over the line that fails once it runs off the end.
class Cursor {
 public:
  Cursor(const char* line, std::size_t length) : line_(line), length_(length) {}
  std::size_t At() const { return at_; }
  char Current() const { return line_[at_]; }
  // The position moves even when this fails, so Current() must not be called after a false result;
  // the parsers return 0 at once.
  bool Next() { return ++at_ < length_; }
  bool SkipUntil(char c) {
    while (line_[at_] != c)
      if (!Next()) return false;
    return true;
  }
  // Standing on a different character already counts as success, so the run may be empty.
  bool SkipWhile(char c) {
    while (line_[at_] == c)
      if (!Next()) return false;
    return true;
  }
  // Runs up to the character, then reads the number before it.
  bool NumberUntil(char c, std::int64_t& value) {
    const std::size_t start = at_;
    if (!SkipUntil(c)) return false;
    value = ClampListedField(ParseNumber(line_ + start, at_ - start));
    return true;
  }

 private:
  const char* line_;
  std::size_t length_;
  std::size_t at_ = 0;
};

// For "DOCS.DIR;1 1/3 5-MAR-2021 14:30 " the name is DOCS, a folder. The version and the next
// field are passed over, so no size is reported, and the date gives day 5, month 2, year 2021. The
// ending is cut only when at least one character stands before it.
int ParseVms(FtpParseResult* result, const char* line, std::size_t length, std::size_t semicolon) {
  result->name = line;
  result->nameLength = semicolon;
  if (semicolon > 4 && std::memcmp(line + semicolon - 4, ".DIR", 4) == 0) {
    result->nameLength -= 4;
    result->isFolder = 1;
  } else {
    result->isFile = 1;
  }
  Cursor cursor(line, length);
  while (cursor.At() < semicolon) cursor.Next();
  std::int64_t day = 0, year = 0, hour = 0, minute = 0;
  if (!cursor.SkipUntil(' ') || !cursor.SkipWhile(' ') || !cursor.SkipUntil(' ') || !cursor.SkipWhile(' '))
    return 0;
  if (!cursor.NumberUntil('-', day) || !cursor.SkipWhile('-')) return 0;
  const std::size_t monthStart = cursor.At();
  if (!cursor.SkipUntil('-')) return 0;
  const int month = ParseMonth(line + monthStart, cursor.At() - monthStart);
  if (month < 0) return 0;
  if (!cursor.SkipWhile('-') || !cursor.NumberUntil(' ', year) || !cursor.SkipWhile(' ')) return 0;
  if (!cursor.NumberUntil(':', hour) || !cursor.SkipWhile(':')) return 0;
  const std::size_t minuteStart = cursor.At();
  // Seconds or a blank may follow the minute; a line that ends right at the minute is refused.
  while (cursor.Current() != ':' && cursor.Current() != ' ')
    if (!cursor.Next()) return 0;
  minute = ParseNumber(line + minuteStart, cursor.At() - minuteStart);
  result->timeKind = kTimeRemoteMinute;
  result->time = MinuteTime(year, month, day, hour, minute);
  return 1;
}

// "03-05-21 02:30PM 1024 a.txt" gives month 2 (counted from 0), day 5, year 2021, 14:30, and a
// file of 1024 bytes.
int ParseMsDos(FtpParseResult* result, const char* line, std::size_t length) {
  Cursor cursor(line, length);
  std::int64_t month = 0, day = 0, year = 0, hour = 0, minute = 0;
  if (!cursor.NumberUntil('-', month) || !cursor.SkipWhile('-')) return 0;
  --month;
  if (!cursor.NumberUntil('-', day) || !cursor.SkipWhile('-')) return 0;
  if (!cursor.NumberUntil(' ', year)) return 0;
  // Short years are completed: 21 becomes 2021, 98 becomes 1998, and 2021 stays as it is.
  if (year < 50) year += 2000;
  if (year < 1000) year += 1900;
  if (!cursor.SkipWhile(' ') || !cursor.NumberUntil(':', hour) || !cursor.SkipWhile(':')) return 0;
  const std::size_t minuteStart = cursor.At();
  while (cursor.Current() != 'A' && cursor.Current() != 'P')
    if (!cursor.Next()) return 0;
  minute = ParseNumber(line + minuteStart, cursor.At() - minuteStart);
  // Twelve counts as 0 before the afternoon's 12 hours are added: 12:05AM is 0:05 and 12:05PM is
  // 12:05.
  if (hour == 12) hour = 0;
  if (cursor.Current() == 'A' && !cursor.Next()) return 0;
  if (cursor.Current() == 'P') {
    hour += 12;
    if (!cursor.Next()) return 0;
  }
  // The "M" is optional, so "02:30P" is read as well.
  if (cursor.Current() == 'M' && !cursor.Next()) return 0;
  if (!cursor.SkipWhile(' ')) return 0;
  if (cursor.Current() == '<') {
    result->isFolder = 1;
    if (!cursor.SkipUntil(' ')) return 0;
  } else {
    const std::size_t sizeStart = cursor.At();
    if (!cursor.SkipUntil(' ')) return 0;
    result->sizeKind = kSizeBinary;
    result->size = ParseDigits(line + sizeStart, cursor.At() - sizeStart);
    result->isFile = 1;
  }
  if (!cursor.SkipWhile(' ')) return 0;
  result->name = line + cursor.At();
  result->nameLength = length - cursor.At();
  result->timeKind = kTimeRemoteMinute;
  result->time = MinuteTime(year, month, day, hour, minute);
  return 1;
}

}  // namespace

int ParseFtpListLine(FtpParseResult* result, const char* line, std::size_t length) {
  *result = FtpParseResult{};
  // ParseUnix looks at line[1], so a shorter line must not reach it.
  if (length < 2) return 0;
  switch (line[0]) {
    case '+':
      return ParseEplf(result, line, length);
    case 'b':
    case 'c':
    case 'd':
    case 'l':
    case 'p':
    case 's':
    case '-':
      return ParseUnix(result, line, length);
    default:
      break;
  }
  // Looked for before the digit test, so a VMS name that starts with a digit is not read as an
  // MS-DOS date.
  const void* semicolon = std::memchr(line, ';', length);
  if (semicolon)
    return ParseVms(result, line, length, static_cast<std::size_t>(static_cast<const char*>(semicolon) - line));
  if (line[0] >= '0' && line[0] <= '9') return ParseMsDos(result, line, length);
  // Lines such as "total 12" end here and yield no entry.
  return 0;
}

}  // namespace harrowg9
