#pragma once
// A read-only rich text child without a display: it keeps the plain text and the selection and
// answers the rich text messages (rich_edit_messages.h) the way the wx child does, so the
// viewer's search and paging run in headless processes and tests.
#include "platform/base/win_types.h"

namespace platform {

// A new target owned by the calling thread.
HWND CreateHeadlessRichEdit();

}  // namespace platform
