#pragma once
// A picture decoded by one of the library's modules (video frames, Photo CD) into a new 24-bit
// bottom-up packed DIB, through the sink the modules write rows into.
#include <functional>

#include "lanvik32/image/packed_dib.h"
#include "lanvik32/image/video_codec_module.h"

namespace lanvik32 {

// The picture `decode` writes into the sink it is given; null when it answers false.
HGLOBAL PictureFromModule(const std::function<bool(const VideoFrameSink& sink)>& decode);

}  // namespace lanvik32
