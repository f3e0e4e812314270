// The schedule page without a display: what it shows of the job's schedule, the block each kind
// stores, what Next refuses, and when it marks the schedule changed for the finish.
#include <ctime>

#include "harrowg9/tasks/schedule_times.h"
#include "harrowg9/wizards/add_wizard_schedule.h"
#include "platform/ui/message_box.h"
#include "wizard_test_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Runs the schedule page against a CTaskJob held in memory and compares the job before and after
// Next. A test prepares the job by hand or through LoadedSchedule, builds the page on it and gives
// Next a lambda that inspects or edits the page's fields before the page is left; the result is 0
// when the page accepts and -1 when it stays. What was stored is then read from the job, the
// pattern block through Word, and from g_bScheduleChanged in the wizard context. Job and context
// outlive the pages of a test, so the loops put back the values they depend on.
constexpr std::uint16_t kDate = 14 | 3 << 5 | (2031 - 1980) << 9;  // 14 March 2031
// A DOS time word has the minutes from bit 5 and the hours from bit 11; the low five bits, which
// count two-second steps, stay 0. The date word above has the day in its low bits, the month from
// bit 5 and the years since 1980 from bit 9, here 51.
constexpr std::uint16_t kTime = 30 << 5 | 2 << 11;                  // 02:30
constexpr std::int64_t kDay = 24 * 60 * 60;

// Reads one little-endian 32-bit word of the pattern block, highest byte first, shifting it up as
// the lower ones follow. A byte 0x22 at offset 4 with three zero bytes after it makes Word(job, 1)
// 0x22. The block's 48 bytes hold 12 words, so index runs from 0 to 11.
std::uint32_t Word(const CTaskJob& job, int index) {
  std::uint32_t value = 0;
  for (int byte = 3; byte >= 0; --byte) value = value << 8 | job.m_schedulePattern[static_cast<std::size_t>(index * 4 + byte)];
  return value;
}

class SchedulePage : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // This path doubles as the schedule key: LoadedSchedule copies it there, and a stored schedule
    // is expected to carry it.
    job.m_strScriptPath = Windows("scripts/Docs.hgs");
  }
  // A job whose schedule was loaded from its script: daily at 02:30 from 14 March 2031.
  void LoadedSchedule(int kind, std::initializer_list<std::uint32_t> words) {
    job.m_bScheduleOn = 1;
    job.m_nScheduleKind = kind;
    // The start time holds the date too, while the start date is midnight of the same day.
    job.m_tScheduleStartTime = TimeFromDosWords(kDate, kTime);
    job.m_tScheduleStartDate = TimeFromDosWords(kDate, 0);
    job.m_strScheduleKey = job.m_strScriptPath;
    // Cleared first because only the words given are written below: {10} leaves words 1 to 11 at
    // zero.
    job.m_schedulePattern = {};
    int index = 0;
    for (const std::uint32_t word : words) {
      for (int byte = 0; byte < 4; ++byte)
        job.m_schedulePattern[static_cast<std::size_t>(index * 4 + byte)] = static_cast<std::uint8_t>(word >> (8 * byte));
      ++index;
    }
  }
  bool Changed() const { return CurrentTaskWizardContext().g_bScheduleChanged; }
};

TEST_F(SchedulePage, ANewTaskOpensUnscheduledOnceAtTheNextWholeHourWithoutAnEndingDate) {
  // The clock is read before the page is built and again while it is shown, as the hour may turn
  // in between. Opened at 10:20 the page must offer 11:00, and opened at exactly 10:00:00 also
  // 11:00, hence later than the first reading and at most an hour past the second.
  const std::int64_t before = std::time(nullptr);
  CAddWizardPage21 page(job);
  EXPECT_EQ(Next(page, [&] {
              const std::int64_t after = std::time(nullptr);
              EXPECT_EQ(page.m_bScheduleOn, 0);
              EXPECT_EQ(page.m_nKindIndex, 0);
              EXPECT_TRUE(page.KindControls(page.m_nShownIndex).empty());
              EXPECT_EQ(page.m_bEndDateChecked, 0);
              // Still to come when the task is saved: the first whole hour after the page opened.
              for (const std::int64_t picked : {page.m_tStartTime, page.m_tStartDate}) {
                EXPECT_GT(picked, before);
                EXPECT_LE(picked, after + 60 * 60);
                const std::time_t value = static_cast<std::time_t>(picked);
                std::tm local{};
                // Checked in local time, since in a zone offset by 30 minutes a whole hour is not
                // a multiple of 3600 seconds.
                localtime_r(&value, &local);
                EXPECT_EQ(local.tm_min, 0);
                EXPECT_EQ(local.tm_sec, 0);
              }
              EXPECT_EQ(page.m_strDescription, "Docs");
              EXPECT_EQ(page.m_nDailyChoice, 0);
              EXPECT_EQ(page.m_nMonthWeekday, 1) << "Monday";
            }),
            0);
  EXPECT_EQ(job.m_bScheduleOn, 0);
  EXPECT_FALSE(Changed()) << "nothing chosen, nothing to register";
}

TEST_F(SchedulePage, EachKindStoresItsBlockAndReopensAsStored) {
  struct Case {
    const char* name;
    std::function<void(CAddWizardPage21&)> choose;
    // The kind as stored in the job, which differs from the list index for the last two cases.
    int kind;
    // The first five words of the block, whose meaning depends on the kind. Monthly has 1 in word
    // 0 for the weekday form and 0 for the day form, then week, weekday, day of the month and a
    // mask of months.
    std::array<std::uint32_t, 5> words;
    std::function<void(const CAddWizardPage21&)> reopened;
  };
  const Case cases[] = {
      {"daily weekdays", [](CAddWizardPage21& p) { p.m_nKindIndex = 1; p.OnWeekdays(); }, 1, {0, 1, 0, 0, 0},
       [](const CAddWizardPage21& p) {
         EXPECT_EQ(p.m_nDailyChoice, 1);
         // Word 0 was stored as 0 for the weekday choice, yet the day count reopens as 1, which is
         // within the range Next accepts.
         EXPECT_EQ(p.m_nDays, 1);
         EXPECT_FALSE(p.m_bDayCountEnabled);
       }},
      {"every 3 days", [](CAddWizardPage21& p) { p.m_nKindIndex = 1; p.m_nDays = 3; }, 1, {3, 0, 0, 0, 0},
       [](const CAddWizardPage21& p) {
         EXPECT_EQ(p.m_nDays, 3);
         EXPECT_TRUE(p.m_bDayCountEnabled);
       }},
      {"weekly", [](CAddWizardPage21& p) { p.m_nKindIndex = 2; p.m_nWeeks = 2; p.m_bWeekDays[1] = p.m_bWeekDays[5] = 1; },
       2, {2, 0x22, 0, 0, 0}, [](const CAddWizardPage21& p) {
         EXPECT_EQ(p.m_nWeeks, 2);
         // Entry n of the array is bit n of word 1: entries 1 and 5 give 0x02 + 0x20 = 0x22, and
         // reopening spreads the mask out again.
         EXPECT_EQ(p.m_bWeekDays, (std::array<int, 7>{0, 1, 0, 0, 0, 1, 0}));
       }},
      {"monthly on the last Friday",
       [](CAddWizardPage21& p) { p.m_nKindIndex = 3; p.m_nMonthWeek = 4; p.m_nMonthWeekday = 5; p.m_bMonths[0] = p.m_bMonths[11] = 1; },
       3, {1, 4, 5, 0, 0x801}, [](const CAddWizardPage21& p) {
         // The 1 in word 0 brings the weekday form back. Months are one bit each in word 4, so
         // entries 0 and 11 made 0x001 + 0x800 = 0x801.
         EXPECT_EQ(p.m_nMonthlyChoice, 0);
         EXPECT_EQ(p.m_nMonthWeek, 4);
         EXPECT_EQ(p.m_nMonthWeekday, 5);
         EXPECT_TRUE(p.m_bMonthWeekdayEnabled);
       }},
      {"monthly on day 31", [](CAddWizardPage21& p) { p.m_nKindIndex = 3; p.OnMonthlyDay(); p.m_nMonthDay = 31; p.m_bMonths[6] = 1; },
       3, {0, 0, 0, 31, 0x40}, [](const CAddWizardPage21& p) {
         EXPECT_EQ(p.m_nMonthlyChoice, 1);
         EXPECT_EQ(p.m_nMonthDay, 31);
         EXPECT_FALSE(p.m_bMonthWeekdayEnabled);
       }},
      {"hourly", [](CAddWizardPage21& p) { p.m_nKindIndex = 5; p.m_nHours = 24; p.m_bWeekdaysOnly = 1; }, 6, {24, 0, 0, 1, 0},
       [](const CAddWizardPage21& p) {
         EXPECT_EQ(p.m_nHours, 24);
         EXPECT_EQ(p.m_bWeekdaysOnly, 1);
       }},
      {"minutes", [](CAddWizardPage21& p) { p.m_nKindIndex = 6; p.m_nMinutes = 15; p.m_bIncludeStartup = 1; }, 7, {15, 1, 0, 0, 0},
       [](const CAddWizardPage21& p) {
         EXPECT_EQ(p.m_nMinutes, 15);
         EXPECT_EQ(p.m_bIncludeStartup, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.m_bScheduleOn = 0;
    // A filler instead of zeros, so that a word the page leaves unwritten reads 0xEEEEEEEE and
    // fails the checks below.
    job.m_schedulePattern.fill(0xEE);
    // The context is shared by all the cases; without this reset the first case's change could
    // satisfy the check in the later ones.
    CurrentTaskWizardContext().g_bScheduleChanged = false;
    CAddWizardPage21 page(job);
    ASSERT_EQ(Next(page, [&] {
                page.m_bScheduleOn = 1;
                c.choose(page);
                // The lambda assigned the list index directly, so the handler for a changed kind
                // is called by hand.
                page.OnScheduleKindChanged();
              }),
              0);
    EXPECT_EQ(job.m_bScheduleOn, 1);
    EXPECT_EQ(job.m_nScheduleKind, c.kind);
    EXPECT_EQ(job.m_strScheduleKey, job.m_strScriptPath);
    for (int word = 0; word < 5; ++word) EXPECT_EQ(Word(job, word), c.words[static_cast<std::size_t>(word)]) << word;
    for (int word = 5; word < 12; ++word) EXPECT_EQ(Word(job, word), 0u) << "the whole block is cleared";
    EXPECT_TRUE(Changed());

    // A second page on the same job shows that the block can be read back as well as written.
    CAddWizardPage21 reopened(job);
    Next(reopened, [&] {
      EXPECT_EQ(reopened.m_bScheduleOn, 1);
      // Kinds above 4 sit one place lower in the list: kind 6 shows index 5 and kind 7 index 6.
      EXPECT_EQ(reopened.m_nShownIndex, c.kind > 4 ? c.kind - 1 : c.kind);
      c.reopened(reopened);
    });
  }
}

TEST_F(SchedulePage, OutOfRangeValuesAreRefusedAndThePageStays) {
  const std::int64_t start = TimeFromDosWords(kDate, 0);
  struct Case {
    const char* message;
    std::function<void(CAddWizardPage21&)> choose;
  };
  // Each entry breaks one rule and keeps the others of its kind, so the message points at the
  // cause: zero weeks comes with a ticked day, day 45 with a ticked month. The ending date is one
  // day before the start, 13 March.
  const Case cases[] = {
      {"Please enter between 1 and 99 days", [](CAddWizardPage21& p) { p.m_nKindIndex = 1; p.m_nDays = 100; }},
      {"Please enter between 1 and 52 weeks", [](CAddWizardPage21& p) { p.m_nKindIndex = 2; p.m_nWeeks = 0; p.m_bWeekDays[0] = 1; }},
      {"Please select at least one day of the week to run the script", [](CAddWizardPage21& p) { p.m_nKindIndex = 2; }},
      {"Please select at least one month to run the script", [](CAddWizardPage21& p) { p.m_nKindIndex = 3; }},
      {"Please enter a day of the month between 1 and 31",
       [](CAddWizardPage21& p) { p.m_nKindIndex = 3; p.OnMonthlyDay(); p.m_nMonthDay = 45; p.m_bMonths[0] = 1; }},
      {"Please enter between 1 and 24 hours", [](CAddWizardPage21& p) { p.m_nKindIndex = 5; p.m_nHours = 0; }},
      {"Please enter between 1 and 60 minutes", [](CAddWizardPage21& p) { p.m_nKindIndex = 6; p.m_nMinutes = 61; }},
      {"Please enter an ending date that is equal or later than the starting date.",
       [start](CAddWizardPage21& p) { p.m_bEndDateChecked = 1; p.m_tEndDate = start - kDay; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    job.m_bScheduleOn = 0;
    job.m_bEndDate = 0;
    job.m_schedulePattern = {};
    CAddWizardPage21 page(job);
    // Queued before Next, because the message box opens while Next is running.
    prompter->AnswerMessageBox(IDOK, c.message);
    EXPECT_EQ(Next(page, [&] {
                page.m_bScheduleOn = 1;
                page.m_tStartDate = start;
                c.choose(page);
              }),
              -1);
    EXPECT_EQ(LastQuestion(), std::string("message box: Harrowgleam 9: ") + c.message);
    EXPECT_EQ(job.m_bScheduleOn, 0) << "a refused Next leaves the schedule off";
    EXPECT_EQ(job.m_bEndDate, 0);
    // The block was cleared above, so even one stored byte would show that values were written
    // before the check refused them.
    EXPECT_EQ(job.m_schedulePattern, (std::array<std::uint8_t, 48>{}));
  }

  // An ending date on the starting day is accepted, whatever the times of day.
  CAddWizardPage21 sameDay(job);
  EXPECT_EQ(Next(sameDay, [&] {
              sameDay.m_bScheduleOn = 1;
              // Start is 20:00 and end 00:00 on 14 March, so the end is 72000 seconds earlier as a
              // plain number; only a comparison by day accepts it.
              sameDay.m_tStartDate = start + 20 * 60 * 60;
              sameDay.m_bEndDateChecked = 1;
              sameDay.m_tEndDate = start;
            }),
            0);
  EXPECT_EQ(job.m_bEndDate, 1);
  EXPECT_EQ(job.m_tScheduleEndDate, start);
}

TEST_F(SchedulePage, AJobOfKindSevenShowsTheMinutesControls) {
  LoadedSchedule(7, {10});
  CAddWizardPage21 page(job);
  Next(page, [&] {
    EXPECT_EQ(page.m_nKindIndex, 6);
    EXPECT_EQ(page.m_nShownIndex, 6);
    EXPECT_EQ(page.m_nMinutes, 10);
    const auto& shown = CAddWizardPage21::KindControls(page.m_nShownIndex);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 901), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), 1055), shown.end());
  });

  // Kind 5 is no schedule at all.
  LoadedSchedule(5, {});
  CAddWizardPage21 unscheduled(job);
  Next(unscheduled, [&] { EXPECT_EQ(unscheduled.m_bScheduleOn, 0); });
}

TEST_F(SchedulePage, OnlyAChangedValueMarksTheScheduleChanged) {
  LoadedSchedule(1, {2});
  // The untouched page goes first, while the flag is still down; after the edited page a raised
  // flag would prove nothing.
  CAddWizardPage21 same(job);
  EXPECT_EQ(Next(same), 0);
  EXPECT_FALSE(Changed());
  EXPECT_EQ(job.m_tScheduleStartTime, TimeFromDosWords(kDate, kTime));

  CAddWizardPage21 later(job);
  // One hour more turns 02:30 into 03:30, which is the time word expected below.
  EXPECT_EQ(Next(later, [&] { later.m_tStartTime += 60 * 60; }), 0);
  EXPECT_TRUE(Changed());
  EXPECT_EQ(DosTimeOf(job.m_tScheduleStartTime), 30 << 5 | 3 << 11);
}

TEST_F(SchedulePage, UncheckingTheScheduleKeepsItsTimesAndKindButNoMail) {
  // Every week on all seven days: 0x7F has bits 0 to 6 set.
  LoadedSchedule(2, {1, 0x7F});
  job.m_bEmailNotification = 1;
  // A copy, not a reference, so that it still holds the old bytes after Next has worked on the
  // job.
  const auto pattern = job.m_schedulePattern;
  CAddWizardPage21 page(job);
  EXPECT_EQ(Next(page, [&] {
              // Mail has to be on while the page is shown, otherwise the 0 in the job afterwards
              // would not come from the unchecking.
              EXPECT_EQ(page.m_bEmail, 1);
              page.m_bScheduleOn = 0;
            }),
            0);
  EXPECT_EQ(job.m_bScheduleOn, 0);
  EXPECT_EQ(job.m_bEmailNotification, 0);
  EXPECT_EQ(job.m_nScheduleKind, 2);
  EXPECT_EQ(job.m_schedulePattern, pattern);
  EXPECT_EQ(job.m_tScheduleStartTime, TimeFromDosWords(kDate, kTime));
  EXPECT_TRUE(Changed());
}

TEST_F(SchedulePage, TheSystemSessionNeedsAnAdministratorAndTakesNoPromptOrMail) {
  LoadedSchedule(0, {});
  job.m_bPromptBeforeRun = 1;
  job.m_bEmailNotification = 1;
  // The second argument tells the page whether the user is an administrator, so one test can play
  // both roles.
  CAddWizardPage21 standardUser(job, [] { return false; });
  prompter->AnswerMessageBox(IDOK, "Please run Harrowgleam as Administrator To schedule a system session backup.");
  EXPECT_EQ(Next(standardUser, [&] {
              standardUser.m_bSystemSession = 1;
              standardUser.OnSystemSession();
            }),
            -1);
  // The refusal must leave the job in the user session, since the administrator's page below
  // starts from the same job.
  EXPECT_EQ(job.m_bRunInUserSession, 1);

  CAddWizardPage21 admin(job, [] { return true; });
  EXPECT_EQ(Next(admin, [&] {
              // Checked before the box is ticked too, so that the later false is the handler's
              // doing.
              EXPECT_TRUE(admin.m_bPromptEmailEnabled);
              admin.m_bSystemSession = 1;
              admin.OnSystemSession();
              EXPECT_FALSE(admin.m_bPromptEmailEnabled);
            }),
            0);
  EXPECT_EQ(job.m_bRunInUserSession, 0);
  EXPECT_EQ(job.m_bPromptBeforeRun, 0);
  EXPECT_EQ(job.m_bEmailNotification, 0);
  EXPECT_TRUE(Changed());

  // Reopened, the system session shows checked with prompt and mail off and disabled.
  CAddWizardPage21 reopened(job, [] { return true; });
  Next(reopened, [&] {
    EXPECT_EQ(reopened.m_bSystemSession, 1);
    EXPECT_FALSE(reopened.m_bPromptEmailEnabled);
    EXPECT_TRUE(CurrentTaskWizardContext().g_bLoadedUserSession == false);
  });
}

}  // namespace
}  // namespace harrowg9
