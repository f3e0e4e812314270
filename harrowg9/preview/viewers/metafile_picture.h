#pragma once
// Clipboard files, Windows metafiles and enhanced metafiles as the general preview shows them:
// drawn at the drawing's own size on this screen and kept as an 8-bit picture over the halftone
// palette, like any other picture. A drawing that gives no size of its own (a Windows metafile
// without a placeable header) is played over the view on every paint instead.
#include <optional>
#include <string>

#include "platform/base/global_memory.h"
#include "platform/draw/gdi_records.h"

namespace lanvik32 {
struct MetafileState;
}

namespace harrowg9 {

// The loaded drawing's own size in 0.01 mm: an enhanced metafile's frame, a placeable header's
// box over its units per inch, a clipboard picture's extents when its mapping mode has them.
std::optional<platform::SIZE> MetafileHimetricSize(const lanvik32::MetafileState& state);

// 0.01 mm to pixels at `pixelsPerInch`, both ways cut to `largest` pixels keeping the aspect.
platform::SIZE HimetricToPixels(platform::SIZE himetric, int pixelsPerInchX, int pixelsPerInchY, int largest);

// The file of type code 20, 21 or 22 as a new 8-bit picture at its own size on the screen (a
// clipboard file's bitmap as it is stored); null when the file holds no drawing with a size of
// its own.
platform::HGLOBAL MetafilePicture(const std::string& path, int typeCode);

// True when the file holds a drawing that can be played.
bool MetafilePlays(const std::string& path, int typeCode);

// The drawing played over the preview area of the window.
void PlayMetafile(platform::HWND window, const std::string& path, int typeCode);

}  // namespace harrowg9
