// Filling the tree from the disk: a task per folder of the Backup Set Path, a catalog node per
// catalog its job file lists.
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/catalog_folders.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kFolderNotCreatedText = 48407;
constexpr platform::UINT kLoadingText = 48040;

// The list is empty when the search cannot start. Plain files and the dot entries are left out.
std::vector<std::string> TaskFolderNames() {
  std::vector<std::string> names;
  platform::WIN32_FIND_DATA data;
  const platform::FindHandle search =
      FindFirstFileLongPath(GetProcessFolder(ProcessFolder::BackupSetPath) + "\\*.*", &data);
  if (search == platform::INVALID_FIND_HANDLE) return names;
  do {
    const std::string name = data.cFileName;
    if ((data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) && !IsDotEntry(name))
      names.push_back(name);
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
  return names;
}

// A new listing with the values and texts of `from`, which hands over its blocks.
std::shared_ptr<ArchiveListing> MoveArchiveListing(ArchiveListing& from) {
  std::shared_ptr<ArchiveListing> moved = NewArchiveListing();
  *moved = from;
  // The caller still deletes its own listing, so the pointers are cleared there; otherwise two
  // listings would hold the same blocks.
  from.entryBlock = from.blockA = from.blockC = from.blockE = nullptr;
  return moved;
}

// With FullPathFlag set the node shows the path in display form, else the file name alone.
// RefreshItemImages applies this again to existing nodes.
std::string CatalogNodeText(const CCatalogItem& record) {
  return FullPathFlag ? platform::ToDisplayPath(record.m_strCatalogPath) : record.m_strCatalogName;
}

}  // namespace

void CharrowgleamTreeView::LoadAllTasks() {
  const platform::WaitCursor waitCursor;
  const std::string activeSet = ReadSettingText(settings::kActiveSet);
  nodes_.DeleteAll();
  // The old handle went with DeleteAll and must not survive it.
  activeSetItem_ = 0;
  for (const std::string& name : TaskFolderNames()) {
    const std::string script = MakeTaskScriptPath(name);
    // The script is read only when the task's image is first asked for, not while loading. The
    // lambda outlives this round of the loop, so it holds its own copy of the path.
    const HTREEITEM item = AddTaskItem(name, [script] { return ReadTaskSourceKind(script); });
    if (!activeSet.empty() && EqualsIgnoringCase(name, activeSet)) activeSetItem_ = item;
    LoadTaskCatalogs(name, item, script);
  }
  // With no active set, or one that no longer has a folder, the first task in sort order takes its
  // place.
  if (activeSetItem_ == 0 && !nodes_.Children(0).empty()) activeSetItem_ = nodes_.Children(0).front();
}

HTREEITEM CharrowgleamTreeView::AddTaskItem(const std::string& name, int sourceKind) {
  return AddTaskItem(name, [sourceKind] { return sourceKind; });
}

HTREEITEM CharrowgleamTreeView::AddTaskItem(const std::string& name, std::function<int()> readSourceKind) {
  auto record = std::make_shared<CCatalogItem>();
  record->m_nNodeKind = kNodeTask;
  record->m_strCatalogPath = GetProcessFolder(ProcessFolder::BackupSetPath) + "\\" + name;
  record->m_strCatalogName = name;
  record->m_strNodeScript = MakeTaskScriptPath(name);
  // A failure is only reported; the task is still added to the tree.
  if (!CreatePrivateDirectoryTree(record->m_strCatalogPath)) {
    platform::MessageBox(
        mainFrame_,
        FormatResourceString(kFolderNotCreatedText, platform::ToDisplayPath(record->m_strCatalogPath).c_str()),
        LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
  }
  CCatalogItem& own = *record;
  // The image function is stored with the node and not called here, which is what postpones
  // reading the source kind.
  const HTREEITEM item = nodes_.Insert(
      0, name, [read = std::move(readSourceKind)] { return GetTaskImageIndex(read()); }, std::move(record));
  own.m_hItem = item;
  if (outputs_.createEventLog) own.m_pLogWnd = outputs_.createEventLog();
  return item;
}

// Catalogs are loaded without their entries: a catalog's entries are read when it is selected.
void CharrowgleamTreeView::LoadTaskCatalogs(const std::string& name, HTREEITEM taskItem, const std::string& scriptPath) {
  std::string catalogNames;
  // Without a readable job file the task simply stays without catalogs.
  if (!ReadTaskRemoteBlockSize(MakeJobFilePath(name), catalogNames)) return;
  // Each name ends with "|"; text after the last one is no name.
  for (std::size_t start = 0, end; (end = catalogNames.find('|', start)) != std::string::npos; start = end + 1) {
    const std::string catalogPath = MakeBackupSetFilePath(name, catalogNames.substr(start, end - start));
    if (outputs_.splashText) outputs_.splashText(LoadResString(kLoadingText) + catalogPath);
    // The deleter frees the listing on every way out of the round, also after AddCatalogItems has
    // taken its blocks.
    const std::unique_ptr<ArchiveListing, int (*)(ArchiveListing*)> listing(LoadZifListing(catalogPath, true, false),
                                                                             DeleteArchiveListing);
    if (!listing) continue;
    // Has to be set before AddCatalogItems, which copies the listing's values into the node's own
    // listing.
    listing->taskScriptPath = scriptPath;
    AddCatalogItems(*listing, taskItem);
  }
}

// Returns the new item, or 0 when the catalog's present node is busy or there is no task to put it
// under. In both cases of 0 the caller's listing keeps its blocks, as they are moved only after
// these checks.
HTREEITEM CharrowgleamTreeView::AddCatalogItems(ArchiveListing& listing, HTREEITEM taskItem) {
  if (const HTREEITEM existing = FindCatalogItemByZifPath(listing.catalogPath, taskItem)) {
    if (IsCatalogItemBusy(existing)) return 0;
    // An idle node for the same path is replaced, so a catalog does not appear twice. The search
    // covers all tasks, so the old node may have stood under another one.
    DeleteTreeItem(existing);
  }
  // Without a task the catalog goes under the task of the selected item.
  const HTREEITEM parent = taskItem != 0 ? taskItem : nodes_.TopLevel(nodes_.Selection());
  if (parent == 0) return 0;
  auto record = std::make_shared<CCatalogItem>();
  record->m_pArchiveListing = MoveArchiveListing(listing);
  const ArchiveListing& own = *record->m_pArchiveListing;
  // The kind follows from whether the entry block was loaded. OnItemExpanding makes folders only
  // for the in-memory kind.
  record->m_nNodeKind = own.entryBlock != nullptr ? kNodeCatalogInMemory : kNodeCatalog;
  record->m_strCatalogPath = own.catalogPath;
  record->m_strCatalogName = GetFileNamePart(own.catalogPath);

  record->m_bHasSubfolders = FilesInFolders(own, 1).empty() ? 0 : 1;
  // The setting hides just the expand button; m_bHasSubfolders still tells the truth about the
  // catalog.
  const bool expandable = record->m_bHasSubfolders && ReadSetting(settings::kShowTreeSubDirectories) != 0;
  const std::string text = CatalogNodeText(*record);
  CCatalogItem& node = *record;
  const HTREEITEM item = nodes_.Insert(parent, text, kCatalogImage, std::move(record));
  node.m_hItem = item;
  // A catalog names itself as its catalog item, and its folders name it too, so the field reads
  // the same way at each depth.
  node.m_hCatalogItem = item;
  nodes_.SetHasButton(item, expandable);
  nodes_.SetHasButton(parent, true);
  return item;
}

// Expects a task name, which is compared with the task texts, and not a script path.
void CharrowgleamTreeView::RefreshTaskByScript(const std::string& taskName) {
  const HTREEITEM taskItem = FindTaskItem(taskName);
  if (taskItem == 0) return;
  // A copy, because each deletion changes the child list in the tree.
  const std::vector<HTREEITEM> catalogs = nodes_.Children(taskItem);
  for (const HTREEITEM catalog : catalogs)
    if (!IsCatalogItemBusy(catalog)) nodes_.Delete(catalog);
  // Busy catalogs were kept above, and AddCatalogItems refuses a second node for them, so
  // reloading does not double them.
  LoadTaskCatalogs(nodes_.Text(taskItem), taskItem, MakeTaskScriptPath(nodes_.Text(taskItem)));
}

// Sets the texts again, not the images. The nodes keep their places, since SetText does not sort,
// and each catalog node must have a record because it is dereferenced unchecked.
void CharrowgleamTreeView::RefreshItemImages() {
  for (const HTREEITEM task : nodes_.Children(0))
    for (const HTREEITEM catalog : nodes_.Children(task)) nodes_.SetText(catalog, CatalogNodeText(*nodes_.Record(catalog)));
}

}  // namespace harrowg9
