#include "zipengine/incompressible_data.h"

#include <libdeflate.h>

#include <memory>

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

}  // namespace

bool LooksIncompressible(const std::uint8_t* data, std::size_t size) {
  if (size < kLookedAtFrom) return false;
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
