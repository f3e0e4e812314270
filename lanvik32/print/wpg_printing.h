#pragma once
// WordPerfect graphics pictures printed over the page (or within the block's margins when
// PrintImageOption asks for them), PrintCopies documents of one page, under "PRINTING".
#include <string_view>

#include "platform/base/win_types.h"

namespace lanvik32 {

// The owner is not used (the window with the focus owns "PRINTING"). 0 when every copy was
// printed, also for no copies and for a file that is no WPG picture (nothing is printed); 1 for
// no printer, a failed document or page, or Cancel.
int PrintWPGFile(platform::HWND owner, std::string_view path);

}  // namespace lanvik32
