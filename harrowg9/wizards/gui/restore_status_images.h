#pragma once
// The status page's 16-pixel pictures, drawn here. Status rows show the picture of their kind:
// 2 and 3 a plain line, 4 a blue tick, every other kind a red cross. Transfer rows show one of
// six: receive, send, connecting, connected, connect failed, disconnected. Main thread; the
// caller owns the lists (or hands them to a list with AssignImageList).
#include <wx/imaglist.h>

namespace harrowg9 {

inline constexpr int kStatusRowImageCount = 22;
inline constexpr int kTransferImageCount = 6;

wxImageList* MakeStatusRowImages();
wxImageList* MakeTransferImages();

}  // namespace harrowg9
