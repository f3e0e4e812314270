#pragma once
// The library's texts and error boxes. Texts come from the library's own string table.
#include <string>

#include "platform/base/win_types.h"

namespace lanvik32 {

// The text of the id in one shared 260-byte buffer, valid until the next call.
const char* LoadViewerString(platform::UINT id);

// The text of the id (at most 199 characters) in an error box owned by the focus window and
// captioned with the block's ErrorCaption; the box's answer.
int ShowViewerError(platform::UINT id);

// A message box of the style whose text is the id's format (at most 159 characters) filled with
// the argument at its one "%s", captioned with string 4 and owned by the focus window.
int ShowViewerMessage(platform::UINT style, platform::UINT id, const std::string& argument = {});
// The same box for a text already filled.
int ShowViewerMessageText(platform::UINT style, std::string text);

}  // namespace lanvik32
