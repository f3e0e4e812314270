// The selection, what the commands act on, and deleting nodes without losing the selection.
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {

// A catalog's entries are read when it is selected; a catalog whose entries cannot be read
// counts as having none.
void CharrowgleamTreeView::SelectItem(HTREEITEM item) {
  // An item that is no longer in the tree is stored as 0, so the current item is read back from
  // the nodes and not taken from the argument.
  nodes_.SetSelection(item);
  currentItem_ = nodes_.Selection();
  if (currentItem_ == 0) return;
  if (const std::shared_ptr<CCatalogItem>& catalog = nodes_.Record(CatalogOnPath(currentItem_));
      catalog && catalog->m_pArchiveListing) {
    ArchiveListing& listing = *catalog->m_pArchiveListing;
    // Entries are read once, while no block is held. A failed read clears the flag, so selecting
    // the catalog again does not retry.
    if (readsEntriesOnSelection_ && listing.entryBlock == nullptr && listing.entriesPresent &&
        !ReadZifEntries(catalog->m_strCatalogPath, listing))
      listing.entriesPresent = 0;
  }
  ShowSelection(currentItem_);
}

// Climbs to the level 1 ancestor: an item at level 3 takes two steps, and a catalog returns
// itself. A task or an unknown item gives 0.
HTREEITEM CharrowgleamTreeView::CatalogOnPath(HTREEITEM item) const {
  if (!nodes_.Exists(item) || nodes_.Level(item) == 0) return 0;
  while (nodes_.Level(item) > 1) item = nodes_.Parent(item);
  return item;
}

// The record of the task above the selection, even when a catalog is selected.
CCatalogItem* CharrowgleamTreeView::GetSelectedCatalogItem() const {
  return nodes_.Record(nodes_.TopLevel(nodes_.Selection())).get();
}

CCatalogItem* CharrowgleamTreeView::GetSelectedItemRecord() const {
  return nodes_.Record(CatalogOnPath(nodes_.Selection())).get();
}

std::string CharrowgleamTreeView::GetSelectedTaskScript() const {
  const HTREEITEM task = nodes_.TopLevel(currentItem_);
  return task == 0 ? std::string() : MakeTaskScriptPath(nodes_.Text(task));
}

CCatalogItem* CharrowgleamTreeView::GetCurrentCatalogRecord() const {
  return nodes_.Record(CatalogOnPath(currentItem_)).get();
}

// The run kind is set in OnTaskStarting and reset in OnTaskFinished; an item without a record
// counts as idle.
bool CharrowgleamTreeView::IsCatalogItemBusy(HTREEITEM item) const {
  const std::shared_ptr<CCatalogItem>& record = nodes_.Record(item);
  return record && record->m_nRunKind != kRunIdle;
}

platform::HWND CharrowgleamTreeView::GetItemExtra(HTREEITEM item) const {
  const std::shared_ptr<CCatalogItem>& record = nodes_.Record(item);
  // The record can still hold the handle of a window already destroyed.
  if (!record || !platform::IsWindow(record->m_pLogWnd)) return 0;
  return record->m_pLogWnd;
}

void CharrowgleamTreeView::DeleteTreeItem(HTREEITEM item) {
  if (!nodes_.Exists(item)) return;
  // The preview pane stops showing a task's log before the task goes.
  if (nodes_.Level(item) == 0 && platform::IsWindow(GetItemExtra(item)))
    platform::SendMessage(outputs_.previewPane, UM_TASK_SCRIPT_CHANGED, static_cast<platform::WPARAM>(item), 0);
  const HTREEITEM selection = nodes_.Selection();
  const std::vector<HTREEITEM>& tasks = nodes_.Children(0);
  HTREEITEM fallback = tasks.empty() ? 0 : tasks.front();
  // With tasks A, B and C, deleting A falls back to B, and deleting C to A; a sole task leaves 0.
  if (item == fallback) fallback = tasks.size() > 1 ? tasks[1] : 0;
  const HTREEITEM parent = nodes_.Parent(item);
  // Counted before the delete, so 1 means the parent is losing its last child.
  if (parent != 0 && nodes_.Children(parent).size() == 1) nodes_.SetHasButton(parent, false);

  bool moved = false;
  if (nodes_.Level(item) > 0) {
    const HTREEITEM catalog = CatalogOnPath(selection);
    // With K2 of K1, K2, K3 selected and deleted, K3 follows; for K3 it is K2, and for an only
    // catalog the parent.
    if (const HTREEITEM next = nodes_.NextSibling(catalog)) {
      fallback = next;
    } else if (const HTREEITEM previous = nodes_.PreviousSibling(catalog)) {
      fallback = previous;
      if (item == selection) {
        SelectItem(previous);
        moved = true;
      }
    } else {
      fallback = parent;
    }
  }
  nodes_.Delete(item);
  // Deleting a node that is not selected starts no new selection here.
  if (item == selection && !moved) SelectItem(fallback);
}

void CharrowgleamTreeView::OnNodeDeleted(HTREEITEM item) {
  // Keeps the current item from naming a deleted node until SelectItem sets it again.
  if (currentItem_ == item) currentItem_ = 0;
}

}  // namespace harrowg9
