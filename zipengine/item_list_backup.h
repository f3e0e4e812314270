#pragma once
// dzip actions 3 and 4 with an item list: the backup (new archive, update, split set, spanning
// onto removable media), as zip_command.h describes it.
#include "zipengine/zip_command.h"

namespace zipengine {

int RunItemListBackup(const ZipCommand& command);

}  // namespace zipengine
