#pragma once
// The task tree's 16-pixel pictures, in the order the tree's image indexes name them: one per
// kind of task source, the folder (4) and the catalog (16). Main thread.
#include <wx/imaglist.h>

namespace harrowg9 {

inline constexpr int kTaskTreeImageSize = 16;
inline constexpr int kTaskTreeImageCount = 17;

// A new list; the caller owns it (or hands it to a tree with AssignImageList).
wxImageList* MakeTaskTreeImages();

}  // namespace harrowg9
