#pragma once
// The "Scheduler" dialog as logic: every task of the task tree with its schedule state; Add and
// Change open the schedule-only wizard, Remove and Remove All drop schedules. It runs through a
// runner the GUI front end installs (gui/); without one DoModal answers -1. Main thread.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// One row: the task and its column texts ("Task" first); scheduled is the row's item data.
struct SchedulerRow {
  std::string name;
  int image = -1;
  int scheduled = 0;
  std::array<std::string, 7> texts;
};

class CScheduler {
 public:
  static constexpr platform::UINT kTemplateId = 4029;
  static constexpr int kColumns = 7;
  using Runner = std::function<int(CScheduler& dialog)>;
  // Opens the schedule-only wizard on a task script.
  using ScheduleWizard = std::function<void(const std::string& scriptPath)>;

  CScheduler(CharrowgleamTreeView& tree, ScheduleWizard openWizard, platform::HWND parent = 0);

  // IDOK when closed; -1 when no window could be shown.
  int DoModal();

  // Column widths from profile "Scheduler" ("tab0" to "tab6"), then the list.
  void OnInitDialog();
  void FillList();
  // The list's selection moved to `row` (-1: none).
  void OnItemChanged(int row);
  void OnAddOrChange();
  void OnRemove();
  void OnRemoveAll();
  void OnRefresh();
  // Keeps the column widths for the next time.
  void DestroyWindow();

  static std::string KindText(int kind);
  // The header text of a column.
  static std::string ColumnTitle(int column);

  std::vector<SchedulerRow> m_rows;
  int m_nSelected = -1;
  std::array<int, kColumns> m_widths{};
  bool m_bAddEnabled = true;
  bool m_bChangeEnabled = true;
  bool m_bRemoveEnabled = true;
  bool m_bRemoveAllEnabled = true;

  platform::HWND Parent() const { return parent_; }
  // Returns the runner it replaces.
  static Runner SetRunner(Runner runner);

 private:
  std::string SelectedScript() const;

  CharrowgleamTreeView& tree_;
  ScheduleWizard openWizard_;
  platform::HWND parent_;
};

// The columns' default widths.
inline constexpr std::array<int, CScheduler::kColumns> kSchedulerDefaultWidths = {200, 60, 60, 100, 100, 100, 100};

}  // namespace harrowg9
