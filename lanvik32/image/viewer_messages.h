#pragma once
// The library's texts and error boxes. Texts come from the library's own string table.
#include "platform/base/win_types.h"

namespace lanvik32 {

// The text of the id in one shared 260-byte buffer, valid until the next call.
const char* LoadViewerString(platform::UINT id);

// The text of the id (at most 199 characters) in an error box owned by the focus window and
// captioned with the block's ErrorCaption; the box's answer.
int ShowViewerError(platform::UINT id);

}  // namespace lanvik32
