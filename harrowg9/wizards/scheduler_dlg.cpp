/*
 * Lists the tree's tasks with their schedules and lets the user change them. Rows are not patched
 * one by one: after an add, change or removal FillList rebuilds them all from the task scripts and
 * drops the selection. A selected row leads back to its script through the task name it holds. The
 * window comes from an installed runner; the column widths go from the profile into m_widths at
 * the start and back in DestroyWindow.
 */
#include "harrowg9/wizards/scheduler_dlg.h"

#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "common/resource_strings.h"
#include "harrowg9/scheduling/schedule_next_run.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/views/history_texts.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/times.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kYesText = 47983;
constexpr char kSection[] = "Scheduler";

enum Column { kTaskColumn, kScheduledColumn, kSystemColumn, kTypeColumn, kNextRunColumn, kLastRunColumn, kStatusColumn };
// The header texts, in the order of the columns.
constexpr std::array<platform::UINT, CScheduler::kColumns> kColumnTitles = {44143, 44144, 44145, 44146,
                                                                           44162, 44147, 44148};
// The profile keys of the columns' widths: the next run came last, so the others keep theirs.
constexpr std::array<const char*, CScheduler::kColumns> kWidthKeys = {"tab0", "tab1", "tab2", "tab3",
                                                                     "tab6", "tab4", "tab5"};

// A function-local static is made on first use, so a runner can be installed even while other
// files' statics are being initialised.
CScheduler::Runner& SchedulerRunner() {
  static CScheduler::Runner runner;
  return runner;
}

// A time as the list shows it: the user's short date, a blank and the time without seconds.
std::string LocalTimeText(std::int64_t time) {
  const platform::FILETIME utc = platform::FileTimeFromTimeT(time);
  platform::FILETIME local{};
  platform::FileTimeToLocalFileTime(&utc, &local);
  return HistoryTimeText(local);
}

}  // namespace

CScheduler::CScheduler(CharrowgleamTreeView& tree, ScheduleWizard openWizard, platform::HWND parent)
    : tree_(tree), openWizard_(std::move(openWizard)), parent_(parent) {}

int CScheduler::DoModal() {
  // A copy, so that the running function survives if SetRunner replaces the stored one meanwhile.
  const Runner runner = SchedulerRunner();
  return runner ? runner(*this) : -1;
}

CScheduler::Runner CScheduler::SetRunner(Runner runner) { return std::exchange(SchedulerRunner(), std::move(runner)); }

// Kinds 4 and 5, like any unknown number, give an empty text.
std::string CScheduler::KindText(int kind) {
  switch (kind) {
    case 0: return LoadResString(44137);
    case 1: return LoadResString(44138);
    case 2: return LoadResString(44142);
    case 3: return LoadResString(44141);
    case 6: return LoadResString(44139);
    case 7: return LoadResString(44140);
    default: return {};
  }
}

std::string CScheduler::ColumnTitle(int column) { return LoadResString(kColumnTitles.at(static_cast<std::size_t>(column))); }

void CScheduler::OnInitDialog() {
  // Column 4, the next run, is kept under "tab6" and column 5, the last run, under "tab4".
  for (std::size_t column = 0; column < kColumns; ++column)
    m_widths[column] =
        static_cast<int>(platform::GetProfileInt(kSection, kWidthKeys[column], kSchedulerDefaultWidths[column]));
  FillList();
}

void CScheduler::FillList() {
  m_rows.clear();
  m_nSelected = -1;
  std::vector<int> images;
  const std::vector<std::string> names = tree_.GetTaskNames(&images);
  bool anyScheduled = false;
  // Taken once, so that the next runs of all rows are reckoned from the same moment.
  const std::int64_t now = std::time(nullptr);
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::optional<ScheduleRecord> details = ReadTaskScriptDetails(MakeTaskScriptPath(names[index]));
    // A task whose details can't be read gets no row, so a row's index can differ from the task's
    // index in names.
    if (!details) continue;
    SchedulerRow row;
    row.name = names[index];
    // The image list may be shorter than the names; -1 then marks a row without an image.
    row.image = index < images.size() ? images[index] : -1;
    row.texts[kTaskColumn] = row.name;
    // A task without a schedule shows its name only, even if it has run before.
    if (details->scheduleOn) {
      anyScheduled = true;
      row.scheduled = 1;
      row.texts[kScheduledColumn] = LoadResString(kYesText);
      // The script keeps 0 for a task that runs in the system session.
      if (!details->runInUserSession) row.texts[kSystemColumn] = LoadResString(kYesText);
      row.texts[kTypeColumn] = KindText(details->kind);
      if (const std::optional<std::int64_t> next = NextScheduledRun(*details, now)) row.texts[kNextRunColumn] = LocalTimeText(*next);
      // A start time of 0 leaves both the last run and its status blank.
      if (details->lastRunStartTime != 0) {
        row.texts[kLastRunColumn] = HistoryTimeText(platform::U64ToFileTime(details->lastRunStartTime));
        row.texts[kStatusColumn] = GetRunStatusText(static_cast<int>(details->lastRunStatus));
      }
    }
    m_rows.push_back(std::move(row));
  }
  // With nothing scheduled both remove buttons go off. Otherwise Remove All goes on, while Remove
  // keeps its state until a row is selected.
  if (!anyScheduled) {
    m_bRemoveEnabled = false;
    m_bRemoveAllEnabled = false;
  } else {
    m_bRemoveAllEnabled = true;
  }
}

// A row outside the list, -1 included, leaves the selection and the buttons as they were.
void CScheduler::OnItemChanged(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  m_nSelected = row;
  const bool scheduled = m_rows[static_cast<std::size_t>(row)].scheduled != 0;
  m_bRemoveEnabled = scheduled;
  m_bChangeEnabled = scheduled;
  m_bAddEnabled = !scheduled;
}

// Empty when no row is selected, which the callers take as nothing to do.
std::string CScheduler::SelectedScript() const {
  if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_rows.size())) return {};
  return MakeTaskScriptPath(m_rows[static_cast<std::size_t>(m_nSelected)].name);
}

void CScheduler::OnAddOrChange() {
  // The path is a copy of its own, so it doesn't depend on the rows that FillList throws away.
  const std::string script = SelectedScript();
  if (script.empty()) return;
  if (openWizard_) openWizard_(script);
  FillList();
}

void CScheduler::OnRemove() {
  const std::string script = SelectedScript();
  if (script.empty()) return;
  RemoveTaskSchedule(script);
  FillList();
}

void CScheduler::OnRemoveAll() {
  tree_.RemoveAllSchedules();
  FillList();
}

void CScheduler::OnRefresh() {
  // Must come before the assignments, as FillList may switch Remove off. The buttons are then on
  // without a selection, and pressing them does nothing until a row is picked.
  FillList();
  m_bRemoveEnabled = true;
  m_bChangeEnabled = true;
  m_bAddEnabled = true;
}

void CScheduler::DestroyWindow() {
  for (std::size_t column = 0; column < kColumns; ++column)
    platform::WriteProfileInt(kSection, kWidthKeys[column], m_widths[column]);
}

}  // namespace harrowg9
