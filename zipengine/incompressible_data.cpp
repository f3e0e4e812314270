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
// A sample that packs into this room shows data worth packing.
constexpr std::size_t kPackedRoom = kSampleSize * 99 / 100;
constexpr int kFastestLevel = 1;

// Smaller data is looked at only when it begins as a compressed format does: one sample from its
// middle, shorter than deflate's window (what such formats hold does not repeat itself anyway).
constexpr std::size_t kSmallLookedAtFrom = 8 * 1024;
constexpr std::size_t kSmallSampleSize = 4 * 1024;
constexpr std::size_t kSmallPackedRoom = kSmallSampleSize * 99 / 100;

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

bool SmallLooksIncompressible(const std::uint8_t* data, std::size_t size) {
  if (size < kSmallLookedAtFrom || !BeginsAsPackedFormat(data, size)) return false;
  libdeflate_compressor* compressor = ThreadCompressor(kFastestLevel);
  if (compressor == nullptr) return false;
  std::uint8_t packed[kSmallPackedRoom];
  const std::size_t offset = (size - kSmallSampleSize) / 2;
  return libdeflate_deflate_compress(compressor, data + offset, kSmallSampleSize, packed, kSmallPackedRoom) == 0;
}

}  // namespace

bool LooksIncompressible(const std::uint8_t* data, std::size_t size) {
  if (size < kLookedAtFrom) return SmallLooksIncompressible(data, size);
  libdeflate_compressor* compressor = ThreadCompressor(kFastestLevel);
  if (compressor == nullptr) return false;
  const auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(kPackedRoom);
  for (std::size_t i = 0; i < kSamples; ++i) {
    const std::size_t offset = (size - kSampleSize) / (kSamples - 1) * i;
    // libdeflate gives up (0) when a sample does not fit the room.
    if (libdeflate_deflate_compress(compressor, data + offset, kSampleSize, packed.get(), kPackedRoom) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace zipengine
