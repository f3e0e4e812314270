#pragma once
// A FILETIME holding a local date and time, as runs store them in the journal and job files.
#include "platform/base/times.h"

namespace harrowg9::test {

inline platform::FILETIME LocalFileTime(int year, int month, int day, int hour, int minute) {
  platform::SYSTEMTIME time;
  time.wYear = static_cast<platform::WORD>(year);
  time.wMonth = static_cast<platform::WORD>(month);
  time.wDay = static_cast<platform::WORD>(day);
  time.wHour = static_cast<platform::WORD>(hour);
  time.wMinute = static_cast<platform::WORD>(minute);
  platform::FILETIME file;
  platform::SystemTimeToFileTime(&time, &file);
  return file;
}

}  // namespace harrowg9::test
