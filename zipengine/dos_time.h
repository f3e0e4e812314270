#pragma once
// DOS date/time words (local time, 2-second steps).
#include <cstdint>

namespace zipengine {

std::int64_t DosToUnixTime(std::uint16_t dosDate, std::uint16_t dosTime);
void UnixToDosTime(std::int64_t unixTime, std::uint16_t& dosDate, std::uint16_t& dosTime);

}  // namespace zipengine
