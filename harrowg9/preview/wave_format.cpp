/*
 * Finds the format chunk of a RIFF wave file and turns it into the status text for a sound.
 * ReadWaveFormat loads the start of the file and hands it to ParseWaveFormat, which walks the
 * chunks and gives nothing for bytes it can't use. SoundLengthText takes that optional result, so
 * a sound without a wave format still gets its length.
 */
#include "harrowg9/preview/wave_format.h"

#include "common/resource_strings.h"
#include "harrowg9/preview/media_texts.h"
#include "platform/base/files.h"

namespace harrowg9 {
namespace {

// Enough for the header chunks ahead of the sound data.
constexpr std::uint64_t kHeaderBytes = 64 * 1024;
constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFormatFieldsSize = 16;
constexpr platform::UINT kSamplesText = 132;
constexpr platform::UINT kMonoText = 133;
constexpr platform::UINT kStereoText = 134;

std::uint32_t Le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

// The RIFF size in bytes 4 to 7 is not looked at; the walk is bounded by the bytes given.
std::optional<WaveFormat> ParseWaveFormat(std::string_view bytes) {
  if (bytes.size() < kRiffHeaderSize || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  std::size_t at = kRiffHeaderSize;
  // `at` never passes bytes.size(), so the unsigned subtraction cannot wrap.
  while (bytes.size() - at >= kChunkHeaderSize) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t size = Le32(bytes, at + 4);
    const std::size_t body = at + kChunkHeaderSize;
    if (id == "fmt ") {
      if (size < kFormatFieldsSize || bytes.size() - body < kFormatFieldsSize) return std::nullopt;
      WaveFormat format;
      format.formatTag = Le16(bytes, body);
      format.channels = Le16(bytes, body + 2);
      format.samplesPerSecond = Le32(bytes, body + 4);
      format.bitsPerSample = Le16(bytes, body + 14);
      return format;
    }
    // Chunks are padded to an even size.
    const std::uint64_t next = body + size + (size & 1);
    // A chunk reaching past the bytes read ends the search, so a format chunk beyond the first 64
    // KB is not found.
    if (next > bytes.size()) return std::nullopt;
    at = static_cast<std::size_t>(next);
  }
  return std::nullopt;
}

std::optional<WaveFormat> ReadWaveFormat(const std::string& path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return std::nullopt;
  std::string bytes(kHeaderBytes, '\0');
  platform::DWORD done = 0;
  const bool read = platform::ReadFile(file, bytes.data(), static_cast<platform::DWORD>(bytes.size()), &done);
  platform::CloseHandle(file);
  if (!read) return std::nullopt;
  // A file shorter than the buffer must lose the zero filling, or the parser would take it for
  // file content.
  bytes.resize(done);
  return ParseWaveFormat(bytes);
}

std::string SoundLengthText(std::uint32_t lengthMs, const std::optional<WaveFormat>& wave) {
  std::string text;
  if (wave && wave->formatTag == kWaveFormatAdpcm) {
    // 2000 ms at 22050 Hz give 44100 samples. In 32 bits the product would overflow after about
    // 194 seconds at that rate.
    const auto samples = static_cast<unsigned long>(static_cast<std::uint64_t>(lengthMs) * wave->samplesPerSecond / 1000);
    text = FormatResourceString(kSamplesText, samples);
  } else {
    text = MediaLengthText(lengthMs);
  }
  if (!wave) return text;
  // ADPCM's bits per sample are told as 16, what it decodes to.
  const unsigned bits = wave->formatTag == kWaveFormatAdpcm ? 16u : wave->bitsPerSample;
  // Any channel count other than 1 gets the stereo text. The rate goes in as kHz, 44100 as 44.1.
  return text + FormatResourceString(wave->channels == 1 ? kMonoText : kStereoText, bits,
                                     static_cast<double>(wave->samplesPerSecond) / 1000.0);
}

}  // namespace harrowg9
