#pragma once
// The time text of an entry record, written the same way by our engine and the foreign readers.
#include <cstdint>
#include <string>

enum class EntryTimeForm {
  kEntry,           // "%2u/%02u/%02u %2u:%02u:%02u": our archives and most foreign formats
  kWithSeconds,     // "%02u/%02u/%04u %02u:%02u:%02u": cabinet members
  kWithoutSeconds,  // "%02u/%02u/%04u %02u:%02u": ARJ and LHA members
};

// The fields in the order month, day, four-digit year, hour, minute, second; from calendar
// fields or from seconds since 1970 shown as local time.
std::string FormatEntryTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                unsigned second, EntryTimeForm form = EntryTimeForm::kEntry);
std::string FormatEntryTimeText(std::int64_t unixTime, EntryTimeForm form = EntryTimeForm::kEntry);
