#pragma once
// Photo CD pictures are decoded by ImageMagick's Photo CD coder, in a module of its own beside the
// program ("hgpcd.so"): the imaging library is loaded only when a Photo CD picture is asked for.
// Without the module Photo CD pictures are not available.
#include "lanvik32/image/video_codec_module.h"

namespace lanvik32 {

inline constexpr char kPhotoCdModuleName[] = "hgpcd.so";
inline constexpr char kPhotoCdPictureEntry[] = "LanvikPhotoCdPicture";

// The picture at resolution level `level` (1 Base/16 to 6 64Base) of the Photo CD file at a POSIX
// path into the sink, as a video frame goes (24-bit rows, 0 at the top); 0 when it cannot be
// decoded.
using PhotoCdPictureFunction = int (*)(const char* path, int level, const VideoFrameSink* sink);

}  // namespace lanvik32
