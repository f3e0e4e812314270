#pragma once
// The time text of an entry record, written the same way by our engine and the foreign readers.
#include <cstdint>
#include <string>


// "%2u/%02u/%02u %2u:%02u:%02u" (month, day, four-digit year, hour, minute, second), from
// calendar fields or from seconds since 1970 shown as local time.
std::string FormatEntryTimeText(unsigned year, unsigned month, unsigned day, unsigned hour,
                                unsigned minute, unsigned second);
std::string FormatEntryTimeText(std::int64_t unixTime);

