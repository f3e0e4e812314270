#include "common/date_stamps.h"

#include <cstdlib>

#include "platform/base/locale.h"

using platform::BOOL;
using platform::FALSE;
using platform::SYSTEMTIME;
using platform::TRUE;
using platform::WORD;

namespace {

constexpr int kStampParts = 5;

// The number at the start of a part, leading blanks allowed, as the stamps were always read.
WORD PartValue(std::string_view part) {
  const std::string text(part);
  return static_cast<WORD>(std::strtoul(text.c_str(), nullptr, 10));
}

// Reads the parts in stamp order into `time` and returns how many were there. A trailing ':'
// is added first, so the minute ends like every other part.
int ReadStampParts(std::string_view stamp, SYSTEMTIME& time) {
  const std::string text = std::string(stamp) + ':';
  const char separators[kStampParts] = {'/', '/', ' ', ':', ':'};
  WORD* const fields[kStampParts] = {&time.wMonth, &time.wDay, &time.wYear, &time.wHour,
                                     &time.wMinute};
  std::size_t start = 0;
  for (int part = 0; part < kStampParts; ++part) {
    const std::size_t end = text.find(separators[part], start);
    if (end == std::string::npos) return part;
    *fields[part] = PartValue(std::string_view(text).substr(start, end - start));
    if (fields[part] == &time.wYear && time.wYear < 1900) time.wYear += 1900;
    start = end + 1;
  }
  return kStampParts;
}

}  // namespace

platform::BOOL DateStampToLocaleText(std::string_view stamp, std::string& text) {
  text.clear();
  SYSTEMTIME time{};
  if (ReadStampParts(stamp, time) < kStampParts) return FALSE;
  const std::string date = platform::FormatDate(time, platform::DATE_SHORTDATE);
  const std::string clock = platform::FormatTime(time, platform::TIME_NOSECONDS);
  if (date.empty() || clock.empty()) return FALSE;
  text = date + ' ' + clock;
  return TRUE;
}

platform::BOOL DateStampToLocaleTextLarge(std::string_view stamp, std::string& text) {
  return DateStampToLocaleText(stamp, text);
}

void ParseDateStamp(platform::SYSTEMTIME& time, std::string_view stamp) {
  ReadStampParts(stamp, time);
  time.wSecond = 0;
  time.wMilliseconds = 0;
}
