// The user's locale profile read from the C library's locale of the environment.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/locale.h"

namespace platform {

namespace {

// The locale name a category takes from the environment, by the C library's precedence.
std::string EnvironmentLocaleName(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

bool IsPlainCLocale(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// A locale of one category, or none when the environment names the C locale or one that is not
// installed: the caller then keeps the en-US values.
class CategoryLocale {
 public:
  CategoryLocale(int mask, const char* categoryVariable) {
    const std::string name = EnvironmentLocaleName(categoryVariable);
    if (IsPlainCLocale(name)) return;
    // The character set belongs to LC_CTYPE; a locale built without one names it after the '.'.
    std::string codeset;
    if ((locale_ = newlocale(mask | LC_CTYPE_MASK, name.c_str(), nullptr))) {
      codeset = nl_langinfo_l(CODESET, locale_);
    } else if ((locale_ = newlocale(mask, name.c_str(), nullptr))) {
      const std::size_t dot = name.find('.');
      if (dot != std::string::npos) codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    } else {
      return;
    }
    if (!codeset.empty() && codeset != "UTF-8" && codeset != "utf8")
      toUtf8_ = iconv_open("UTF-8", codeset.c_str());
  }
  ~CategoryLocale() {
    if (toUtf8_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toUtf8_);
    if (locale_) freelocale(locale_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  explicit operator bool() const { return locale_ != nullptr; }

  // The item's text in UTF-8; "" when the locale's own character set cannot be converted.
  std::string Text(nl_item item) const {
    const char* value = nl_langinfo_l(item, locale_);
    if (!value) return {};
    std::string text(value);
    if (toUtf8_ == reinterpret_cast<iconv_t>(-1)) return text;
    std::vector<char> buffer(text.size() * 4 + 4);
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    iconv(toUtf8_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toUtf8_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return std::string(buffer.data(), buffer.size() - outLeft);
  }

  // Items whose value is a number stored in place of the text pointer.
  unsigned Word(nl_item item) const {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nl_langinfo_l(item, locale_)));
  }

 private:
  locale_t locale_ = nullptr;
  iconv_t toUtf8_ = reinterpret_cast<iconv_t>(-1);
};

void AppendLiteral(std::string& picture, char c) {
  const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c == '\'') {
    picture += "''";
  } else if (isLetter) {
    picture += '\'';
    picture += c;
    picture += '\'';
  } else {
    picture += c;
  }
}

// A strftime format as a picture; conversions a picture cannot show (zone, day of year...) are
// left out.
std::string PictureFromStrftime(const std::string& format, const std::string& twelveHourFormat) {
  std::string picture;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      AppendLiteral(picture, format[i]);
      continue;
    }
    bool noPadding = false;
    while (i + 1 < format.size() && std::strchr("-_0^#EO", format[i + 1])) noPadding |= format[++i] == '-';
    if (i + 1 >= format.size()) break;
    switch (format[++i]) {
      case 'd':
        picture += noPadding ? "d" : "dd";
        break;
      case 'e':
        picture += "d";
        break;
      case 'm':
        picture += noPadding ? "M" : "MM";
        break;
      case 'y':
        picture += "yy";
        break;
      case 'Y':
        picture += "yyyy";
        break;
      case 'b':
      case 'h':
        picture += "MMM";
        break;
      case 'B':
        picture += "MMMM";
        break;
      case 'a':
        picture += "ddd";
        break;
      case 'A':
        picture += "dddd";
        break;
      case 'H':
        picture += noPadding ? "H" : "HH";
        break;
      case 'k':
        picture += "H";
        break;
      case 'I':
        picture += noPadding ? "h" : "hh";
        break;
      case 'l':
        picture += "h";
        break;
      case 'M':
        picture += "mm";
        break;
      case 'S':
        picture += "ss";
        break;
      case 'p':
      case 'P':
        picture += "tt";
        break;
      case 'D':
        picture += "MM/dd/yy";
        break;
      case 'F':
        picture += "yyyy-MM-dd";
        break;
      case 'T':
        picture += "HH:mm:ss";
        break;
      case 'R':
        picture += "HH:mm";
        break;
      case 'r':
        picture += PictureFromStrftime(twelveHourFormat, "%I:%M:%S %p");
        break;
      case '%':
        picture += '%';
        break;
      default:
        break;
    }
  }
  // Pictures do not end or start with blanks left by a dropped conversion.
  const std::size_t first = picture.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return picture.substr(first, picture.find_last_not_of(' ') - first + 1);
}

// A long date in the order of the short one: there is no long-date format in the C library.
std::string LongDateFor(const std::string& shortDate) {
  const std::size_t day = shortDate.find('d');
  const std::size_t month = shortDate.find('M');
  const std::size_t year = shortDate.find('y');
  if (day == std::string::npos || month == std::string::npos || year == std::string::npos)
    return "dddd, MMMM d, yyyy";
  if (year < day && year < month) return "dddd, yyyy MMMM d";
  if (month < day) return "dddd, MMMM d, yyyy";
  return shortDate.find('.') != std::string::npos ? "dddd, d. MMMM yyyy" : "dddd, d MMMM yyyy";
}

// The C library's grouping bytes as a picture's grouping: "\3\3" -> "3;0", "\3" -> "3;0" (the
// last size repeats), "\3\x7F" -> "3" (CHAR_MAX stops grouping).
std::string GroupingFromBytes(const std::string& bytes) {
  std::vector<int> sizes;
  bool repeatLast = true;
  for (const char size : bytes) {
    if (size == CHAR_MAX || size <= 0) {
      repeatLast = false;
      break;
    }
    sizes.push_back(size);
  }
  if (sizes.empty()) return "0";
  // "\3\3" repeats 3 as "\3" does.
  while (repeatLast && sizes.size() >= 2 && sizes.back() == sizes[sizes.size() - 2]) sizes.pop_back();
  std::string grouping;
  for (const int size : sizes) grouping += (grouping.empty() ? "" : ";") + std::to_string(size);
  return repeatLast ? grouping + ";0" : grouping;
}

void ReadTime(LocaleProfile& profile) {
  const CategoryLocale locale(LC_TIME_MASK, "LC_TIME");
  if (!locale) return;
  const std::string twelveHour = locale.Text(T_FMT_AMPM);
  const std::string shortDate = PictureFromStrftime(locale.Text(D_FMT), twelveHour);
  const std::string time = PictureFromStrftime(locale.Text(T_FMT), twelveHour);
  if (!shortDate.empty()) {
    profile.shortDate = shortDate;
    profile.longDate = LongDateFor(shortDate);
  }
  if (!time.empty()) profile.timeFormat = time;
  profile.am = locale.Text(AM_STR);
  profile.pm = locale.Text(PM_STR);
  for (int month = 0; month < 12; ++month) {
    profile.monthNames[month] = locale.Text(MON_1 + month);
    profile.abbreviatedMonthNames[month] = locale.Text(ABMON_1 + month);
  }
  for (int day = 0; day < 7; ++day) {
    profile.dayNames[day] = locale.Text(DAY_1 + day);
    profile.abbreviatedDayNames[day] = locale.Text(ABDAY_1 + day);
  }
  // FIRST_WEEKDAY counts from 1 at the day that WEEK_1STDAY names: 19971130 (a Sunday) or
  // 19971201 (a Monday).
  const unsigned firstWeekday = static_cast<unsigned char>(locale.Text(_NL_TIME_FIRST_WEEKDAY)[0]);
  const unsigned weekStart = locale.Word(_NL_TIME_WEEK_1STDAY) == 19971201 ? 1 : 0;
  if (firstWeekday >= 1 && firstWeekday <= 7) profile.firstDayOfWeek = (firstWeekday - 1 + weekStart) % 7;
}

void ReadNumbers(LocaleProfile& profile) {
  const CategoryLocale locale(LC_NUMERIC_MASK, "LC_NUMERIC");
  if (!locale) return;
  profile.decimalSeparator = locale.Text(RADIXCHAR);
  profile.thousandSeparator = locale.Text(THOUSEP);
  profile.grouping = GroupingFromBytes(locale.Text(GROUPING));
}

void ReadMoney(LocaleProfile& profile) {
  const CategoryLocale locale(LC_MONETARY_MASK, "LC_MONETARY");
  if (!locale) return;
  profile.monetaryDecimalSeparator = locale.Text(MON_DECIMAL_POINT);
  profile.monetaryThousandSeparator = locale.Text(MON_THOUSANDS_SEP);
  profile.monetaryGrouping = GroupingFromBytes(locale.Text(MON_GROUPING));
  profile.currencySymbol = locale.Text(CURRENCY_SYMBOL);
}

}  // namespace

LocaleProfile LocaleProfile::FromEnvironment() {
  LocaleProfile profile = EnglishUnitedStates();
  ReadTime(profile);
  ReadNumbers(profile);
  ReadMoney(profile);
  return profile;
}

}  // namespace platform
