/*
 * Resets catalog records by assigning a fresh one, so the struct's initialisers alone define the
 * reset values, and ties raw listings to DeleteArchiveListing through a shared pointer.
 */
#include "harrowg9/tasks/catalog_item.h"

namespace harrowg9 {

void CCatalogItem::Reset() { *this = CCatalogItem(); }

std::shared_ptr<ArchiveListing> ShareArchiveListing(ArchiveListing* listing) {
  // A shared pointer built from null with a deleter would still run that deleter, on null.
  if (listing == nullptr) return nullptr;
  return std::shared_ptr<ArchiveListing>(listing, [](ArchiveListing* owned) { DeleteArchiveListing(owned); });
}

std::shared_ptr<ArchiveListing> NewArchiveListing() { return ShareArchiveListing(new ArchiveListing); }

}  // namespace harrowg9
