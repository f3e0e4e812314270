/*
 * Turns the blank, label and number records of a notebook into the text a cell shows. FormatQpCell
 * splits the attribute's format byte and hands a number either to FormatQpNumber, for the built-in
 * types, or to FormatQpUserNumber, which picks one section of a notebook format and runs it
 * through NumberSection or DateSection. Dates of both routes are broken down by SerialDateParts.
 * Where separators are localised, that comes after grouping. Texts pass through buffers of fixed
 * size, so a long one is cut, not refused.
 */
#include "lanvik32/sheets/qpro_number_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "lanvik32/sheets/sheet_locale.h"
#include "lanvik32/sheets/sheet_values.h"

namespace lanvik32 {

namespace {

// The serial number of 1 January 1970, where Unix time starts: 25569.5 lies half a day later,
// 43200 seconds, so noon of that date.
constexpr double kUnixEpochSerial = 25569;
constexpr double kSecondsPerDay = 86400;
// Day serial numbers run to the end of year 9999; before 1970 no date can be broken down.
constexpr double kLastSecond = 253402300799.0;
// Limits what one quoted literal adds to the output; CopyLiteral steps over the characters beyond
// it.
constexpr std::size_t kMostLiteralChars = 100;
constexpr int kMostExponentDigits = 9;

// Calendar fields of a day serial number (UTC), false when it has none.
bool SerialDateParts(double value, std::tm& parts) {
  if (!std::isfinite(value)) return false;
  // A value below 1 is a bare time of day: 0.75 becomes 64800 seconds, 18:00. From 1 on the epoch
  // is subtracted, so serials from 1 to just under 25569 turn negative and fail the range test
  // below, as do values under 0.
  const double seconds = value >= 1 ? (value - kUnixEpochSerial) * kSecondsPerDay : value * kSecondsPerDay;
  // Tested while still a double, because converting a double that does not fit into an integer
  // type is undefined.
  if (!(seconds >= 0 && seconds <= kLastSecond)) return false;
  const std::time_t time = static_cast<std::time_t>(seconds);
  return gmtime_r(&time, &parts) != nullptr;
}

// Longer output is cut by snprintf, which still ends it with a NUL. The arguments go through C
// varargs unconverted, so each must have the type its format code expects; that is why callers
// cast to unsigned for %u.
template <typename... Args>
std::string Printf(const char* format, Args... arguments) {
  char buffer[kSheetValueTextSize];
  std::snprintf(buffer, sizeof buffer, format, arguments...);
  return buffer;
}

// Takes the month as tm_mon counts it, from 0. The buffer starts empty, so the result is an empty
// name if nothing is written to it.
std::string MonthName(int month) {
  char name[kSheetValueTextSize] = "";
  GetMonthName(month, name, sizeof name);
  return name;
}

// Codes outside 5 to 13 show the serial itself with six decimals; a value without calendar fields
// gives an empty text. Serial 25569 is "01/01/70" under code 8, and 0.5 is "12:00:00" under code
// 12.
std::string DateText(double value, int specialCode) {
  if (specialCode < 5 || specialCode > 13) return Printf("%f", value);
  std::tm parts{};
  if (!SerialDateParts(value, parts)) return {};
  const unsigned day = static_cast<unsigned>(parts.tm_mday);
  const unsigned month = static_cast<unsigned>(parts.tm_mon) + 1;
  const unsigned year2 = static_cast<unsigned>(parts.tm_year + 1900) % 100;
  const unsigned hour = static_cast<unsigned>(parts.tm_hour);
  const unsigned minute = static_cast<unsigned>(parts.tm_min);
  const unsigned second = static_cast<unsigned>(parts.tm_sec);
  char clock[kSheetValueTextSize] = "";
  switch (specialCode) {
    case 5: return Printf("%u-%s-%02u", day, MonthName(parts.tm_mon).c_str(), year2);
    case 6: return Printf("%u-%s", day, MonthName(parts.tm_mon).c_str());
    case 7: return Printf("%s-%02u", MonthName(parts.tm_mon).c_str(), year2);
    case 8: return Printf("%02u/%02u/%02u", month, day, year2);
    case 9: return Printf("%02u/%02u", month, day);
    case 10: FormatTime12Seconds(clock, sizeof clock, hour, minute, second); return clock;
    case 11: FormatTime12(clock, sizeof clock, hour, minute); return clock;
    case 12: return Printf("%u:%02u:%02u", hour, minute, second);
    case 13: return Printf("%u:%02u", hour, minute);
    default: return {};
  }
}

void Localized(std::string& text) {
  char buffer[kSheetValueTextSize];
  CopyCut(buffer, sizeof buffer, text);
  LocalizeNumberSeparators(buffer);
  text = buffer;
}

// `word` must be in lower case, since just the text's side is folded. `at` must not exceed
// text.size(), or the unsigned subtraction wraps round.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

// Copies a quoted literal starting after the opening quote; returns the position after it.
std::size_t CopyLiteral(std::string_view section, std::size_t at, std::string& out) {
  std::size_t copied = 0;
  for (; at < section.size() && section[at] != '\''; ++at)
    if (copied++ < kMostLiteralChars) out += section[at];
  // With no closing quote this is one past the end of the section, which the callers' `at <
  // section.size()` loops take as the end.
  return at + 1;
}

// A number section ('N' then placeholders '0' and '9', ',' '.' '%', quoted literals and
// scientific notation).
class NumberSection {
 public:
  explicit NumberSection(double value) : value_(value) {}

  // Placeholders do not print at once: they collect in the counters until another character, or
  // the end, makes Flush print the number. For 1234.5, "N9,990.00" sets thousands_, one integer
  // zero and two decimals, giving "1234.50", then grouped and localised. Index 0 is the 'N'
  // itself.
  std::string Apply(std::string_view section) {
    for (std::size_t at = 1; at < section.size();) {
      const char c = section[at];
      if (c == '0' || c == '9') {
        pending_ = true;
        if (point_) {
          ++decimals_;
          if (c == '0') ++decimalZeros_;
        } else if (c == '0') {
          ++integerZeros_;
        }
        ++at;
      } else if (c == ',') {
        // A comma right before a placeholder asks for grouping; another one divides by 1000, three
        // times at most. "N0,," shows 5000000 as "5".
        const char next = at + 1 < section.size() ? section[at + 1] : '\0';
        if (next == '0' || next == '9') thousands_ = true;
        else if (scalingCommas_ < 3) ++scalingCommas_;
        ++at;
      } else if (c == '.' && !point_) {
        point_ = true;
        pending_ = true;
        ++at;
      } else if (c == '%') {
        // Scaled before Flush so that the waiting digits show the percentage: "N0%" turns 0.25
        // into "25%". The scaling stays in value_ for later placeholders.
        value_ *= 100;
        Flush();
        out_ += '%';
        ++at;
      } else if (c == '\'') {
        Flush();
        at = CopyLiteral(section, at + 1, out_);
      } else if ((c == 'E' || c == 'e') && pending_) {
        at = Scientific(section, at + 1);
      } else {
        Flush();
        out_ += c;
        ++at;
      }
    }
    Flush();
    return out_;
  }

 private:
  // Does nothing without waiting placeholders, so it can be called before each literal character
  // to keep numbers and literals in the section's order.
  void Flush() {
    if (!pending_) return;
    double value = value_;
    for (int i = 0; i < scalingCommas_; ++i) value *= 0.001;
    std::string number;
    // The width counts the integer zeros, the point and the zeros after it: "N000.00" has width 6
    // and pads 5.5 to "005.50". Without a point, a section of nothing but 9s leaves the number
    // empty when its whole part is 0.
    if (point_) number = Printf("%0*.*f", integerZeros_ + 1 + decimalZeros_, decimals_, value);
    else if (integerZeros_ > 0) number = Printf("%0*.0f", integerZeros_, value);
    else if (std::trunc(value) != 0) number = Printf("%.0f", value);
    if (thousands_) {
      char buffer[kSheetValueTextSize];
      CopyCut(buffer, sizeof buffer, number);
      GroupThousands(buffer, sizeof buffer);
      number = buffer;
    }
    // Only the new digits: separators already localised must not be swapped back.
    Localized(number);
    out_ += number;
    Reset();
  }

  // After the 'E': an optional sign and the exponent's digit placeholders.
  std::size_t Scientific(std::string_view section, std::size_t at) {
    char sign = '\0';
    if (at < section.size() && (section[at] == '+' || section[at] == '-')) sign = section[at++];
    int exponentDigits = 0;
    // Three placeholder characters are accepted, but just '0' asks for padding.
    for (; at < section.size() && (section[at] == '0' || section[at] == '#' || section[at] == '9'); ++at)
      if (section[at] == '0' && exponentDigits < kMostExponentDigits) ++exponentDigits;
    int exponent = 0;
    double mantissa = value_;
    // Zero has no logarithm, so it keeps exponent 0 and prints a zero mantissa.
    if (mantissa != 0 && std::isfinite(mantissa)) {
      exponent = static_cast<int>(std::floor(std::log10(std::fabs(mantissa))));
      mantissa /= std::pow(10.0, exponent);
      // Rounding may carry the mantissa to 10.
      if (std::fabs(std::strtod(Printf("%.*f", decimals_, mantissa).c_str(), nullptr)) >= 10) {
        // With two decimals 9999 has mantissa 9.999, which would print as "10.00"; dividing again
        // gives "1.00" and exponent 4.
        mantissa /= 10;
        ++exponent;
      }
    }
    std::string number = Printf("%.*f", decimals_, mantissa);
    Localized(number);
    out_ += number;
    out_ += 'E';
    if (exponent < 0) out_ += '-';
    else if (sign == '+') out_ += '+';
    // The sign is already written, so the magnitude alone is padded: "N0.00E+00" shows 12345 as
    // mantissa 1.23, then "E+04".
    const std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < exponentDigits) out_.append(static_cast<std::size_t>(exponentDigits) - digits.size(), '0');
    out_ += digits;
    Reset();
    return at;
  }

  // Leaves value_ alone, so a further group of placeholders in the section prints the same value
  // again.
  void Reset() {
    pending_ = point_ = thousands_ = false;
    integerZeros_ = decimals_ = decimalZeros_ = scalingCommas_ = 0;
  }

  double value_;
  std::string out_;
  bool pending_ = false;
  bool point_ = false;
  bool thousands_ = false;
  int integerZeros_ = 0;
  int decimals_ = 0;
  int decimalZeros_ = 0;
  int scalingCommas_ = 0;
};

// A date and time section ('T' then calendar codes, quoted literals and an AM/PM marker).
std::string DateSection(std::string_view section, double value) {
  std::tm parts{};
  if (!SerialDateParts(value, parts)) return {};
  // Looked up ahead of the main loop, because the hour is normally printed before the marker that
  // makes it a 12-hour one.
  bool twelveHour = false;
  for (std::size_t at = 0; at + 1 < section.size(); ++at)
    if (StartsWithNoCase(section, at, "am") || StartsWithNoCase(section, at, "pm")) twelveHour = true;
  // True when a colon comes one or two characters on, which covers both "m:" and "mm:".
  const auto minuteFollows = [&](std::size_t at) {
    return (at + 1 < section.size() && section[at + 1] == ':') || (at + 2 < section.size() && section[at + 2] == ':');
  };
  char name[kSheetValueTextSize];
  std::string out;
  // Once an hour code is met, 'm' means minutes and 's' means seconds; before that, an 's' is
  // copied as a plain character.
  bool hourMet = false;
  for (std::size_t at = 1; at < section.size();) {
    // Moves on only after a match, so a failed test leaves `at` for the next one. Longer codes
    // must be tried before their own beginnings: "month" before "mon" before "m", "dd" before "d",
    // "yyyy" before "yy".
    const auto code = [&](std::string_view word) {
      if (!StartsWithNoCase(section, at, word)) return false;
      at += word.size();
      return true;
    };
    name[0] = '\0';
    if (section[at] == '\'') {
      at = CopyLiteral(section, at + 1, out);
    } else if (code("month")) {
      GetMonthName(parts.tm_mon, name, sizeof name);
      out += name;
    } else if (code("mon")) {
      GetMonthAbbreviation(parts.tm_mon, name, sizeof name);
      out += name;
    } else if (StartsWithNoCase(section, at, "m")) {
      const bool minutes = hourMet || minuteFollows(at);
      const bool two = StartsWithNoCase(section, at, "mm");
      at += two ? 2 : 1;
      const unsigned figure = minutes ? static_cast<unsigned>(parts.tm_min) : static_cast<unsigned>(parts.tm_mon) + 1;
      out += Printf(two ? "%02u" : "%u", figure);
    } else if (code("dd")) {
      out += Printf("%02u", static_cast<unsigned>(parts.tm_mday));
    } else if (code("d")) {
      out += Printf("%u", static_cast<unsigned>(parts.tm_mday));
    } else if (StartsWithNoCase(section, at, "h")) {
      const bool two = StartsWithNoCase(section, at, "hh");
      at += two ? 2 : 1;
      hourMet = true;
      unsigned hour = static_cast<unsigned>(parts.tm_hour);
      // Hours 0 and 12 both show as 12, and 18 as 6: "Th:mm AM" turns 0.75 into "6:00 PM".
      if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
      out += Printf(two ? "%02u" : "%u", hour);
    } else if (hourMet && StartsWithNoCase(section, at, "s")) {
      const bool two = StartsWithNoCase(section, at, "ss");
      at += two ? 2 : 1;
      out += Printf(two ? "%02u" : "%u", static_cast<unsigned>(parts.tm_sec));
    } else if (code("weekday")) {
      GetDayName(parts.tm_wday, name, sizeof name);
      out += name;
    } else if (code("wday")) {
      GetDayAbbreviation(parts.tm_wday, name, sizeof name);
      out += name;
    } else if (code("yyyy")) {
      out += Printf("%04u", static_cast<unsigned>(parts.tm_year + 1900));
    } else if (code("yy")) {
      out += Printf("%02u", static_cast<unsigned>(parts.tm_year + 1900) % 100);
    } else if (StartsWithNoCase(section, at, "am") || StartsWithNoCase(section, at, "pm")) {
      out += parts.tm_hour < 12 ? "AM" : "PM";
      // The marker ends the text; what follows it in the section is dropped.
      break;
    } else {
      out += section[at++];
    }
  }
  return out;
}

// The section a value takes: the third of three or more for 0, the second for a negative value
// (whose sign the section then shows), else the first.
std::string_view ChooseSection(std::string_view format, double& value) {
  // The views point into `format`, which must outlive the result. Zero counts the non-empty
  // sections, while a negative value takes the second one by position, even when it is empty and
  // so shows nothing.
  std::vector<std::string_view> pieces;
  std::vector<std::string_view> raw;
  for (std::size_t start = 0;;) {
    const std::size_t end = format.find(';', start);
    const std::string_view piece = format.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    raw.push_back(piece);
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (value == 0 && pieces.size() >= 3) return pieces[2];
  if (value < 0 && raw.size() > 1) {
    // Changes the caller's value, so the section alone marks the sign: with "N0;N'('0')'" the
    // value -5 becomes 5 and shows as "(5)".
    value = std::fabs(value);
    return raw[1];
  }
  return pieces.empty() ? std::string_view() : pieces[0];
}

}  // namespace

void FormatQpNumber(char* text, std::size_t size, double value, int type, int specialCode, int decimals) {
  if (size == 0) return;
  text[0] = '\0';
  std::string number;
  // Decimals outside this range produce no digits.
  const bool decimalsValid = decimals >= 0 && decimals <= 15;
  switch (type) {
    case kQpFixed: case kQpCurrency: case kQpPercent: case kQpComma: {
      // Scaled before rounding, so the decimals apply to the percentage: 0.125 with one decimal
      // has the digits 12.5.
      if (type == kQpPercent) value *= 100;
      if (decimalsValid) number = Printf("%.*f", decimals, value);
      char buffer[kSheetValueTextSize];
      CopyCut(buffer, sizeof buffer, number);
      if (type == kQpCurrency) FormatDollarAmount(buffer, sizeof buffer);
      if (type == kQpComma) GroupThousandsParenthesized(buffer, sizeof buffer);
      number = buffer;
      if (type == kQpPercent) number += '%';
      Localized(number);
      break;
    }
    case kQpScientific:
      if (decimalsValid) number = Printf("%.*e", decimals, value);
      break;
    case kQpDateTime:
      number = DateText(value, specialCode);
      break;
    default:
      break;
  }
  CopyCut(text, size, number);
}

// The first format with the number decides, even if its section turns out empty. `value` is a
// copy, so ChooseSection may strip its sign here.
void FormatQpUserNumber(char* text, std::size_t size, const std::vector<QpUserFormat>& formats, double value,
                        int formatNumber) {
  if (size == 0) return;
  text[0] = '\0';
  for (const QpUserFormat& format : formats) {
    if (format.number != formatNumber) continue;
    const std::string_view section = ChooseSection(format.text, value);
    if (section.empty()) return;
    if (section[0] == 'N') CopyCut(text, size, NumberSection(value).Apply(section));
    else if (section[0] == 'T') CopyCut(text, size, DateSection(section, value));
    return;
  }
}

QpCellText FormatQpCell(const QpRecord& record, const QpAttribute* attribute, const std::vector<QpUserFormat>& formats) {
  QpCellText cell;
  if (record.type == kQpBlank) {
    cell.shown = true;
    return cell;
  }
  if (record.type == kQpLabel) {
    const char prefix = QpLabelPrefix(record);
    cell.shown = true;
    cell.text = std::string(QpLabelText(record));
    cell.align = prefix == '"' ? QpAlign::kRight : prefix == '^' ? QpAlign::kCentre : QpAlign::kLeft;
    return cell;
  }
  const double value = QpCellValue(record);
  if (!std::isfinite(value)) return cell;
  // A cell without an attribute counts as general with code 0. The low nibble is decimals, date
  // code or user format number, depending on the type: 0x32 is currency with two decimals, 0x68 is
  // date code 8.
  const int formatByte = attribute != nullptr ? attribute->formatByte : 0;
  const int type = formatByte >> 4;
  const int low = formatByte & 0x0F;
  // Labels and blanks have returned by now, so this hides numbers alone.
  if (type == kQpGeneral && low == kQpHiddenSpecialCode) return cell;
  char text[kSheetValueTextSize] = "";
  if (type == kQpUserDefined) FormatQpUserNumber(text, sizeof text, formats, value, low);
  else if (type >= kQpFixed && type <= kQpDateTime) FormatQpNumber(text, sizeof text, value, type, low, low);
  else if (type == kQpGeneral && low <= 2)
    std::snprintf(text, sizeof text, record.type == kQpInteger ? "%.0f" : "%f", value);
  // Also reached when no branch above wrote anything: the cell then counts as shown, with an empty
  // text.
  cell.shown = true;
  cell.text = text;
  const int alignment = attribute != nullptr ? attribute->alignment : 0;
  cell.align = alignment == 2 ? QpAlign::kLeft : alignment == 3 ? QpAlign::kCentre : QpAlign::kRight;
  return cell;
}

}  // namespace lanvik32
