#pragma once
// The status texts of a playing sound or video: its length in part 1 and the position in part 2,
// from times in milliseconds, or for a video in frames.
#include <cstdint>
#include <string>

namespace harrowg9 {

// "mm:ss" of the length.
std::string MediaLengthText(std::uint32_t lengthMs);
// "mm.ss : mm.ss" of the position and the length.
std::string MediaPositionText(std::uint32_t positionMs, std::uint32_t lengthMs);
// A video's place in frames: "frame : frames".
std::string FramePositionText(std::uint32_t frame, std::uint32_t frames);
// The frame shown at a time of a video of `frames` frames lasting lengthMs.
std::uint32_t FrameAtTime(std::uint32_t positionMs, std::uint32_t lengthMs, std::uint32_t frames);
// The trackbar position (0-100) of a time, and the time of a trackbar position.
int MediaTrackPosition(std::uint32_t positionMs, std::uint32_t lengthMs);
std::uint32_t MediaTimeAtTrack(int trackPosition, std::uint32_t lengthMs);

}  // namespace harrowg9
