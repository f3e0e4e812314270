#pragma once
// The job keeps its schedule times as seconds since 1970 of local wall-clock values; the task
// record keeps DOS date and time words of the same wall-clock values.
#include <cstdint>

namespace harrowg9 {

// 0 when the words name no valid time.
std::int64_t TimeFromDosWords(std::uint16_t dosDate, std::uint16_t dosTime);
// 0 for a time outside the DOS range.
std::uint16_t DosDateOf(std::int64_t time);
std::uint16_t DosTimeOf(std::int64_t time);

}  // namespace harrowg9
