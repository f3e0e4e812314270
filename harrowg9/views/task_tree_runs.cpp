// Runs register with the tree: one run a node at a time, counted in the application while it
// goes.
#include <algorithm>

#include "common/text_compare.h"
#include "harrowg9/views/task_tree_view.h"

namespace harrowg9 {

std::string CharrowgleamTreeView::BusyList() const {
  std::string list;
  for (const BusyRun& run : busyRuns_) list += run.path + "|";
  return list;
}

// A node that runs already keeps its run kind: the refused caller does not own it.
platform::LRESULT CharrowgleamTreeView::OnTaskStarting(CCatalogItem* record, int kind) {
  if (record == nullptr) return 0;
  const bool busy = std::any_of(busyRuns_.begin(), busyRuns_.end(), [&](const BusyRun& run) {
    return EqualsIgnoringCase(run.path, record->m_strCatalogPath);
  });
  if (busy) return 0;
  record->m_nRunKind = kind;
  busyRuns_.push_back(BusyRun{record->m_strCatalogPath, record, OwnRecord(record), kind});
  if (countRun_) countRun_(kind, +1);
  ShowRunState(*record, kind);
  return 1;
}

// Only a registered run is taken off the counts: an end without a start (a run the tree refused
// ends as well) must not take another run's place.
platform::LRESULT CharrowgleamTreeView::OnTaskFinished(CCatalogItem* record, platform::LPARAM flags) {
  if (record == nullptr) return 0;
  const auto run = std::find_if(busyRuns_.begin(), busyRuns_.end(), [&](const BusyRun& r) { return r.record == record; });
  if (run == busyRuns_.end()) return 0;
  const BusyRun ended = std::move(*run);
  busyRuns_.erase(run);
  record->m_nRunKind = kRunIdle;
  if (countRun_) countRun_(ended.kind, -1);

  if (ended.pinned) {
    const HTREEITEM catalogItem = record->m_hCatalogItem;
    if (catalogItem == 0 || !nodes_.Exists(catalogItem)) return 0;
    ShowRunState(*record, kRunIdle);
    if ((flags & 0xFFFF) != 0 && catalogItem == CatalogOnPath(nodes_.Selection())) SelectItem(nodes_.Selection());
    return static_cast<platform::LRESULT>(catalogItem);
  }
  if (record->m_pArchiveListing == nullptr || ((flags >> 16) & 0xFFFF) == 0) return 0;
  const HTREEITEM taskItem = TaskForScript(*record);
  const HTREEITEM added = AddCatalogItems(*record->m_pArchiveListing, taskItem);
  if (added != 0) {
    nodes_.SetExpanded(nodes_.Parent(added), true);
    SelectItem(added);
  }
  return static_cast<platform::LRESULT>(added);
}

platform::LRESULT CharrowgleamTreeView::OnAddCatalog(CCatalogItem* record) {
  if (record == nullptr || record->m_hCatalogItem != 0 || OwnRecord(record)) return 0;
  if (record->m_pArchiveListing == nullptr || !record->m_pArchiveListing->entriesPresent) return 0;
  return static_cast<platform::LRESULT>(AddCatalogItems(*record->m_pArchiveListing, TaskForScript(*record)));
}

// The task a free record names by its script; the script is cleared once used.
HTREEITEM CharrowgleamTreeView::TaskForScript(CCatalogItem& record) {
  if (record.m_strNodeScript.empty()) return 0;
  const HTREEITEM taskItem = FindTaskItemByScript(record.m_strNodeScript);
  record.m_strNodeScript.clear();
  return taskItem;
}

std::shared_ptr<CCatalogItem> CharrowgleamTreeView::OwnRecord(const CCatalogItem* record) const {
  if (record == nullptr || !nodes_.Exists(record->m_hItem)) return nullptr;
  const std::shared_ptr<CCatalogItem>& own = nodes_.Record(record->m_hItem);
  return own.get() == record ? own : nullptr;
}

}  // namespace harrowg9
