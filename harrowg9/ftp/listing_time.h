#pragma once
// Time arithmetic of the listing parsers: a server's wall-clock reading is kept as if it were
// UTC, counted in whole days from 1970 by the Gregorian rules.
#include <cstdint>

namespace harrowg9 {

// A listed number kept within the range where dates are computed safely.
std::int64_t ClampListedField(std::int64_t value);

// Seconds from 1970-01-01 to the date at 00:00; month 0..11 (others carry into the year).
std::int64_t CalendarSeconds(std::int64_t year, std::int64_t month, std::int64_t day);

// Added to every parsed time; 0 where the C library counts from 1970-01-01 UTC. Once per process.
std::int64_t ListingTimeBase();
// The year of the process's first call.
int ListingCurrentYear();

// A date listed without its year: CalendarSeconds of the first year from last year on for which
// the date is in the future or less than 350 days past; 0 when none is.
std::int64_t GuessYearDate(int month, int day);

// A parsed time made local again, its daylight-saving state the one the program started with.
std::int64_t WithStartupDaylight(std::int64_t time);

}  // namespace harrowg9
