/*
 * Keeps the list of files and folders a task backs up and turns it into the job's source text and
 * back. The text holds each item in double quotes; SplitSourceText takes it apart when the page is
 * initialised, and JoinSourceItems rebuilds it on Next. In between, the file, folder, dynamic
 * folder and drop handlers append to m_sourceItems and OnRemove erases from it, while the job
 * stays untouched. Whole folders are listed as the folder path joined with *.*.
 */
#include "harrowg9/wizards/add_wizard_sources.h"

#include <algorithm>

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "controls/folder_selection.h"
#include "controls/my_sheet.h"
#include "harrowg9/core/core_settings.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/wizards/dynamic_folder_dlg.h"
#include "harrowg9/wizards/wizard_messages.h"
#include "platform/base/current_directory.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kAllFilesFilter = 23;
constexpr UINT kSystemStateUnsupportedText = 167;
constexpr UINT kSystemStateMixedText = 4010;
constexpr UINT kSelectFilesTitle = 47996;
constexpr UINT kNoSourcesText = 48059;
constexpr UINT kNothingToRemoveText = 65096;
constexpr char kWholeFolder[] = "*.*";
// Only the newest system family exists here, and it has no system-state backup.
constexpr bool kSystemStateSupported = false;

// Strips spaces only, not tabs. Text of nothing but spaces gives an empty string, which
// FolderSelectionItems skips.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

// Collects what stands between each pair of quotes and ignores whatever is outside them. A last
// quote without a partner ends the scan and its text is dropped; an empty pair gives an empty
// item.
std::vector<std::string> SplitSourceText(std::string_view sources) {
  std::vector<std::string> items;
  for (;;) {
    const auto open = sources.find('"');
    if (open == std::string_view::npos) break;
    sources.remove_prefix(open + 1);
    const auto close = sources.find('"');
    if (close == std::string_view::npos) break;
    items.emplace_back(sources.substr(0, close));
    sources.remove_prefix(close + 1);
  }
  return items;
}

// The reverse of SplitSourceText: items a and b become "a" "b", with one space between them. An
// item must not contain a quote itself, or the split would end it there.
std::string JoinSourceItems(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ' ';
    text += '"' + item + '"';
  }
  return text;
}

// An item with a wildcard names no single file whose icon could be looked up, so the icon of
// InstalledPath stands in for it.
int SourceItemIcon(const std::string& item) {
  return GetSmallIconIndex(item.find('*') != std::string::npos ? InstalledPath : item);
}

// Pairs every specification with every folder, specification by specification: folders A and B
// with "*.txt; *.doc" give the two *.txt items first, then the two *.doc items. Empty parts, as in
// ";;", add nothing.
std::vector<std::string> FolderSelectionItems(const std::vector<std::string>& folders, std::string_view specifications) {
  std::vector<std::string> items;
  while (!specifications.empty()) {
    const auto end = specifications.find(';');
    const std::string specification = Trimmed(specifications.substr(0, end));
    // The last specification has no semicolon after it, so the whole rest is removed; adding 1 to
    // npos would wrap to 0 and the loop would never end.
    specifications.remove_prefix(end == std::string_view::npos ? specifications.size() : end + 1);
    if (specification.empty()) continue;
    for (const std::string& folder : folders) items.push_back(JoinPath(folder, specification));
  }
  return items;
}

// Returns 0 when the item was added and -1 when it was already listed, ignoring case. A folder
// gets its *.* before the comparison, so dropping the same folder twice is noticed.
int AddDroppedSourceItem(std::vector<std::string>& items, const std::string& path, int kind) {
  const std::string item = kind == kDroppedFolder ? JoinPath(path, kWholeFolder) : path;
  const bool listed = std::any_of(items.begin(), items.end(),
                                  [&](const std::string& existing) { return EqualsIgnoringCase(existing, item); });
  if (listed) return -1;
  items.push_back(item);
  return 0;
}

CAddWizardPage0::CAddWizardPage0(CTaskJob& job) : CMyPage(kTemplateId), job_(job) {}

void CAddWizardPage0::OnInitDialog() {
  m_strSources = job_.m_strSources;
  m_bIncludeSubfolders = job_.m_bIncludeSubfolders;
  FillSourceList();
  m_bSourcesLocked = job_.m_nSourceKind == kSourceKindSystemState;
  UpdateData(FALSE);
}

void CAddWizardPage0::FillSourceList() {
  m_sourceItems = SplitSourceText(job_.m_strSources);
  // The selection holds row numbers of the former list, which mean nothing once the list is
  // refilled.
  m_selectedItems.clear();
  m_bIncludeSubfolders = job_.m_bIncludeSubfolders;
}

// Shows the page's own list rather than reloading the job's, so items added but not yet stored are
// still there when the user returns to the page.
BOOL CAddWizardPage0::OnSetActive() {
  GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  UpdateData(FALSE);
  return TRUE;
}

FileDropMode CAddWizardPage0::DropMode() {
  FileDropMode mode;
  mode.mode = kDropFiles | kDropFolders | kDropToCallback;
  // The callback holds the page's address, so the page must outlive the use of this mode. The
  // result is ignored: a duplicate drop simply adds nothing.
  mode.callback = [this](HWND, const std::string& path, int kind) { AddDroppedSourceItem(m_sourceItems, path, kind); };
  return mode;
}

void CAddWizardPage0::OnSelectFiles() {
  UpdateData(TRUE);
  FileDialogRequest request;
  request.owner = GetSheet() ? GetSheet()->ParentWindow() : 0;
  request.title = LoadResString(kSelectFilesTitle);
  request.filter = LoadResString(kAllFilesFilter);
  request.fileName = kWholeFolder;
  request.initialFolder = m_strLastFolder;
  request.flags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  FileDialogResult result;
  if (!CurrentPrompter()->FileDialog(request, result)) return;
  for (const std::string& path : result.paths) {
    if (GetFolderPart(path).empty()) {
      // A name typed without a folder is taken in the current folder.
      m_strLastFolder = GetCurrentDirectory();
      m_sourceItems.push_back(JoinPath(m_strLastFolder, path));
    } else {
      // Remembered for the next time the dialog opens; with several files chosen, the last one
      // decides.
      m_strLastFolder = GetFolderPart(path);
      m_sourceItems.push_back(path);
    }
  }
  UpdateData(FALSE);
}

void CAddWizardPage0::OnSelectFolders() {
  UpdateData(TRUE);
  FolderSelectionRequest request;
  request.owner = GetSheet() ? GetSheet()->ParentWindow() : 0;
  request.fileSpecs = kWholeFolder;
  request.unc = GetProfileInt(settings::kConfiguration, "UNC", 0) != 0;
  const std::optional<FolderSelection> chosen = SelectMultipleFolders(request);
  // Cancelling, or leaving no file specification, keeps the list as it is.
  if (!chosen || chosen->fileSpecs.empty()) return;
  WaitCursor wait;
  for (std::string& item : FolderSelectionItems(chosen->folders, chosen->fileSpecs))
    m_sourceItems.push_back(std::move(item));
  UpdateData(FALSE);
}

void CAddWizardPage0::OnDynamicFolders() {
  UpdateData(TRUE);
  CDynamicFolderDlg dialog(GetSheet() ? GetSheet()->ParentWindow() : 0);
  if (dialog.DoModal() != IDOK) return;
  m_sourceItems.push_back(JoinPath(dialog.m_strFolder, kWholeFolder));
  UpdateData(FALSE);
}

void CAddWizardPage0::OnRemove() {
  UpdateData(TRUE);
  if (m_selectedItems.empty()) {
    WizardMessage(*this, kNothingToRemoveText, MB_ICONERROR);
    return;
  }
  std::vector<std::size_t> rows = m_selectedItems;
  // Erases from the highest row down, since each erase moves the later rows up. With rows 1 and 3
  // selected, erasing 1 first would turn the old row 3 into row 2, and the wrong item would go.
  std::sort(rows.rbegin(), rows.rend());
  for (const std::size_t row : rows)
    if (row < m_sourceItems.size()) m_sourceItems.erase(m_sourceItems.begin() + static_cast<std::ptrdiff_t>(row));
  m_selectedItems.clear();
  UpdateData(FALSE);
}

LRESULT CAddWizardPage0::OnWizardNext() {
  UpdateData(TRUE);
  if (m_sourceItems.empty()) {
    WizardMessage(*this, kNoSourcesText, MB_ICONERROR);
    return -1;
  }
  // The job's list changes only once every item passed, so a refused Next leaves it whole.
  bool systemState = false;
  // A system-state item must be the only one in the list. With kSystemStateSupported false, even a
  // single one is refused, and systemState stays false past this loop.
  for (const std::string& item : m_sourceItems) {
    if (item.find(kSystemStateToken) == std::string::npos) continue;
    if (m_sourceItems.size() > 1) {
      WizardMessage(*this, kSystemStateMixedText, MB_ICONERROR);
      return -1;
    }
    if (!kSystemStateSupported) {
      WizardMessage(*this, kSystemStateUnsupportedText, MB_ICONERROR);
      return -1;
    }
    systemState = true;
  }
  // From here on nothing refuses, so the sources, their kind and the subfolder choice are stored
  // together. A job that was a system-state backup and now has ordinary sources goes back to the
  // unset kind; other kinds are kept.
  job_.m_strSources = JoinSourceItems(m_sourceItems);
  if (systemState)
    job_.m_nSourceKind = kSourceKindSystemState;
  else if (job_.m_nSourceKind == kSourceKindSystemState)
    job_.m_nSourceKind = kSourceKindUnset;
  job_.m_bIncludeSubfolders = m_bIncludeSubfolders;
  m_strSources = job_.m_strSources;
  UpdateData(FALSE);
  return 0;
}

}  // namespace harrowg9
