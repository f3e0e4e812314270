/*
 * Formats member times as text from separate fields or from a Unix time, which is first turned
 * into local fields, so the result depends on the machine's time zone.
 */
#include "harrowg9/archivers/shared/member_time_text.h"

#include <cstdio>
#include <ctime>

namespace harrowg9 {

std::string FormatMemberTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                 unsigned second, MemberTimeForm form) {
  char text[48];
  if (form == MemberTimeForm::kWithSeconds)
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", month, day, year, hour, minute, second);
  else
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u", month, day, year, hour, minute);
  return text;
}

std::string FormatUnixMemberTimeText(std::int64_t unixTime, MemberTimeForm form) {
  const std::time_t value = static_cast<std::time_t>(unixTime);
  std::tm local{};
  // Fails when the year does not fit the tm field; the listing then shows 01/01/1970 00:00 instead
  // of nothing.
  if (localtime_r(&value, &local) == nullptr) return FormatMemberTimeText(1970, 1, 1, 0, 0, 0, form);
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 11 become 1999 and 12.
  return FormatMemberTimeText(static_cast<unsigned>(local.tm_year + 1900), static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_hour),
                              static_cast<unsigned>(local.tm_min), static_cast<unsigned>(local.tm_sec), form);
}

}  // namespace harrowg9
