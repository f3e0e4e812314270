#pragma once
// The date stamps list files and listings keep, "MM/DD/YY HH:MM": month, day and year separated
// by '/', a blank, then hour and minute (and possibly seconds) separated by ':'. Parts have one or
// two digits and may carry a leading blank; the year has two or four digits, and a year below
// 1900 gets 1900 added (so "26" is 1926, as the stamps were always read).
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

// The stamp as the user's short date, one blank and the user's time without seconds. FALSE and
// `text` emptied when a part is missing or the locale cannot format the date or time.
platform::BOOL DateStampToLocaleText(std::string_view stamp, std::string& text);
// The same; kept for callers that pass long texts. Stamps of any length are read whole.
platform::BOOL DateStampToLocaleTextLarge(std::string_view stamp, std::string& text);

// Fills year, month, day, hour and minute from the stamp, seconds and milliseconds 0; parts
// that are missing keep their previous values and the day of the week is left alone.
void ParseDateStamp(platform::SYSTEMTIME& time, std::string_view stamp);
