#pragma once
// A file converted to a metafile target by CurrentTypeCode: metafiles and clipboard files keep
// their drawing (converted between WMF and EMF, with or without the placeable header), add-on
// drawings take their filter's metafile, CGM and WPG drawings their interpreter's recording, and pictures become a metafile holding one stretch of
// the picture over a window of its size.
#include <string_view>

namespace lanvik32 {

// `enhanced` for the EMF target; for a WMF target TargetCompression asks for the placeable
// header (it is 0 afterwards). `load` reads a picture source first. True when the target was
// written; false also for a clipboard file that held only text (nothing is written then).
bool ConvertToMetafileTarget(std::string_view source, std::string_view target, bool enhanced, bool load);

}  // namespace lanvik32
