/*
 * Keeps one date in two forms: day, month and year for the settings store, and m_tAfter in seconds
 * for the page's picker. SetFilterDate turns the parts into seconds and sets all four members
 * together; OnKillActive goes the other way before storing. On loading, opening and reset the
 * parts are checked again, and today takes the place of a date that is refused.
 */
#include "harrowg9/dialogs/config_date_filter_page.h"

#include "platform/base/times.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

// The local midnight that starts the day; false when the calendar has no such day.
bool LocalMidnight(int day, int month, int year, std::int64_t& seconds) {
  SYSTEMTIME date;
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  FILETIME local;
  FILETIME utc;
  // SystemTimeToFileTime does the calendar check, refusing a day such as 30 February; the second
  // call turns local time into UTC.
  if (!SystemTimeToFileTime(&date, &local) || !LocalFileTimeToFileTime(&local, &utc)) return false;
  seconds = TimeTFromFileTime(utc);
  return true;
}

bool LocalDate(std::int64_t seconds, SYSTEMTIME& date) {
  const FILETIME utc = FileTimeFromTimeT(seconds);
  FILETIME local;
  return FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &date);
}

std::int64_t Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return TimeTFromFileTime(now);
}

}  // namespace

CConfigDateFilterPage::CConfigDateFilterPage(int writeProfile, int builtInDefaults)
    : COptionPage(30376, "Backup::Date Filters", writeProfile), m_tAfter(Now()) {
  Bind({{&m_bDateFilter, kAfterFilterEnable},
        {&m_nAfterDay, kAfterDay},
        {&m_nAfterMonth, kAfterMonth},
        {&m_nAfterYear, kAfterYear}});
  LoadBoundValues(builtInDefaults);
  // A stored date the calendar does not have is refused in favour of today.
  if (!SetFilterDate(m_nAfterDay, m_nAfterMonth, m_nAfterYear)) SetToday();
  SnapshotValues();
}

bool CConfigDateFilterPage::IsValidFilterDate(int day, int month, int year) {
  std::int64_t seconds;
  // The lower bounds are tested before LocalMidnight narrows the parts to WORD, where a day of -1
  // would become 65535.
  return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
         LocalMidnight(day, month, year, seconds);
}

BOOL CConfigDateFilterPage::SetFilterDate(int day, int month, int year) {
  std::int64_t seconds;
  if (!IsValidFilterDate(day, month, year) || !LocalMidnight(day, month, year, seconds))
    return FALSE;
  m_nAfterDay = day;
  m_nAfterMonth = month;
  m_nAfterYear = year;
  m_tAfter = seconds;
  return TRUE;
}

void CConfigDateFilterPage::SetToday() {
  SYSTEMTIME today;
  GetLocalTime(&today);
  SetFilterDate(today.wDay, today.wMonth, today.wYear);
}

void CConfigDateFilterPage::OnInitDialog() {
  SnapshotValues();
  if (!SetFilterDate(m_nAfterDay, m_nAfterMonth, m_nAfterYear)) SetToday();
}

BOOL CConfigDateFilterPage::OnKillActive() {
  // The 0 of an empty picker becomes 1 January 1980, so that there is still a day to store.
  if (m_tAfter <= 0) LocalMidnight(1, 1, 1980, m_tAfter);
  // A time the calendar cannot place would store day 0: the page stays instead.
  SYSTEMTIME date;
  if (!LocalDate(m_tAfter, date)) return FALSE;
  m_nAfterDay = date.wDay;
  m_nAfterMonth = date.wMonth;
  m_nAfterYear = date.wYear;
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

void CConfigDateFilterPage::OnReset() {
  COptionPage::OnReset();
  // m_tAfter is not a bound value, so it is worked out again from the three date members.
  if (!SetFilterDate(m_nAfterDay, m_nAfterMonth, m_nAfterYear)) SetToday();
}

}  // namespace harrowg9
