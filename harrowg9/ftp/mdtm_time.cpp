/*
 * Turns the digits of a server's time answer into a C time, taking the fields as UTC whatever the
 * local zone.
 */
#include "harrowg9/ftp/mdtm_time.h"

#include <cstdio>

namespace harrowg9 {

namespace {

constexpr int kCenturyBugYear = 1910;

}  // namespace

std::int64_t ParseMdtmTime(const std::string& text) {
  int year = 0;
  int digits = 0;
  if (std::sscanf(text.c_str(), "%4d%n", &year, &digits) != 1) return -1;
  if (year == kCenturyBugYear) {
    // "19101" first reads as 1910; with five digits it is 19101, less 17100 gives 2001. The digit
    // count moves along, so the month is read from the right place.
    if (std::sscanf(text.c_str(), "%5d%n", &year, &digits) != 1) return -1;
    if (year > 19099) year -= 17100;
  }
  std::tm broken{};
  if (std::sscanf(text.c_str() + digits, "%2d%2d%2d%2d%2d", &broken.tm_mon, &broken.tm_mday, &broken.tm_hour,
                  &broken.tm_min, &broken.tm_sec) < 5)
    return -1;
  broken.tm_year = year - 1900;
  broken.tm_mon -= 1;
  return MakeUtcTime(broken);
}

std::int64_t MakeUtcTime(std::tm broken) {
  broken.tm_isdst = 0;
  const std::time_t value = timegm(&broken);
  return value == static_cast<std::time_t>(-1) ? -1 : static_cast<std::int64_t>(value);
}

}  // namespace harrowg9
