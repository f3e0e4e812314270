// Finding tasks and catalogs in the tree; names and paths compare without regard to case.
#include <algorithm>

#include "common/path_queries.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/views/task_tree_view.h"

namespace harrowg9 {

// Looks at the top level only and returns 0 when no task has the name.
HTREEITEM CharrowgleamTreeView::FindTaskItem(const std::string& name) const {
  for (const HTREEITEM task : nodes_.Children(0))
    if (EqualsIgnoringCase(nodes_.Text(task), name)) return task;
  return 0;
}

HTREEITEM CharrowgleamTreeView::FindTaskItemByScript(const std::string& scriptPath) const {
  return FindTaskItem(GetTaskNameFromPath(scriptPath));
}

// The catalogs under the task, then under each task after it.
template <typename Match>
HTREEITEM CharrowgleamTreeView::FindCatalogFrom(HTREEITEM taskItem, Match match) const {
  const std::vector<HTREEITEM>& tasks = nodes_.Children(0);
  auto task = std::find(tasks.begin(), tasks.end(), taskItem);
  // An item that is no task, 0 included, starts the search at the first task, so the whole tree is
  // searched. With tasks A, B and C and B given, B and C are searched but A is not.
  if (task == tasks.end()) task = tasks.begin();
  for (; task != tasks.end(); ++task) {
    for (const HTREEITEM catalog : nodes_.Children(*task)) {
      const std::shared_ptr<CCatalogItem>& record = nodes_.Record(catalog);
      if (record && match(*record)) return catalog;
    }
  }
  return 0;
}

// Compares the full path in m_strCatalogPath, while FindCatalogByPath compares m_strCatalogName;
// mind the names when choosing between them. No match leads to item 0, whose record is empty, so
// the result is null. The tree keeps ownership of the record.
CCatalogItem* CharrowgleamTreeView::FindCatalogByName(HTREEITEM taskItem, const std::string& catalogPath) const {
  return nodes_.Record(FindCatalogFrom(taskItem, [&](const CCatalogItem& record) {
                   return EqualsIgnoringCase(record.m_strCatalogPath, catalogPath);
                 })).get();
}

CCatalogItem* CharrowgleamTreeView::FindCatalogByPath(HTREEITEM taskItem, const std::string& catalogName) const {
  return nodes_.Record(FindCatalogItemByPath(taskItem, catalogName)).get();
}

HTREEITEM CharrowgleamTreeView::FindCatalogItemByPath(HTREEITEM taskItem, const std::string& catalogName) const {
  return FindCatalogFrom(taskItem, [&](const CCatalogItem& record) {
    return EqualsIgnoringCase(record.m_strCatalogName, catalogName);
  });
}

// Tries the given task first and then all tasks from the top, so unlike FindCatalogFrom it also
// finds a catalog under an earlier task. The result may therefore lie under another task than the
// one asked for.
HTREEITEM CharrowgleamTreeView::FindCatalogItemByZifPath(const std::string& catalogPath, HTREEITEM taskItem) const {
  const auto matches = [&](HTREEITEM catalog) {
    const std::shared_ptr<CCatalogItem>& record = nodes_.Record(catalog);
    return record && EqualsIgnoringCase(record->m_strCatalogPath, catalogPath);
  };
  if (taskItem != 0) {
    for (const HTREEITEM catalog : nodes_.Children(taskItem))
      if (matches(catalog)) return catalog;
  }
  for (const HTREEITEM task : nodes_.Children(0))
    for (const HTREEITEM catalog : nodes_.Children(task))
      if (matches(catalog)) return catalog;
  return 0;
}

// The first task of the wanted kind decides: when its script is not a file, the result is empty
// and later tasks are not tried. Every task passed on the way has its script read.
std::string CharrowgleamTreeView::FindTaskScriptByKind(int sourceKind) const {
  for (const HTREEITEM task : nodes_.Children(0)) {
    const std::string script = MakeTaskScriptPath(nodes_.Text(task));
    if (ReadTaskSourceKind(script) == sourceKind) return GetPathKind(script) == PATH_FILE ? script : std::string();
  }
  return {};
}

// When `images` is given, one image is appended per name in the same order. Asking for an image
// may run the node's postponed image function.
std::vector<std::string> CharrowgleamTreeView::GetTaskNames(std::vector<int>* images) const {
  std::vector<std::string> names;
  for (const HTREEITEM task : nodes_.Children(0)) {
    names.push_back(nodes_.Text(task));
    if (images != nullptr) images->push_back(nodes_.Image(task));
  }
  return names;
}

}  // namespace harrowg9
