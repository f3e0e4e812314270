#include "zipengine/member_packer.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>

#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread and level: allocating one costs more than packing a small file.
libdeflate_compressor* CompressorFor(int level) {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> kept[13];
  auto& slot = kept[level];
  if (!slot) slot.reset(libdeflate_alloc_compressor(level));
  return slot.get();
}

// Scratch buffers up to this size stay with their thread.
constexpr std::size_t kKeptScratch = 8 << 20;

}  // namespace

int LibdeflateLevel(int level) { return level > 9 ? 12 : std::clamp(level, 1, 9); }

bool PackMember(int level, std::vector<std::uint8_t>&& data, PackedMember& packed) {
  packed.uncompressedSize = data.size();
  packed.crc = libdeflate_crc32(0, data.data(), data.size());
  packed.method = format::kMethodStored;
  if (level > 0 && !data.empty()) {
    libdeflate_compressor* c = CompressorFor(LibdeflateLevel(level));
    if (c == nullptr) return false;
    // Output that would not be smaller is of no use: the bound is the input size. The output
    // goes to a buffer the thread keeps, which saves faulting in fresh memory for every file.
    thread_local std::vector<std::uint8_t> scratch;
    if (scratch.size() < data.size() - 1) scratch.resize(data.size() - 1);
    const std::size_t n =
        libdeflate_deflate_compress(c, data.data(), data.size(), scratch.data(), data.size() - 1);
    if (scratch.size() > kKeptScratch) {
      // A large file's buffer is not kept for the thread's lifetime.
      const std::vector<std::uint8_t> large = std::move(scratch);
      scratch = {};
      if (n > 0) packed.bytes.assign(large.data(), large.data() + n);
    } else if (n > 0) {
      packed.bytes.assign(scratch.data(), scratch.data() + n);
    }
    if (n > 0) {
      packed.method = format::kMethodDeflated;
      return true;
    }
  }
  packed.bytes = std::move(data);
  return true;
}

}  // namespace zipengine
