/*
 * Runs the option pages as one modal sheet. Before a configuration page is added, it receives
 * callbacks that create folders, copy file trees and refresh the task tree. The copies pass
 * through a check on nested folders, which other callers can use too.
 */
#include "harrowg9/shell/default_options_sheet.h"

#include <strings.h>

#include "common/file_copy_helpers.h"
#include "common/path_creation.h"
#include "controls/tree_prop_sheet.h"
#include "harrowg9/dialogs/config_setup_page.h"
#include "harrowg9/dialogs/default_options_pages.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kSheetCaptionId = 48435;
constexpr const char* kSheetStatusText = "Default Options";

using TreeCopy = int (*)(std::string_view, std::string_view);

// A copy into the folder being copied would never end and would fill the disc: refused.
std::function<bool(const std::string&, const std::string&)> SafeCopy(TreeCopy copy) {
  // A refused copy and a failed one (result 0) both come back as false.
  return [copy](const std::string& from, const std::string& to) {
    return !FolderIsWithin(to, from) && copy(from, to) != 0;
  };
}

SetupFolderOperations FolderOperations(CharrowgleamTreeView& tree) {
  SetupFolderOperations operations;
  operations.createDirectoryTree = [](const std::string& folder) { CreatePrivateDirectoryTree(folder); };
  operations.copyTaskScriptFilesTree = SafeCopy(CopyTaskScriptFilesTree);
  operations.copyJournalAndLogFilesTree = SafeCopy(CopyJournalAndLogFilesTree);
  operations.copyIndexFilesTree = SafeCopy(CopyIndexFilesTree);
  operations.reloadTasks = [&tree] { tree.LoadAllTasks(); };
  operations.redrawCatalogItems = [&tree] { tree.RefreshItemImages(); };
  return operations;
}

}  // namespace

bool FolderIsWithin(const std::string& folder, const std::string& container) {
  std::string outer = container;
  while (!outer.empty() && outer.back() == '\\') outer.pop_back();
  if (outer.empty() || folder.size() < outer.size()) return false;
  if (strncasecmp(folder.c_str(), outer.c_str(), outer.size()) != 0) return false;
  return folder.size() == outer.size() || folder[outer.size()] == '\\';
}

int RunDefaultOptionsSheet(platform::HWND owner, CharrowgleamTreeView& tree, StatusPaneSink* statusPanes) {
  // Declared before the sheet, which gets bare pointers, so the pages are destroyed after it.
  std::vector<std::unique_ptr<COptionPage>> pages = MakeDefaultOptionsPages();
  CTreePropSheet sheet(kSheetCaptionId, owner);
  for (const std::unique_ptr<COptionPage>& page : pages) {
    if (auto* setup = dynamic_cast<CConfigSetupPage*>(page.get())) setup->m_folderOperations = FolderOperations(tree);
    sheet.AddPage(page.get());
  }
  const std::string formerStatus = statusPanes ? statusPanes->GetStatusPaneText(0) : std::string();
  if (statusPanes) statusPanes->SetStatusPaneText(0, kSheetStatusText);
  const int result = sheet.DoModal();
  if (statusPanes) statusPanes->SetStatusPaneText(0, formerStatus);
  return result;
}

}  // namespace harrowg9
