/*
 * Shows tasks as top rows of a tree list, with their recorded runs as child rows, and keeps them
 * current as messages arrive. Messages reach WindowProc through a target made in the constructor;
 * filling, refreshing and history changes all end in UpdateTaskRow, which reads the task script
 * and the job file. The map sessions_ owns the data behind session rows, and a handle's presence
 * in it is how the class tells a session row from a task row, so it must follow row deletions.
 * Selecting a row moves the selection in the task tree. The column layout is loaded on
 * construction and written back on destruction if it changed.
 */
#include "harrowg9/views/summary_view.h"

#include <cstdio>
#include <vector>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/run_journal.h"
#include "harrowg9/tasks/run_lock.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/views/history_texts.h"
#include "harrowg9/views/summary_images.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/draw/image_lists.h"
#include "platform/kernel/window_handles.h"
#include "platform/registry/app_profile.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr char kStateSection[] = "task";
constexpr platform::UINT kColumnCaptions[kSummaryColumnCount] = {48387, 48388, 48389, 48390, 48391, 48392};
// One more width than there are columns; the extra one is loaded and saved with the rest but never
// given to a column.
constexpr int kDefaultWidths[kSummaryColumnCount + 1] = {300, 65, 165, 100, 65, 65, 135};
constexpr platform::UINT kFullText = 48486;
constexpr platform::UINT kUpdateText = 48487;
constexpr platform::UINT kUserSessionText = 44124;
constexpr platform::UINT kSystemSessionText = 44125;
constexpr char kBusyText[] = "Busy";
constexpr platform::DWORD kSummaryStyle = 0x02000000 /* WS_CLIPCHILDREN */ | platform::TVS_HASBUTTONS |
                                          platform::TVS_HASLINES | platform::TVS_LINESATROOT | platform::TVS_NOTOOLTIPS;
constexpr int kStatusColumn = 2;
constexpr platform::UINT kImageMask = platform::TVIF_IMAGE | platform::TVIF_SELECTEDIMAGE;

// Builds a profile key such as "tab 3"; loading and saving both use it, so the stored names agree.
std::string Key(const char* name, int column) { return std::string(name) + " " + std::to_string(column); }

// Pads the number to three digits: tag "X" and number 7 give "X 007". Larger numbers keep all
// their digits, and ten digits still fit the buffer.
std::string DiscText(const std::string& tag, std::uint32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03u", number);
  return tag + " " + digits;
}

// Splits the 64-bit time into halves: 0x0000000200000001 gives high 2 and low 1.
platform::FILETIME AsFileTime(std::uint64_t value) {
  platform::FILETIME time;
  time.dwLowDateTime = static_cast<platform::DWORD>(value & 0xFFFFFFFF);
  time.dwHighDateTime = static_cast<platform::DWORD>(value >> 32);
  return time;
}

}  // namespace

// Maps a run status to a picture index: status 1 gives 4, the tick, and status 4 gives 20, the
// triangle. A status outside the table gets 0, the cross. Negative values are tested too, because
// callers cast an unsigned field to int.
int GetRunStatusImage(int status) {
  static constexpr int kImages[] = {0, 4, 7, 5, 20, 21, 0, 20};
  if (status < 0 || status >= static_cast<int>(std::size(kImages))) return 0;
  return kImages[status];
}

// Texts in column order. Columns 4 and 5 stay empty when they do not apply, and UpdateTaskRow
// leaves such cells unset.
std::array<std::string, kSummaryColumnCount> SessionRowTexts(const JobRunEntry& entry, bool discTask,
                                                             const std::string& volumeLabel) {
  std::array<std::string, kSummaryColumnCount> texts;
  texts[0] = HistoryTimeText(AsFileTime(entry.startTime));
  texts[1] = " " + LoadResString(entry.addOn != 0 ? kUpdateText : kFullText);
  // Other statuses show a count of 0 whatever the entry holds: status 2 with 12 files ends in
  // "/0".
  const bool countsFiles = entry.status == 1 || entry.status == 4;
  texts[2] = " " + GetRunStatusText(static_cast<int>(entry.status)) + "/" +
             std::to_string(countsFiles ? entry.fileCount : 0u);
  texts[3] = RecordText(entry.catalogName);
  if (discTask) {
    // With label "X", volumes 1 to 3 read "X 001 - X 003"; a run on one volume reads "X 001".
    texts[4] = entry.firstVolume == entry.lastVolume
                   ? DiscText(volumeLabel, entry.firstVolume)
                   : DiscText(volumeLabel, entry.firstVolume) + " - " + DiscText(volumeLabel, entry.lastVolume);
  }
  if (entry.scheduleOn != 0) texts[5] = LoadResString(entry.runInUserSession != 0 ? kUserSessionText : kSystemSessionText);
  return texts;
}

CSummaryView::CSummaryView(CharrowgleamTreeView* tree) : tree_(tree) {
  sort_ = static_cast<int>(platform::GetProfileInt(kStateSection, "sort", 0));
  for (int column = 0; column <= kSummaryColumnCount; ++column)
    widths_[static_cast<std::size_t>(column)] =
        static_cast<int>(platform::GetProfileInt(kStateSection, Key("tab", column).c_str(), kDefaultWidths[column]));
  // Without a stored order each column defaults to its own index.
  for (int column = 0; column < static_cast<int>(order_.size()); ++column)
    order_[static_cast<std::size_t>(column)] =
        static_cast<int>(platform::GetProfileInt(kStateSection, Key("array", column).c_str(), column));
  // Taken after all three parts are loaded, as the destructor compares against it to decide
  // whether to write.
  storedLayout_ = {widths_, order_, sort_};
  // The callback holds a plain pointer to this object, so the target must not outlive it; the
  // destructor destroys the target.
  target_ = platform::CreateMessageTarget(
      [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        return WindowProc(message, wParam, lParam);
      });
}

CSummaryView::~CSummaryView() {
  // Written only when changed: every run of the program, most without a window, ends here.
  if (ColumnLayout{widths_, order_, sort_} != storedLayout_) SaveLayout();
  platform::DestroyMessageTarget(target_);
  if (images_ != nullptr) platform::ImageList_Destroy(images_);
}

// Writes under the same section and keys the constructor reads; a key changed in one place must
// change in the other.
void CSummaryView::SaveLayout() const {
  for (int column = 0; column <= kSummaryColumnCount; ++column)
    platform::WriteProfileInt(kStateSection, Key("tab", column).c_str(), widths_[static_cast<std::size_t>(column)]);
  for (int column = 0; column < static_cast<int>(order_.size()); ++column)
    platform::WriteProfileInt(kStateSection, Key("array", column).c_str(), order_[static_cast<std::size_t>(column)]);
  platform::WriteProfileInt(kStateSection, "sort", sort_);
}

platform::DWORD CSummaryView::ControlStyle() const { return CTreeListView::ControlStyle() | kSummaryStyle; }

void CSummaryView::OnInitialUpdate() {
  CTreeListCtrl& control = GetTreeListCtrl();
  control.SetExtendedStyle(0, TLS_EX_GRIDLINES | TLS_EX_FULLROWHILITE);
  // Made once and kept: the control gets the handle, while the view stays the owner and destroys
  // it in its destructor.
  if (images_ == nullptr) images_ = MakeSummaryImages();
  control.SetImageList(reinterpret_cast<ImageListHandle>(images_), platform::TVSIL_NORMAL);
  for (int column = 0; column < kSummaryColumnCount; ++column)
    control.InsertColumn(column, LoadResString(kColumnCaptions[column]).c_str(), 0,
                         widths_[static_cast<std::size_t>(column)], 0x8000);
}

// The program's own messages return 1 when handled. Those with a path carry a pointer to a
// std::string in wParam, read during the call, so the sender must keep the string alive until it
// returns.
platform::LRESULT CSummaryView::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case WM_PREVIEW_RELAYOUT:
      FillSummary();
      return 1;
    case UM_HISTORY_CHANGED:
      if (wParam != 0) OnHistoryChanged(*reinterpret_cast<const std::string*>(wParam));
      return 1;
    case UM_TASK_SCRIPT_CHANGED:
      if (wParam != 0) OnTaskScriptChanged(*reinterpret_cast<const std::string*>(wParam));
      return 1;
    case UM_SAVE_VIEW_STATE:
      SaveColumnWidths();
      return 1;
    case platform::WM_COMMAND:
      // The low word of wParam holds the command id; the high word is masked off because it can
      // carry a notification code.
      if ((wParam & 0xFFFF) == ID_VIEW_REFRESH) OnRefresh();
      return 0;
    case platform::WM_NOTIFY:
      return lParam != 0 ? OnNotify(reinterpret_cast<platform::NMHDR*>(lParam)) : 0;
    default:
      return 0;
  }
}

platform::LRESULT CSummaryView::OnNotify(platform::NMHDR* record) {
  if (record->code == platform::TVN_DELETEITEM) {
    // Frees the session's data along with its row, also when the control deletes the row by
    // itself. For a task row there is nothing to erase, which is harmless.
    sessions_.erase(reinterpret_cast<platform::NMTREEVIEW*>(record)->itemOld.hItem);
  } else if (record->code == platform::NM_RCLICK) {
    OnRightClick();
  } else if (record->code == platform::TVN_SELCHANGED) {
    ShowRowOnRight(reinterpret_cast<platform::NMTREEVIEW*>(record)->itemNew.hItem);
  }
  return 0;
}

// The right-hand pane shows what the task tree shows for the row's node: a session its
// catalog's files, a task its options.
void CSummaryView::ShowRowOnRight(platform::HTREEITEM row) {
  // The row is 0 when the selection is cleared; the task tree then keeps its own selection.
  if (row == 0 || tree_ == nullptr) return;
  CTreeListCtrl& control = GetTreeListCtrl();
  const auto session = sessions_.find(row);
  // A session row does not carry its task's name, so the name is read from the parent row.
  const platform::HTREEITEM taskRow = session != sessions_.end() ? control.GetNextItem(row, platform::TVGN_PARENT) : row;
  const char* name = taskRow != 0 ? control.GetItemText(taskRow, 0) : nullptr;
  const platform::HTREEITEM task = name != nullptr ? tree_->FindTaskItem(name) : 0;
  if (task == 0) return;
  // The session names its catalog as the run did; the catalog file lies where the run wrote it.
  const platform::HTREEITEM catalog =
      session != sessions_.end()
          ? tree_->FindCatalogItemByZifPath(MakeCatalogFilePath(name, session->second->catalogName), task)
          : 0;
  // A session whose catalog has no node in the tree falls back to its task.
  tree_->SelectItem(catalog != 0 ? catalog : task);
}

platform::HTREEITEM CSummaryView::InsertTaskRow(const std::string& name, int image) {
  return GetTreeListCtrl().InsertItem(name.c_str(), image, image);
}

void CSummaryView::DeleteChildren(platform::HTREEITEM item) {
  CTreeListCtrl& control = GetTreeListCtrl();
  // Asks for the first child anew each time, since a deleted row can no longer lead to its
  // sibling. Erasing the map entry afterwards does no harm if the delete notification has already
  // done it.
  for (platform::HTREEITEM child = control.GetChildItem(item); child != 0; child = control.GetChildItem(item)) {
    control.DeleteItem(child);
    sessions_.erase(child);
  }
}

// Brings one task's row up to date. Returns 1 when the row is there, busy or filled, and 0 when
// the script cannot be read, in which case no row is touched. Passing isNew as true skips the
// search for an existing row, so the caller must know there is none or the task would appear
// twice.
int CSummaryView::UpdateTaskRow(const std::string& name, bool isNew) {
  CTreeListCtrl& control = GetTreeListCtrl();
  // A run holds the task: asked without waiting, so the window never stands still for it.
  if (IsTaskLocked(name, 1)) {
    // While the task is locked its files are not read: the status cell changes and existing
    // session rows stay until the next update.
    platform::HTREEITEM row = isNew ? InsertTaskRow(name, kSummaryTaskImage) : FindTaskRow(name);
    if (row == 0) row = InsertTaskRow(name, kSummaryBusyImage);
    control.SetItem(row, kStatusColumn, platform::TVIF_TEXT | kImageMask, kBusyText, kSummaryBusyImage,
                    kSummaryBusyImage, 0, 0, 0);
    return 1;
  }
  const std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(MakeTaskScriptPath(name));
  if (!info) return 0;
  std::vector<JobRunEntry> entries;
  LoadTaskRemoteBlock(MakeJobFilePath(name), entries);

  platform::HTREEITEM row = isNew ? 0 : FindTaskRow(name);
  if (row != 0) {
    // The sessions are built again from the job file, so old rows must go first or they would
    // appear twice.
    DeleteChildren(row);
    // The row may have said "Busy" before.
    control.SetItem(row, kStatusColumn, platform::TVIF_TEXT, "", 0, 0, 0, 0, 0);
    // The mask names the images alone, so the null text leaves the task's name as it is.
    control.SetItem(row, 0, kImageMask, nullptr, kSummaryTaskImage, kSummaryTaskImage, 0, 0, 0);
  } else {
    row = InsertTaskRow(name, kSummaryTaskImage);
  }
  // A task without recorded runs keeps its bare row.
  if (entries.empty()) return 1;
  // Volume numbers are shown for tasks that write to discs or removable media.
  const bool discTask = info->discTarget != 0 || info->removableTarget != 0;
  for (const JobRunEntry& entry : entries) {
    const std::array<std::string, kSummaryColumnCount> texts = SessionRowTexts(entry, discTask, info->volumeLabel);
    auto data = std::make_unique<SessionRowData>();
    data->catalogName = texts[3];
    data->entry = entry;
    const platform::HTREEITEM session = control.InsertItem(
        platform::TVIF_TEXT | kImageMask | platform::TVIF_PARAM, texts[0].c_str(), kSummarySessionImage,
        kSummarySessionImage, 0, 0, reinterpret_cast<platform::LPARAM>(data.get()), row, platform::TVI_LAST);
    // If the row could not be inserted, the data is freed here as the pointer goes out of scope.
    if (session == 0) continue;
    // Moving the unique_ptr leaves the object at its address, so the pointer already stored in the
    // row stays valid for as long as the map holds it.
    sessions_[session] = std::move(data);
    control.SetItem(session, 1, platform::TVIF_TEXT, texts[1].c_str(), 0, 0, 0, 0, 0);
    const int image = GetRunStatusImage(static_cast<int>(entry.status));
    control.SetItem(session, 2, platform::TVIF_TEXT | kImageMask, texts[2].c_str(), image, image, 0, 0, 0);
    for (int column = 3; column < kSummaryColumnCount; ++column)
      if (!texts[static_cast<std::size_t>(column)].empty())
        control.SetItem(session, column, platform::TVIF_TEXT, texts[static_cast<std::size_t>(column)].c_str(), 0, 0, 0,
                        0, 0);
  }
  // Done after the children are in, because a row without children has nothing to expand.
  control.Expand(row, platform::TVE_EXPAND);
  return 1;
}

// Walks the top level alone, so session texts are not compared; names match in any letter case.
platform::HTREEITEM CSummaryView::FindTaskRow(const std::string& name) const {
  const CTreeListCtrl& control = GetTreeListCtrl();
  for (platform::HTREEITEM row = control.GetRootItem(); row != 0; row = control.GetNextSiblingItem(row)) {
    const char* text = control.GetItemText(row, 0);
    if (text != nullptr && EqualsIgnoringCase(text, name)) return row;
  }
  return 0;
}

void CSummaryView::FillSummary() {
  // Fills just an empty list, so a repeated message adds no second set of rows. This is also what
  // makes it correct to pass true for isNew below.
  if (GetTreeListCtrl().GetRootItem() != 0 || tree_ == nullptr) return;
  for (const std::string& name : tree_->GetTaskNames()) UpdateTaskRow(name, true);
}

void CSummaryView::OnRefresh() {
  // Rows go before the map, since they hold pointers to its data; the list must also be empty for
  // FillSummary to do anything.
  GetTreeListCtrl().DeleteAllItems();
  sessions_.clear();
  FillSummary();
}

void CSummaryView::OnHistoryChanged(const std::string& path) {
  if (!IsJobFileName(path)) return;
  const std::string name = GetTaskNameFromPath(path);
  // A task without a row is not added here; it appears when the list is next filled.
  if (FindTaskRow(name) != 0) UpdateTaskRow(name, false);
}

void CSummaryView::OnTaskScriptChanged(const std::string& path) {
  if (!IsJobFileName(path)) return;
  const platform::HTREEITEM row = FindTaskRow(GetTaskNameFromPath(path));
  if (row == 0) return;
  // The children go first so that their data leaves the map together with the rows.
  DeleteChildren(row);
  GetTreeListCtrl().DeleteItem(row);
}

// Copies the widths into memory; the profile is written by the destructor. A reported width of 0
// keeps the earlier value.
void CSummaryView::SaveColumnWidths() {
  for (int column = 0; column < kSummaryColumnCount; ++column) {
    const auto width = static_cast<int>(GetTreeListCtrl().SendMessage(TLM_GETCOLUMNWIDTH, static_cast<platform::WPARAM>(column)));
    if (width > 0) widths_[static_cast<std::size_t>(column)] = width;
  }
}

// The result belongs to the map and is valid until its row is deleted or the list is refreshed.
// Null means a task row or no row.
const SessionRowData* CSummaryView::SessionData(platform::HTREEITEM item) const {
  const auto found = sessions_.find(item);
  return found != sessions_.end() ? found->second.get() : nullptr;
}

void CSummaryView::OnRightClick() {
  // Both callbacks are needed: one gives the pointer's position, the other shows the menu.
  if (!trackMenu_ || !cursor_) return;
  platform::POINT client{}, screen{};
  cursor_(client, screen);
  platform::TVHITTESTINFO hit;
  // The hit test takes client coordinates, while the menu opens at the screen point.
  hit.pt = client;
  GetTreeListCtrl().SendMessage(platform::TVM_HITTEST, 0, reinterpret_cast<platform::LPARAM>(&hit));
  // The icon, label or state icon must be hit; a click beside them counts as empty space and gets
  // the general menu.
  const bool onRow = hit.hItem != 0 &&
                     (hit.flags & (platform::TVHT_ONITEMICON | platform::TVHT_ONITEMLABEL | platform::TVHT_ONITEMSTATEICON)) != 0;
  OpenMenuFor(onRow ? hit.hItem : 0, screen);
}

void CSummaryView::OnMenuKey(platform::POINT screenPoint) {
  // From the keyboard the menu belongs to the selected row, wherever the pointer is.
  if (trackMenu_) OpenMenuFor(GetTreeListCtrl().GetSelectedItem(), screenPoint);
}

void CSummaryView::OpenMenuFor(platform::HTREEITEM row, platform::POINT screenPoint) {
  // Session rows have no menu of their own.
  if (row != 0 && sessions_.count(row) != 0) return;
  std::string name;
  if (row != 0) {
    const char* text = GetTreeListCtrl().GetItemText(row, 0);
    name = text != nullptr ? text : "";
  }
  // Calls trackMenu_ without a test, as both callers check it first. A result of 0 runs nothing.
  const platform::UINT command = trackMenu_(row != 0 ? kSummaryTaskMenu : kSummaryEmptyMenu, screenPoint);
  if (command != 0) RunTaskCommand(command, name);
}

void CSummaryView::RunTaskCommand(platform::UINT command, const std::string& name) {
  if (command == ID_VIEW_REFRESH) {
    OnRefresh();
    return;
  }
  // The menu for empty space passes no name, so refresh, handled above, is the one command it can
  // run.
  if (name.empty()) return;
  const auto wizard = [&](int mode) {
    if (taskWizard_) taskWizard_(MakeTaskScriptPath(name), mode);
  };
  // These three need just the script's path, so they work even when the tree has no item for the
  // task.
  switch (command) {
    case ID_EDIT_TASK: wizard(0); return;
    case ID_BACKUP_SELECTED_TASK: wizard(2); return;
    case ID_SCHEDULE_BACKUP: wizard(3); return;
    default: break;
  }
  const platform::HTREEITEM item = tree_ != nullptr ? tree_->FindTaskItem(name) : 0;
  if (item == 0) return;
  switch (command) {
    case ID_TREE_RESTORE: tree_->RestoreFromTree(item); break;
    case ID_RESET_TASK: tree_->ResetTask(item, true); break;
    case ID_DELETE_TASK: tree_->DeleteTask(item, true); break;
    case ID_TREE_PROPERTIES: tree_->ShowProperties(item); break;
    case ID_EXPORT_TASK:
      // OnCommand takes no item, so the task is selected before the command is passed on.
      tree_->SelectItem(item);
      tree_->OnCommand(ID_EXPORT_TASK);
      break;
    default: break;
  }
}

}  // namespace harrowg9
