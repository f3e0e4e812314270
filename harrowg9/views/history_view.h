#pragma once
// CHistoryView: the "Backup History" page as a model without a window. One row per run in the
// journal, file order, eight columns; it follows the journal as runs append to it, clears it,
// sorts by a heading click and prints through the report-list printout. Column widths, order and
// the sort column are kept in the per-user "history" values between runs of the program. The
// window in views/gui shows this state and hands clicks back.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harrowg9/printing/list_print_job.h"
#include "harrowg9/views/history_texts.h"
#include "harrowg9/views/list_column_sort.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// The context menu ("&Clear All", "&Refresh").
inline constexpr int kHistoryMenu = 10171;

struct HistoryRow {
  HistoryRowData data;
  std::array<std::string, kHistoryColumnCount> texts;
  int image = 0;
  bool selected = false;
};

class CHistoryView : public ReportRows, public PrintableReportList {
 public:
  CHistoryView();
  ~CHistoryView() override;
  CHistoryView(const CHistoryView&) = delete;
  CHistoryView& operator=(const CHistoryView&) = delete;

  // The target of 0x83F5 (the page shown), the change messages and the commands.
  platform::HWND GetSafeHwnd() const { return target_; }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  // Called after every change of rows, columns or marks, for the window to show it.
  void SetChangeObserver(std::function<void()> observer) { changed_ = std::move(observer); }
  // Shows a run's task on the right when its row is chosen; the main frame's.
  void SetTaskShower(std::function<void(const std::string& taskName)> shower) { showTask_ = std::move(shower); }
  // Opens menu 10171 at a screen point; the window's.
  void SetMenuTracker(std::function<void(platform::POINT point)> tracker) { trackMenu_ = std::move(tracker); }

  // Reads the whole journal into an empty list; nothing when rows are shown. Until the first call
  // the change messages are left alone: the list is read whole when it is first shown.
  void LoadHistory();
  void AddHistoryRow(int index, const HistoryRecord& record);
  // The change messages; the path is read during the call, the sender frees it.
  void OnHistoryChanged(const std::string& path);
  void OnTaskScriptChanged(const std::string& path);
  void OnCommand(platform::UINT id);
  bool IsCommandEnabled(platform::UINT id) const;
  // A heading click: that column's direction turns and the rows follow it.
  void OnColumnClick(int column);
  // Right click: menu 10171 at the point, only while the list has rows.
  void OnRightClick(platform::POINT screenPoint);

  // Columns as the window shows them and hands them back.
  const std::array<int, kHistoryColumnCount>& ColumnWidths() const { return widths_; }
  const std::array<int, kHistoryColumnCount>& ColumnOrder() const { return order_; }
  void SetColumnWidth(int column, int width);
  // Whether the column's width is one the user gave it (by dragging, kept between runs), not the
  // starting one.
  bool ColumnWidthChosen(int column) const;
  // Refused unless it is an order of every column.
  bool SetColumnOrder(const std::array<int, kHistoryColumnCount>& order);
  // The column whose heading carries the sort mark, -1 for none; its direction (1 ascending).
  int MarkedColumn() const { return markedColumn_; }
  int SortDirection(int column) const { return directions_[static_cast<std::size_t>(column)]; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const HistoryRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  void SetSelection(const std::vector<int>& rows);
  // A row chosen in the window: its run's task shows on the right.
  void OnRowChosen(int row);

  // ReportRows.
  int ColumnCount() const override { return kHistoryColumnCount; }
  int ItemCount() const override { return RowCount(); }
  std::string ItemText(int row, int column) const override;
  void SwapRows(int a, int b) override;
  // PrintableReportList.
  bool ColumnWidth(int column, int& width) const override;
  std::string ColumnHeading(int column) const override;

 private:
  // What the store keeps of the columns: the sorting column, the order and the widths.
  struct ColumnLayout {
    int sortColumn = 0;
    std::array<int, kHistoryColumnCount> order{};
    std::array<int, kHistoryColumnCount> widths{};
    bool operator==(const ColumnLayout&) const = default;
  };
  ColumnLayout CurrentLayout() const;
  void SaveLayout() const;
  void Clear();
  void AppendFrom(int firstIndex);
  void Changed();
  void Print();

  platform::HWND target_ = 0;
  std::function<void()> changed_;
  std::function<void(const std::string&)> showTask_;
  std::function<void(platform::POINT)> trackMenu_;
  std::vector<HistoryRow> rows_;
  int rowCount_ = 0;  // journal records shown
  bool loaded_ = false;
  std::array<int, kHistoryColumnCount> widths_{};
  std::array<int, kHistoryColumnCount> order_{};
  std::array<int, kHistoryColumnCount> directions_{};
  int sortColumn_ = 0;
  int markedColumn_ = -1;
  ColumnLayout storedLayout_;
};

// <0, 0 or >0 for two rows by a column: times and sizes as unsigned 64-bit values, the other
// columns by their text ignoring case; times by the 64-bit value.
int CompareHistoryRows(const HistoryRow& a, const HistoryRow& b, int column);

}  // namespace harrowg9
