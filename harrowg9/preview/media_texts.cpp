/*
 * Turns playing times into status texts, frame numbers and trackbar positions. All divisions round
 * down, and positions past the end count as the end.
 */
#include "harrowg9/preview/media_texts.h"

#include <algorithm>
#include <cstdio>

namespace harrowg9 {
namespace {

constexpr std::uint32_t kMsPerSecond = 1000;
constexpr std::uint32_t kSecondsPerMinute = 60;
constexpr int kTrackRange = 100;

// Minutes are not split into hours: 3725999 ms gives "62:05" with ':' as separator, the part
// second being dropped.
std::string MinutesAndSeconds(std::uint32_t ms, char separator) {
  const std::uint32_t seconds = ms / kMsPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%02u%c%02u", seconds / kSecondsPerMinute, separator, seconds % kSecondsPerMinute);
  return text;
}

}  // namespace

std::string MediaLengthText(std::uint32_t lengthMs) { return MinutesAndSeconds(lengthMs, ':'); }

std::string MediaPositionText(std::uint32_t positionMs, std::uint32_t lengthMs) {
  return MinutesAndSeconds(positionMs, '.') + " : " + MinutesAndSeconds(lengthMs, '.');
}

std::string FramePositionText(std::uint32_t frame, std::uint32_t frames) {
  return std::to_string(frame) + " : " + std::to_string(frames);
}

std::uint32_t FrameAtTime(std::uint32_t positionMs, std::uint32_t lengthMs, std::uint32_t frames) {
  if (lengthMs == 0 || frames == 0) return 0;
  // At 5000 of 10000 ms, 250 frames give 125; at the end the result is 250 itself.
  const std::uint64_t frame = static_cast<std::uint64_t>(std::min(positionMs, lengthMs)) * frames / lengthMs;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(frame, frames));
}

int MediaTrackPosition(std::uint32_t positionMs, std::uint32_t lengthMs) {
  if (lengthMs == 0) return 0;
  // In 32 bits the product would overflow beyond about 11.9 hours.
  const std::uint64_t scaled = static_cast<std::uint64_t>(std::min(positionMs, lengthMs)) * kTrackRange / lengthMs;
  return static_cast<int>(scaled);
}

std::uint32_t MediaTimeAtTrack(int trackPosition, std::uint32_t lengthMs) {
  const auto clamped = static_cast<std::uint64_t>(std::clamp(trackPosition, 0, kTrackRange));
  // Rounding down loses detail both ways: 3350 of 10000 ms becomes position 33, which gives back
  // 3300.
  return static_cast<std::uint32_t>(clamped * lengthMs / kTrackRange);
}

}  // namespace harrowg9
