#pragma once
// Recreate Catalog: a run's catalog that is missing or damaged is made again from the backup
// itself; a catalog of a run that did not finish is repaired instead.
#include <memory>
#include <string>

#include "harrowg9/tasks/catalog_item.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// `catalog`: the selected catalog's record (may be null).
void RecreateCatalog(CharrowgleamTreeView& tree, platform::HWND owner, const std::shared_ptr<CCatalogItem>& catalog,
                     const std::string& taskName);

}  // namespace harrowg9
