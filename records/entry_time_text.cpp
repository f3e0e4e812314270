/*
 * Formats calendar fields as one of three time texts; the overload for seconds since 1970 converts
 * them to local time and passes the fields on.
 */
#include "records/entry_time_text.h"

#include <cstdio>
#include <ctime>

#include "records/archive_entry.h"

std::string FormatEntryTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                unsigned second, EntryTimeForm form) {
  char text[kArchiveEntryTimeTextSize * 2];
  switch (form) {
    case EntryTimeForm::kEntry:
      // Widths are minimums, so the year keeps all its digits: 7 March 2024, 9:05:02 gives "
      // 3/07/2024  9:05:02".
      std::snprintf(text, sizeof text, "%2u/%02u/%02u %2u:%02u:%02u", month, day, year, hour, minute, second);
      break;
    case EntryTimeForm::kWithSeconds:
      std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", month, day, year, hour, minute, second);
      break;
    case EntryTimeForm::kWithoutSeconds:
      std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u", month, day, year, hour, minute);
      break;
  }
  return text;
}

std::string FormatEntryTimeText(std::int64_t unixTime, EntryTimeForm form) {
  const std::time_t value = static_cast<std::time_t>(unixTime);
  std::tm local{};
  // The conversion fails when the year does not fit the tm structure; the text then shows the
  // start of 1970.
  if (localtime_r(&value, &local) == nullptr) return FormatEntryTimeText(1970, 1, 1, 0, 0, 0, form);
  // The tm structure counts years from 1900 and months from 0.
  return FormatEntryTimeText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec, form);
}
