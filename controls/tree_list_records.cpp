/*
 * Creates and destroys an item record together with its trailing user data as one aligned block,
 * so the deleter has to mirror the allocation.
 */
#include "controls/tree_list_records.h"

#include <cstring>
#include <new>

namespace harrowg9 {

void TreeListItemDeleter::operator()(TreeListItem* item) const {
  item->~TreeListItem();
  ::operator delete(static_cast<void*>(item), std::align_val_t{alignof(std::max_align_t)});
}

TreeListItemPtr AllocateTreeListItem(std::size_t userDataSize) {
  const std::size_t size = TreeListItem::UserDataOffset() + userDataSize;
  void* memory = ::operator new(size, std::align_val_t{alignof(std::max_align_t)}, std::nothrow);
  if (memory == nullptr) return nullptr;
  // Clears the user bytes behind the record, which the constructor does not touch.
  std::memset(memory, 0, size);
  return TreeListItemPtr(new (memory) TreeListItem);
}

}  // namespace harrowg9
