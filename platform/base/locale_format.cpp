// Dates, times and numbers formatted with the user's locale profile.
#include <cstring>
#include <optional>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"

namespace platform {

namespace {

// One element of a picture: a run of a field letter ("dd", "MMMM") or literal text.
struct PictureToken {
  char letter = 0;  // 0: literal
  // Length of the run, which picks the form shown: for the 5th, a Monday, "d" is 5, "dd" 05, "ddd"
  // the short day name and "dddd" the full one.
  std::size_t count = 0;
  std::string literal;
};

// The caller chooses which letters are fields, and case counts: "M" is the month in a date picture
// but plain text in a time picture. Neighbouring literal pieces are joined into one token;
// DropFields relies on this when it takes the single token beside a field as the whole separator.
std::vector<PictureToken> Tokenize(std::string_view picture, std::string_view fieldLetters) {
  std::vector<PictureToken> tokens;
  const auto appendLiteral = [&tokens](std::string_view text) {
    if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({});
    tokens.back().literal += text;
  };
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'') {
      ++i;
      std::string quoted;
      while (i < picture.size()) {
        // A doubled quote must be tested before a closing one, or its first half would end the
        // literal: 'o''clock' gives o'clock. A quote that is left open runs to the end of the
        // picture.
        if (picture[i] == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
          quoted += '\'';
          i += 2;
        } else if (picture[i] == '\'') {
          ++i;
          break;
        } else {
          quoted += picture[i++];
        }
      }
      appendLiteral(quoted);
    } else if (fieldLetters.find(c) != std::string_view::npos) {
      std::size_t count = 0;
      while (i < picture.size() && picture[i] == c) ++count, ++i;
      tokens.push_back({c, count, {}});
    } else {
      appendLiteral(picture.substr(i++, 1));
    }
  }
  return tokens;
}

// Uses only the last two decimal digits, so the result has two characters for any value: 7 gives
// "07".
std::string TwoDigits(unsigned value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// A run longer than two pads like a run of two, so "mmm" in a time picture shows the same as "mm".
// RenderDate handles its longer runs before it gets here.
std::string Digits(unsigned value, std::size_t count) {
  return count >= 2 ? TwoDigits(value) : std::to_string(value);
}

// Validates by a round trip through FILETIME: a day the calendar lacks, such as 30 February, fails
// to convert. The value that comes back also carries the computed day of the week, so the
// wDayOfWeek the caller passed is not used.
std::optional<SYSTEMTIME> CheckedDate(const SYSTEMTIME& date) {
  SYSTEMTIME dayOnly;
  dayOnly.wYear = date.wYear;
  dayOnly.wMonth = date.wMonth;
  dayOnly.wDay = date.wDay;
  FILETIME fileTime;
  SYSTEMTIME checked;
  if (!SystemTimeToFileTime(&dayOnly, &fileTime) || !FileTimeToSystemTime(&fileTime, &checked))
    return std::nullopt;
  return checked;
}

std::optional<std::string> RenderDate(const SYSTEMTIME& date, DWORD flags, const char* picture) {
  const std::optional<SYSTEMTIME> day = CheckedDate(date);
  if (!day) return std::nullopt;
  const LocaleProfile profile = UserLocaleProfile();
  // One branch builds a new string, so the whole choice yields a temporary; binding it to a const
  // reference keeps it alive until the function ends.
  const std::string& chosen = picture                   ? std::string(picture)
                              : (flags & DATE_LONGDATE) ? profile.longDate
                                                        : profile.shortDate;
  std::string text;
  for (const PictureToken& token : Tokenize(chosen, "dMyg")) {
    switch (token.letter) {
      case 0:
        text += token.literal;
        break;
      case 'd':
        // CheckedDate has put the day of the week in 0-6 and the month in 1-12, so the name tables
        // can be indexed without a further check. Day names start at 0 for Sunday, while months
        // need the minus one.
        text += token.count <= 2   ? Digits(day->wDay, token.count)
                : token.count == 3 ? profile.abbreviatedDayNames[day->wDayOfWeek]
                                   : profile.dayNames[day->wDayOfWeek];
        break;
      case 'M':
        text += token.count <= 2   ? Digits(day->wMonth, token.count)
                : token.count == 3 ? profile.abbreviatedMonthNames[day->wMonth - 1]
                                   : profile.monthNames[day->wMonth - 1];
        break;
      case 'y':
        // One or two letters show the year within its century, so 2005 is "5" for "y" and "05" for
        // "yy"; three or more show the whole year.
        text += token.count <= 2 ? Digits(day->wYear % 100, token.count) : std::to_string(day->wYear);
        break;
      default:  // 'g': eras are not shown
        break;
    }
  }
  return text;
}

// Drops the fields of the letters, each with the literal that joins it to the field before it
// (or, for a leading field, to the field after it): "h:mm:ss tt" without seconds is "h:mm tt".
void DropFields(std::vector<PictureToken>& tokens, std::string_view letters) {
  for (std::size_t i = 0; i < tokens.size();) {
    if (tokens[i].letter == 0 || letters.find(tokens[i].letter) == std::string_view::npos) {
      ++i;
      continue;
    }
    std::size_t begin = i;
    std::size_t end = i + 1;
    // A literal at the very start of the picture joins nothing, so the one before the field is
    // taken only when another token precedes it. With "tt h:mm" the marker comes first and takes
    // the blank after it, leaving "h:mm".
    if (begin >= 2 && tokens[begin - 1].letter == 0) {
      --begin;
    } else if (end < tokens.size() && tokens[end].letter == 0) {
      ++end;
    }
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(begin),
                 tokens.begin() + static_cast<std::ptrdiff_t>(end));
    // The tokens after the gap have moved down to begin, so the scan resumes there without
    // stepping on; otherwise the token that moved in would be skipped.
    i = begin;
  }
}

std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  // In UTF-8 the bytes after a character's first have the form 10xxxxxx. Taking them along keeps a
  // marker that is not ASCII from being cut in the middle of a character.
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  return text.substr(0, length);
}

std::optional<std::string> RenderTime(const SYSTEMTIME& time, DWORD flags, const char* picture) {
  // Milliseconds are checked although no field shows them. A second of 60 is refused.
  if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999)
    return std::nullopt;
  // This is a local copy of the profile; the view given to Tokenize and the marker reference below
  // point into it, so it has to outlive both.
  const LocaleProfile profile = UserLocaleProfile();
  std::vector<PictureToken> tokens =
      Tokenize(picture ? std::string_view(picture) : profile.timeFormat, "hHmst");
  std::string dropped;
  // Both letters go in one pass: "h:mm:ss tt" first loses ":mm", then ":ss", and "h tt" remains.
  if (flags & TIME_NOMINUTESORSECONDS) dropped += "ms";
  if (flags & TIME_NOSECONDS) dropped += "s";
  if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) dropped += "t";
  DropFields(tokens, dropped);
  const std::string& marker = time.wHour < 12 ? profile.am : profile.pm;
  std::string text;
  for (PictureToken& token : tokens) {
    // The run length is kept, so "hh" pads as "HH" would. 15:05 with "h:mm tt" comes out as
    // "15:05", the marker having been dropped above.
    if (token.letter == 'h' && (flags & TIME_FORCE24HOURFORMAT)) token.letter = 'H';
    switch (token.letter) {
      case 0:
        text += token.literal;
        break;
      case 'h':
        // Hours 0 and 12 both show as 12 on the twelve-hour clock, and 13 shows as 1.
        text += Digits(time.wHour % 12 == 0 ? 12 : time.wHour % 12, token.count);
        break;
      case 'H':
        text += Digits(time.wHour, token.count);
        break;
      case 'm':
        text += Digits(time.wMinute, token.count);
        break;
      case 's':
        text += Digits(time.wSecond, token.count);
        break;
      case 't':
        text += token.count == 1 ? FirstCharacter(marker) : marker;
        break;
    }
  }
  return text;
}

// Group sizes counted from the decimal point leftwards. repeatLast is set only when there is at
// least one size, which GroupDigits needs before it reads the last one.
struct Grouping {
  std::vector<unsigned> sizes;
  bool repeatLast = false;
};

// "3;2;0" and the like, as the profile keeps it.
Grouping GroupingFromText(std::string_view text) {
  Grouping grouping;
  for (const char c : text) {
    if (c < '0' || c > '9') continue;
    // A zero ends the list and asks for the size before it to repeat. A zero with no size before
    // it leaves the list empty, which means no grouping.
    if (c == '0') {
      grouping.repeatLast = !grouping.sizes.empty();
      break;
    }
    grouping.sizes.push_back(static_cast<unsigned>(c - '0'));
  }
  return grouping;
}

// NUMBERFMT's number: its decimal digits are the sizes, the last repeats (3, 32).
Grouping GroupingFromNumber(UINT value) {
  Grouping grouping;
  // 32 becomes the sizes 3 and 2, and 0 leaves no sizes, hence no grouping.
  for (const char c : std::to_string(value))
    if (c != '0') grouping.sizes.push_back(static_cast<unsigned>(c - '0'));
  grouping.repeatLast = !grouping.sizes.empty();
  return grouping;
}

// Cuts groups off the right end and joins them in reverse. With sizes 3 and 2, the last repeating,
// "1234567" is cut into "567", "34" and "12", giving 12,34,567.
std::string GroupDigits(const std::string& digits, const Grouping& grouping, const std::string& separator) {
  std::vector<std::string> groups;
  std::size_t end = digits.size();
  std::size_t index = 0;
  while (end > 0) {
    unsigned size = 0;
    if (index < grouping.sizes.size())
      size = grouping.sizes[index++];
    else if (grouping.repeatLast)
      size = grouping.sizes.back();
    // A size of 0 means the sizes have run out without a repeat, so all remaining digits form one
    // group: size 3 alone gives 1234,567. Reaching 0 here also ends the loop.
    const std::size_t begin = size == 0 || size >= end ? 0 : end - size;
    groups.push_back(digits.substr(begin, end - begin));
    end = begin;
  }
  std::string text;
  for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
    if (!text.empty()) text += separator;
    text += *group;
  }
  return text;
}

// What RenderNumber needs, whether it came from a NUMBERFMT or from the profile. The separators
// are owned copies, so a style stays valid after the profile copy in StyleOf is gone.
struct NumberStyle {
  UINT digits;
  UINT leadingZero;
  Grouping grouping;
  std::string decimalSeparator;
  std::string thousandSeparator;
  UINT negativeOrder;
};

std::optional<std::string> RenderNumber(std::string_view value, const NumberStyle& style) {
  const bool negative = !value.empty() && value.front() == '-';
  if (negative) value.remove_prefix(1);
  const std::size_t point = value.find('.');
  std::string whole(value.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view() : value.substr(point + 1));
  const auto allDigits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  // One side of the point may be empty, so "5." and ".5" pass, while "", "-" and "." do not. A
  // second point lands in the fraction and fails the digit test. A negative order above 4 is
  // refused even for a positive value.
  if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction) ||
      style.negativeOrder > 4)
    return std::nullopt;

  // Round half away from zero on the digits themselves: no floating-point error creeps in.
  std::string digits = whole + fraction;
  std::size_t wholeLength = whole.size();
  if (fraction.size() > style.digits) {
    // The first dropped digit alone decides the rounding, and it has to be read before the digits
    // are cut. "9.995" to two places keeps "999"; the 5 rounds up, the nines turn to "000", and a
    // 1 is put in front with the whole part one longer, giving "10.00".
    const bool roundUp = fraction[style.digits] >= '5';
    digits.resize(wholeLength + style.digits);
    if (roundUp) {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++wholeLength;
      } else {
        ++digits[i - 1];
      }
    }
  } else {
    digits.append(style.digits - fraction.size(), '0');
  }
  whole = digits.substr(0, wholeLength);
  fraction = digits.substr(wholeLength);
  // Leading zeros go before grouping, so "0001234" is grouped as "1234". A whole part of zeros
  // becomes empty, and leadingZero then decides between "0.50" and ".50".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Tested after rounding, so "-0.004" to two places shows "0.00" without a sign.
  const bool isZero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;

  std::string number = whole.empty() ? (style.leadingZero ? "0" : "")
                                     : GroupDigits(whole, style.grouping, style.thousandSeparator);
  if (style.digits > 0) number += style.decimalSeparator + fraction;
  if (!negative || isZero) return number;
  switch (style.negativeOrder) {
    case 0:
      return "(" + number + ")";
    case 1:
      return "-" + number;
    case 2:
      return "- " + number;
    case 3:
      return number + "-";
    default:
      return number + " -";
  }
}

// A given format replaces the profile entirely, with null separators read as empty text. Without
// one, the profile's plain number settings apply, not the monetary ones.
NumberStyle StyleOf(const NUMBERFMT* format) {
  if (format) {
    return {format->NumDigits,
            format->LeadingZero,
            GroupingFromNumber(format->Grouping),
            format->lpDecimalSep ? format->lpDecimalSep : "",
            format->lpThousandSep ? format->lpThousandSep : "",
            format->NegativeOrder};
  }
  const LocaleProfile profile = UserLocaleProfile();
  return {profile.decimalDigits,    profile.leadingZero,       GroupingFromText(profile.grouping),
          profile.decimalSeparator, profile.thousandSeparator, profile.negativeNumberOrder};
}

// A valid result can be empty too, for example from an empty picture, and then the last error is
// left as it was; "" alone does not prove a failure.
std::string OrInvalid(const std::optional<std::string>& text) {
  if (text) return *text;
  SetLastError(ERROR_INVALID_PARAMETER);
  return {};
}

// Windows' buffer rules: size 0 asks for the count, the count includes the NUL.
int CopyText(const std::optional<std::string>& text, char* buffer, int size) {
  // Bad input is reported before the size is looked at, so asking for the count with size 0 also
  // returns 0 for an invalid date or number.
  if (!text || size < 0 || (size > 0 && !buffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(text->size()) + 1;
  if (size == 0) return needed;
  // The length is checked before copying, so a buffer that is too short is left untouched rather
  // than given part of the text.
  if (needed > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text->c_str(), static_cast<std::size_t>(needed));
  return needed;
}

SYSTEMTIME NowIfNull(const SYSTEMTIME* time) {
  if (time) return *time;
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

}  // namespace

std::string FormatDate(const SYSTEMTIME& date, DWORD flags, const char* picture) {
  return OrInvalid(RenderDate(date, flags, picture));
}

std::string FormatTime(const SYSTEMTIME& time, DWORD flags, const char* picture) {
  return OrInvalid(RenderTime(time, flags, picture));
}

std::string FormatNumber(std::string_view value, const NUMBERFMT* format) {
  return OrInvalid(RenderNumber(value, StyleOf(format)));
}

int GetDateFormat(LCID, DWORD flags, const SYSTEMTIME* date, const char* picture, char* buffer, int size) {
  return CopyText(RenderDate(NowIfNull(date), flags & ~LOCALE_NOUSEROVERRIDE, picture), buffer, size);
}

int GetTimeFormat(LCID, DWORD flags, const SYSTEMTIME* time, const char* picture, char* buffer, int size) {
  return CopyText(RenderTime(NowIfNull(time), flags & ~LOCALE_NOUSEROVERRIDE, picture), buffer, size);
}

int GetNumberFormat(LCID, DWORD, const char* value, const NUMBERFMT* format, char* buffer, int size) {
  // A string_view cannot be made from a null pointer, so null goes to CopyText as "no text" and
  // ends in ERROR_INVALID_PARAMETER like other bad values.
  if (!value) return CopyText(std::nullopt, buffer, size);
  return CopyText(RenderNumber(value, StyleOf(format)), buffer, size);
}

int GetLocaleInfo(LCID, LCTYPE type, char* buffer, int size) {
  return CopyText(LocaleValue(type), buffer, size);
}

}  // namespace platform
