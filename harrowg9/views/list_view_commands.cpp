// The file list's commands: open, preview, copy and restore of the selected row, the view
// commands, and the clicks, keys and menus that lead to them.
#include <array>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "common/shell_open_helpers.h"
#include "controls/choose_folder.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/printing/print_preview.h"
#include "harrowg9/views/list_view_printing.h"
#include "harrowg9/views/listed_entry_extract.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// These are string resource numbers: the folder dialog's title and the two outcome messages of
// OnCopy.
constexpr platform::UINT kCopyTitle = 47996;
constexpr platform::UINT kCopiedText = 518;
constexpr platform::UINT kCopyFailedText = 519;
constexpr char kCopySection[] = "Copy";
constexpr char kCopyFolderKey[] = "Dir";

// Programs that may need the archive's other files beside them.
bool IsProgramFile(const std::string& path) {
  // The test looks at the end of the path and ignores case: SETUP.EXE counts as a program,
  // notes.exe.txt does not.
  static constexpr std::array<const char*, 4> kProgramExtensions = {".bat", ".pif", ".exe", ".com"};
  for (const char* program : kProgramExtensions)
    if (EndsWithIgnoringCase(path, program)) return true;
  return false;
}

}  // namespace

bool CharrowgleamListView::NoPreview() const { return ReadSetting(settings::kNoPreview) != 0; }

// With several rows selected the one with the lowest row number wins. Callers have to expect -1,
// which means that nothing is selected.
int CharrowgleamListView::FirstSelectedRow() const {
  for (int row = 0; row < RowCount(); ++row)
    if (Row(row).selected) return row;
  return -1;
}

// Gives an empty string for a negative row or when no archive listing is shown, so OnPreview can
// hand over FirstSelectedRow's -1 unchecked. A row number is a place in the list, entryIndex the
// entry's place in the listing, and extraction needs the latter. A preview passes no owner window
// for the messages.
std::string CharrowgleamListView::ExtractRowToTemp(int row, bool preview) {
  if (listKind_ != kListKindArchive || !shownListing_ || row < 0) return {};
  return ExtractListItemToTemp(ShownTaskName(), archivePath_, *shownListing_, Row(row).entryIndex, preview,
                               preview ? 0 : owner_, true);
}

// A program runs among the archive's other files: every row goes into one folder with its
// stored folders, and the program runs from there.
void CharrowgleamListView::OpenExtracted(const std::string& path, int openedRow) {
  // The path names the copy that ExtractRowToTemp has already made. Other files open from it; for
  // a program it only serves to recognise the extension, and the copy extracted below is the one
  // that runs.
  if (!IsProgramFile(path)) {
    OpenWithAssociatedProgram(path);
    return;
  }
  const std::string folder = MakeExtractionTempFolder(false);
  const std::string task = ShownTaskName();
  std::string program;
  // One shared folder and flatten = false keep the relative paths between the files, and the
  // launch waits until the loop has tried all rows. A row that fails is passed over, unless it is
  // the opened one: then program stays empty and nothing starts. Dereferencing shownListing_
  // relies on the callers' non-empty path from ExtractRowToTemp, which checked it.
  for (int row = 0; row < RowCount(); ++row) {
    const std::string extracted =
        ExtractListItemTo(task, folder, archivePath_, *shownListing_, Row(row).entryIndex, owner_, false);
    if (row == openedRow) program = extracted;
  }
  if (!program.empty()) OpenWithAssociatedProgram(program);
}

void CharrowgleamListView::ShowInPreview(const std::string& path) {
  if (previewPane_ == nullptr) {
    WriteProgramLog("Preview of " + platform::ToDisplayPath(path) + ": not available yet.");
    return;
  }
  // The pane gets the new file before the previous folder is deleted below, so it is no longer set
  // to a file in the folder that goes.
  previewPane_->SetPreviewFile(path);
  // Each copy has a folder of its own, so one preview after another keeps only the copy shown;
  // a copy made straight in the temp folder is left to the exit's clean-up.
  const std::string folder = GetFolderPart(path);
  if (!previewedFolder_.empty() && previewedFolder_ != folder) DeleteFolderTree(previewedFolder_);
  // A folder without the extraction prefix is remembered as empty, and the next preview therefore
  // does not delete it.
  previewedFolder_ = StartsWithIgnoringCase(GetFileNamePart(folder), kExtractionFolderPrefix) ? folder : std::string();
}

void CharrowgleamListView::OnOpen() {
  const int row = FirstSelectedRow();
  if (row < 0) return;
  // In a task-options list entryIndex is not a listing position but the value the main frame
  // receives with UM_SELECT_TREE_ITEM; a row without data or with 0 leads nowhere.
  if (listKind_ == kListKindTaskOptions) {
    if (Row(row).hasData && Row(row).entryIndex != 0)
      platform::SendMessage(mainFrame_, UM_SELECT_TREE_ITEM, 0, static_cast<platform::LPARAM>(Row(row).entryIndex));
    return;
  }
  const std::string path = ExtractRowToTemp(row, false);
  if (!path.empty()) OpenExtracted(path, row);
}

void CharrowgleamListView::OnPreview() {
  // With several rows selected nothing is shown, rather than the first of them.
  if (SelectedCount() != 1) return;
  const std::string path = ExtractRowToTemp(FirstSelectedRow(), true);
  if (!path.empty()) ShowInPreview(path);
}

void CharrowgleamListView::OnCopy() {
  const int row = FirstSelectedRow();
  if (row < 0 || listKind_ != kListKindArchive || !shownListing_) return;
  const std::string start = platform::GetProfileString(kCopySection, kCopyFolderKey, "");
  const std::string folder = ChooseFolder(owner_, LoadResString(kCopyTitle), start, true);
  if (folder.empty()) return;
  // Stored as soon as the folder is chosen, so the next copy starts there even when the extraction
  // below fails.
  platform::WriteProfileString(kCopySection, kCopyFolderKey, folder.c_str());
  const std::uint32_t index = Row(row).entryIndex;
  // Flattened, so the file lands directly in the chosen folder without the folders stored in its
  // name.
  const std::string path = ExtractListItemTo(ShownTaskName(), folder, archivePath_, *shownListing_, index, owner_, true);
  if (!path.empty()) {
    platform::MessageBox(owner_, FormatResourceString(kCopiedText, platform::ToDisplayPath(path).c_str()),
                         LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONINFORMATION);
  } else {
    // The path is also empty when the archive could not be located or the code question was
    // declined, so this message appears then as well. It names the entry, since there is no
    // written file to name.
    const std::string name = EntryName(ListedEntry(*shownListing_, index));
    platform::MessageBox(owner_, FormatResourceString(kCopyFailedText, platform::ToDisplayPath(name).c_str()),
                         LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
  }
}

void CharrowgleamListView::OnPrint() {
  if (archivePath_.empty()) return;
  // The object lives for one print job, and its measured layout and collected icon pictures go
  // with it.
  FileListPrintView printable(*this, listCharWidth_, rowIconPictures_);
  PrintView(printable);
}

void CharrowgleamListView::OnPrintPreview() {
  if (archivePath_.empty()) return;
  FileListPrintView printable(*this, listCharWidth_, rowIconPictures_);
  RunPrintPreview(owner_, printable);
}

void CharrowgleamListView::OnRestore() {
  const int row = FirstSelectedRow();
  // Without a selected row of a shown archive listing there is no entry to name, and nothing is
  // handed on.
  if (row < 0 || listKind_ != kListKindArchive || !shownListing_) return;
  FileListItemText item;
  item.record = shownRecord_;
  item.taskName = ShownTaskName();
  item.catalogPath = nodePath_;
  item.entryIndex = Row(row).entryIndex;
  RestoreEntryToOriginalPlace(item, owner_);
}

void CharrowgleamListView::OnDblClk() {
  // Opening a task-options row is left to OnOpen; a double click there does nothing.
  if (listKind_ == kListKindTaskOptions) return;
  const int row = FirstSelectedRow();
  if (row < 0) return;
  const std::string path = ExtractRowToTemp(row, false);
  if (path.empty()) return;
  // With kNoPreview set, OnClick and OnKeyDown start no preview, so the double click shows the
  // file in the pane. Otherwise the clicks already preview, and the double click opens the file.
  if (NoPreview())
    ShowInPreview(path);
  else
    OpenExtracted(path, row);
}

void CharrowgleamListView::OnClick(int row, KeyModifiers modifiers) {
  if (listKind_ == kListKindTaskOptions) return;
  // A negative row is a click beside the rows. Clicks with a modifier key held start no preview
  // either.
  if (row >= 0 && !modifiers.Any() && !NoPreview()) OnCommand(ID_LIST_PREVIEW);
}

bool CharrowgleamListView::OnKeyDown(KeyModifiers modifiers) {
  if (listKind_ == kListKindTaskOptions || modifiers.Any()) return false;
  if (!NoPreview()) {
    // Restarting the timer counts the delay from the latest key. Running through ten rows with
    // quick key presses thus extracts the row where the selection stops, not all ten.
    platform::KillTimer(target_, TIMER_KEYBOARD_PREVIEW);
    platform::SetTimer(target_, TIMER_KEYBOARD_PREVIEW, kKeyboardPreviewDelay);
  }
  return true;
}

void CharrowgleamListView::OnTimer(platform::UINT_PTR id) {
  if (id != TIMER_KEYBOARD_PREVIEW) return;
  // A timer keeps firing until it is killed, and the same entry would be extracted again at every
  // tick. The preview takes the row selected now, not the one at the key press.
  platform::KillTimer(target_, TIMER_KEYBOARD_PREVIEW);
  OnCommand(ID_LIST_PREVIEW);
}

void CharrowgleamListView::OnContextMenu(bool clickedThisView, platform::POINT point, platform::POINT clientTopLeft) {
  if (listKind_ == kListKindTaskOptions || !clickedThisView || !trackMenu_) return;
  // The point (-1, -1) is how Windows reports a menu opened from the keyboard. The menu then opens
  // just inside the view: a corner at (100, 200) gives (105, 205).
  if (point.x == -1 && point.y == -1) point = {clientTopLeft.x + 5, clientTopLeft.y + 5};
  if (SelectedCount() > 0)
    trackMenu_(kItemMenu, shownListing_ != nullptr, point);
  else
    trackMenu_(kViewMenu, true, point);
}

void CharrowgleamListView::OnCommand(platform::WPARAM id) {
  // The arrange commands must keep consecutive numbers in the order of the columns, because the
  // distance from the first is the column: ID_ARRANGE_BY_NAME + 2 sorts by column 2.
  if (id >= ID_ARRANGE_BY_NAME && id <= ID_ARRANGE_BY_PATH) {
    OnColumnClick(static_cast<int>(id - ID_ARRANGE_BY_NAME));
    return;
  }
  // IsCommandEnabled is not asked here. Clicks and the timer come in directly, so the handlers for
  // the selection and for printing make their own checks.
  switch (id) {
    case ID_LIST_OPEN: OnOpen(); break;
    case ID_LIST_PREVIEW: OnPreview(); break;
    case ID_LIST_COPY: OnCopy(); break;
    case ID_LIST_RESTORE: OnRestore(); break;
    case ID_VIEW_LARGEICON: SetViewMode(kViewLargeIcons); break;
    case ID_VIEW_SMALLICON: SetViewMode(kViewSmallIcons); break;
    case ID_VIEW_LIST: SetViewMode(kViewList); break;
    case ID_VIEW_DETAILS: SetViewMode(kViewDetails); break;
    case ID_RESIZE_COLUMN_WIDTHS: ResizeColumnWidths(); break;
    case ID_EDIT_SELECT_ALL: SelectAll(); break;
    case ID_FILE_PRINT_LIST: OnPrint(); break;
    case ID_FILE_PRINT_LIST_PREVIEW: OnPrintPreview(); break;
    default: break;
  }
}

bool CharrowgleamListView::IsCommandEnabled(platform::WPARAM id) const {
  switch (id) {
    case ID_LIST_OPEN:
    case ID_LIST_COPY:
    case ID_LIST_RESTORE: return SelectedCount() > 0;
    // The null test has to come first, since the view can be without a pane.
    case ID_LIST_PREVIEW: return previewPane_ != nullptr && previewPane_->IsShown() && SelectedCount() > 0;
    case ID_FILE_PRINT_LIST:
    case ID_FILE_PRINT_LIST_PREVIEW: return !archivePath_.empty();
    default: return true;
  }
}

bool CharrowgleamListView::IsCommandChecked(platform::WPARAM id) const {
  switch (id) {
    case ID_VIEW_LARGEICON: return viewMode_ == kViewLargeIcons;
    case ID_VIEW_SMALLICON: return viewMode_ == kViewSmallIcons;
    case ID_VIEW_LIST: return viewMode_ == kViewList;
    case ID_VIEW_DETAILS: return viewMode_ == kViewDetails;
    default: return false;
  }
}

}  // namespace harrowg9
