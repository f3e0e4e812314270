/*
 * Converts between the job's schedule, kept as a kind number, time values and a 48-byte block, and
 * the fields the page edits. LoadFromJob fills the page each time it becomes active, decoding the
 * block by kind in ShowScheduleDetails; OnWizardNext runs the opposite path through
 * StoreScheduleDetails, which checks ranges and encodes the block again. The two switch statements
 * must agree on which word holds what. A wizard-wide context carries the changed flag: the
 * constructor clears it, and the store steps here only ever raise it.
 */
#include "harrowg9/wizards/add_wizard_schedule.h"

#include <algorithm>
#include <ctime>

#include "controls/my_sheet.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/wizards/task_wizard_context.h"
#include "harrowg9/wizards/wizard_messages.h"
#include "platform/process/user_info.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kEndBeforeStartText = 48148;
constexpr UINT kDaysRangeText = 48149;
constexpr UINT kHoursRangeText = 48150;
constexpr UINT kMinutesRangeText = 48151;
constexpr UINT kNoWeekDayText = 48165;
constexpr UINT kWeeksRangeText = 48166;
constexpr UINT kNoMonthText = 48167;
constexpr UINT kSystemSessionNeedsAdminText = 226;
constexpr char kMonthDayRangeText[] = "Please enter a day of the month between 1 and 31";

constexpr int kOnce = 0;
constexpr int kDaily = 1;
constexpr int kWeekly = 2;
constexpr int kMonthly = 3;
constexpr int kNotScheduledKind = 5;
constexpr int kHourly = 6;
constexpr int kMinutes = 7;
constexpr int kStartupEntry = 4;
constexpr std::int64_t kOneYear = 31536000;

// The five used values of the 48-byte block, little-endian 32-bit words.
struct KindValues {
  std::uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
};

// Reads from the highest byte down, so the result does not depend on the machine's byte order:
// bytes 2C 01 00 00 give 0x12C, which is 300. The index must stay within 0..11 for a 48-byte
// block.
std::uint32_t Word(const std::array<std::uint8_t, 48>& block, int index) {
  std::uint32_t value = 0;
  for (int byte = 3; byte >= 0; --byte) value = value << 8 | block[static_cast<std::size_t>(index * 4 + byte)];
  return value;
}

// A count as the page shows it: the word's low half as a signed number; outside 1..limit shows 1.
int ShownCount(std::uint32_t word, int limit) {
  // The signed cast turns a low half of 0xFFFF into -1, which shows as 1. With a limit of 99, a
  // word of 30 shows 30 and a word of 100 shows 1, not 99.
  const int value = static_cast<std::int16_t>(word & 0xFFFF);
  return value <= 0 || value > limit ? 1 : value;
}

// The five words take the first 20 bytes; the other 28 stay zero, so equal values give equal
// blocks and the block can be compared as a whole.
std::array<std::uint8_t, 48> BlockOf(const KindValues& values) {
  std::array<std::uint8_t, 48> block{};
  const std::uint32_t words[] = {values.a, values.b, values.c, values.d, values.e};
  for (std::size_t index = 0; index < std::size(words); ++index)
    for (std::size_t byte = 0; byte < 4; ++byte) block[index * 4 + byte] = static_cast<std::uint8_t>(words[index] >> (8 * byte));
  return block;
}

// The local calendar day of a time value, comparable by order.
long DayNumber(std::int64_t time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&value, &local);
  // The day of the year is at most 365, so a factor of 400 keeps each year's numbers below the
  // next year's. The gaps between years make the result fit for comparing, not for counting days.
  return (local.tm_year + 1900L) * 400 + local.tm_yday;
}

// The first whole hour after the time, local time.
std::int64_t NextWholeHour(std::int64_t time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&value, &local);
  // mktime carries an hour of 24 over into the next day, so 23:20 gives 00:00 tomorrow. An exact
  // 14:00 gives 15:00, never the same moment.
  local.tm_hour += 1;
  local.tm_min = 0;
  local.tm_sec = 0;
  // A negative value makes mktime work out daylight saving for the new hour instead of keeping the
  // setting of the old one.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The list has no entry for kind 5, so kinds 6 and 7 sit at indexes 5 and 6. Kind 5 itself would
// land on index 4, the start-up entry, so it has to be ruled out before this call.
int ListIndexOfKind(int kind) { return kind > kStartupEntry ? kind - 1 : kind; }
int KindOfListIndex(int index) { return index > kStartupEntry ? index + 1 : index; }

template <std::size_t N>
std::uint32_t BitsOf(const std::array<int, N>& checks) {
  std::uint32_t bits = 0;
  for (std::size_t bit = 0; bit < N; ++bit)
    if (checks[bit]) bits |= 1u << bit;
  return bits;
}

template <std::size_t N>
void ChecksOf(std::uint32_t bits, std::array<int, N>& checks) {
  for (std::size_t bit = 0; bit < N; ++bit) checks[bit] = (bits >> bit) & 1 ? 1 : 0;
}

}  // namespace

CAddWizardPage21::CAddWizardPage21(CTaskJob& job, std::function<bool()> isAdmin)
    : CMyPage(kTemplateId), job_(job), isAdmin_(std::move(isAdmin)) {
  // An empty function would throw when called, so the platform test takes its place and
  // OnWizardNext can call isAdmin_ without checking it.
  if (!isAdmin_) isAdmin_ = [] { return platform::IsUserAnAdmin() != FALSE; };
  // The finish compares with the schedule the task had when the wizard opened.
  TaskWizardContext& context = CurrentTaskWizardContext();
  context.g_bScheduleChanged = false;
  context.g_bLoadedUserSession = job.m_bRunInUserSession != 0;
}

// An index outside the list gives the empty row, as do once and start-up, which have no controls
// of their own. The references stay valid because the rows are static.
const std::vector<int>& CAddWizardPage21::KindControls(int listIndex) {
  static const std::vector<int> none;
  static const std::vector<int> rows[kKindEntries] = {
      {},
      {1004, 1006, 1042, 1013, 1036},
      {1039, 1037, 1040, 1052, 32953, 32954, 32955, 32956, 32957, 32958, 32959},
      {1046, 1048, 1000, 1050, 1014, 1012, 1015, 8842, 8843, 8844, 8845, 8846, 8847, 8848, 8849, 8850, 8851, 8852, 8853},
      {},
      {1058, 1055, 1056, 1054, 999, 1057},
      {1058, 901, 902, 900, 999, 1057},
  };
  return listIndex >= 0 && listIndex < kKindEntries ? rows[listIndex] : none;
}

const std::vector<int>& CAddWizardPage21::AllKindControls() {
  // Built once, on the first call. The hourly and minutes rows share ids such as 1058, so each id
  // is added only if it is not there yet.
  static const std::vector<int> all = [] {
    std::vector<int> ids;
    for (int index = 0; index < kKindEntries; ++index)
      for (const int id : KindControls(index))
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    return ids;
  }();
  return all;
}

// Sets defaults first and lets LoadFromJob overwrite them last; with the job's schedule off, the
// defaults for the details are what the user sees.
void CAddWizardPage21::OnInitDialog() {
  m_nDays = 1;
  m_nWeeks = 1;
  m_nMonthDay = 1;
  m_nMinutes = 5;
  OnEveryNDays();
  m_nMonthWeek = 0;
  m_nMonthWeekday = 1;
  OnMonthlyWeekday();
  m_nKindIndex = kOnce;
  const std::int64_t now = std::time(nullptr);
  // A start still to come: the moment the page opened has passed by the time the task is saved,
  // and a schedule set after its start time waits for its next day.
  m_tStartTime = NextWholeHour(now);
  m_tStartDate = m_tStartTime;
  m_tEndDate = now + kOneYear;
  m_bEndDateChecked = 0;
  UpdateData(FALSE);
  LoadFromJob();
}

BOOL CAddWizardPage21::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  LoadFromJob();
  return TRUE;
}

// With the job's schedule off, the prompt, session, e-mail and detail fields keep the values the
// page already has. The description is taken from the script path on every load, so it follows a
// changed path.
void CAddWizardPage21::LoadFromJob() {
  m_bScheduleOn = job_.m_bScheduleOn;
  if (m_bScheduleOn) {
    m_bPrompt = job_.m_bPromptBeforeRun;
    m_bSystemSession = job_.m_bRunInUserSession ? 0 : 1;
    CurrentTaskWizardContext().g_bLoadedUserSession = job_.m_bRunInUserSession != 0;
    m_bEmail = job_.m_bEmailNotification;
    ShowScheduleDetails();
  }
  m_strDescription = GetTaskNameFromPath(job_.m_strScriptPath);
  if (m_bSystemSession) {
    m_bPromptEmailEnabled = false;
    m_bPrompt = 0;
    m_bEmail = 0;
  } else {
    m_bPromptEmailEnabled = true;
  }
  UpdateData(FALSE);
}

void CAddWizardPage21::ShowScheduleDetails() {
  m_tStartDate = job_.m_tScheduleStartDate;
  m_bEndDateChecked = job_.m_bEndDate ? 1 : 0;
  // Without an ending date in the job, the picker keeps its current value, at first one year
  // ahead.
  if (job_.m_bEndDate) m_tEndDate = job_.m_tScheduleEndDate;
  m_tStartTime = job_.m_tScheduleStartTime;
  const int kind = job_.m_nScheduleKind;
  // Kind 5 and values outside 0..7 have no list entry; the page then shows the schedule as off and
  // leaves the kind selection alone.
  if (kind == kNotScheduledKind || kind < kOnce || kind > kMinutes) {
    m_bScheduleOn = 0;
    return;
  }
  m_nKindIndex = ListIndexOfKind(kind);
  OnScheduleKindChanged();
  const auto& block = job_.m_schedulePattern;
  switch (kind) {
    case kDaily:
      // A nonzero word 1 means weekdays only; otherwise word 0 is the day count. The unused count
      // is set to 1 so that it is valid if the user switches over.
      if (Word(block, 1)) {
        m_nDays = 1;
        OnWeekdays();
      } else {
        m_nDays = ShownCount(Word(block, 0), 99);
        OnEveryNDays();
      }
      break;
    case kWeekly:
      m_nWeeks = ShownCount(Word(block, 0), 52);
      ChecksOf(Word(block, 1), m_bWeekDays);
      break;
    case kMonthly:
      // A nonzero word 0 selects the week and weekday form in words 1 and 2; otherwise word 3 is
      // the day of the month. Word 4 holds the months in both forms.
      if (Word(block, 0)) {
        m_nMonthWeek = static_cast<int>(Word(block, 1));
        m_nMonthWeekday = static_cast<int>(Word(block, 2));
        OnMonthlyWeekday();
      } else {
        m_nMonthDay = ShownCount(Word(block, 3), 31);
        OnMonthlyDay();
      }
      ChecksOf(Word(block, 4), m_bMonths);
      break;
    case kHourly:
    case kMinutes:
      (kind == kHourly ? m_nHours : m_nMinutes) = static_cast<int>(Word(block, 0));
      // The count in word 0 is shown as stored, without ShownCount; StoreScheduleDetails checks
      // its range on Next. Words 1 and 3 are flags, and any nonzero value checks the box.
      m_bIncludeStartup = Word(block, 1) ? 1 : 0;
      m_bWeekdaysOnly = Word(block, 3) ? 1 : 0;
      break;
    default:
      break;
  }
}

void CAddWizardPage21::OnScheduleKindChanged() {
  if (m_nKindIndex < 0 || m_nKindIndex >= kKindEntries) return;
  if (m_nKindIndex != m_nShownIndex) m_nShownIndex = m_nKindIndex;
}

void CAddWizardPage21::OnEveryNDays() {
  m_nDailyChoice = 0;
  m_bDayCountEnabled = true;
}

void CAddWizardPage21::OnWeekdays() {
  m_nDailyChoice = 1;
  m_bDayCountEnabled = false;
}

void CAddWizardPage21::OnMonthlyWeekday() {
  m_nMonthlyChoice = 0;
  m_bMonthWeekdayEnabled = true;
}

void CAddWizardPage21::OnMonthlyDay() {
  m_nMonthlyChoice = 1;
  m_bMonthWeekdayEnabled = false;
}

// Checking the box clears the prompt and e-mail choices; unchecking it enables them again but does
// not bring the old choices back.
void CAddWizardPage21::OnSystemSession() {
  if (m_bSystemSession) {
    m_bPromptEmailEnabled = false;
    m_bPrompt = 0;
    m_bEmail = 0;
  } else {
    m_bPromptEmailEnabled = true;
  }
}

// Returns the refused result itself, so StoreScheduleDetails can report and leave in one
// statement.
int CAddWizardPage21::Refuse(UINT stringId) {
  WizardMessage(*this, stringId, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int CAddWizardPage21::StoreScheduleDetails() {
  bool& changed = CurrentTaskWizardContext().g_bScheduleChanged;
  // Compares before assigning, as the old value is gone afterwards. An equal value leaves the flag
  // as it was, so an earlier change is not forgotten.
  const auto store = [&changed](auto& field, const auto& value) {
    if (field != value) changed = true;
    field = value;
  };

  // Days are compared, not instants, so that an ending date on the starting day is accepted.
  if (m_bEndDateChecked && DayNumber(m_tEndDate) < DayNumber(m_tStartDate)) return Refuse(kEndBeforeStartText);
  store(job_.m_bEndDate, m_bEndDateChecked ? 1 : 0);
  if (m_bEndDateChecked) store(job_.m_tScheduleEndDate, m_tEndDate);
  store(job_.m_tScheduleStartDate, m_tStartDate);
  store(job_.m_tScheduleStartTime, m_tStartTime);
  // The scheduler knows the task by its script path.
  store(job_.m_strScheduleKey, job_.m_strScriptPath);
  // No selection counts as the first entry, once. Index 5 becomes kind 6, hourly.
  const int kind = KindOfListIndex(m_nKindIndex < 0 ? 0 : m_nKindIndex);
  store(job_.m_nScheduleKind, kind);

  // Fields a to e become words 0 to 4. They start at zero, so nothing of a former kind or choice
  // remains: every 3 days gives a = 3 and the rest 0, while weekdays gives only b = 1.
  KindValues values;
  switch (kind) {
    case kDaily:
      if (m_nDailyChoice == 1) {
        values.b = 1;
      } else {
        if (m_nDays < 1 || m_nDays > 99) return Refuse(kDaysRangeText);
        values.a = static_cast<std::uint32_t>(m_nDays);
      }
      break;
    case kWeekly:
      if (m_nWeeks < 1 || m_nWeeks > 52) return Refuse(kWeeksRangeText);
      values.a = static_cast<std::uint32_t>(m_nWeeks);
      // Bit 0 is the first box, Sunday, so Monday and Friday give 2 + 32 = 34. Zero means no day
      // is checked and is refused.
      values.b = BitsOf(m_bWeekDays);
      if (values.b == 0) return Refuse(kNoWeekDayText);
      break;
    case kMonthly:
      if (m_nMonthlyChoice == 1) {
        // A day the month never has would never run.
        if (m_nMonthDay < 1 || m_nMonthDay > 31) {
          WizardMessageText(*this, kMonthDayRangeText, MB_OK | MB_ICONEXCLAMATION);
          return 0;
        }
        values.d = static_cast<std::uint32_t>(m_nMonthDay);
      } else {
        // The 1 marks the week and weekday form for ShowScheduleDetails. A list without a
        // selection, -1, is stored as 0.
        values.a = 1;
        values.b = static_cast<std::uint32_t>(m_nMonthWeek < 0 ? 0 : m_nMonthWeek);
        values.c = static_cast<std::uint32_t>(m_nMonthWeekday < 0 ? 0 : m_nMonthWeekday);
      }
      // January is bit 0, so January and December give 1 + 2048 = 2049.
      values.e = BitsOf(m_bMonths);
      if (values.e == 0) return Refuse(kNoMonthText);
      break;
    case kHourly:
    case kMinutes: {
      const int count = kind == kHourly ? m_nHours : m_nMinutes;
      const int limit = kind == kHourly ? 24 : 60;
      if (count < 1 || count > limit) return Refuse(kind == kHourly ? kHoursRangeText : kMinutesRangeText);
      values.a = static_cast<std::uint32_t>(count);
      values.b = m_bIncludeStartup ? 1 : 0;
      values.d = m_bWeekdaysOnly ? 1 : 0;
      break;
    }
    default:
      // Once and at start-up keep the block as it was.
      return 1;
  }
  store(job_.m_schedulePattern, BlockOf(values));
  return 1;
}

LRESULT CAddWizardPage21::OnWizardNext() {
  UpdateData(TRUE);
  // With the schedule off, the details are neither checked nor stored, and the job keeps those it
  // had.
  if (m_bScheduleOn && !StoreScheduleDetails()) return -1;
  // Applies with the schedule off too, because the session choice is stored in either case.
  if (m_bSystemSession && !isAdmin_()) {
    WizardMessage(*this, kSystemSessionNeedsAdminText, MB_OK);
    return -1;
  }
  bool& changed = CurrentTaskWizardContext().g_bScheduleChanged;
  const int userSession = m_bSystemSession ? 0 : 1;
  if (job_.m_bScheduleOn != m_bScheduleOn || job_.m_bPromptBeforeRun != m_bPrompt ||
      job_.m_bRunInUserSession != userSession)
    changed = true;
  job_.m_bScheduleOn = m_bScheduleOn;
  job_.m_bPromptBeforeRun = m_bPrompt;
  // An e-mail choice is kept only together with a schedule; the prompt is stored as it stands.
  job_.m_bEmailNotification = m_bScheduleOn ? m_bEmail : 0;
  job_.m_bRunInUserSession = userSession;
  return 0;
}

}  // namespace harrowg9
