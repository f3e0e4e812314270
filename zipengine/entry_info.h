#pragma once
// Fills the system's entry record from a member (dunzip action 2).
#include <cstddef>

#include "records/archive_entry.h"
#include "zipengine/central_directory.h"

namespace zipengine {

void FillArchiveEntry(const ZipMember& member, std::size_t index, ArchiveEntry& entry);

}  // namespace zipengine
