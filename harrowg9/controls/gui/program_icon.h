#pragma once
// The program's own icon, drawn here: the dialogs that show it (the progress and "please wait"
// windows) and their window icons take it. Main thread only.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

namespace harrowg9 {

wxBitmap ProgramIconBitmap(int size);
wxIconBundle ProgramIcons();

}  // namespace harrowg9
