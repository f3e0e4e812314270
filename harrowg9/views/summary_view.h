#pragma once
// CSummaryView: the "Backup Summary" page. One row per task of the task tree, and below it one
// row per session of the task's job file: when it ran, full or update, how it ended with its
// file count, its catalog, its discs and whether it was a scheduled user or system session. A
// task that a run holds shows "Busy" and keeps its session rows. Rows follow the change messages
// task by task; column widths are kept in the profile section "task".
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "harrowg9/views/tree_list_view.h"
#include "platform/draw/gdi_types.h"
#include "platform/kernel/messages.h"
#include "records/job_record.h"

namespace harrowg9 {

class CharrowgleamTreeView;

inline constexpr int kSummaryColumnCount = 6;
// Images of the summary's list.
inline constexpr int kSummaryTaskImage = 13;
inline constexpr int kSummarySessionImage = 17;
inline constexpr int kSummaryBusyImage = 2;
inline constexpr int kSummaryImageCount = 22;
// Context menus: a task row's, and elsewhere's.
inline constexpr int kSummaryTaskMenu = 10175;
inline constexpr int kSummaryEmptyMenu = 10176;

struct SessionRowData {
  std::string catalogName;
  JobRunEntry entry;
};

int GetRunStatusImage(int status);

// Column texts of a session row (column 0 .. 5); the disc tag is empty when the task writes to
// no disc or removable medium.
std::array<std::string, kSummaryColumnCount> SessionRowTexts(const JobRunEntry& entry, bool discTask,
                                                             const std::string& volumeLabel);

class CSummaryView : public CTreeListView {
 public:
  // `tree` gives the task names and does the task commands; it may be null (no tasks).
  explicit CSummaryView(CharrowgleamTreeView* tree);
  ~CSummaryView() override;
  CSummaryView(const CSummaryView&) = delete;
  CSummaryView& operator=(const CSummaryView&) = delete;

  platform::DWORD ControlStyle() const override;
  void OnInitialUpdate() override;

  // The target of 0x83F5 (the page shown), the change messages, UM_SAVE_VIEW_STATE and Refresh.
  platform::HWND GetSafeHwnd() const { return target_; }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  // Notifications of the control (TVN_DELETEITEM, NM_RCLICK); the control's parent hands them on.
  platform::LRESULT OnNotify(platform::NMHDR* record);
  // The menu at a screen point; returns the command chosen, 0 for none. The window's.
  void SetMenuTracker(std::function<platform::UINT(int menu, platform::POINT point)> tracker) {
    trackMenu_ = std::move(tracker);
  }
  // The task wizard on a script in a mode (0 edit, 2 run now, 3 schedule); the main frame's.
  void SetTaskWizard(std::function<void(const std::string& script, int mode)> wizard) { taskWizard_ = std::move(wizard); }
  // Where the cursor is, in the control's client and in screen coordinates, for NM_RCLICK.
  void SetCursorSource(std::function<void(platform::POINT& client, platform::POINT& screen)> source) {
    cursor_ = std::move(source);
  }

  int UpdateTaskRow(const std::string& name, bool isNew);
  platform::HTREEITEM FindTaskRow(const std::string& name) const;
  void FillSummary();
  void OnRefresh();
  void OnHistoryChanged(const std::string& path);
  void OnTaskScriptChanged(const std::string& path);
  void SaveColumnWidths();
  // The menu key: the selected row's menu at the screen point.
  void OnMenuKey(platform::POINT screenPoint);
  // The task row's command from its menu.
  void RunTaskCommand(platform::UINT command, const std::string& name);

  int ColumnWidth(int column) const { return widths_[static_cast<std::size_t>(column)]; }
  const SessionRowData* SessionData(platform::HTREEITEM item) const;

 private:
  platform::HTREEITEM InsertTaskRow(const std::string& name, int image);
  void DeleteChildren(platform::HTREEITEM item);
  void OnRightClick();
  void ShowRowOnRight(platform::HTREEITEM row);
  // The menu for a row (0: no row) at the screen point; a session row has none.
  void OpenMenuFor(platform::HTREEITEM row, platform::POINT screenPoint);

  // The column widths, their order and the sorting column, as the store keeps them.
  struct ColumnLayout {
    std::array<int, kSummaryColumnCount + 1> widths{};
    std::array<int, 8> order{};
    int sort = 0;
    bool operator==(const ColumnLayout&) const = default;
  };
  void SaveLayout() const;

  CharrowgleamTreeView* tree_;
  platform::HWND target_ = 0;
  std::function<platform::UINT(int, platform::POINT)> trackMenu_;
  std::function<void(const std::string&, int)> taskWizard_;
  std::function<void(platform::POINT&, platform::POINT&)> cursor_;
  std::map<platform::HTREEITEM, std::unique_ptr<SessionRowData>> sessions_;
  platform::HIMAGELIST images_ = nullptr;
  std::array<int, kSummaryColumnCount + 1> widths_{};
  std::array<int, 8> order_{};
  int sort_ = 0;
  ColumnLayout storedLayout_;
};

}  // namespace harrowg9
