// The file list's kinds, columns, rows and sorting, and what it writes to the status pane.
#include "harrowg9/views/list_view.h"

#include <algorithm>
#include <numeric>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/views/list_view_settings.h"
#include "harrowg9/views/listed_entry_sort.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace list_settings {

// `column` indexes the key table and ArchiveColumns() unchecked, so it must lie in
// 0..kArchiveColumnCount - 1. The default is the column's starting width, the same one
// DefaultColumnWidth compares with.
Setting ArchiveColumnWidth(int column) {
  static constexpr const char* kKeys[kArchiveColumnCount] = {"Col0a",  "Col1a",  "Col2a",  "Col3a", "Col4a",  "Col5a",
                                                             "Col6a",  "Col7a",  "Col8a",  "Col9a", "Col10a", "Col11a",
                                                             "Col12a", "Col13a", "Col14a", "Col15a"};
  return {.section = kFrame, .key = kKeys[column], .intDefault = ArchiveColumns()[static_cast<std::size_t>(column)].width};
}

// Each position defaults to the column of the same number, so with nothing stored the columns read
// back in their natural order.
Setting ArchiveColumnPosition(int position) {
  static constexpr const char* kKeys[kArchiveColumnCount] = {
      "Array0a", "Array1a", "Array2a",  "Array3a",  "Array4a",  "Array5a",  "Array6a",  "Array7a",
      "Array8a", "Array9a", "Array10a", "Array11a", "Array12a", "Array13a", "Array14a", "Array15a"};
  return {.section = kFrame, .key = kKeys[position], .intDefault = position};
}

}  // namespace list_settings

namespace {

namespace ls = list_settings;

constexpr platform::UINT kNoFilesText = 65359;
constexpr platform::UINT kInsertingText = 65365;
constexpr platform::UINT kFilesText = 65357;
constexpr platform::UINT kSelectedText = 65358;
// A folderPartLength of this value marks an entry that RefreshFileList leaves out of the rows; it
// is not a length.
constexpr std::uint16_t kFolderEntry = 0xFFFF;

ListSortPair ReadSortPair(const Setting& last, const Setting& control) {
  return {ReadSetting(last), ReadSetting(control)};
}

}  // namespace

CharrowgleamListView::CharrowgleamListView(const CharrowgleamTreeView* tree, StatusPaneSink* statusPanes)
    : tree_(tree), statusPanes_(statusPanes) {
  archiveSort_ = ReadSortPair(ls::kLastSortedZip, ls::kSortControlZip);
  optionsSort_ = ReadSortPair(ls::kLastSortedSet, ls::kSortControlSet);
  // Keeps a stored mode within the four known ones: a stored 7 becomes 3, a stored -2 becomes 0.
  viewMode_ = std::clamp(ReadSetting(ls::kIconMode), kViewLargeIcons, kViewDetails);
  folderIcon_ = GetSmallIconIndex(".");
  // The handler captures `this`, so the target must not outlive the view; the destructor destroys
  // it.
  target_ = platform::CreateMessageTarget(
      [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        return WindowProc(message, wParam, lParam);
      });
}

CharrowgleamListView::~CharrowgleamListView() {
  SaveColumnState();
  platform::DestroyMessageTarget(target_);
}

platform::LRESULT CharrowgleamListView::WindowProc(platform::UINT message, platform::WPARAM wParam,
                                                   platform::LPARAM lParam) {
  switch (message) {
    case UM_REFRESH_FILE_LIST:
      // wParam carries the record's address and lParam the tree item. RefreshFileList reads
      // through that address, so the record must be alive during the call.
      RefreshFileList(reinterpret_cast<CCatalogItem*>(wParam), static_cast<platform::HTREEITEM>(lParam));
      return 1;
    case platform::WM_COMMAND:
      OnCommand(platform::LOWORD(wParam));
      return 0;
    case platform::WM_TIMER:
      OnTimer(wParam);
      return 0;
    default:
      return 0;
  }
}

void CharrowgleamListView::Changed() {
  if (changed_) changed_();
}

void CharrowgleamListView::SetStatus(const std::string& text) {
  if (statusPanes_ != nullptr) statusPanes_->SetStatusPaneText(0, text);
}

// Rebuilds the columns for a kind and leaves the list without rows; callers fill it afterwards. A
// kind other than archive or task options ends with no columns at all.
void CharrowgleamListView::SetListKind(int kind) {
  // Must come before anything is cleared: SaveColumnState picks its settings by the old listKind_
  // and reads the old columns_. It also has to precede the reads below, so that re-entering the
  // same kind gets back what was just saved.
  SaveColumnState();
  rows_.clear();
  focusedRow_ = -1;
  columns_.clear();
  columnOrder_.clear();
  listKind_ = kind;
  if (kind == kListKindArchive) {
    archiveSort_ = ReadSortPair(ls::kLastSortedZip, ls::kSortControlZip);
    for (int column = 0; column < kArchiveColumnCount; ++column) {
      const ArchiveColumnSpec& spec = ArchiveColumns()[static_cast<std::size_t>(column)];
      columns_.push_back({ArchiveColumnCaption(column), ReadSetting(ls::ArchiveColumnWidth(column)), spec.rightAligned});
    }
    columnOrder_.resize(kArchiveColumnCount);
    // The natural order goes in first because SetColumnOrder refuses a damaged stored order and
    // changes nothing. If two stored positions name the same column, this order stays in force.
    std::iota(columnOrder_.begin(), columnOrder_.end(), 0);
    std::vector<int> stored;
    for (int position = 0; position < kArchiveColumnCount; ++position)
      stored.push_back(ReadSetting(ls::ArchiveColumnPosition(position)));
    SetColumnOrder(stored);
  } else if (kind == kListKindTaskOptions) {
    // Options are shown in details mode only, and the mode is stored too, so an archive listed
    // afterwards also opens in details.
    viewMode_ = kViewDetails;
    WriteSetting(ls::kIconMode, viewMode_);
    optionsSort_ = ReadSortPair(ls::kLastSortedSet, ls::kSortControlSet);
    columns_.push_back({"Name", ReadSetting(ls::kOptionWidths[0]), false});
    columns_.push_back({"Value", ReadSetting(ls::kOptionWidths[1]), false});
    columnOrder_ = {0, 1};
  }
  Changed();
}

void CharrowgleamListView::SaveColumnState() {
  // Widths, order and sort pair are written only from details mode. Changes made in another mode
  // are dropped when SetListKind next reads the settings.
  if (viewMode_ != kViewDetails) return;
  if (listKind_ == kListKindArchive && columns_.size() == kArchiveColumnCount) {
    WriteSetting(ls::kLastSortedZip, archiveSort_.lastSorted);
    WriteSetting(ls::kSortControlZip, archiveSort_.sortControl);
    for (int column = 0; column < kArchiveColumnCount; ++column)
      WriteSetting(ls::ArchiveColumnWidth(column), columns_[static_cast<std::size_t>(column)].width);
    if (columnOrder_.size() == kArchiveColumnCount)
      for (int position = 0; position < kArchiveColumnCount; ++position)
        WriteSetting(ls::ArchiveColumnPosition(position), columnOrder_[static_cast<std::size_t>(position)]);
  } else if (listKind_ == kListKindTaskOptions && columns_.size() == kTaskOptionColumnCount) {
    WriteSetting(ls::kLastSortedSet, optionsSort_.lastSorted);
    WriteSetting(ls::kSortControlSet, optionsSort_.sortControl);
    for (int column = 0; column < kTaskOptionColumnCount; ++column)
      WriteSetting(ls::kOptionWidths[column], columns_[static_cast<std::size_t>(column)].width);
  }
}

void CharrowgleamListView::SetViewMode(int mode) {
  // Has to run while viewMode_ still holds the old mode: once it is no longer kViewDetails,
  // SaveColumnState writes nothing.
  if (mode != kViewDetails) SaveColumnState();
  viewMode_ = mode;
  WriteSetting(ls::kIconMode, mode);
  Changed();
}

int CharrowgleamListView::DefaultColumnWidth(int column) const {
  if (listKind_ == kListKindArchive && column < kArchiveColumnCount)
    return ArchiveColumns()[static_cast<std::size_t>(column)].width;
  if (listKind_ == kListKindTaskOptions && column < kTaskOptionColumnCount) return ls::kOptionWidths[column].intDefault;
  return 0;
}

void CharrowgleamListView::ResizeColumnWidths() {
  for (std::size_t column = 0; column < columns_.size(); ++column)
    columns_[column].width = DefaultColumnWidth(static_cast<int>(column));
  Changed();
}

bool CharrowgleamListView::SetColumnOrder(const std::vector<int>& order) {
  // A valid order, once sorted, reads 0, 1, 2 and so on, which rules out duplicates, gaps and
  // negative numbers in one pass. {0, 2, 2} fails at index 1; {1, 0} passes here but is refused by
  // the size check when there are sixteen columns.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i)
    if (sorted[i] != static_cast<int>(i)) return false;
  if (order.size() != columns_.size()) return false;
  columnOrder_ = order;
  return true;
}

void CharrowgleamListView::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < static_cast<int>(columns_.size())) columns_[static_cast<std::size_t>(column)].width = width;
}

bool CharrowgleamListView::ColumnWidthChosen(int column) const {
  // Judged by the width alone, so a column dragged back to exactly its starting width counts as
  // not chosen.
  return column >= 0 && column < static_cast<int>(columns_.size()) &&
         columns_[static_cast<std::size_t>(column)].width != DefaultColumnWidth(column);
}

void CharrowgleamListView::ShowTaskOptions(platform::HTREEITEM taskItem, const std::string& taskText) {
  // Comes first because it empties the list and sets up the Name and Value columns that the
  // lister's rows go into.
  SetListKind(kListKindTaskOptions);
  shownItem_ = taskItem;
  shownRecord_.reset();
  shownListing_.reset();
  // For this kind the archive path holds the task's text, and ArchivePath() returns that.
  archivePath_ = taskText;
  if (taskOptionsLister_) {
    // The script named in the task's record wins; without a record, or with an empty name there,
    // the path is made from the task's text.
    const std::shared_ptr<CCatalogItem> task = tree_ != nullptr ? tree_->GetRecord(taskItem) : nullptr;
    const std::string script = task && !task->m_strNodeScript.empty() ? task->m_strNodeScript : MakeTaskScriptPath(taskText);
    taskOptionsLister_(*this, script, owner_, 0);
  }
  Changed();
}

void CharrowgleamListView::ClearOptionRows() {
  rows_.clear();
  focusedRow_ = -1;
  Changed();
}

// The row keeps hasData false, which decides how CompareListedEntries treats it.
void CharrowgleamListView::AddTextRow(std::vector<std::string> texts) {
  ListRow row;
  row.texts = std::move(texts);
  rows_.push_back(std::move(row));
  Changed();
}

// Lists the entries behind a tree node. The list is emptied before anything is checked, so each
// early return leaves an empty list and the "no files" status rather than the previous node's
// rows.
void CharrowgleamListView::RefreshFileList(CCatalogItem* record, platform::HTREEITEM item) {
  platform::WaitCursor wait;
  SetStatus(LoadResString(kNoFilesText));
  SetListKind(kListKindEmpty);
  shownListing_.reset();
  shownRecord_.reset();
  if (item == 0) return;
  if (previewPane_ != nullptr) previewPane_->ClosePreview();
  std::shared_ptr<CCatalogItem> shared = tree_ != nullptr ? tree_->GetRecord(item) : nullptr;
  // The record is kept only when the tree's record for the item is the very one passed in.
  // Otherwise shownRecord_ stays null, and the rows still work because the listing is shared
  // separately.
  if (shared.get() != record) shared.reset();
  const std::shared_ptr<ArchiveListing> listing = record != nullptr ? record->m_pArchiveListing : nullptr;
  if (!listing || listing->entryBlock == nullptr) {
    archivePath_.clear();
    return;
  }
  shownListing_ = listing;
  shownRecord_ = shared;
  SetListKind(kListKindArchive);
  shownItem_ = item;
  nodePath_ = record->m_strCatalogPath;
  archivePath_ = listing->archivePath;
  if (previewPane_ != nullptr) previewPane_->ClosePreview();
  showSubfolders_ = ReadSetting(settings::kShowTreeSubDirectories) != 0;

  // The smaller of the stated count and the number of whole entries the block holds, so
  // ListedEntry is not asked for one past the block's end. A count of 10 with room for 8 gives 8;
  // a negative count gives 0.
  const std::uint32_t files = static_cast<std::uint32_t>(
      std::min<std::size_t>(std::max(listing->entryCount, 0), listing->entryBlock->size() / kArchiveEntrySize));
  rows_.reserve(files);
  SetStatus(LoadResString(kInsertingText));
  const bool catalogNode = record->m_nNodeKind == kNodeCatalogInMemory;
  for (std::uint32_t index = 0; index < files; ++index) {
    const ArchiveEntry entry = ListedEntry(*listing, index);
    if (entry.folderPartLength == kFolderEntry) continue;
    // With showSubfolders_ off, the entries of all folders are listed together. With it on, a
    // catalog node lists only entries that have no folder part, and other nodes only those whose
    // folder part equals the node's path, ignoring case.
    const bool listed = !showSubfolders_ || (catalogNode ? entry.folderPartLength == 0
                                                         : entry.folderPartLength != 0 &&
                                                               CompareIgnoringCase(EntryFolderPart(entry),
                                                                                   nodePath_) == 0);
    if (listed) {
      ListRow row;
      // Only the index is stored; CellText and RowIcon look the entry up in shownListing_ when
      // asked, so the listing must stay as long as the rows do.
      row.entryIndex = index;
      row.hasData = true;
      rows_.push_back(row);
    }
    if (rows_.size() % 10 == 0) SetStatus(FormatText("%u/%u", static_cast<unsigned>(rows_.size()), files));
  }
  SetStatus(FormatResourceString(kFilesText, GroupedNumber(rows_.size()).c_str()));
  // OnColumnClick turns the direction, so the pair is turned beforehand and the stored direction
  // comes out again. Stored {3, 3}, ascending, becomes {3, -1}, and the click sorts ascending and
  // restores {3, 3}. Stored {3, -1}, descending, becomes {3, 3}, and the click sorts descending
  // and leaves {3, -1}.
  archiveSort_.sortControl = archiveSort_.sortControl == -1 ? archiveSort_.lastSorted : -1;
  OnColumnClick(archiveSort_.lastSorted);
  Changed();
}

// Null means there is nothing to sort: no kind is set, or the archive kind has no listing.
// OnColumnClick then does nothing.
ListSortPair* CharrowgleamListView::CurrentSortPair() {
  if (listKind_ == kListKindArchive) return shownListing_ ? &archiveSort_ : nullptr;
  if (listKind_ == kListKindTaskOptions) return &optionsSort_;
  return nullptr;
}

void CharrowgleamListView::OnColumnClick(int column) {
  ListSortPair* pair = CurrentSortPair();
  if (pair == nullptr || column < 0 || column >= static_cast<int>(columns_.size())) return;
  bool descending = false;
  // sortControl names the column only after an ascending sort, so a second click on it sorts
  // descending and sets -1, and a third finds no match and sorts ascending again.
  if (column == pair->sortControl) {
    pair->sortControl = -1;
    descending = true;
    columns_[static_cast<std::size_t>(column)].sortMark = kDescendingMark;
  } else {
    // lastSorted may come straight from the settings, so it is checked before it indexes the
    // columns.
    if (pair->lastSorted >= 0 && pair->lastSorted < static_cast<int>(columns_.size()))
      columns_[static_cast<std::size_t>(pair->lastSorted)].sortMark = kNoSortMark;
    pair->sortControl = column;
    columns_[static_cast<std::size_t>(column)].sortMark = kAscendingMark;
  }
  pair->lastSorted = column;
  SortRows(column, descending);
  Changed();
}

// `a` and `b` mean different things by kind: entry indexes in the listing for archives, row
// positions in the view for task options.
int CompareListedEntries(std::uint32_t a, std::uint32_t b, const ListSortContext& context) {
  int result = 0;
  if (context.kind == kListKindArchive) {
    if (context.listing == nullptr || context.listing->entryBlock == nullptr) return 0;
    result = CompareListedEntryColumns(ListedEntry(*context.listing, a), ListedEntry(*context.listing, b),
                                       context.column);
  } else if (context.kind == kListKindTaskOptions && context.view != nullptr) {
    const int count = context.view->RowCount();
    if (static_cast<int>(a) >= count || static_cast<int>(b) >= count) return 0;
    const ListRow& rowA = context.view->Row(static_cast<int>(a));
    const ListRow& rowB = context.view->Row(static_cast<int>(b));
    // Rows without item data compare as equal, and the stable sort in SortRows keeps equal rows in
    // the order they had.
    if (!rowA.hasData || !rowB.hasData) return 0;
    const auto text = [&](const ListRow& row) {
      return static_cast<std::size_t>(context.column) < row.texts.size() ? row.texts[context.column] : std::string();
    };
    result = CompareIgnoringCase(text(rowA), text(rowB));
  }
  // A tie stays 0 in both directions, so equal rows keep their order in a descending sort as well
  // and are not reversed.
  return context.descending ? -result : result;
}

void CharrowgleamListView::SortRows(int column, bool descending) {
  if (listKind_ == kListKindArchive) {
    if (shownListing_ == nullptr) return;
    std::vector<std::uint32_t> entryIndexes;
    entryIndexes.reserve(rows_.size());
    for (const ListRow& row : rows_) entryIndexes.push_back(row.entryIndex);
    std::vector<ListRow> sorted;
    sorted.reserve(rows_.size());
    // The values returned are positions in entryIndexes, which match positions in rows_, not entry
    // indexes. Each row is moved out, so a position must not occur twice. Moving whole rows keeps
    // the selection with its entry.
    for (const std::uint32_t position : SortedEntryOrder(*shownListing_, entryIndexes, column, descending))
      sorted.push_back(std::move(rows_[position]));
    rows_ = std::move(sorted);
    return;
  }
  // Task-options rows are found by their position before the sort.
  const ListSortContext context{this, nullptr, column, descending, listKind_};
  // Positions are sorted instead of the rows because the comparison reads the rows through the
  // view; rows_ must stay unchanged until the sort is done.
  std::vector<std::uint32_t> order(rows_.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return CompareListedEntries(a, b, context) < 0; });
  std::vector<ListRow> sorted;
  sorted.reserve(rows_.size());
  for (const std::uint32_t index : order) sorted.push_back(rows_[index]);
  rows_ = std::move(sorted);
}

// `row` must be a valid row, as Row() does not check it. For task options a column past the row's
// own texts gives an empty string.
std::string CharrowgleamListView::CellText(int row, int column) const {
  const ListRow& listed = Row(row);
  if (listKind_ != kListKindArchive) {
    return static_cast<std::size_t>(column) < listed.texts.size() ? listed.texts[static_cast<std::size_t>(column)]
                                                                  : std::string();
  }
  if (!shownListing_) return {};
  return ListedEntryText(ListedEntry(*shownListing_, listed.entryIndex), column, shownListing_->archiveType);
}

int CharrowgleamListView::RowIcon(int row) const {
  if (listKind_ != kListKindArchive || !shownListing_) return 0;
  const ArchiveEntry entry = ListedEntry(*shownListing_, Row(row).entryIndex);
  // Folders share the one icon looked up in the constructor; other entries get theirs from the
  // name.
  if ((entry.attributes & kEntryFolderAttribute) != 0) return folderIcon_;
  return GetSmallIconIndexByName(EntryName(entry));
}

void CharrowgleamListView::SetSelection(const std::vector<int>& rows) {
  // The given rows replace the selection rather than add to it. An empty list deselects everything
  // and leaves the focused row as it was.
  for (ListRow& row : rows_) row.selected = false;
  for (const int row : rows)
    if (row >= 0 && row < RowCount()) rows_[static_cast<std::size_t>(row)].selected = true;
  if (!rows.empty()) focusedRow_ = rows.back();
  OnItemChanged();
}

void CharrowgleamListView::SelectAll() {
  platform::WaitCursor wait;
  for (ListRow& row : rows_) row.selected = true;
  focusedRow_ = -1;
  OnItemChanged();
  Changed();
}

int CharrowgleamListView::SelectedCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const ListRow& row) { return row.selected; }));
}

// Shows the number of selected rows, or the total when none is selected, so clearing a selection
// brings the file count back.
void CharrowgleamListView::OnItemChanged() {
  const int selected = SelectedCount();
  if (selected > 0)
    SetStatus(FormatResourceString(kSelectedText, GroupedNumber(static_cast<std::size_t>(selected)).c_str()));
  else
    SetStatus(FormatResourceString(kFilesText, GroupedNumber(rows_.size()).c_str()));
}

std::string CharrowgleamListView::ShownTaskName() const {
  // shownItem_ is not reset when RefreshFileList empties the list, so it can name a node the tree
  // no longer has; hence the check before its text is read.
  if (tree_ == nullptr || shownItem_ == 0 || !tree_->Nodes().Exists(shownItem_)) return {};
  return tree_->Nodes().Text(tree_->Nodes().TopLevel(shownItem_));
}

}  // namespace harrowg9
