#pragma once
// The task wizard's schedule page: when the task runs by itself (once, daily, weekly, monthly, at
// start-up, every few hours or minutes), from when to when, and how. Next stores the schedule in
// the job and marks a change, which the finish registers with the scheduler.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/my_page.h"

namespace harrowg9 {

class CTaskJob;

class CAddWizardPage21 : public CMyPage {
 public:
  static constexpr platform::UINT kTemplateId = 151;
  // The kind list's entries; indexes 5 and 6 are kinds 6 and 7.
  static constexpr int kKindEntries = 7;

  // `isAdmin` answers whether the user may schedule in the system session (default: the
  // platform's administrator test).
  explicit CAddWizardPage21(CTaskJob& job, std::function<bool()> isAdmin = {});

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;

  void LoadFromJob();
  void ShowScheduleDetails();
  // 1 stored, 0 refused (reported).
  int StoreScheduleDetails();

  // The kind list's selection changed: the shown kind's controls follow it.
  void OnScheduleKindChanged();
  void OnEveryNDays();
  void OnWeekdays();
  void OnMonthlyWeekday();
  void OnMonthlyDay();
  void OnSystemSession();

  // The designed ids of the controls a kind list entry shows (all others of the kinds hide).
  static const std::vector<int>& KindControls(int listIndex);
  // Every control of any kind.
  static const std::vector<int>& AllKindControls();

  int m_bScheduleOn = 0;
  int m_bPrompt = 0;
  int m_bSystemSession = 0;
  int m_bEmail = 0;
  std::string m_strDescription;
  // The list's selection, and the entry whose controls are shown.
  int m_nKindIndex = 0;
  int m_nShownIndex = 0;

  // Pickers: full time values (seconds since 1970); the ending date counts only when checked.
  std::int64_t m_tStartTime = 0;
  std::int64_t m_tStartDate = 0;
  std::int64_t m_tEndDate = 0;
  int m_bEndDateChecked = 0;

  // Daily: 0 "Every" N days, 1 "Weekdays".
  int m_nDailyChoice = 0;
  int m_nDays = 1;
  // Weekly: every N weeks, on the checked days (Sunday first).
  int m_nWeeks = 1;
  std::array<int, 7> m_bWeekDays{};
  // Monthly: 0 "On the" week and weekday, 1 "On day" N; in the checked months (January first).
  int m_nMonthlyChoice = 0;
  int m_nMonthWeek = 0;
  int m_nMonthWeekday = 1;
  int m_nMonthDay = 1;
  std::array<int, 12> m_bMonths{};
  // Hourly and minutes.
  int m_nHours = 1;
  int m_nMinutes = 5;
  int m_bIncludeStartup = 0;
  int m_bWeekdaysOnly = 0;

  // What is enabled: the day count (daily "Every"), the week and weekday lists against the day
  // of month (monthly), the prompt and e-mail boxes (not with the system session).
  bool m_bDayCountEnabled = true;
  bool m_bMonthWeekdayEnabled = true;
  bool m_bPromptEmailEnabled = true;

 private:
  // Refuses with a message: 0.
  int Refuse(platform::UINT stringId);

  CTaskJob& job_;
  std::function<bool()> isAdmin_;
};

}  // namespace harrowg9
