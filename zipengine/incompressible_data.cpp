#include "zipengine/incompressible_data.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "zipengine/member_packer.h"

namespace zipengine {
namespace {

constexpr std::size_t kSampleSize = 33 * 1024;
constexpr std::size_t kSamples = 4;
// Below this the samples would be much of the data: it is packed without a look.
constexpr std::size_t kLookedAtFrom = 256 * 1024;
constexpr int kFastestLevel = 1;

// Smaller data is looked at only when it begins as a compressed format does: one sample from its
// middle, shorter than deflate's window (what such formats hold does not repeat itself anyway).
constexpr std::size_t kSmallLookedAtFrom = 8 * 1024;
constexpr std::size_t kSmallSampleSize = 4 * 1024;

struct Signature {
  std::size_t offset;
  std::string_view bytes;
};

// The first bytes of compressed archives, pictures, sound, films and fonts.
constexpr Signature kPackedFormats[] = {
    {0, "\x1F\x8B"},              // gzip
    {0, "\x1F\x9D"},              // compress
    {0, "BZh"},                   // bzip2
    {0, "\xFD\x37\x7A\x58\x5A"},  // xz
    {0, "LZIP"},                  // lzip
    {0, "\x28\xB5\x2F\xFD"},      // zstd
    {0, "\x04\x22\x4D\x18"},      // lz4
    {0, "PK\x03\x04"},            // zip and the formats built on it
    {0, "7z\xBC\xAF\x27\x1C"},    // 7z
    {0, "Rar!\x1A\x07"},          // rar
    {0, "\x89PNG\r\n\x1A\n"},     // png
    {0, "\xFF\xD8\xFF"},          // jpeg
    {0, "GIF8"},                  // gif
    {8, "WEBP"},                  // webp
    {0, "OggS"},                  // ogg
    {0, "fLaC"},                  // flac
    {0, "ID3"},                   // mp3
    {4, "ftyp"},                  // mp4, mov, heic
    {0, "\x1A\x45\xDF\xA3"},      // matroska, webm
    {0, "wOFF"},                  // woff
    {0, "wOF2"},                  // woff2
};

bool BeginsAsPackedFormat(const std::uint8_t* data, std::size_t size) {
  return std::any_of(std::begin(kPackedFormats), std::end(kPackedFormats), [&](const Signature& s) {
    return size >= s.offset + s.bytes.size() && std::memcmp(data + s.offset, s.bytes.data(), s.bytes.size()) == 0;
  });
}

// Whether none of `samples` samples of `sampleSize` bytes packs at the fastest level to under 99%
// of its size: one sample is taken from the middle, more are spread from the start to the end.
bool NoSamplePacks(const std::uint8_t* data, std::size_t size, std::size_t sampleSize, std::size_t samples) {
  libdeflate_compressor* compressor = ThreadCompressor(kFastestLevel);
  if (compressor == nullptr) return false;
  const std::size_t room = sampleSize * 99 / 100;
  const auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  for (std::size_t i = 0; i < samples; ++i) {
    const std::size_t offset = samples == 1 ? (size - sampleSize) / 2 : (size - sampleSize) / (samples - 1) * i;
    // libdeflate gives up (0) when a sample does not fit the room.
    if (libdeflate_deflate_compress(compressor, data + offset, sampleSize, packed.get(), room) != 0) return false;
  }
  return true;
}

}  // namespace

bool LooksIncompressible(const std::uint8_t* data, std::size_t size) {
  if (size >= kLookedAtFrom) return NoSamplePacks(data, size, kSampleSize, kSamples);
  return size >= kSmallLookedAtFrom && BeginsAsPackedFormat(data, size) &&
         NoSamplePacks(data, size, kSmallSampleSize, 1);
}

}  // namespace zipengine
