/*
 * Carries a script's schedule into the values of the properties dialog and back. LoadScript fills
 * the fields of the script's own type and leaves those of other types as the form had them, so the
 * form should start out with usable defaults. StoreScript reads the form, makes every check before
 * its first write and so leaves the script unchanged when it refuses. Both go through the same
 * mapping between list positions and type values, and the data values they exchange are the ones
 * the due test reads.
 */
#include "hgmsche/core/script_schedule_form.h"

#include <array>
#include <cstring>

#include "common/resource_strings.h"
#include "hgmsche/core/dialog_number.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kNoDescriptionText = 146;
constexpr platform::UINT kEndBeforeStartText = 147;
constexpr platform::UINT kDaysRangeText = 148;
constexpr platform::UINT kHoursRangeText = 149;
constexpr platform::UINT kMinutesRangeText = 150;
constexpr platform::UINT kNoWeekDayText = 151;
constexpr platform::UINT kWeeksRangeText = 152;
constexpr platform::UINT kNoMonthText = 153;

constexpr int kDailyControls[] = {IDC_SCHD_EVERY, IDC_SCHD_EVERY_DAYS, IDC_SCHD_DAYS_SPIN, IDC_SCHD_DAYS_LABEL,
                                    IDC_SCHD_WEEKDAYS};
// The plain numbers are the seven weekday boxes, from IDC_SCHD_SUNDAY on.
constexpr int kWeeklyControls[] = {IDC_SCHD_EVERY_WEEKS_LABEL, IDC_SCHD_EVERY_WEEKS, IDC_SCHD_WEEKS_SPIN,
                                     IDC_SCHD_WEEKS_LABEL, 1016, 1017, 1018, 1019, 1020, 1021, 1022};
// 1023 to 1034 are the twelve month boxes, from IDC_SCHD_JANUARY on.
constexpr int kMonthlyControls[] = {IDC_SCHD_ON_THE, IDC_SCHD_ORDINAL, IDC_SCHD_DAY_OF_MONTH, IDC_SCHD_WEEKDAY,
                                      IDC_SCHD_ON_DAY, IDC_SCHD_DAY_OF_MONTH_SPIN, IDC_SCHD_MONTHS_LABEL,
                                      1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1034};
constexpr int kHourlyControls[] = {IDC_SCHD_EVERY_LABEL, IDC_SCHD_EVERY_HOURS, IDC_SCHD_HOURS_SPIN,
                                     IDC_SCHD_HOURS_LABEL, IDC_SCHD_INCLUDE_STARTUP, IDC_SCHD_INCLUDE_SHUTDOWN,
                                     IDC_SCHD_WEEKDAYS_ONLY};
// The label and the three option boxes are in the hourly list too. When switching between the two
// types, hide the old list before showing the new one, or the shared controls vanish.
constexpr int kMinutesControls[] = {IDC_SCHD_EVERY_LABEL, IDC_SCHD_EVERY_MINUTES, IDC_SCHD_MINUTES_SPIN,
                                      IDC_SCHD_MINUTES_LABEL, IDC_SCHD_INCLUDE_STARTUP, IDC_SCHD_INCLUDE_SHUTDOWN,
                                      IDC_SCHD_WEEKDAYS_ONLY};

// The key word counts wherever it stands in the creator, not only at its beginning.
bool OwnedByMainProgram(const CSvScript& script) { return script.creator.find(kOwnerKeyWord) != std::string::npos; }

// A stored number as the box shows it: its low 16 bits, 1 when outside the box's range.
std::string LoadedNumber(std::int32_t stored, const NumberBox& box) {
  // The cast keeps the sign of the low half: 65541 shows as 5, while 65535 becomes -1, falls below
  // the range and shows as 1.
  const int value = static_cast<std::int16_t>(stored & 0xFFFF);
  return std::to_string(value < box.low || value > box.high ? 1 : value);
}

// Empty text counts as blank too; a tab does not.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

FormCheck Refused(std::string message, int control) { return {false, std::move(message), control}; }

}  // namespace

// The list has no entry for type value 5, so positions 5 and 6 stand for types 6 and 7. The
// reminder is taken out first because the shift would give it a wrong type.
int TypeOfPosition(int position) {
  if (position == kReminderPosition) return kBackupReminder;
  return position >= 5 ? position + 1 : position;
}

// The inverse of TypeOfPosition. A type the list cannot show falls back to position 0, and storing
// the form then writes type 0.
int PositionOfType(std::int32_t type) {
  if (type == kBackupReminder) return kReminderPosition;
  if (type == kNotOffered || type < 0 || type > kMinutesInterval) return 0;
  return type > 5 ? type - 1 : type;
}

// The spans point into the constant arrays above, so they stay valid for the whole run of the
// program.
std::span<const int> ControlsOfPosition(int position) {
  switch (position) {
    case 1:
      return kDailyControls;
    case 2:
      return kWeeklyControls;
    case 3:
      return kMonthlyControls;
    case 5:
      return kHourlyControls;
    case 6:
      return kMinutesControls;
    default:
      return {};
  }
}

ScriptScheduleForm DefaultScriptForm(ScheduleTime now) {
  ScriptScheduleForm form;
  form.startDate = now;
  form.startTime = now;
  return form;
}

void LoadScript(const CSvScript& script, ScriptScheduleForm& form) {
  form.startDate = script.startDate;
  form.startTime = script.startTime;
  form.endDate = script.end != 0 ? std::optional<ScheduleTime>(script.endDate) : std::nullopt;
  // A script of the main program shows whose it is; a user's own shows the text it edits.
  form.descriptionLocked = OwnedByMainProgram(script);
  // The locked text is for display only: it has the creator in front, so it must not be written
  // back as the description.
  form.description = form.descriptionLocked ? script.creator + script.description : script.description;
  form.reminder = script.type == kBackupReminder;
  form.typePosition = PositionOfType(script.type);
  switch (script.type) {
    case kDaily:
      form.dailyWeekdays = script.Data(2) == 1;
      // The weekdays option is stored with a day count of 0, which the box does not allow, so it
      // shows 1.
      form.everyDays = form.dailyWeekdays ? "1" : LoadedNumber(script.Data(1), kEveryDaysBox);
      break;
    case kWeekly:
      form.everyWeeks = LoadedNumber(script.Data(1), kEveryWeeksBox);
      form.weekDays = static_cast<std::uint32_t>(script.Data(2)) & 0x7F;
      break;
    case kMonthly:
      form.monthlyOnThe = script.Data(1) == 1;
      // Only the half in use is loaded; the fields of the other choice keep the form's values.
      if (form.monthlyOnThe) {
        form.ordinal = script.Data(2) >= 0 && script.Data(2) <= 4 ? script.Data(2) : 0;
        form.weekday = script.Data(3) >= 0 && script.Data(3) <= 6 ? script.Data(3) : 0;
      } else {
        form.dayOfMonth = LoadedNumber(script.Data(4), kDayOfMonthBox);
      }
      form.months = static_cast<std::uint32_t>(script.Data(5)) & 0xFFF;
      break;
    // These numbers are shown as stored, without LoadedNumber's fallback to 1.
    case kHourly:
    case kMinutesInterval:
      (script.type == kHourly ? form.everyHours : form.everyMinutes) = std::to_string(script.Data(1));
      form.includeStartup = script.Data(2) != 0;
      form.includeShutdown = script.Data(3) != 0;
      form.weekdaysOnly = script.Data(4) != 0;
      break;
    default:
      break;
  }
}

FormCheck StoreScript(const ScriptScheduleForm& form, CSvScript& script) {
  // Every box is checked, whatever type is shown.
  int numbers[5] = {};
  const std::pair<const std::string*, NumberBox> boxes[] = {
      {&form.everyDays, kEveryDaysBox},   {&form.everyWeeks, kEveryWeeksBox},
      {&form.dayOfMonth, kDayOfMonthBox}, {&form.everyHours, kEveryHoursBox},
      {&form.everyMinutes, kEveryMinutesBox}};
  // The order of the boxes must match the names bound to `numbers` below, since the two are tied
  // by position alone. The first box that fails decides the message and the control.
  for (std::size_t n = 0; n < 5; ++n) {
    const NumberCheck check = CheckDialogNumber(*boxes[n].first, boxes[n].second.low, boxes[n].second.high);
    if (!check.value) return Refused(check.message, boxes[n].second.control);
    numbers[n] = *check.value;
  }
  const auto [everyDays, everyWeeks, dayOfMonth, everyHours, everyMinutes] = numbers;
  // A locked description is neither checked here nor written below.
  if (!form.descriptionLocked) {
    if (Blank(form.description)) return Refused(LoadResString(kNoDescriptionText), IDC_SCHD_DESCRIPTION);
    if (form.description.size() > kFieldTextLimit) return Refused(TextTooLongMessage(), IDC_SCHD_DESCRIPTION);
  }
  // The ending date is a date: the last day the script may run.
  if (form.endDate && DayNumber(ToLocalParts(*form.endDate)) < DayNumber(ToLocalParts(form.startDate)))
    return Refused(LoadResString(kEndBeforeStartText), IDC_SCHD_END_DATE);

  // data[0] is what the script returns as Data(1), data[1] as Data(2), and so on.
  const int type = TypeOfPosition(form.typePosition);
  std::array<std::int32_t, 5> data{};
  std::size_t dataValues = 0;
  switch (type) {
    case kDaily:
      if (!form.dailyWeekdays && (everyDays < 1 || everyDays > 99))
        return Refused(LoadResString(kDaysRangeText), IDC_SCHD_EVERY_DAYS);
      // Every 3 days is stored as 3, 0 and the weekdays option as 0, 1. The due test takes a count
      // of 0 as every day and leaves out weekends when the second value is set.
      data = {form.dailyWeekdays ? 0 : everyDays, form.dailyWeekdays ? 1 : 0};
      dataValues = 2;
      break;
    case kWeekly:
      if (everyWeeks < 1 || everyWeeks > 52) return Refused(LoadResString(kWeeksRangeText), IDC_SCHD_EVERY_WEEKS);
      // An empty mask must not be stored, because the due test reads 0 as every weekday. Monday
      // and Friday give 2 + 32 = 34.
      if ((form.weekDays & 0x7F) == 0) return Refused(LoadResString(kNoWeekDayText), IDC_SCHD_SUNDAY);
      data = {everyWeeks, static_cast<std::int32_t>(form.weekDays & 0x7F)};
      dataValues = 2;
      break;
    case kMonthly:
      // Here too 0 would be read as every month.
      if ((form.months & 0xFFF) == 0) return Refused(LoadResString(kNoMonthText), IDC_SCHD_JANUARY);
      // The first value says which half counts, and the other half is stored as 0. The third
      // Tuesday of January is 1, 2, 2, 0, 1; day 15 of January is 0, 0, 0, 15, 1.
      data = {form.monthlyOnThe ? 1 : 0, form.monthlyOnThe ? form.ordinal : 0, form.monthlyOnThe ? form.weekday : 0,
              form.monthlyOnThe ? 0 : dayOfMonth, static_cast<std::int32_t>(form.months & 0xFFF)};
      dataValues = 5;
      break;
    case kHourly:
    case kMinutesInterval: {
      const int every = type == kHourly ? everyHours : everyMinutes;
      if (type == kHourly && (every < 1 || every > 24))
        return Refused(LoadResString(kHoursRangeText), IDC_SCHD_EVERY_HOURS);
      if (type == kMinutesInterval && (every < 1 || every > 60))
        return Refused(LoadResString(kMinutesRangeText), IDC_SCHD_EVERY_MINUTES);
      data = {every, form.includeStartup, form.includeShutdown, form.weekdaysOnly};
      dataValues = 4;
      break;
    }
    // The types without controls of their own leave dataValues at 0, so the script keeps its data.
    // A reminder depends on this: its Data(1) holds the days between reminders, which the form
    // does not carry.
    default:
      break;
  }

  const LocalTimeParts date = ToLocalParts(form.startDate);
  const LocalTimeParts time = ToLocalParts(form.startTime);
  script.startDate = MakeLocalTime(date.year, date.month, date.day);
  // The start time is a full moment on the start date, since interval scripts count their
  // intervals from it. A date of 5 May and a time of 14:30:20 give 5 May, 14:30, with the seconds
  // dropped.
  script.startTime = MakeLocalTime(date.year, date.month, date.day, time.hour, time.minute);
  script.end = form.endDate ? 1 : 0;
  // With no ending date the old endDate stays in the script, but the due test ignores it while
  // `end` is 0.
  if (form.endDate) script.endDate = LocalMidnight(*form.endDate);
  if (!form.descriptionLocked) script.description = form.description;
  script.type = type;
  // The size is passed in bytes and covers only the values this type uses.
  if (dataValues != 0) script.SetScheduleData(data.data(), dataValues * sizeof(std::int32_t));
  return {true, {}, 0};
}

}  // namespace hgmsche
