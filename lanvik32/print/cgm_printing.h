#pragma once
// Computer Graphics Metafiles printed over the page (or within the block's margins when
// PrintImageOption asks for them), PrintCopies documents of one page, under "PRINTING".
#include <string_view>

#include "platform/base/win_types.h"

namespace lanvik32 {

// The owner is not used (the window with the focus owns "PRINTING"). 0 when every copy was
// printed, also for no copies; 1 without a printer, when a document cannot be started, or after
// Cancel.
int PrintCGMFile(platform::HWND owner, std::string_view path);

}  // namespace lanvik32
