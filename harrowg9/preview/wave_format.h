#pragma once
// The format chunk of a RIFF wave file: what the status bar tells about a sound.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

struct WaveFormat {
  std::uint16_t formatTag = 0;  // 1 PCM, 2 ADPCM
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint16_t bitsPerSample = 0;
};

inline constexpr std::uint16_t kWaveFormatAdpcm = 2;

// The format of a wave file's bytes; nothing when they are not a wave file or its format chunk
// is cut short.
std::optional<WaveFormat> ParseWaveFormat(std::string_view bytes);
std::optional<WaveFormat> ReadWaveFormat(const std::string& path);

// Status part 1 of a sound: its length ("mm:ss", or "n samples" for ADPCM, whose time counts in
// samples), then for a wave file its channels, bits and rate.
std::string SoundLengthText(std::uint32_t lengthMs, const std::optional<WaveFormat>& wave);

}  // namespace harrowg9
