#pragma once
// Single frames and figures of video files, through libavformat, libavcodec and libswscale in
// place of the platform's video-file and media-control interfaces: frame N of the first video
// stream as a 24-bit packed DIB, and the video's size and frame count.
#include <string_view>

#include "lanvik32/image/packed_dib.h"
#include "records/viewer_settings_block.h"

namespace lanvik32 {

// The record's width and height (and the block's SourceWidth/SourceHeight) from the video
// stream, its colour count the number of frames, planes 1, no compression text. `isAvi` names
// the container the caller expects; the count is the frames the file holds either way. 1, or 0
// when the file has no video stream.
int ReadVideoInfo(std::string_view path, ViewerImageInfo* info, int isAvi);
// Frame min(frame, frameCount - 1) as a new picture, also left in the block's WorkDib (its
// previous picture freed first); null on failure.
HGLOBAL AviFrameToDib(std::string_view path, unsigned frame, unsigned frameCount);
// Frame `frame` of the preview window's file; null when there is no such frame.
HGLOBAL PreviewVideoFrameDib(platform::HWND window, unsigned frame);
// A new moveable block holding a byte copy of another; null when it cannot be made.
HGLOBAL CopyGlobalBlock(HGLOBAL block);

}  // namespace lanvik32
