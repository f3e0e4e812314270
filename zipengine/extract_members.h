#pragma once
// dunzip action 8: extract (or, with testOnly, check) the selected members.
#include "zipengine/zip_command.h"

namespace zipengine {

int ExtractMembers(UnzipCommand& command);

}  // namespace zipengine
