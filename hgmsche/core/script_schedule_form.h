#pragma once
// What the script properties dialog shows, apart from any window: the values of its controls,
// how a script fills them, and the checks and store rules that write them back into the script.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "hgmsche/core/schedule_time.h"
#include "hgmsche/core/sv_script.h"

namespace hgmsche {

// The dialog's controls.
enum : int {
  IDC_SCHD_DAY_OF_MONTH = 1000,
  IDC_SCHD_TYPE = 1001,
  IDC_SCHD_DESCRIPTION = 1003,
  IDC_SCHD_EVERY = 1004,
  IDC_SCHD_EVERY_DAYS = 1006,
  IDC_SCHD_DAY_OF_MONTH_SPIN = 1012,
  IDC_SCHD_DAYS_LABEL = 1013,
  IDC_SCHD_ON_DAY = 1014,
  IDC_SCHD_MONTHS_LABEL = 1015,
  IDC_SCHD_SUNDAY = 1016,  // to 1022 Saturday
  IDC_SCHD_JANUARY = 1023,  // to 1034 December
  IDC_SCHD_START_TIME = 1035,
  IDC_SCHD_WEEKDAYS = 1036,
  IDC_SCHD_EVERY_WEEKS = 1037,
  IDC_SCHD_EVERY_WEEKS_LABEL = 1039,
  IDC_SCHD_WEEKS_SPIN = 1040,
  IDC_SCHD_DAYS_SPIN = 1042,
  IDC_SCHD_ON_THE = 1046,
  IDC_SCHD_ORDINAL = 1048,
  IDC_SCHD_START_DATE = 1049,
  IDC_SCHD_WEEKDAY = 1050,
  IDC_SCHD_END_DATE = 1051,
  IDC_SCHD_WEEKS_LABEL = 1052,
  IDC_SCHD_HOURS_LABEL = 1054,
  IDC_SCHD_EVERY_HOURS = 1055,
  IDC_SCHD_HOURS_SPIN = 1056,
  IDC_SCHD_WEEKDAYS_ONLY = 1057,
  IDC_SCHD_EVERY_LABEL = 1058,
  IDC_SCHD_INCLUDE_STARTUP = 1059,
  IDC_SCHD_INCLUDE_SHUTDOWN = 1060,
  IDC_SCHD_MINUTES_LABEL = 1061,
  IDC_SCHD_EVERY_MINUTES = 1062,
  IDC_SCHD_MINUTES_SPIN = 1064,
};

// The type list: "Once" .. "Minutes Interval" at positions 0-6; a backup reminder adds
// "Backup Reminder" at position 7 for itself alone.
inline constexpr int kTypePositions = 7;
inline constexpr int kReminderPosition = 7;
int TypeOfPosition(int position);
int PositionOfType(std::int32_t type);
// The type-specific controls shown for a list position (none for Once, At Windows Startup and
// the reminder).
std::span<const int> ControlsOfPosition(int position);

// The five number boxes: control, allowed range and the message of the type check.
struct NumberBox {
  int control;
  int low;
  int high;
};
inline constexpr NumberBox kEveryDaysBox{IDC_SCHD_EVERY_DAYS, 1, 99};
inline constexpr NumberBox kEveryWeeksBox{IDC_SCHD_EVERY_WEEKS, 1, 52};
inline constexpr NumberBox kDayOfMonthBox{IDC_SCHD_DAY_OF_MONTH, 1, 31};
inline constexpr NumberBox kEveryHoursBox{IDC_SCHD_EVERY_HOURS, 1, 24};
inline constexpr NumberBox kEveryMinutesBox{IDC_SCHD_EVERY_MINUTES, 1, 60};

struct ScriptScheduleForm {
  std::string description;
  bool descriptionLocked = false;  // a script of the main program keeps its Description
  bool reminder = false;           // the list holds and shows "Backup Reminder", and is locked
  int typePosition = 0;
  // The number boxes as typed.
  std::string everyDays = "1";
  std::string everyWeeks = "1";
  std::string dayOfMonth = "1";
  std::string everyHours = "1";
  std::string everyMinutes = "5";
  bool dailyWeekdays = false;  // "Weekdays", else "Every"
  std::uint32_t weekDays = 0;  // bit 0 Sunday
  bool monthlyOnThe = true;    // "On the", else "On day"
  int ordinal = 0;             // 0 First ... 4 Last
  int weekday = 1;             // 0 Sunday ... 6 Saturday
  std::uint32_t months = 0;    // bit 0 January
  bool includeStartup = false;
  bool includeShutdown = false;
  bool weekdaysOnly = false;
  // Only the date of startDate and endDate and the hour and minute of startTime count.
  ScheduleTime startDate = 0;
  ScheduleTime startTime = 0;
  std::optional<ScheduleTime> endDate;
};

// A new script's form: Once, starting now, no ending date.
ScriptScheduleForm DefaultScriptForm(ScheduleTime now);
// The script's values put into the form.
void LoadScript(const CSvScript& script, ScriptScheduleForm& form);

// The outcome of a store: written, or the message shown and the control that takes the focus.
struct FormCheck {
  bool written = false;
  std::string message;
  int control = 0;
};
// Checks the form and, when every check passes, writes it into the script.
FormCheck StoreScript(const ScriptScheduleForm& form, CSvScript& script);

}  // namespace hgmsche
