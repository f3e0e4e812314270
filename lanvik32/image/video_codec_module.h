#pragma once
// The video codecs live in a module of their own beside the program ("hgvideo.so"): the codec
// libraries bring dozens of shared objects that every process of the library would otherwise map
// and relocate at its start, runs without a window included. The library asks the module through
// these two entries, with plain types on both sides.
#include <cstdint>

namespace lanvik32 {

inline constexpr char kVideoModuleName[] = "hgvideo.so";
inline constexpr char kVideoInfoEntry[] = "LanvikVideoInfo";
inline constexpr char kVideoFrameEntry[] = "LanvikVideoFrame";

// Where a decoded frame goes: `begin` is told its size (false refuses the frame), then each row
// (0 at the top) of 24-bit blue-green-red pixels is written where `row` says.
struct VideoFrameSink {
  void* context;
  bool (*begin)(void* context, int width, int height);
  std::uint8_t* (*row)(void* context, int y);
};

// The size and frame count of the first video stream of the file at a POSIX path; 0 when the
// file has none.
using VideoInfoFunction = int (*)(const char* path, int* width, int* height, unsigned* frames);
// Frame `wanted` (counted from 0) of that stream into the sink; 0 when there is no such frame or
// it cannot be decoded.
using VideoFrameFunction = int (*)(const char* path, unsigned wanted, const VideoFrameSink* sink);

}  // namespace lanvik32
