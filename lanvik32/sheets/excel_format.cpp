#include "lanvik32/sheets/excel_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/sheets/sheet_locale.h"
#include "lanvik32/sheets/sheet_values.h"
#include "platform/base/locale.h"

namespace lanvik32 {
namespace {

constexpr std::size_t kQuotedLiteralLimit = 100;
constexpr double kUnixEpochSerial = 25569;
// Fractions try denominators below 10 to the placeholder count; more than four digits would
// make a single cell cost millions of tries.
constexpr int kFractionDigitLimit = 4;

std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

// Runs a char-buffer helper of the sheet values over a text of any length.
std::string Grouped(const std::string& number) {
  std::vector<char> buffer(number.size() * 2 + 8, '\0');
  std::copy(number.begin(), number.end(), buffer.begin());
  GroupThousands(buffer.data(), buffer.size());
  return buffer.data();
}

std::string Localized(std::string number) {
  LocalizeNumberSeparators(number.data());
  return number;
}

std::string NameOf(void (*get)(int, char*, std::size_t), int index) {
  char name[kSheetValueTextSize] = {};
  get(index, name, sizeof name);
  return name;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const char* BuiltInFormat(std::uint16_t index) {
  switch (index) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 5: return "$#,##0_);($#,##0)";
    case 6: return "$#,##0_);[Red]($#,##0)";
    case 7: return "$#,##0.00_);($#,##0.00)";
    case 8: return "$#,##0.00_);[Red]($#,##0.00)";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/??";  // "\?" keeps "??/" from reading as a trigraph
    case 14: return "m/d/yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 31:
    case 49: return "@";
    case 37: return "#,##0_);(#,##0)";
    case 38: return "#,##0_);[Red](#,##0)";
    case 39: return "#,##0.00_);(#,##0.00)";
    case 40: return "#,##0.00_);[Red](#,##0.00)";
    case 41: return "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)";
    case 42: return "_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)";
    case 43: return "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)";
    case 44: return "_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"??_);_(@_)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    default: return nullptr;
  }
}

void ApplyGermanStyle(std::string& format) {
  static const std::pair<const char*, const char*> kGerman[] = {
      {"m/d/yy", "dd.mm.yy"},           {"d-mmm-yy", "dd. mmm yy"},      {"d\\-mmm\\-yy", "dd. mmm yy"},
      {"d-mmm", "dd. mmm"},             {"d\\-mmm", "dd. mmm"},          {"mmm-yy", "mmm yy"},
      {"mmm\\-yy", "mmm yy"},           {"m/d/yy h:mm", "dd.mm.yy hh:mm"}, {"m/d/yy\\ h:mm", "dd.mm.yy hh:mm"},
      {"h:mm:ss", "hh:mm:ss"},          {"h:mm", "hh:mm"},
  };
  for (const auto& [from, to] : kGerman) {
    if (EqualsNoCase(format, from)) {
      format = to;
      return;
    }
  }
}

// The non-empty pieces between ';'.
std::vector<std::string_view> Pieces(std::string_view format) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = format.find(';', start);
    const std::string_view piece = format.substr(start, end == std::string_view::npos ? end : end - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::string FormatGeneral(double value) {
  std::string text = Printf("%f", value);
  if (text.find_first_of(".,") != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && (text.back() == '.' || text.back() == ',')) text.pop_back();
  }
  return Localized(text);
}

// Halves round away from zero, as a person rounds, and a value stored a hair below a half
// (2.675 is 2.67499...) still counts as the half it was typed as.
double RoundHalfAway(double value, int decimals) {
  if (decimals > 15) return value;
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) return value;
  return std::round(scaled + std::copysign(std::fabs(scaled) * 1e-14, scaled)) / scale;
}

struct BrokenDownTime {
  unsigned year, month, day, weekday, hour, minute, second;
};

// The serial day as calendar time in whole seconds, rounded to the nearest one for every code
// alike, so that a time stored a hair below a whole second neither shows the second before nor
// mixes a rounded minute with a truncated second.
std::optional<BrokenDownTime> BreakDown(double value) {
  double seconds = (value >= 1 ? value - kUnixEpochSerial : value) * 86400.0;
  seconds = std::floor(seconds + 0.5);
  if (!(seconds >= 0) || seconds > 2147483647.0) return std::nullopt;
  const std::time_t stamp = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&stamp, &parts) == nullptr) return std::nullopt;
  return BrokenDownTime{static_cast<unsigned>(parts.tm_year + 1900), static_cast<unsigned>(parts.tm_mon + 1),
                        static_cast<unsigned>(parts.tm_mday),        static_cast<unsigned>(parts.tm_wday),
                        static_cast<unsigned>(parts.tm_hour),        static_cast<unsigned>(parts.tm_min),
                        static_cast<unsigned>(parts.tm_sec)};
}

// Reads one number section left to right.
class SectionFormatter {
 public:
  SectionFormatter(std::string_view section, double value, std::string_view text, bool germanDates,
                   bool fractionsFollow)
      : s_(section), value_(value), text_(text), german_(germanDates), truncateInteger_(fractionsFollow) {}

  AppliedFormat Run() {
    AppliedFormat out;
    for (i_ = 0; i_ < s_.size(); ++i_) {
      const char c = s_[i_];
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (c == ',' && !DateOrTime()) {
        const char next = At(i_ + 1);
        if (next == '0' || next == '#') {
          thousands_ = true;
        } else if (scalingCommas_ < 3) {
          ++scalingCommas_;
        }
      } else if (c == '.' && !DateOrTime()) {
        afterPoint_ = true;
        pending_ = true;
      } else if ((c == '0' || c == '#' || c == '?') && !DateOrTime()) {
        pending_ = true;
        if (afterPoint_) {
          ++decimalPlaces_;
          if (c == '0') ++decimalZeros_;
        } else {
          ++integerPlaces_;
          if (c == '0') ++integerZeros_;
        }
      } else if (c == '%') {
        value_ *= 100;
        Flush();
        result_ += '%';
      } else if (c == '"') {
        Flush();
        const std::size_t end = s_.find('"', i_ + 1);
        const std::string_view literal = s_.substr(i_ + 1, end == std::string_view::npos ? end : end - i_ - 1);
        result_ += literal.substr(0, kQuotedLiteralLimit);
        i_ = end == std::string_view::npos ? s_.size() : end;
      } else if (c == '\\') {
        Flush();
        if (i_ + 1 < s_.size()) result_ += s_[++i_];
      } else if (c == '_') {
        Flush();
        result_ += ' ';
        ++i_;
      } else if (c == '*') {
        if (i_ + 1 < s_.size()) out.fill = s_[i_ + 1];
        Flush();
        ++i_;
      } else if (c == '[') {
        const std::size_t end = s_.find(']', i_);
        const std::string_view group = s_.substr(i_ + 1, end == std::string_view::npos ? end : end - i_ - 1);
        if (EqualsNoCase(group, "h")) {
          Flush();
          result_ += Printf("%.0f", std::trunc(value_ * 24 + 0.5 / 3600));
          time_ = true;
          elapsedHours_ = true;
        }
        i_ = end == std::string_view::npos ? s_.size() : end;
      } else if ((c == 'E' || c == 'e') && pending_ && !DateOrTime()) {
        Scientific();
      } else if (c == '/' && pending_ && !DateOrTime()) {
        Fraction();
      } else if (c == '/') {
        Flush();
        result_ += (date_ && german_) ? '.' : '/';
      } else if (c == '@') {
        Flush();
        result_ += text_;
      } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || (lower == 's' && time_)) {
        Flush();
        if (!DateCode(lower)) {
          out.shown = false;
          return out;
        }
      } else if (lower == 'a' && std::tolower(static_cast<unsigned char>(At(i_ + 1))) == 'm') {
        Flush();
        const auto time = BreakDown(TimeValue());
        if (!time) {
          out.shown = false;
          return out;
        }
        if (time->hour < 12) {
          result_ += s_.substr(i_, 2);
        } else {
          result_ += s_.find('p') != std::string_view::npos ? 'p' : 'P';
          result_ += s_[i_ + 1];
        }
        break;
      } else {
        Flush();
        result_ += c;
      }
    }
    Flush();
    out.text = std::move(result_);
    return out;
  }

 private:
  char At(std::size_t at) const { return at < s_.size() ? s_[at] : '\0'; }
  // After elapsed hours the other codes show the time of day left over.
  double TimeValue() const { return elapsedHours_ ? value_ - std::floor(value_) : value_; }
  bool DateOrTime() const { return date_ || time_; }

  std::size_t RunLength(char lower) const {
    std::size_t end = i_;
    while (end < s_.size() && std::tolower(static_cast<unsigned char>(s_[end])) == lower) ++end;
    return end - i_;
  }

  void ResetNumber() {
    pending_ = afterPoint_ = thousands_ = false;
    integerPlaces_ = integerZeros_ = decimalPlaces_ = decimalZeros_ = scalingCommas_ = 0;
  }

  double Scaled() const {
    static const double kScales[] = {1, 0.001, 1e-6, 1e-9};
    return value_ * kScales[scalingCommas_];
  }

  std::string NumberText(double value) const {
    if (truncateInteger_ && !afterPoint_) value = std::trunc(value);
    // Optional digits alone show nothing for a value below one.
    if (!afterPoint_ && integerZeros_ == 0 && std::trunc(value) == 0) return {};
    value = RoundHalfAway(value, afterPoint_ ? decimalPlaces_ : 0);
    if (afterPoint_) return Printf("%0*.*f", integerZeros_ + 1 + decimalZeros_, decimalPlaces_, value);
    if (integerZeros_ > 0) return Printf("%0*.0f", integerZeros_, value);
    return Printf("%.0f", value);
  }

  void Flush() {
    if (!pending_) return;
    std::string number = NumberText(Scaled());
    if (thousands_) number = Grouped(number);
    // Only the new number is localised: the text before it already is.
    result_ += Localized(number);
    ResetNumber();
  }

  void Scientific() {
    const double scaled = Scaled();
    const int places = std::max(integerPlaces_, 1);
    const int digits = places + decimalPlaces_;
    int exponent = 0;
    std::string mantissa(static_cast<std::size_t>(digits), '0');
    if (scaled != 0) {
      // "%e" rounds the significant digits with carry: d.ddde+XX.
      const std::string e = Printf("%.*e", digits - 1, std::fabs(scaled));
      std::string significant;
      for (char ch : e.substr(0, e.find('e'))) {
        if (std::isdigit(static_cast<unsigned char>(ch))) significant += ch;
      }
      mantissa = significant;
      exponent = std::atoi(e.c_str() + e.find('e') + 1) - (places - 1);
    }
    std::string number = scaled < 0 ? "-" : "";
    number += mantissa.substr(0, static_cast<std::size_t>(places));
    if (decimalPlaces_ > 0) number += "." + mantissa.substr(static_cast<std::size_t>(places));
    result_ += Localized(number);
    result_ += s_[i_];
    const char sign = At(i_ + 1);
    if (sign == '+' || sign == '-') {
      ++i_;
      if (sign == '+' || exponent < 0) result_ += exponent < 0 ? '-' : '+';
    }
    int zeros = 0;
    while (At(i_ + 1) == '0') {
      ++zeros;
      ++i_;
    }
    result_ += zeros > 0 ? Printf("%0*d", zeros, std::abs(exponent)) : Printf("%d", std::abs(exponent));
    ResetNumber();
  }

  void Fraction() {
    int places = 0;
    while (At(i_ + 1) == '?' || At(i_ + 1) == '#' || At(i_ + 1) == '0') {
      ++places;
      ++i_;
    }
    const double magnitude = std::fabs(value_);
    const double remainder = magnitude - std::trunc(magnitude);
    const long limit = static_cast<long>(std::pow(10, std::min(places, kFractionDigitLimit)));
    long bestNumerator = 0;
    long bestDenominator = 0;
    double bestDistance = 2;
    for (long d = 2; d < limit; ++d) {
      // The numerator nearest the remainder for this denominator; ties keep the lower one.
      long n = static_cast<long>(std::ceil(remainder * d - 0.5));
      n = std::clamp(n, 1L, d - 1);
      const double distance = std::fabs(remainder - static_cast<double>(n) / d);
      if (distance < bestDistance) {
        bestDistance = distance;
        bestNumerator = n;
        bestDenominator = d;
      }
    }
    if (bestDenominator == 0) {
      ResetNumber();
      return;
    }
    value_ = static_cast<double>(bestNumerator);
    truncateInteger_ = false;
    Flush();
    result_ += '/';
    result_ += Printf("%ld", bestDenominator);
  }

  // One date or time code; false when the value is out of the calendar's range.
  bool DateCode(char code) {
    const std::size_t run = RunLength(code);
    const bool minutes = code == 'm' && (time_ || At(i_ + run) == ':');
    const auto time = BreakDown(TimeValue());
    if (!time) return false;
    switch (code) {
      case 'y':
        result_ += run > 2 ? Printf("%04u", time->year) : Printf("%02u", time->year % 100);
        date_ = true;
        break;
      case 'm':
        if (minutes) {
          result_ += run > 1 ? Printf("%02u", time->minute) : Printf("%u", time->minute);
          time_ = true;
        } else {
          const int month = static_cast<int>(time->month) - 1;
          result_ += run > 3   ? NameOf(GetMonthName, month)
                     : run == 3 ? NameOf(GetMonthAbbreviation, month)
                     : run == 2 ? Printf("%02u", time->month)
                                : Printf("%u", time->month);
          date_ = true;
        }
        break;
      case 'd': {
        const int day = static_cast<int>(time->weekday);
        result_ += run > 3   ? NameOf(GetDayName, day)
                   : run == 3 ? NameOf(GetDayAbbreviation, day)
                   : run == 2 ? Printf("%02u", time->day)
                              : Printf("%u", time->day);
        date_ = true;
        break;
      }
      case 'h': {
        unsigned hour = time->hour;
        const std::string_view rest = s_.substr(i_);
        if (rest.find("AM") != std::string_view::npos || rest.find("PM") != std::string_view::npos ||
            rest.find("am") != std::string_view::npos || rest.find("pm") != std::string_view::npos) {
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        result_ += run > 1 ? Printf("%02u", hour) : Printf("%u", hour);
        time_ = true;
        break;
      }
      case 's':
        result_ += run > 1 ? Printf("%02u", time->second) : Printf("%u", time->second);
        break;
      default:
        break;
    }
    i_ += run - 1;
    return true;
  }

  std::string_view s_;
  double value_;
  std::string_view text_;
  bool german_;
  bool truncateInteger_;
  std::size_t i_ = 0;
  std::string result_;
  bool date_ = false;
  bool time_ = false;
  bool elapsedHours_ = false;
  bool pending_ = false;
  bool afterPoint_ = false;
  bool thousands_ = false;
  int integerPlaces_ = 0;
  int integerZeros_ = 0;
  int decimalPlaces_ = 0;
  int decimalZeros_ = 0;
  int scalingCommas_ = 0;
};

// A '/' after digit placeholders, outside quotes and escapes, makes the section a fraction.
bool HasFraction(std::string_view section) {
  bool placeholder = false;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"') {
      const std::size_t end = section.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      i = end;
    } else if (c == '\\') {
      ++i;
    } else if (c == '#' || c == '?' || c == '0') {
      placeholder = true;
    } else if (c == '/' && placeholder) {
      return true;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      return false;  // a date or time
    }
  }
  return false;
}

AppliedFormat ApplySection(std::string_view section, const ExcelCellValue& cell, double value, bool germanDates) {
  if (EqualsNoCase(section, "General")) {
    AppliedFormat out;
    out.text = cell.isText ? std::string(cell.text) : FormatGeneral(value);
    return out;
  }
  return SectionFormatter(section, value, cell.isText ? cell.text : std::string_view{}, germanDates,
                          HasFraction(section))
      .Run();
}

}  // namespace

int PlaceText(std::string_view text, SheetLine& line, std::size_t position, int alignment, int width) {
  std::u32string characters;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    characters += c;
    i += length;
  }
  const std::size_t length = characters.size();
  std::size_t start = position;
  if (width >= 0 && length <= static_cast<std::size_t>(width)) {
    if (alignment == kAlignRight) start += static_cast<std::size_t>(width) - length;
    if (alignment == kAlignCentre) start += (static_cast<std::size_t>(width) - length) / 2;
  }
  if (start >= line.size()) return 0;
  const std::size_t copied = std::min(length, line.size() - start);
  line.replace(start, copied, characters, 0, copied);
  return static_cast<int>(copied);
}

std::optional<std::string> ResolveExcelFormat(const WorkbookGlobals& globals, std::uint16_t formatIndex) {
  const auto& records = globals.formatRecords;
  if (globals.kind == kBiff3Workbook || globals.kind == kBiff4Workbook) {
    if (formatIndex >= records.size()) return std::nullopt;
    const std::string_view d = records[formatIndex];
    const std::size_t at = globals.kind == kBiff4Workbook ? 2 : 0;
    const std::size_t length = ByteAt(d, at);
    if (d.size() < at + 1 + length) return std::nullopt;
    return ByteCharactersToUtf8(d.substr(at + 1, length));
  }
  const auto stringOf = [&globals](std::string_view d) -> std::optional<std::string> {
    if (globals.biff8) return ReadBiff8String(d, 2, false);
    const std::size_t length = ByteAt(d, 2);
    if (d.size() < 3 + length) return std::nullopt;
    return ByteCharactersToUtf8(d.substr(3, length));
  };
  for (const std::string_view d : records) {
    if (d.size() >= 2 && Word16At(d, 0) == formatIndex) {
      if (auto format = stringOf(d)) return format;
    }
  }
  if (formatIndex < records.size() && Word16At(records[formatIndex], 0) == 0) {
    if (auto format = stringOf(records[formatIndex])) return format;
  }
  const char* builtIn = BuiltInFormat(formatIndex);
  return std::string(builtIn ? builtIn : "");
}

AppliedFormat ApplyExcelFormat(std::string format, const ExcelCellValue& cell, bool germanDates) {
  AppliedFormat out;
  if (format.empty()) {
    // An index without a format: a text as it is, a number as "General".
    if (cell.isText) {
      out.unformatted = true;
      out.text = std::string(cell.text);
      return out;
    }
    format = "General";
  }
  const bool red = format.find("Red") != std::string::npos && !cell.isText && cell.value < 0;
  if (germanDates) ApplyGermanStyle(format);
  if (format == "@") format = "General";
  const std::vector<std::string_view> pieces = Pieces(format);
  if (cell.isText) {
    if (pieces.size() >= 4) {
      out = ApplySection(pieces[3], cell, 0, germanDates);
    } else if (format.find('@') != std::string::npos && !pieces.empty()) {
      out = ApplySection(pieces[0], cell, 0, germanDates);
    } else {
      out.unformatted = true;
      out.text = std::string(cell.text);
    }
    return out;
  }
  double value = cell.value;
  std::string_view section;
  if (value == 0 && pieces.size() >= 3) {
    section = pieces[2];
  } else if (value < 0 && format.find(';') != std::string::npos) {
    const std::size_t first = format.find(';');
    const std::size_t second = format.find(';', first + 1);
    section = std::string_view(format).substr(first + 1, second == std::string::npos ? second : second - first - 1);
    value = -value;
  } else if (!pieces.empty()) {
    section = pieces[0];
  }
  out = ApplySection(section, cell, value, germanDates);
  out.red = red;
  return out;
}

FormattedCell FormatExcelCell(const ExcelFormatContext& context, const ExcelCellValue& cell, SheetLine& line,
                              std::size_t position, int width, int alignment, std::uint16_t formatIndex) {
  FormattedCell result;
  if (context.globals == nullptr) return result;
  auto known = context.resolved.find(formatIndex);
  if (known == context.resolved.end()) {
    known = context.resolved.emplace(formatIndex, ResolveExcelFormat(*context.globals, formatIndex)).first;
  }
  const std::optional<std::string>& format = known->second;
  if (!format) return result;
  const AppliedFormat applied = ApplyExcelFormat(*format, cell, context.germanDates);
  result.red = applied.red;
  if (!applied.shown) return result;
  if (applied.fill != 0 && width > 0 && position < line.size()) {
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(width), line.size() - position);
    line.replace(position, count, count, static_cast<char32_t>(static_cast<unsigned char>(applied.fill)));
  }
  result.placed = PlaceText(applied.text, line, position, alignment, width);
  return result;
}

bool UserLocaleWantsGermanDates() {
  return platform::UserLocaleProfile().monthNames == platform::LocaleProfile::GermanGermany().monthNames;
}

}  // namespace lanvik32
