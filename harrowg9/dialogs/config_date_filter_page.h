#pragma once
// "Backup::Date Filters": a backup takes only files modified from a date. The page checks and
// stores its values each time it is left, not on OK.
#include <cstdint>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigDateFilterPage : public COptionPage {
 public:
  CConfigDateFilterPage(int writeProfile, int builtInDefaults);

  int m_nAfterDay;
  int m_nAfterMonth;
  int m_nAfterYear;
  int m_bDateFilter;
  // The date as seconds since 1970: the day at 00:00:00 local time. The view puts the picker's
  // time here before the page is left (0 when the picker holds none).
  std::int64_t m_tAfter;

  // A real calendar day from 1900 on; a day outside the month (0, 32, 30 February) is refused.
  static bool IsValidFilterDate(int day, int month, int year);
  // Sets the three date members and m_tAfter; FALSE, changing nothing, for an invalid date.
  platform::BOOL SetFilterDate(int day, int month, int year);

  void OnInitDialog() override;
  platform::BOOL OnOK() override { return platform::TRUE; }
  void OnReset() override;
  platform::BOOL OnKillActive() override;

 private:
  void SetToday();
};

}  // namespace harrowg9
