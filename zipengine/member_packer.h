#pragma once
// Compresses one member's data in memory: deflate (libdeflate) at the member's level, or stored
// when the level is 0, the data is empty, or deflate would not make it smaller. Safe to call
// from several threads at once; the result depends only on the data and the level.
#include <cstdint>
#include <vector>

namespace zipengine {

struct PackedMember {
  std::uint16_t method = 0;  // format::kMethodStored or kMethodDeflated
  std::uint32_t crc = 0;
  std::uint64_t uncompressedSize = 0;
  std::vector<std::uint8_t> bytes;  // the member's data as written (before encryption)
};

// False only when no compressor could be had (out of memory). `data` is taken over.
bool PackMember(int level, std::vector<std::uint8_t>&& data, PackedMember& packed);

// The libdeflate level for an engine level (above 9: the best).
int LibdeflateLevel(int level);

}  // namespace zipengine
