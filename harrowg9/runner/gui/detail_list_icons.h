#pragma once
// The six 16 x 16 icons of a progress window's detail list, drawn here, in list order: receive,
// send (also status and error lines), connecting, connected, connect failed, disconnected.
#include <wx/imaglist.h>

namespace harrowg9 {

// A new image list the caller owns.
wxImageList* MakeDetailListIcons();

}  // namespace harrowg9
