#pragma once
// A look at an emulated medium's file: blank, written (its sessions, where the next one starts,
// its label) or damaged. The result is kept in the medium's record and taken again only when
// the file changed since.
#include "platform/disc/emulated_store.h"

#include <string>

namespace platform::disc_detail {

// Looks at the file when it changed since the record's last look and stores what it found.
// False only when the record could not be stored.
bool RefreshMediumRecord(const std::string& mediaFile, MediumRecord* record);

}  // namespace platform::disc_detail
