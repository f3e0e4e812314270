#pragma once
// The user's month and day names and number separators, as the sheet number formats use them.
// Names go into the caller's buffer of `size` bytes; an index out of range writes nothing.
#include <cstddef>

namespace lanvik32 {

// Months 0 (January) .. 11.
void GetMonthName(int month, char* text, std::size_t size);
void GetMonthAbbreviation(int month, char* text, std::size_t size);
// Days 0 (Sunday) .. 6 (Saturday).
void GetDayName(int day, char* text, std::size_t size);
void GetDayAbbreviation(int day, char* text, std::size_t size);

// In place: each "," becomes the locale's thousands separator and each "." its decimal
// separator (their first characters); unchanged where the locale uses these characters itself.
void LocalizeNumberSeparators(char* text);

}  // namespace lanvik32
