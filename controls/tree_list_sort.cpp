// Sorting the children of an item by text or by the caller's compare function.
#include <string>
#include <vector>

#include "controls/tree_list.h"
#include "controls/tree_list_quicksort.h"
#include "controls/tree_list_text.h"

namespace harrowg9 {

using namespace platform;

namespace {

struct SortEntry {
  UINT index = 0;
  LPARAM lParam = 0;
  std::string text;
};

}  // namespace

BOOL TreeList::SortChildren(HTREEITEM parent, bool recursive) {
  Locked op(*this);
  return SortLocked(op.guard, parent, recursive, SortKind::Text, nullptr);
}

BOOL TreeList::SortChildrenCB(const TVSORTCB& sort, bool recursive) {
  Locked op(*this);
  return SortLocked(op.guard, sort.hParent, recursive, SortKind::Callback, &sort);
}

BOOL TreeList::SortChildrenEx(const TVSORTCB& sort, bool recursive) {
  Locked op(*this);
  return SortLocked(op.guard, sort.hParent, recursive, SortKind::CallbackEx, &sort);
}

BOOL TreeList::SortLocked(Guard& guard, HTREEITEM handle, bool recursive, SortKind kind, const TVSORTCB* sort) {
  // A sort started from inside another one's compare function would relink under it.
  if (s_.busy) return FALSE;
  if (kind != SortKind::Text && sort->lpfnCompare == nullptr) return FALSE;
  UINT parent = 0;
  if (handle != TVI_ROOT) {
    if (Item(handle) == nullptr) return FALSE;
    parent = static_cast<UINT>(handle);
  }
  // An only child's children are sorted instead.
  while (FirstChildOf(parent) != 0 && FirstChildOf(parent) == LastChildOf(parent)) parent = FirstChildOf(parent);
  if (FirstChildOf(parent) == 0) return TRUE;

  // Deepest levels first: a reversed walk in display order puts every item after its descendants.
  std::vector<UINT> levels{parent};
  if (recursive) {
    for (UINT current = FirstChildOf(parent); current != 0; current = NextInTreeOrder(current, false, parent)) {
      const TreeListItem* item = Item(current);
      if (item->firstChild != item->lastChild) levels.push_back(current);
    }
  }
  s_.busy = true;
  bool sorted = true;
  for (auto it = levels.rbegin(); it != levels.rend() && sorted; ++it) sorted = SortLevel(guard, *it, kind, sort);
  s_.busy = false;
  if (!sorted) return FALSE;

  if (parent == 0) {
    RebuildRowsFromTop();
  } else if (IsShown(parent)) {
    RebuildRowsFrom(parent);
  }
  if ((s_.style & TVS_SHOWSELALWAYS) && s_.caretItem != 0) EnsureVisibleLocked(guard, s_.caretItem, s_.caretColumn);
  return TRUE;
}

// Items can neither come nor go while busy is set, so the indices gathered stay valid throughout.
bool TreeList::SortLevel(Guard& guard, UINT parent, SortKind kind, const TVSORTCB* sort) {
  std::vector<SortEntry> entries;
  for (UINT child = FirstChildOf(parent); child != 0; child = Item(child)->nextSibling)
    entries.push_back(SortEntry{child, Item(child)->lParam, {}});
  if (entries.size() < 2) return true;
  if (kind == SortKind::Text) {
    for (SortEntry& entry : entries) {
      if (!TextOf(guard, RefOf(entry.index), 0, entry.text)) return false;
    }
  }

  const HWND window = s_.window;
  guard.unlock();
  switch (kind) {
    case SortKind::Text:
      QuickSortElements(entries, [](const SortEntry& one, const SortEntry& pivot) {
        return CompareIgnoringAsciiCase(one.text, pivot.text);
      });
      break;
    case SortKind::Callback:
      QuickSortElements(entries, [sort](const SortEntry& one, const SortEntry& pivot) {
        return sort->lpfnCompare(one.lParam, pivot.lParam, sort->lParam);
      });
      break;
    case SortKind::CallbackEx: {
      // The record's function field carries the wider compare function.
      const auto compare = reinterpret_cast<TreeListSortCompare>(reinterpret_cast<void (*)()>(sort->lpfnCompare));
      QuickSortElements(entries, [&](const SortEntry& one, const SortEntry& pivot) {
        return compare(window, one.index, pivot.index, one.lParam, pivot.lParam, sort->lParam);
      });
      break;
    }
  }
  guard.lock();

  for (std::size_t i = 0; i < entries.size(); ++i) {
    TreeListItem* item = Item(entries[i].index);
    item->prevSibling = i > 0 ? entries[i - 1].index : 0;
    item->nextSibling = i + 1 < entries.size() ? entries[i + 1].index : 0;
  }
  FirstChildOf(parent) = entries.front().index;
  LastChildOf(parent) = entries.back().index;
  return true;
}

}  // namespace harrowg9
