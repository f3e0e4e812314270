#pragma once
// The program's own icon, drawn here: the dialogs that show it (the progress and "please wait"
// windows) and their window icons take it. Main thread only.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>

#include "platform/base/win_types.h"

namespace harrowg9 {

wxBitmap ProgramIconBitmap(int size);
wxIconBundle ProgramIcons();
// The picture of one of the program's icon resource ids (icon_ids.h); an icon that is not
// IsOk() for an id the program has no picture for.
wxIcon LoadProgramIcon(platform::UINT iconId);
// The same at a size of its own (16 or 32 pixels).
wxIcon LoadProgramIcon(platform::UINT iconId, int size);

}  // namespace harrowg9
