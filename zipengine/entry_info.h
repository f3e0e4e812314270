#pragma once
// Fills the system's entry record from a member (dunzip action 2).
#include <cstddef>

#include "harrowg9/tasks/archive_entry.h"
#include "zipengine/central_directory.h"

namespace zipengine {

void FillArchiveEntry(const ZipMember& member, std::size_t index, harrowg9::ArchiveEntry& entry);

}  // namespace zipengine
