#pragma once
// The pictures of the task dialog's icon ids (icon_ids.h) at 16 or 32 pixels, with alpha;
// an image that is not IsOk() for other ids. LoadProgramIcon hands them out. Main thread.
#include <wx/image.h>

#include "platform/base/win_types.h"

namespace harrowg9 {

wxImage TaskDialogIconImage(platform::UINT iconId, int size);

}  // namespace harrowg9
