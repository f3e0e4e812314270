// The script and task property dialogs' checks and store rules, on their forms without a window:
// what each schedule type writes, what a stored script shows, the refusals and their messages,
// and the task pages' command, duration and text-length rules.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "hgmsche/core/script_schedule_form.h"
#include "hgmsche/core/task_properties_form.h"
#include "hgtest/test_root.h"

namespace hgmsche {
namespace {

// The forms are plain values: a test fills or loads one, passes it to a Check or Store function
// and reads the returned message and the changed CSvScript or CSvTask. The script tests go through
// StoreScript, which checks and writes in one call, and LoadScript for the way back. The task page
// tests call a Check function first and go on to the matching Store function only when it accepts.
// Both fixtures fix the zone to UTC before a test, so dates do not depend on the machine.
// TaskPages adds a temporary folder, since the command check looks at real files and their
// permissions.
class PropertyForms : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself; tzset makes the C library take over the new
    // value.
    tzset();
  }
};

// Adds a description to the default form, because a blank one is refused. The position is an index
// in the dialog's type list, not a stored type: the rows below pair 0 with kOnce, 1 with kDaily, 2
// with kWeekly, 3 with kMonthly, 5 with kHourly and 6 with kMinutesInterval.
ScriptScheduleForm NamedForm(int position) {
  ScriptScheduleForm form = DefaultScriptForm(MakeLocalTime(2026, 3, 2, 9, 30));
  form.description = "nightly";
  form.typePosition = position;
  return form;
}

// The count must not exceed the size of data; the end of the range is formed without a check.
std::vector<std::int32_t> FirstData(const CSvScript& script, int count) {
  return {script.data.begin(), script.data.begin() + count};
}

// Boxes of a type that is not chosen are checked too: "0" minutes refuses a daily or weekly
// script, and letters in the weeks box refuse a once script.
TEST_F(PropertyForms, EachTypeStoresItsDataOrRefusesWithItsMessage) {
  struct Row {
    const char* name;
    std::function<void(ScriptScheduleForm&)> choose;
    std::string message;  // empty: written
    std::int32_t type;
    // Compared from the first field on, and only when not empty: the accepted once row leaves its
    // data unchecked.
    std::vector<std::int32_t> data;
  };
  // Days and months are bit masks: weekDays = 2 is bit 1, Monday, and months = 1u << 11 is
  // December, stored as 2048. A monthly rule by weekday stores {1, ordinal, weekday, 0, months},
  // so the last Friday of December gives {1, 4, 5, 0, 2048}. A rule by day stores {0, 0, 0, day,
  // months}, so 15 January gives {0, 0, 0, 15, 1}.
  const std::vector<Row> rows = {
      {"weekly without a day", [](auto& f) { f.typePosition = 2; },
       "Please select at least one day of the week to run the script", 0, {}},
      {"weekly on Monday", [](auto& f) { f.typePosition = 2; f.weekDays = 2; }, "", kWeekly, {1, 2}},
      {"daily on weekdays", [](auto& f) { f.typePosition = 1; f.dailyWeekdays = true; }, "", kDaily, {0, 1}},
      {"every 3 days", [](auto& f) { f.typePosition = 1; f.everyDays = "3"; }, "", kDaily, {3, 0}},
      {"last Friday of December",
       [](auto& f) { f.typePosition = 3; f.ordinal = 4; f.weekday = 5; f.months = 1u << 11; }, "", kMonthly,
       {1, 4, 5, 0, 2048}},
      {"day 15 of January", [](auto& f) { f.typePosition = 3; f.monthlyOnThe = false; f.dayOfMonth = "15"; f.months = 1; },
       "", kMonthly, {0, 0, 0, 15, 1}},
      {"monthly without a month", [](auto& f) { f.typePosition = 3; },
       "Please select at least one month to run the script", 0, {}},
      {"hourly every 2 on weekdays", [](auto& f) { f.typePosition = 5; f.everyHours = "2"; f.weekdaysOnly = true; }, "",
       kHourly, {2, 0, 0, 1}},
      {"every 15 minutes from start-up", [](auto& f) { f.typePosition = 6; f.everyMinutes = "15"; f.includeStartup = true; },
       "", kMinutesInterval, {15, 1, 0, 0}},
      {"0 minutes while daily shows", [](auto& f) { f.typePosition = 1; f.everyMinutes = "0"; },
       "Enter an integer between 1 and 60.", 0, {}},
      {"0 minutes while weekly shows", [](auto& f) { f.typePosition = 2; f.weekDays = 2; f.everyMinutes = "0"; },
       "Enter an integer between 1 and 60.", 0, {}},
      {"letters in the weeks box", [](auto& f) { f.everyWeeks = "two"; }, "Enter an integer.", 0, {}},
      {"blank description", [](auto& f) { f.description = "   "; },
       "Please enter a description for this scheduler.", 0, {}},
      {"256-character description", [](auto& f) { f.description = std::string(256, 'd'); },
       "Please enter no more than 255 characters.", 0, {}},
      {"ending on the starting day", [](auto& f) { f.endDate = f.startDate; }, "", kOnce, {}},
      {"ending a day before the start", [](auto& f) { f.endDate = f.startDate - 86400; },
       "Please enter an ending date that is equal or later than the starting date.", 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CSvScript script;
    script.description = "before";
    script.SetData(6, 77);  // beyond every type's fields: cleared by a store that writes data
    // Copied after SetData, so that a refusal which had already cleared the 77 would show as a
    // difference.
    const CSvScript untouched = script;
    ScriptScheduleForm form = NamedForm(0);
    // A row that leaves typePosition alone is tested as a once schedule, position 0.
    row.choose(form);
    const FormCheck check = StoreScript(form, script);
    EXPECT_EQ(check.message, row.message);
    EXPECT_EQ(check.written, row.message.empty());
    if (!check.written) {
      // A refusal must leave the script as it was; a store that wrote the description before it
      // met a bad box would fail here.
      EXPECT_EQ(script.description, "before");
      EXPECT_EQ(script.data, untouched.data);
      continue;
    }
    EXPECT_EQ(script.type, row.type);
    EXPECT_EQ(script.description, "nightly");
    if (!row.data.empty()) {
      EXPECT_EQ(FirstData(script, static_cast<int>(row.data.size())), row.data);
      // The widest row, monthly, compares five fields. Field 6 held 77, so 0 shows that the store
      // also clears what the new type does not use.
      EXPECT_EQ(script.Data(6), 0);
    }
  }
}

TEST_F(PropertyForms, StoredScriptsLoadIntoTheBoxesTheDialogAllows) {
  CSvScript daily;
  daily.type = kDaily;
  // Field 1 is the number of days. 0 and 150 do not fit the box and show as 1; 0x10005 is 65541
  // and shows as 5, its low 16 bits.
  for (const std::int32_t stored : {0, 150, 0x10005}) {
    daily.SetData(1, stored);
    ScriptScheduleForm form;
    LoadScript(daily, form);
    EXPECT_EQ(form.everyDays, stored == 0x10005 ? "5" : "1") << stored;
  }
  // Field 1 at 0 and field 2 at 1 is the pair {0, 1} that a store writes for "on weekdays"; the
  // days box still shows 1.
  daily.SetData(1, 0);
  daily.SetData(2, 1);
  ScriptScheduleForm weekdays;
  LoadScript(daily, weekdays);
  EXPECT_TRUE(weekdays.dailyWeekdays);
  EXPECT_EQ(weekdays.everyDays, "1");

  // Type 5 is not offered: it shows as "Once" and a store makes it one.
  CSvScript notOffered;
  notOffered.type = kNotOffered;
  // The store below has to succeed, and a blank description would be refused.
  notOffered.description = "old";
  ScriptScheduleForm once;
  LoadScript(notOffered, once);
  EXPECT_EQ(once.typePosition, 0);
  ASSERT_TRUE(StoreScript(once, notOffered).written);
  EXPECT_EQ(notOffered.type, kOnce);
}

// The form shows creator and description joined in a locked box. A store that copied this text
// back would put the creator into the description and so change the script's key.
TEST_F(PropertyForms, MainProgramScriptsKeepTheirKeyAndTheReminderItsTypeAndData) {
  CSvScript reminder;
  reminder.type = kBackupReminder;
  reminder.creator = "HarrowgleamJo";
  reminder.description = "C:\\Tasks\\nightly.hgt1";
  reminder.SetData(1, 7);
  // SetData and Data count fields from 1 and the array from 0, so field 9 is data[8] below.
  reminder.SetData(9, 3);
  ScriptScheduleForm form;
  LoadScript(reminder, form);
  EXPECT_TRUE(form.descriptionLocked);
  EXPECT_TRUE(form.reminder);
  EXPECT_EQ(form.typePosition, kReminderPosition);
  EXPECT_EQ(form.description, "HarrowgleamJoC:\\Tasks\\nightly.hgt1");
  form.startDate = form.startTime = MakeLocalTime(2027, 5, 6, 7, 8);
  ASSERT_TRUE(StoreScript(form, reminder).written);
  EXPECT_EQ(reminder.type, kBackupReminder);
  EXPECT_EQ(reminder.description, "C:\\Tasks\\nightly.hgt1");
  EXPECT_EQ(reminder.Data(1), 7);
  EXPECT_EQ(reminder.data[8], 3);
  EXPECT_EQ(reminder.startTime, MakeLocalTime(2027, 5, 6, 7, 8));
}

TEST_F(PropertyForms, DatesBeyond1970And2038RoundTrip) {
  // 1960 lies before the epoch, and 2040 is past January 2038, where signed 32-bit seconds end.
  for (const int year : {1960, 2040}) {
    SCOPED_TRACE(year);
    ScriptScheduleForm form = NamedForm(0);
    form.startDate = form.startTime = MakeLocalTime(year, 7, 14, 21, 45);
    form.endDate = MakeLocalTime(year + 1, 1, 2);
    CSvScript script;
    ASSERT_TRUE(StoreScript(form, script).written);
    ScriptScheduleForm again;
    LoadScript(script, again);
    const LocalTimeParts start = ToLocalParts(again.startTime);
    EXPECT_EQ(start.year, year);
    EXPECT_EQ(start.hour, 21);
    EXPECT_EQ(start.minute, 45);
    // The form was given 21:45 in startDate as well; it comes back as the plain day, and the clock
    // part is read from startTime.
    EXPECT_EQ(again.startDate, MakeLocalTime(year, 7, 14));
    ASSERT_TRUE(again.endDate.has_value());
    EXPECT_EQ(*again.endDate, MakeLocalTime(year + 1, 1, 2));
  }
}

class TaskPages : public PropertyForms {
 protected:
  // chmod sets the mode after the file is written, so the umask has no say in whether it can be
  // executed.
  std::string File(const std::string& name, bool executable) {
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), executable ? 0755 : 0644);
    return path;
  }
  // Made while the fixture is constructed, so it is there before a test body calls File.
  std::string folder_ = hgtest::MakeTempDir("commands");
};

TEST_F(TaskPages, CommandsAreAcceptedWhenTheyRunHere) {
  struct Row {
    std::string command;
    std::string message;
    bool stopOffered;
  };
  // A file without execute permission gets the message about extensions, yet "tool", which has
  // none, is accepted once it is executable. The bare .exe name passes without a file made for it
  // here. Case and trailing blanks do not hide an extension: "x.BAT  " counts as .bat and gets no
  // stop option.
  const std::vector<Row> rows = {
      {folder_ + "/missing", "Please enter a valid command for this task.", true},
      {"   ", "Please enter a valid command for this task.", true},
      {folder_, "Please enter a valid command for this task.", true},
      {File("plain.txt", false),
       "Scheduler only supports running executable files that end with the .exe, .com or .bat extensions.", true},
      {File("tool", true), "", true},
      {"Harrowg9.exe", "", true},
      {File("x.BAT", true) + "  ", "", false},
      {File("y.com", true), "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    ProgramPageForm form{"Run it", row.command, "--all", "/tmp", 1};
    const PageCheck check = CheckProgramPage(form);
    EXPECT_EQ(check.message, row.message);
    EXPECT_EQ(check.accepted, row.message.empty());
    if (!check.accepted) continue;
    EXPECT_EQ(StopTaskOffered(row.command), row.stopOffered);
    CSvTask task;
    // Starts at 1 so that the .bat and .com rows can show it dropped: the options form loaded for
    // them has it off, and storing that form leaves 0.
    task.endTask = 1;
    StoreProgramPage(form, task);
    // Trailing blanks are cut: the length kept is the index of the last other character plus one.
    EXPECT_EQ(task.command, row.command.substr(0, row.command.find_last_not_of(' ') + 1));
    task.secondText = task.command;
    const OptionsPageForm options = LoadOptionsPage(task);
    EXPECT_EQ(options.endTask, row.stopOffered);
    StoreOptionsPage(options, task);
    EXPECT_EQ(task.endTask, row.stopOffered ? 1 : 0);
  }
}

TEST_F(TaskPages, TextsBeyondTheirFieldAreRefusedWhole) {
  ProgramPageForm form{"Run it", File("tool", true), std::string(255, 'p'), "/tmp", 0};
  ASSERT_TRUE(CheckProgramPage(form).accepted);
  CSvTask task;
  StoreProgramPage(form, task);
  EXPECT_EQ(task.parameters.size(), 255u);
  // The 256th character: the text is refused whole, not cut to 255, and control tells which box to
  // correct.
  form.parameters += 'p';
  const PageCheck check = CheckProgramPage(form);
  EXPECT_FALSE(check.accepted);
  EXPECT_EQ(check.message, "Please enter no more than 255 characters.");
  EXPECT_EQ(check.control, IDC_TASK_PARAMETERS);
}

TEST_F(TaskPages, OptionsNeedADurationWhenTheTaskIsStopped) {
  struct Row {
    bool endTask;
    std::string hours, minutes, message;
  };
  // A duration of zero is refused only when the task is to be stopped, and one minute is enough.
  // The number and range checks hold with the option off as well; 1000 hours and 60 minutes are
  // the first values past their ranges.
  const std::vector<Row> rows = {
      {true, "0", "0", "Please enter a duration to run the task before ending it."},
      {true, "0", "1", ""},
      {false, "0", "0", ""},
      {false, "abc", "0", "Enter an integer."},
      {false, "1000", "0", "Enter an integer between 0 and 999."},
      {false, "0", "60", "Enter an integer between 0 and 59."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hours + ":" + row.minutes);
    const OptionsPageForm form{true, row.endTask, row.hours, row.minutes, false, true};
    EXPECT_EQ(CheckOptionsPage(form).message, row.message);
    if (!row.message.empty()) continue;
    CSvTask task;
    StoreOptionsPage(form, task);
    EXPECT_EQ(task.endTask, row.endTask ? 1 : 0);
    // The accepted rows have 0 hours, so the stored minutes equal the minutes box alone.
    EXPECT_EQ(task.endTaskMins, std::stoi(row.minutes));
    EXPECT_EQ(task.deleteAfterRun, 1);
  }
}

}  // namespace
}  // namespace hgmsche
