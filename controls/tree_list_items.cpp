// Inserting and deleting items.
#include <algorithm>
#include <new>

#include "controls/tree_list.h"
#include "controls/tree_list_text.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Inserts items into the sibling lists and takes them out again, keeping the item, cell and row
// tables, the selected count and the shown rows in step. An item is a slot index from 1 up, and 0
// means none or the root level. The parent can be notified in the middle of an insert or a delete
// and may call back, so item references are resolved again after such calls. While a sorted insert
// asks the parent, s_.busy refuses other inserts and deletes; beingDeleted_ protects the items on
// a deletion's path.
bool IsPosition(HTREEITEM after) { return (after & TLI_POSITION_MASK) == TLI_POSITION; }

}  // namespace

HTREEITEM TreeList::InsertItem(const TVINSERTSTRUCT& insert) {
  Locked op(*this);
  return InsertLocked(op.guard, insert);
}

BOOL TreeList::DeleteItem(HTREEITEM item) {
  Locked op(*this);
  return DeleteLocked(op.guard, item) ? TRUE : FALSE;
}

// Makes room for one more item. Slot 0 is unused, so items and cells have one entry more than the
// capacity, while rows need no spare. The capacity runs 0, 64, 160, 304: at 64 items the next
// insert gives 64 + 32 + 64 = 160.
bool TreeList::GrowTables() {
  if (s_.capacity >= s_.itemCount + 1) return true;
  const UINT capacity = s_.capacity + s_.capacity / 2 + 64;
  try {
    s_.items.resize(capacity + 1);
    s_.rows.resize(capacity);
    for (int column = 1; column < s_.columnCount; ++column) s_.cells[column].resize(capacity + 1);
  } catch (const std::bad_alloc&) {
    // Some tables may have grown before the failure. Shrinking needs no new memory, so this brings
    // them all back to the old capacity, which is updated only after every resize succeeded.
    s_.items.resize(s_.capacity + 1);
    s_.rows.resize(s_.capacity);
    for (int column = 1; column < s_.columnCount; ++column) s_.cells[column].resize(s_.capacity + 1);
    return false;
  }
  s_.capacity = capacity;
  return true;
}

// The first free slot from the one after the last given, wrapping, so that a deleted item's index
// is given again only late.
UINT TreeList::ChooseIndex() const {
  // With a capacity of 64 and 64 given last, the search begins at 65, wraps to 1 and goes on from
  // there.
  UINT index = s_.lastIndex + 1;
  for (UINT tried = 0; tried < s_.capacity; ++tried, ++index) {
    if (index > s_.capacity) index = 1;
    if (!s_.items[index]) return index;
  }
  return 0;
}

HTREEITEM TreeList::InsertLocked(Guard& guard, const TVINSERTSTRUCT& insert) {
  // PlaceSorted holds sibling indices while it calls out; a nested insert would make its list
  // stale.
  if (s_.busy) return 0;
  UINT parent = 0;
  HTREEITEM after = insert.hInsertAfter;
  // TVI_ROOT as the place to insert means last at the root level, whatever hParent says.
  if (after == TVI_ROOT) {
    after = TVI_LAST;
  } else if (insert.hParent != 0 && insert.hParent != TVI_ROOT) {
    if (Item(insert.hParent) == nullptr) return 0;
    parent = static_cast<UINT>(insert.hParent);
  }
  // Beside the given parent, one level up.
  UINT beside = 0;
  if ((after == TLI_AFTERPARENT || after == TLI_BEFOREPARENT) && parent != 0) {
    beside = parent;
    // The new item becomes a sibling of the given parent, so the grandparent, or 0 for the root
    // level, takes over as parent.
    parent = Item(parent)->parent;
  }
  // An item whose deletion is out notifying takes no children: they would outlive it.
  if (std::find(beingDeleted_.begin(), beingDeleted_.end(), parent) != beingDeleted_.end()) return 0;
  if (!GrowTables()) return 0;
  TreeListItemPtr fresh = AllocateTreeListItem(s_.userDataSize);
  if (!fresh) return 0;
  // The slot stays empty until the item is linked below. PlaceSorted may unlock in between, and
  // s_.busy keeps another insert from taking the slot meanwhile.
  const UINT index = ChooseIndex();

  const TVITEM& fields = insert.item;
  TreeListItem& item = *fresh;
  item.state = (fields.mask & TVIF_STATE) ? (fields.state & fields.stateMask)
                                          : ((s_.style & TVS_CHECKBOXES) ? 0x1000u : 0u);
  if (s_.style & TVS_SINGLEEXPAND) item.state &= ~TVIS_EXPANDED;
  item.state |= TVIS_EXPANDEDONCE;
  if (fields.mask & TVIF_PARAM) item.lParam = fields.lParam;
  if (fields.mask & TVIF_IMAGE) {
    item.image = fields.iImage;
    if (fields.iImage == I_IMAGECALLBACK) item.callbackFlags |= kCallbackImage;
  }
  if (fields.mask & TVIF_SELECTEDIMAGE) {
    item.selectedImage = fields.iSelectedImage;
    if (fields.iSelectedImage == I_IMAGECALLBACK) item.callbackFlags |= kCallbackSelectedImage;
  }
  // The button follows the children unless the caller says otherwise. An explicit 0 sets neither
  // flag, so no button appears even when children are added later.
  if (!(fields.mask & TVIF_CHILDREN)) {
    item.flags |= kAutoChildren;
  } else if (fields.cChildren == I_CHILDRENCALLBACK) {
    item.callbackFlags |= kCallbackChildren;
  } else if (fields.cChildren == 1) {
    item.flags |= kShowButton;
  } else if (fields.cChildren != 0) {
    item.flags |= kAutoChildren;
  }
  if (fields.mask & TVIF_TEXT) {
    if (fields.pszText == LPSTR_TEXTCALLBACK) {
      item.callbackFlags |= kCallbackText;
    } else if (fields.pszText != nullptr) {
      item.text = fields.pszText;
    }
  }

  // The sibling it goes after; 0 puts it first.
  UINT previous = LastChildOf(parent);
  if (after == TVI_FIRST) {
    previous = 0;
  } else if (after == TVI_SORT || after == TLI_SORTCB) {
    const ItemRef parentRef = RefOf(parent);
    // For TLI_SORTCB, hItem carries the compare function instead of a handle. On failure nothing
    // has been linked yet, and the fresh record is simply released.
    if (!PlaceSorted(guard, parent, item, after == TLI_SORTCB ? fields.hItem : 0, previous)) return 0;
    if (parent != 0 && Resolve(parentRef) == nullptr) return 0;
  } else if (beside != 0) {
    previous = after == TLI_AFTERPARENT ? beside : Item(beside)->prevSibling;
  } else if (IsPosition(after)) {
    UINT position = static_cast<UINT>(after & ~TLI_POSITION_MASK);
    previous = 0;
    // Position 0 puts the item first. Among A, B, C, position 2 stops with B as previous, so the
    // item becomes third; position 9 runs out at C and puts it last.
    for (UINT child = FirstChildOf(parent); child != 0 && position > 0; child = Item(child)->nextSibling, --position)
      previous = child;
  } else if (const TreeListItem* sibling = Item(after); sibling != nullptr && sibling->parent == parent) {
    // A handle that is unknown or has another parent leaves the default, the last place.
    previous = static_cast<UINT>(after);
  }

  TreeListItem* parentItem = Item(parent);
  item.level = parentItem != nullptr ? parentItem->level + 1 : 0;
  if (parentItem != nullptr && (parentItem->flags & kAutoChildren)) parentItem->flags |= kShowButton;
  // Must be read before linking, since afterwards the parent has a child in any case.
  const bool parentHadChildren = FirstChildOf(parent) != 0;

  item.parent = parent;
  item.prevSibling = previous;
  // The neighbour is read before its links change. Putting X between A and B sets X's links first,
  // then A's next and B's previous; at an end the parent's first or last child changes instead.
  item.nextSibling = previous != 0 ? Item(previous)->nextSibling : FirstChildOf(parent);
  if (previous != 0) {
    Item(previous)->nextSibling = index;
  } else {
    FirstChildOf(parent) = index;
  }
  if (item.nextSibling != 0) {
    Item(item.nextSibling)->prevSibling = index;
  } else {
    LastChildOf(parent) = index;
  }
  // A slot index is used again after a deletion; the serial number differs for each inserted item.
  item.serial = nextSerial_++;
  const bool selected = (item.state & TVIS_SELECTED) != 0;
  s_.items[index] = std::move(fresh);
  s_.lastIndex = index;
  ++s_.itemCount;

  // Under a collapsed parent nothing shows; the parent's button may have appeared.
  if (parentItem != nullptr && !(parentItem->state & TVIS_EXPANDED)) {
    if (!parentHadChildren) InvalidateRow(parent);
  } else {
    // Rows above the previous sibling, or above the parent for a first child, do not change. If
    // that item is not shown, the new one is not either.
    const UINT from = previous != 0 ? previous : parent;
    if (from == 0) {
      RebuildRowsFromTop();
    } else if (IsShown(from)) {
      RebuildRowsFrom(from);
    }
  }

  const ItemRef ref = RefOf(index);
  if (selected) {
    // The state already has the selected bit, so it is counted before Select can notify; DeleteOne
    // takes one off the count for any item with that bit.
    ++s_.selectedCount;
    Select(guard, index, 0, TVC_UNKNOWN);
  }
  // The parent may have deleted the item while it was being selected; the caller then gets 0
  // instead of a dead handle.
  return Resolve(ref) != nullptr ? index : 0;
}

// Binary search, which relies on the siblings being in order already. For "d" among "a", "c", "e"
// it probes "c", then "e", and ends with low at 2, so the item goes after "c". Returns false if a
// probed item is lost on the way.
bool TreeList::PlaceSorted(Guard& guard, UINT parent, const TreeListItem& fresh, HTREEITEM compare, UINT& previous) {
  std::vector<UINT> siblings;
  for (UINT child = FirstChildOf(parent); child != 0; child = Item(child)->nextSibling) siblings.push_back(child);
  const auto compareFunction = reinterpret_cast<TreeListInsertCompare>(compare);
  s_.busy = true;
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(siblings.size()) - 1;
  bool found = true;
  while (low <= high) {
    const std::ptrdiff_t middle = (low + high) / 2;
    const ItemRef probe = RefOf(siblings[static_cast<std::size_t>(middle)]);
    std::string probeText;
    if (!TextOf(guard, probe, 0, probeText)) {
      found = false;
      break;
    }
    int order = 0;
    if (compareFunction != nullptr) {
      const LPARAM probeParam = Resolve(probe)->lParam;
      // The compare function runs unlocked so that it can call the control. What it needs from the
      // probed item is copied beforehand.
      guard.unlock();
      order = compareFunction(s_.window, probe.index, probeText.c_str(), fresh.text.c_str(), probeParam, fresh.lParam);
      guard.lock();
      if (Resolve(probe) == nullptr) {
        found = false;
        break;
      }
    } else {
      order = CompareIgnoringAsciiCase(fresh.text, probeText);
    }
    if (order == 0) {
      // Directly before the equal one.
      low = middle;
      break;
    }
    if (order < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  // Failures leave the loop with break to get here; returning from inside it would leave the
  // control refusing inserts and deletes.
  s_.busy = false;
  if (found) previous = low > 0 ? siblings[static_cast<std::size_t>(low - 1)] : 0;
  return found;
}

bool TreeList::DeleteLocked(Guard& guard, HTREEITEM handle) {
  // Handle 0 means everything only while there are items; on an empty control it fails, whereas
  // TVI_ROOT succeeds.
  if (handle == TVI_ROOT || (handle == 0 && s_.itemCount > 0)) {
    // Every item is an ancestor's descendant: nothing goes while a deletion is out notifying.
    if (!beingDeleted_.empty()) return false;
    while (s_.rootLast != 0) {
      if (!DeleteSubtree(guard, s_.rootLast, false)) return false;
    }
    // The single deletions skip the row rebuild, so one rebuild at the end serves them all.
    RebuildRowsFromTop();
    InvalidateItemArea();
    return true;
  }
  if (Item(handle) == nullptr) return false;
  return DeleteSubtree(guard, static_cast<UINT>(handle), true);
}

// Also true for the ancestors of a dying item: while C under B under A goes, none of the three can
// be deleted again, but a sibling of C can.
bool TreeList::IsBeingDeleted(UINT index) const {
  for (UINT dying : beingDeleted_) {
    for (UINT ancestor = dying; ancestor != 0; ancestor = Item(ancestor)->parent)
      if (ancestor == index) return true;
  }
  return false;
}

// Children first, each time the deepest last one, without row rebuilds; then the item itself. The
// item and the chain down to the one being deleted cannot go meanwhile (IsBeingDeleted), so the
// walk stays on live items.
bool TreeList::DeleteSubtree(Guard& guard, UINT index, bool rebuildRows) {
  // A sort holds the children's indices while it asks the parent.
  if (s_.busy || IsBeingDeleted(index)) return false;
  beingDeleted_.push_back(index);
  bool done = true;
  UINT current = index;
  while (true) {
    // For A with children B and C, and D under C, the order is D, C, B, A. After each deletion the
    // walk resumes at the parent, whose last child is then a different one.
    const TreeListItem* item = Item(current);
    if (item->lastChild != 0) {
      current = item->lastChild;
      continue;
    }
    if (current == index) break;
    // Read now, because the record no longer exists after DeleteOne.
    const UINT parent = item->parent;
    if (!DeleteOne(guard, current, false)) {
      done = false;
      break;
    }
    current = parent;
  }
  if (done) done = DeleteOne(guard, index, rebuildRows);
  beingDeleted_.erase(std::find(beingDeleted_.begin(), beingDeleted_.end(), index));
  return done;
}

// Notifies first and changes the tree afterwards, so the parent still finds the item in place when
// told. A false result means the item vanished during one of the calls.
bool TreeList::DeleteOne(Guard& guard, UINT index, bool rebuildRows) {
  const ItemRef ref = RefOf(index);
  beingDeleted_.push_back(index);
  const auto finish = [&](bool result) {
    // Searches from the back to remove the newest entry; DeleteSubtree has its own entry for the
    // same index, which must stay until it finishes.
    beingDeleted_.erase(std::find(beingDeleted_.rbegin(), beingDeleted_.rend(), index).base() - 1);
    return result;
  };

  // The edit of an item that goes ends at once, without its text.
  if (s_.editItem == index) {
    EndEdit(guard, EditEnd::Cancel);
    if (Resolve(ref) == nullptr) return finish(false);
  }
  if (s_.caretItem == index) {
    NMTREEVIEW change;
    change.hdr.code = TVN_SELCHANGED;
    change.action = TVC_UNKNOWN;
    FillItemRecord(change.itemOld, index, s_.caretColumn, TLIF_COLUMN | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    change.itemOld.state &= ~TVIS_SELECTED;
    change.itemOld.cChildren = s_.caretColumn;
    Notify(guard, change.hdr);
    if (Resolve(ref) == nullptr) return finish(false);
    // The parent may have chosen another caret meanwhile.
    if (s_.caretItem == index) {
      s_.caretItem = 0;
      s_.caretColumn = 0;
    }
  }

  NMTREEVIEW deletion;
  deletion.hdr.code = TVN_DELETEITEM;
  deletion.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
  deletion.itemOld.hItem = index;
  deletion.itemOld.lParam = Item(index)->lParam;
  // The item's lParam goes along, and this is the parent's last chance to release what it refers
  // to.
  Notify(guard, deletion.hdr);
  TreeListItem* item = Resolve(ref);
  if (item == nullptr) return finish(false);

  // These are cleared after the last notification, because the parent may have set them to this
  // item during it. An index left behind would later name whatever item gets the slot. The caret
  // is checked again for the same reason.
  if (s_.dropItem == index) {
    s_.dropItem = 0;
    s_.dropColumn = 0;
  }
  if (s_.hotItem == index) {
    s_.hotItem = 0;
    s_.hotColumn = 0;
  }
  if (s_.caretItem == index) {
    s_.caretItem = 0;
    s_.caretColumn = 0;
  }
  if (s_.insertMarkItem == index) s_.insertMarkItem = 0;
  if (s_.anchor == index) {
    s_.anchor = 0;
    s_.anchorSet = false;
  }
  if (s_.dragItem == index) {
    s_.dragItem = 0;
    s_.dragButtons = 0;
  }

  // Read before the record is released; the rebuild at the end depends on it.
  const bool wasShown = item->rowPlusOne != 0;
  const UINT parent = item->parent;
  const UINT previous = item->prevSibling;
  const UINT next = item->nextSibling;
  if (previous != 0) {
    Item(previous)->nextSibling = next;
  } else {
    FirstChildOf(parent) = next;
  }
  if (next != 0) {
    Item(next)->prevSibling = previous;
  } else {
    LastChildOf(parent) = previous;
  }
  TreeListItem* parentItem = Item(parent);
  // With the last child gone the button goes too, even one the caller asked for with cChildren 1.
  if (parentItem != nullptr && parentItem->firstChild == 0) {
    parentItem->flags &= ~kShowButton;
    InvalidateRow(parent);
  }
  if (wasShown) InvalidateRow(index);
  // The slot will be given out again, and the next item must not inherit these cells.
  for (int column = 1; column < s_.columnCount; ++column) s_.cells[column][index].reset();
  if (item->state & TVIS_SELECTED) --s_.selectedCount;
  s_.items[index].reset();
  --s_.itemCount;

  if (rebuildRows && wasShown) {
    if (previous != 0) {
      RebuildRowsFrom(previous);
    } else if (parent != 0) {
      RebuildRowsFrom(parent);
    } else {
      RebuildRowsFromTop();
    }
  }
  return finish(true);
}

}  // namespace harrowg9
