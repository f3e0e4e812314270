/*
 * Keeps the rules of the two catalog questions apart from the windows that ask them. A front end
 * stores its window functions through the setters, and the Ask functions fetch a copy and call it.
 * ListCatalogRuns pairs the job file's two lists by position and judges each catalog by its file
 * and its tree record; the check functions then turn an answer into 0 or a refusal's text id.
 */
#include "harrowg9/backupsets/catalog_dialogs.h"

#include <mutex>

#include "common/path_queries.h"
#include "harrowg9/backupsets/archive_list_items.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/files.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kEnterBackupPathText = 44108;
constexpr platform::UINT kBackupPathMissingText = 44109;
constexpr platform::UINT kSelectCatalogText = 44104;
constexpr platform::UINT kCatalogCompleteText = 44105;
constexpr platform::UINT kCatalogLockedText = 44106;
constexpr platform::UINT kMissingText = 44099;
constexpr platform::UINT kDamagedText = 44100;
constexpr platform::UINT kOkText = 44101;
constexpr platform::UINT kLockedText = 44102;
constexpr platform::UINT kIncompleteText = 44103;

std::mutex windowLock;
UpdateCatalogWindow updateWindow;
CreateCatalogWindow createWindow;

template <typename Window>
Window Registered(const Window& window) {
  // The lock covers only the copy. The modal window then runs without it, so a setter called
  // meanwhile neither waits for the user nor destroys the function that is running.
  std::lock_guard lock(windowLock);
  return window;
}

int CatalogFileState(const CharrowgleamTreeView& tree, platform::HTREEITEM taskItem, const std::string& taskName,
                     const std::string& catalogName) {
  const std::string path = MakeBackupSetFilePath(taskName, catalogName);
  platform::ULONGLONG size = 0;
  // The order of the tests decides the answer: a file of 0 bytes is empty even if it could not be
  // opened, and the tree is asked only about a file that has content and can be read.
  if (GetPathKindAndSize64(path, &size) != PATH_FILE) return kCatalogMissing;
  if (size == 0) return kCatalogEmpty;
  if (!platform::CanOpenForReading(path)) return kCatalogLocked;
  const CCatalogItem* record = tree.FindCatalogByPath(taskItem, catalogName);
  if (record == nullptr) return kCatalogNotInTree;
  // A record without a listing counts as incomplete, just like a listing whose entriesPresent is
  // 0.
  return record->m_pArchiveListing && record->m_pArchiveListing->entriesPresent != 0 ? kCatalogOk : kCatalogIncomplete;
}

}  // namespace

platform::UINT CheckUpdateCatalogPath(const std::string& path) {
  if (path.empty()) return kEnterBackupPathText;
  // "D:\Sets" has its colon at index 1 and must exist, while "\\server\share" has none there and
  // passes. The size test comes first so that a one-letter text is not read past its end.
  if (path.size() >= 2 && path[1] == ':' && GetPathKind(path) == PATH_MISSING) return kBackupPathMissingText;
  return 0;
}

void SetUpdateCatalogWindow(UpdateCatalogWindow window) {
  std::lock_guard lock(windowLock);
  updateWindow = std::move(window);
}

std::optional<std::string> AskUpdateCatalogPath(platform::HWND owner, const std::string& initialPath, int browseKind,
                                                const std::string& openFolder) {
  const UpdateCatalogWindow window = Registered(updateWindow);
  if (!window) {
    WriteProgramLog("Update Catalog: no window to ask; nothing entered.");
    return std::nullopt;
  }
  return window(owner, initialPath, browseKind, openFolder);
}

std::vector<CatalogRunRow> ListCatalogRuns(const CharrowgleamTreeView& tree, const std::string& taskName,
                                           platform::HTREEITEM taskItem) {
  std::string catalogNames;
  std::string backupPaths;
  std::vector<CatalogRunRow> rows;
  if (!ReadTaskScriptTexts(MakeJobFilePath(taskName), catalogNames, backupPaths)) return rows;
  const std::vector<std::string> names = SplitListItems(catalogNames);
  const std::vector<std::string> paths = SplitListItems(backupPaths);
  // With three names and two paths, two rows come out; the third name is left out.
  for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i)
    rows.push_back({names[i], paths[i], CatalogFileState(tree, taskItem, taskName, names[i])});
  return rows;
}

platform::UINT CatalogStateText(int state) {
  switch (state) {
    case kCatalogOk:
      return kOkText;
    case kCatalogMissing:
      return kMissingText;
    case kCatalogIncomplete:
      return kIncompleteText;
    case kCatalogLocked:
      return kLockedText;
    // Empty files, catalogs without a tree record and unknown states share the damaged text.
    default:
      return kDamagedText;
  }
}

platform::UINT CheckCreateCatalogChoice(const CatalogRunRow* row) {
  if (row == nullptr) return kSelectCatalogText;
  if (row->state == kCatalogOk) return kCatalogCompleteText;
  // The other states (missing, empty, incomplete, not in the tree) fall through and are accepted.
  if (row->state == kCatalogLocked) return kCatalogLockedText;
  return 0;
}

void SetCreateCatalogWindow(CreateCatalogWindow window) {
  std::lock_guard lock(windowLock);
  createWindow = std::move(window);
}

std::optional<CatalogRunRow> AskCatalogToCreate(platform::HWND owner, const std::string& taskName,
                                                platform::HTREEITEM taskItem, const CharrowgleamTreeView& tree) {
  const CreateCatalogWindow window = Registered(createWindow);
  if (!window) {
    WriteProgramLog("Create Catalog: no window to ask; nothing chosen.");
    return std::nullopt;
  }
  return window(owner, taskName, taskItem, tree);
}

}  // namespace harrowg9
