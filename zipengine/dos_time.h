#pragma once
// DOS date/time words (local time, 2-second steps) and the entry time text.
#include <cstdint>
#include <string>

namespace zipengine {

std::int64_t DosToUnixTime(std::uint16_t dosDate, std::uint16_t dosTime);
void UnixToDosTime(std::int64_t unixTime, std::uint16_t& dosDate, std::uint16_t& dosTime);
// "%2u/%02u/%02u %2u:%02u:%02u": month, day, year, hour, minute, second in local time.
std::string EntryTimeText(std::int64_t unixTime);

}  // namespace zipengine
