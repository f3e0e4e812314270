/*
 * Holds the backup history as rows read from the journal and reports changes to a window through
 * an optional callback. Messages reach WindowProc through a message target and lead to loading,
 * appending or clearing. rowCount_ is the number of journal records read so far, and comparing it
 * with the journal's count decides whether new records are appended or the list is rebuilt. Column
 * order, widths and sort column are read in the constructor and stored in the destructor.
 */
#include "harrowg9/views/history_view.h"

#include <algorithm>
#include <array>

#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "common/text_compare.h"
#include "harrowg9/printing/list_print_job.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

constexpr char kStateSection[] = "history";
constexpr platform::UINT kHeadings[kHistoryColumnCount] = {48394, 48395, 48396, 48397, 48398, 48399, 48400, 48413};
constexpr int kDefaultWidths[kHistoryColumnCount] = {100, 100, 100, 100, 100, 100, 800, 100};
constexpr int kStartColumn = 2;
constexpr int kFinishColumn = 3;
constexpr int kSizeColumn = 5;

// These columns compare as numbers, since as text 1,200 would come before 900.
bool IsValueColumn(int column) { return column == kStartColumn || column == kFinishColumn || column == kSizeColumn; }

// Subtracting unsigned 64-bit values would wrap, so 3 against 5 would look larger.
int CompareValues(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::string Key(const char* name, int column) { return std::string(name) + " " + std::to_string(column); }

}  // namespace

// The column must be within 0 to 7: the default case indexes the texts without a check.
int CompareHistoryRows(const HistoryRow& a, const HistoryRow& b, int column) {
  switch (column) {
    case kStartColumn: return CompareValues(a.data.startTime, b.data.startTime);
    case kFinishColumn: return CompareValues(a.data.finishTime, b.data.finishTime);
    case kSizeColumn: return CompareValues(a.data.size, b.data.size);
    default: return CompareIgnoringCase(a.texts[static_cast<std::size_t>(column)], b.texts[static_cast<std::size_t>(column)]);
  }
}

CHistoryView::CHistoryView() {
  sortColumn_ = GetUserMachineInt(kStateSection, "sort", 0);
  if (sortColumn_ < 0 || sortColumn_ >= kHistoryColumnCount) sortColumn_ = 0;
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    const auto at = static_cast<std::size_t>(column);
    order_[at] = GetUserMachineInt(kStateSection, Key("array", column), column);
    widths_[at] = GetUserMachineInt(kStateSection, Key("tab", column), kDefaultWidths[at]);
    if (widths_[at] < 0) widths_[at] = kDefaultWidths[at];
    directions_[at] = 1;
  }
  // A damaged order would hide columns: every column once, or the plain order.
  std::array<int, kHistoryColumnCount> order = order_;
  for (int column = 0; column < kHistoryColumnCount; ++column) order_[static_cast<std::size_t>(column)] = column;
  // A rejected order leaves the plain one, set just before, in place.
  SetColumnOrder(order);
  // Taken after the repairs above, so a repaired value alone does not make the destructor write.
  storedLayout_ = CurrentLayout();
  target_ = platform::CreateMessageTarget(
      [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        return WindowProc(message, wParam, lParam);
      });
}

CHistoryView::~CHistoryView() {
  // Written only when changed: every run of the program, most without a window, ends here.
  if (CurrentLayout() != storedLayout_) SaveLayout();
  platform::DestroyMessageTarget(target_);
}

CHistoryView::ColumnLayout CHistoryView::CurrentLayout() const { return {sortColumn_, order_, widths_}; }

void CHistoryView::SaveLayout() const {
  // The key is made once, so the values written below are there at the next start.
  EnsureUserMachineSection(kStateSection);
  WriteUserMachineInt(kStateSection, "sort", sortColumn_);
  for (int column = 0; column < kHistoryColumnCount; ++column) {
    const auto at = static_cast<std::size_t>(column);
    WriteUserMachineInt(kStateSection, Key("array", column), order_[at]);
    WriteUserMachineInt(kStateSection, Key("tab", column), widths_[at]);
  }
}

// The two path messages carry a pointer to a std::string in wParam, which must stay alive for the
// call. A null one is answered with 1 but changes nothing.
platform::LRESULT CHistoryView::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
  switch (message) {
    case WM_PREVIEW_RELAYOUT:
      LoadHistory();
      return 1;
    case UM_HISTORY_CHANGED:
      if (wParam != 0) OnHistoryChanged(*reinterpret_cast<const std::string*>(wParam));
      return 1;
    case UM_TASK_SCRIPT_CHANGED:
      if (wParam != 0) OnTaskScriptChanged(*reinterpret_cast<const std::string*>(wParam));
      return 1;
    case platform::WM_COMMAND:
      OnCommand(static_cast<platform::UINT>(wParam & 0xFFFF));
      return 0;
    default:
      return 0;
  }
}

// loaded_ is set even if the list stays empty, so later journal changes are followed from then on.
// Rows already present are kept, so a real reload needs Clear first.
void CHistoryView::LoadHistory() {
  loaded_ = true;
  if (!rows_.empty()) return;
  rowCount_ = 0;
  AppendFrom(0);
}

// firstIndex is both the first record to read and the row where it goes. When no block comes back,
// rowCount_ stays as it was, so the next change can ask for the same records again.
void CHistoryView::AppendFrom(int firstIndex) {
  int count = 0;
  const std::unique_ptr<std::vector<std::uint8_t>> block = ReadHistoryRecord(firstIndex, count);
  if (!block) return;
  // Only whole records: a journal growing while read gives the rest at the next change.
  const int whole = std::min(count, static_cast<int>(block->size() / kHistoryRecordSize));
  for (int i = 0; i < whole; ++i) {
    const std::span<const std::uint8_t, kHistoryRecordSize> bytes(block->data() + static_cast<std::size_t>(i) * kHistoryRecordSize,
                                                                  kHistoryRecordSize);
    AddHistoryRow(firstIndex + i, ParseHistoryRecord(bytes));
  }
  // Counts only the rows added: if count is 3 but the block holds 2 whole records, the next append
  // starts at the third.
  rowCount_ += whole;
  Changed();
}

void CHistoryView::AddHistoryRow(int index, const HistoryRecord& record) {
  HistoryRow row;
  row.data = MakeHistoryRowData(record);
  row.texts = HistoryRowTexts(record);
  row.image = GetTaskImageIndex(record.sourceKind);
  index = std::clamp(index, 0, RowCount());
  rows_.insert(rows_.begin() + index, std::move(row));
}

void CHistoryView::OnHistoryChanged(const std::string& path) {
  // A list never shown reads the whole journal when it is first shown: a run without windows, the
  // usual case, would otherwise read every record of every run before at its end.
  if (!loaded_ || !EqualsIgnoringCase(path, GetHistoryFilePath())) return;
  // With 12 records read, a count of 13 reads just the new one and puts it at the end, whatever
  // the sorting; a count of 4 drops all rows and reads anew. An equal count does nothing.
  const int records = CountHistoryRecords();
  if (records > rowCount_) {
    AppendFrom(rowCount_);
  } else if (records < rowCount_) {
    Clear();
    LoadHistory();
  }
}

// Reloads in full, because records changed in place leave the count equal and OnHistoryChanged
// would do nothing.
void CHistoryView::OnTaskScriptChanged(const std::string& path) {
  if (!loaded_ || !EqualsIgnoringCase(path, GetHistoryFilePath())) return;
  Clear();
  LoadHistory();
}

// loaded_ stays set, so journal changes are still followed after clearing.
void CHistoryView::Clear() {
  rows_.clear();
  rowCount_ = 0;
  Changed();
}

void CHistoryView::OnCommand(platform::UINT id) {
  switch (id) {
    case ID_CLEAR_HISTORY:
      DeleteHistoryFile();
      Clear();
      break;
    case ID_VIEW_REFRESH:
      Clear();
      LoadHistory();
      break;
    case ID_FILE_PRINT_DIRECT:
      // Checked here too, since the command can arrive as a message while the list is empty.
      if (IsCommandEnabled(id)) Print();
      break;
    default:
      break;
  }
}

bool CHistoryView::IsCommandEnabled(platform::UINT id) const {
  if (id == ID_FILE_PRINT_DIRECT) return !rows_.empty();
  return id == ID_CLEAR_HISTORY || id == ID_VIEW_REFRESH;
}

void CHistoryView::Print() {
  const platform::WaitCursor busy;
  CListCtrlPrintJob job(this, false);
  job.Print();
}

// Each click first flips the column's own direction. It starts at 1, so the first click on start,
// finish or size puts the largest on top: 9 against 5 compares as 1, times -1 is below 0, so 9
// goes first.
void CHistoryView::OnColumnClick(int column) {
  if (column < 0 || column >= kHistoryColumnCount) return;
  int& direction = directions_[static_cast<std::size_t>(column)];
  direction = -direction;
  sortColumn_ = column;
  markedColumn_ = column;
  if (IsValueColumn(column)) {
    const platform::WaitCursor busy;
    // A stable sort keeps rows that are equal in this column in the order they had before.
    std::stable_sort(rows_.begin(), rows_.end(), [column, direction](const HistoryRow& a, const HistoryRow& b) {
      return CompareHistoryRows(a, b, column) * direction < 0;
    });
  } else {
    const platform::WaitCursor busy;
    SortListByColumn(*this, column, direction > 0);
  }
  Changed();
}

void CHistoryView::OnRightClick(platform::POINT screenPoint) {
  if (rows_.empty() || !trackMenu_) return;
  trackMenu_(screenPoint);
}

void CHistoryView::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= kHistoryColumnCount || width < 0) return;
  widths_[static_cast<std::size_t>(column)] = width;
}

// Judged by value alone: a width set back to its default, 800 for column 6 and 100 for the others,
// counts as not chosen.
bool CHistoryView::ColumnWidthChosen(int column) const {
  return column >= 0 && column < kHistoryColumnCount &&
         widths_[static_cast<std::size_t>(column)] != kDefaultWidths[static_cast<std::size_t>(column)];
}

// As many entries as columns, all in range and none twice, must name each column once. order_ is
// assigned only after the whole check, so a rejected order changes nothing.
bool CHistoryView::SetColumnOrder(const std::array<int, kHistoryColumnCount>& order) {
  std::array<bool, kHistoryColumnCount> seen{};
  for (const int column : order) {
    if (column < 0 || column >= kHistoryColumnCount || seen[static_cast<std::size_t>(column)]) return false;
    seen[static_cast<std::size_t>(column)] = true;
  }
  order_ = order;
  return true;
}

// Replaces the previous selection and skips indexes outside the list. The flag sits in the row
// itself, so it moves along when rows are sorted.
void CHistoryView::SetSelection(const std::vector<int>& selected) {
  for (HistoryRow& row : rows_) row.selected = false;
  for (const int row : selected)
    if (row >= 0 && row < RowCount()) rows_[static_cast<std::size_t>(row)].selected = true;
}

void CHistoryView::OnRowChosen(int row) {
  if (row >= 0 && row < RowCount() && showTask_) showTask_(rows_[static_cast<std::size_t>(row)].data.taskName);
}

std::string CHistoryView::ItemText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= kHistoryColumnCount) return {};
  return rows_[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)];
}

// Both indexes must be valid, as nothing is checked here. The whole row moves, so its sort values,
// image and selection stay with its texts.
void CHistoryView::SwapRows(int a, int b) {
  std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
}

bool CHistoryView::ColumnWidth(int column, int& width) const {
  if (column < 0 || column >= kHistoryColumnCount) return false;
  width = widths_[static_cast<std::size_t>(column)];
  return true;
}

std::string CHistoryView::ColumnHeading(int column) const {
  if (column < 0 || column >= kHistoryColumnCount) return {};
  return LoadResString(kHeadings[column]);
}

// The callback may be unset, so the list can be kept up without a window.
void CHistoryView::Changed() {
  if (changed_) changed_();
}

}  // namespace harrowg9
