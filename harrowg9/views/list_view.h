#pragma once
// CharrowgleamListView: the main window's file list as a model without a window. It lists the
// entries of the archive behind the selected catalog or folder node of the task tree ("ZIP"
// kind: rows hold entry indexes, texts come from the entry block on demand) or a task's options
// as Name/Value rows ("SET" kind), sorts them, keeps column widths and order in the "Frame"
// settings, writes the status pane and runs the item commands. The window in views/gui shows
// this state and hands clicks, keys and header changes back.
//
// The list keeps the shown node's record (shared), so a run's end that replaces the node
// cannot free the listing under it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/views/list_view_stand_ins.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "harrowg9/views/row_icon_picture.h"
#include "harrowg9/views/task_options_list.h"
#include "harrowg9/views/task_tree_outputs.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

// View modes.
inline constexpr int kViewLargeIcons = 0;
inline constexpr int kViewSmallIcons = 1;
inline constexpr int kViewList = 2;
inline constexpr int kViewDetails = 3;

// Sort marks of a column header.
inline constexpr int kNoSortMark = -1;
inline constexpr int kAscendingMark = 0;
inline constexpr int kDescendingMark = 1;

// Arrow keys preview the row they reach once they rest this long.
inline constexpr platform::UINT_PTR TIMER_KEYBOARD_PREVIEW = 144;
inline constexpr platform::UINT kKeyboardPreviewDelay = 100;

// Context menus.
inline constexpr int kItemMenu = 139;
inline constexpr int kViewMenu = 102;

struct ListColumnState {
  std::string caption;
  int width = 0;
  bool rightAligned = false;
  int sortMark = kNoSortMark;
};

struct ListRow {
  std::uint32_t entryIndex = 0;  // archive kind: the row's entry
  bool hasData = false;          // task-options rows carry no item data
  std::vector<std::string> texts;  // task-options kind: the row's own texts
  bool selected = false;
};

struct KeyModifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool Any() const { return alt || ctrl || shift; }
};

// The sort pair of one kind: the column sorted last, and the column last sorted ascending or -1
// after a descending sort.
struct ListSortPair {
  int lastSorted = 0;
  int sortControl = 0;
};

struct ListSortContext {
  const CharrowgleamListView* view = nullptr;
  const ArchiveListing* listing = nullptr;  // null for the task-options kind
  int column = 0;
  bool descending = false;
  int kind = 0;
};

// <0, 0 or >0 for two rows' item data (entry indexes of the archive kind).
int CompareListedEntries(std::uint32_t a, std::uint32_t b, const ListSortContext& context);

class CharrowgleamListView : public TaskOptionsList {
 public:
  // `tree` names the task of a listed node; `statusPanes` may be null (no main frame).
  CharrowgleamListView(const CharrowgleamTreeView* tree, StatusPaneSink* statusPanes);
  ~CharrowgleamListView() override;
  CharrowgleamListView(const CharrowgleamListView&) = delete;
  CharrowgleamListView& operator=(const CharrowgleamListView&) = delete;

  // The target of UM_REFRESH_FILE_LIST, the list's commands and its timer.
  platform::HWND GetSafeHwnd() const { return target_; }
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);
  // Called after every change of columns, rows, marks or mode, for the window to show it.
  void SetChangeObserver(std::function<void()> observer) { changed_ = std::move(observer); }
  // The preview pane; null until it exists.
  void SetPreviewPane(ListPreviewPane* pane) { previewPane_ = pane; }
  // The main frame, which selects tree items for the task-options kind; 0 without one.
  void SetMainFrame(platform::HWND mainFrame) { mainFrame_ = mainFrame; }
  // The window that owns the list's dialogs; 0 without one.
  void SetOwnerWindow(platform::HWND owner) { owner_ = owner; }
  platform::HWND OwnerWindow() const { return owner_; }
  // The width of "a" in the list's font on the screen, which printed columns are measured in.
  void SetListCharWidth(int width) { listCharWidth_ = width; }
  // The pictures of the rows' icons, which the printed list shows; the window's.
  void SetRowIconPictures(RowIconPictures pictures) { rowIconPictures_ = std::move(pictures); }
  // Opens the context menu (menu id, preview enabled) at a screen point; the window's.
  void SetMenuTracker(std::function<void(int menu, bool previewEnabled, platform::POINT point)> tracker) {
    trackMenu_ = std::move(tracker);
  }

  // Kinds and columns.
  void SetListKind(int kind);
  void SaveColumnState();
  void SetViewMode(int mode);
  void ResizeColumnWidths();
  // What writes a task's options into the list; without it the task-options kind stays empty.
  void SetTaskOptionsLister(TaskOptionsLister lister) { taskOptionsLister_ = std::move(lister); }
  // Set by the main frame for the task-options kind.
  void ShowTaskOptions(platform::HTREEITEM taskItem, const std::string& taskText);
  // Task-options rows.
  void AddTextRow(std::vector<std::string> texts);
  void ClearOptionRows() override;
  void AddOptionRow(const std::string& name, const std::string& value) override { AddTextRow({name, value}); }

  // Listing a node (UM_REFRESH_FILE_LIST).
  void RefreshFileList(CCatalogItem* record, platform::HTREEITEM item);

  // Sorting by a header click or an "Arrange Icons" command.
  void OnColumnClick(int column);

  // Selection.
  void SetSelection(const std::vector<int>& rows);
  void SelectAll();
  // Status pane 0 after a selection change.
  void OnItemChanged();

  // Commands.
  void OnCommand(platform::WPARAM id);
  bool IsCommandEnabled(platform::WPARAM id) const;
  bool IsCommandChecked(platform::WPARAM id) const;
  void OnOpen();
  void OnPreview();
  void OnCopy();
  void OnRestore();
  // Print File List: the print dialog, then the list on the printer chosen.
  void OnPrint();
  // Print File List Preview: the list's pages on the default printer's paper.
  void OnPrintPreview();
  // Mouse and keys; `row` is the row under the cursor, -1 for none.
  void OnClick(int row, KeyModifiers modifiers);
  void OnDblClk();
  // True when the list handled the key (no modifier held).
  bool OnKeyDown(KeyModifiers modifiers);
  void OnTimer(platform::UINT_PTR id);
  // The context menu; `clickedThisView` false leaves it to the window clicked.
  void OnContextMenu(bool clickedThisView, platform::POINT point, platform::POINT clientTopLeft);

  // What the window shows.
  int ListKind() const { return listKind_; }
  int ViewMode() const { return viewMode_; }
  const std::vector<ListColumnState>& Columns() const { return columns_; }
  // Display order: the column shown at each position.
  const std::vector<int>& ColumnOrder() const { return columnOrder_; }
  // Refused (nothing changes) unless it is an order of every column.
  bool SetColumnOrder(const std::vector<int>& order);
  void SetColumnWidth(int column, int width);
  // The user sized the column: its width is not the one the list's kind starts it with.
  bool ColumnWidthChosen(int column) const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const ListRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  std::string CellText(int row, int column) const;
  // The row's small icon (common/shell_open_helpers.h numbering); 0 for none.
  int RowIcon(int row) const;
  int SelectedCount() const;
  int FocusedRow() const { return focusedRow_; }

  const std::string& ArchivePath() const { return archivePath_; }
  const std::string& NodePath() const { return nodePath_; }
  const ArchiveListing* ShownListing() const { return shownListing_.get(); }
  platform::HTREEITEM ShownItem() const { return shownItem_; }
  const ListSortPair& SortPair(int kind) const { return kind == kListKindTaskOptions ? optionsSort_ : archiveSort_; }
  // The task of the shown node: the text of its top-level task node.
  std::string ShownTaskName() const;

 private:
  void Changed();
  void SetStatus(const std::string& text);
  // The width a column of the shown kind starts with, before the user sizes it.
  int DefaultColumnWidth(int column) const;
  ListSortPair* CurrentSortPair();
  void SortRows(int column, bool descending);
  int FirstSelectedRow() const;
  std::string ExtractRowToTemp(int row, bool preview);
  void OpenExtracted(const std::string& path, int openedRow);
  void ShowInPreview(const std::string& path);
  bool NoPreview() const;

  const CharrowgleamTreeView* tree_;
  StatusPaneSink* statusPanes_;
  ListPreviewPane* previewPane_ = nullptr;
  // The temporary folder of the copy the preview shows; it goes when the next copy is shown.
  std::string previewedFolder_;
  platform::HWND target_ = 0;
  platform::HWND owner_ = 0;
  platform::HWND mainFrame_ = 0;
  std::function<void()> changed_;
  std::function<void(int, bool, platform::POINT)> trackMenu_;
  TaskOptionsLister taskOptionsLister_;

  int viewMode_ = kViewDetails;
  int listKind_ = 0;
  bool showSubfolders_ = false;
  std::string nodePath_;
  std::string archivePath_;
  ListSortPair archiveSort_;
  ListSortPair optionsSort_;
  platform::HTREEITEM shownItem_ = 0;
  std::shared_ptr<CCatalogItem> shownRecord_;
  std::shared_ptr<ArchiveListing> shownListing_;
  int folderIcon_ = 0;
  int listCharWidth_ = 6;
  RowIconPictures rowIconPictures_;

  std::vector<ListColumnState> columns_;
  std::vector<int> columnOrder_;
  std::vector<ListRow> rows_;
  int focusedRow_ = -1;
};

}  // namespace harrowg9
