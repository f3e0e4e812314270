#pragma once
// The status texts of a playing sound or video: its length in part 1 and the position in part 2,
// both from times in milliseconds.
#include <cstdint>
#include <string>

namespace harrowg9 {

// "mm:ss" of the length.
std::string MediaLengthText(std::uint32_t lengthMs);
// "mm.ss : mm.ss" of the position and the length.
std::string MediaPositionText(std::uint32_t positionMs, std::uint32_t lengthMs);
// The trackbar position (0-100) of a time, and the time of a trackbar position.
int MediaTrackPosition(std::uint32_t positionMs, std::uint32_t lengthMs);
std::uint32_t MediaTimeAtTrack(int trackPosition, std::uint32_t lengthMs);

}  // namespace harrowg9
