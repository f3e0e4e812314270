/*
 * Holds the process's current locale profile and answers LCTYPE queries from it as text. The
 * profile is read from the environment on first use and then kept, until SetUserLocaleProfile
 * replaces it or ResetUserLocaleProfile drops it so that the next query reads the environment
 * again. LocaleValue works on its own copy, so a change made by another thread cannot mix two
 * profiles within one answer. Name lists start at Sunday and January, while the LCTYPE day
 * numbering starts at Monday, so days are shifted on the way out.
 */
#include "platform/base/locale.h"

#include <memory>
#include <mutex>

namespace platform {

namespace {

// The profile object is const and replaced whole, never edited in place; the mutex guards the
// pointer to it.
struct ProfileState {
  std::mutex mutex;
  std::shared_ptr<const LocaleProfile> profile;  // null: read the environment on next use
};

ProfileState& State() {
  static ProfileState state;
  return state;
}

std::string Number(UINT value) { return std::to_string(value); }

}  // namespace

// Fields not assigned here, such as decimalDigits and negativeNumberOrder, keep the defaults of
// LocaleProfile.
LocaleProfile LocaleProfile::EnglishUnitedStates() {
  LocaleProfile profile;
  profile.shortDate = "M/d/yyyy";
  profile.longDate = "dddd, MMMM d, yyyy";
  profile.timeFormat = "h:mm:ss tt";
  profile.am = "AM";
  profile.pm = "PM";
  profile.decimalSeparator = ".";
  profile.thousandSeparator = ",";
  profile.grouping = "3;0";
  profile.monetaryDecimalSeparator = ".";
  profile.monetaryThousandSeparator = ",";
  profile.monetaryGrouping = "3;0";
  profile.currencySymbol = "$";
  profile.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
  profile.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  profile.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  profile.abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Counted from Sunday as 0, like the index into dayNames; the German profile's 1 is Monday.
  profile.firstDayOfWeek = 0;
  return profile;
}

// Text outside ASCII is spelled as UTF-8 bytes, in keeping with the code page 65001 that
// LocaleValue reports. The time format is a 24-hour one without a tt marker, and am and pm are not
// assigned.
LocaleProfile LocaleProfile::GermanGermany() {
  LocaleProfile profile;
  profile.shortDate = "dd.MM.yyyy";
  profile.longDate = "dddd, d. MMMM yyyy";
  profile.timeFormat = "HH:mm:ss";
  profile.decimalSeparator = ",";
  profile.thousandSeparator = ".";
  profile.grouping = "3;0";
  profile.monetaryDecimalSeparator = ",";
  profile.monetaryThousandSeparator = ".";
  profile.monetaryGrouping = "3;0";
  profile.currencySymbol = "\xE2\x82\xAC";
  profile.monthNames = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                        "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
  profile.abbreviatedMonthNames = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
  profile.dayNames = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  profile.abbreviatedDayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  profile.firstDayOfWeek = 1;
  return profile;
}

LocaleProfile UserLocaleProfile() {
  ProfileState& state = State();
  std::lock_guard lock(state.mutex);
  // FromEnvironment runs while the mutex is held, so it must not ask for the user profile itself:
  // that would deadlock. Holding the lock also means that threads arriving together read the
  // environment once.
  if (!state.profile) state.profile = std::make_shared<const LocaleProfile>(LocaleProfile::FromEnvironment());
  // Returned by value, so the caller's profile stays as it is when another is set later.
  return *state.profile;
}

void SetUserLocaleProfile(const LocaleProfile& profile) {
  ProfileState& state = State();
  std::lock_guard lock(state.mutex);
  state.profile = std::make_shared<const LocaleProfile>(profile);
}

void ResetUserLocaleProfile() {
  ProfileState& state = State();
  std::lock_guard lock(state.mutex);
  state.profile.reset();
}

std::optional<std::string> LocaleValue(LCTYPE type) {
  const LocaleProfile profile = UserLocaleProfile();
  // Removed before the comparisons below, as the flag's bit would put the type outside every range
  // and case. Queries with and without it get the same answer.
  type &= ~LOCALE_NOUSEROVERRIDE;
  // LOCALE_SDAYNAME1 is Monday but dayNames[0] is Sunday: offset 0 gives index 1, Monday, and
  // offset 6 gives (6 + 1) % 7 = 0, Sunday.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7)
    return profile.dayNames[(type - LOCALE_SDAYNAME1 + 1) % 7];
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7)
    return profile.abbreviatedDayNames[(type - LOCALE_SABBREVDAYNAME1 + 1) % 7];
  // Months need no shift, as both sides start at January. Only twelve are covered; a thirteenth
  // month name ends in the default case.
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12)
    return profile.monthNames[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12)
    return profile.abbreviatedMonthNames[type - LOCALE_SABBREVMONTHNAME1];
  switch (type) {
    case LOCALE_SDECIMAL:
      return profile.decimalSeparator;
    case LOCALE_STHOUSAND:
      return profile.thousandSeparator;
    case LOCALE_SGROUPING:
      return profile.grouping;
    case LOCALE_IDIGITS:
      return Number(profile.decimalDigits);
    case LOCALE_ILZERO:
      return Number(profile.leadingZero);
    case LOCALE_SCURRENCY:
      return profile.currencySymbol;
    case LOCALE_SMONDECIMALSEP:
      return profile.monetaryDecimalSeparator;
    case LOCALE_SMONTHOUSANDSEP:
      return profile.monetaryThousandSeparator;
    case LOCALE_SMONGROUPING:
      return profile.monetaryGrouping;
    case LOCALE_SSHORTDATE:
      return profile.shortDate;
    case LOCALE_SLONGDATE:
      return profile.longDate;
    case LOCALE_S1159:
      return profile.am;
    case LOCALE_S2359:
      return profile.pm;
    case LOCALE_STIMEFORMAT:
      return profile.timeFormat;
    case LOCALE_IDEFAULTANSICODEPAGE:
      return "65001";
    case LOCALE_IFIRSTDAYOFWEEK:
      // Converts from Sunday as 0 to Monday as 0: Sunday gives (0 + 6) % 7 = 6 and Monday (1 + 6)
      // % 7 = 0. Adding 6 instead of subtracting 1 keeps the value from going below zero.
      return Number((profile.firstDayOfWeek + 6) % 7);
    case LOCALE_INEGNUMBER:
      return Number(profile.negativeNumberOrder);
    default:
      // No value tells an unsupported type apart from a supported one whose text is empty.
      return std::nullopt;
  }
}

}  // namespace platform
