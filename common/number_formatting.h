#pragma once
// Sizes, numbers and times as the program shows them.
#include <string>

#include "platform/base/win_types.h"

// "999 bytes", "0.98KB", "0.95MB", "5.00GB"; the user's decimal separator.
std::string FormatByteSize(platform::ULONGLONG count);
// Rounded to the decimals; grouped in threes with "," when asked; "." before the decimals.
std::string FormatDecimalNumber(double value, int decimals, bool groupThousands);
// The user's short date, a blank, the user's time without seconds.
std::string FormatSystemTimeText(const platform::SYSTEMTIME& time);
