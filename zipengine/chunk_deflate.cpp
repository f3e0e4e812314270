#include "zipengine/chunk_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>

namespace zipengine {
namespace {

// A batch holds its chunks' data and packed bytes twice over (about 2 MiB a chunk): four at once
// already pack a large member several times faster, with little memory.
constexpr unsigned kMostChunksAtOnce = 4;

struct DeflateEnd {
  void operator()(z_stream* stream) const {
    deflateEnd(stream);
    delete stream;
  }
};
using Deflater = std::unique_ptr<z_stream, DeflateEnd>;

// One raw deflater per thread and level, reset for each chunk: setting one up costs more than
// packing a small chunk.
z_stream* DeflaterFor(int level) {
  thread_local Deflater kept[10];
  Deflater& slot = kept[level];
  if (!slot) {
    auto stream = std::make_unique<z_stream>();
    if (deflateInit2(stream.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
    slot.reset(stream.release());
  } else if (deflateReset(slot.get()) != Z_OK) {
    return nullptr;
  }
  return slot.get();
}

// Packs the `length` bytes after the `primed` bytes of dictionary at `input`.
bool PackRead(const std::uint8_t* input, std::size_t primed, std::size_t length, bool last, int level,
              PackedChunk& chunk) {
  const std::uint8_t* data = input + primed;
  chunk.size = length;
  chunk.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, data, length));
  if (level <= 0) {
    chunk.bytes.assign(data, data + length);
    return true;
  }
  z_stream* stream = DeflaterFor(std::clamp(level, 1, 9));
  if (stream == nullptr) return false;
  if (primed > 0 && deflateSetDictionary(stream, input, static_cast<uInt>(primed)) != Z_OK) return false;
  // Room for the worst case, and for the sync flush's empty stored block.
  chunk.bytes.resize(deflateBound(stream, static_cast<uLong>(length)) + 16);
  stream->next_in = const_cast<std::uint8_t*>(data);
  stream->avail_in = static_cast<uInt>(length);
  stream->next_out = chunk.bytes.data();
  stream->avail_out = static_cast<uInt>(chunk.bytes.size());
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  const int z = deflate(stream, flush);
  // A chunk that filled its room may have output still pending: that would be a fault here.
  if ((last && z != Z_STREAM_END) || (!last && (z != Z_OK || stream->avail_in != 0 || stream->avail_out == 0))) {
    return false;
  }
  chunk.bytes.resize(chunk.bytes.size() - stream->avail_out);
  return true;
}

}  // namespace

std::uint64_t ChunkCount(std::uint64_t size) {
  return std::max<std::uint64_t>(1, (size + kDeflateChunkSize - 1) / kDeflateChunkSize);
}

bool PackChunk(const ByteSource& file, std::uint64_t size, std::uint64_t index, int level, PackedChunk& chunk) {
  const std::uint64_t start = index * kDeflateChunkSize;
  if (start > size) return false;
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateChunkSize, size - start));
  const std::size_t primed = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateWindowSize, start));
  std::vector<std::uint8_t> input(primed + length);
  if (!file.ReadAt(start - primed, input.data(), input.size())) return false;
  return PackRead(input.data(), primed, length, start + length == size, level, chunk);
}

std::size_t ChunkBatchSize() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostChunksAtOnce);
}

bool PackChunks(const ByteSource& file, std::uint64_t size, std::uint64_t first, std::size_t count, int level,
                std::vector<std::uint8_t>& window, std::vector<PackedChunk>& chunks) {
  chunks.resize(count);
  if (count == 0) return true;
  const std::uint64_t start = first * kDeflateChunkSize;
  if (start > size) return false;
  const std::uint64_t windowStart = start - std::min<std::uint64_t>(kDeflateWindowSize, start);
  const std::uint64_t end = std::min<std::uint64_t>(size, (first + count) * kDeflateChunkSize);
  if (count > 1 && end - start <= (count - 1) * kDeflateChunkSize) return false;  // fewer chunks than asked for
  window.resize(static_cast<std::size_t>(end - windowStart));
  if (!file.ReadAt(windowStart, window.data(), window.size())) return false;
  // One flag a chunk, each written by its own thread only (std::vector<bool> shares bytes).
  std::vector<char> packed(count, 0);
  auto pack = [&](std::size_t i) {
    const std::uint64_t chunkStart = start + i * kDeflateChunkSize;
    const std::size_t primed = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateWindowSize, chunkStart));
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateChunkSize, end - chunkStart));
    const std::uint8_t* input = window.data() + (chunkStart - primed - windowStart);
    packed[i] = PackRead(input, primed, length, chunkStart + length == size, level, chunks[i]) ? 1 : 0;
  };
  std::vector<std::thread> helpers;
  std::size_t onHelpers = 1;
  try {
    for (; onHelpers < count; ++onHelpers) helpers.emplace_back(pack, onHelpers);
  } catch (const std::system_error&) {
    // No thread to be had: the chunks left are packed here.
  }
  for (std::size_t i = onHelpers; i < count; ++i) pack(i);
  pack(0);
  for (std::thread& helper : helpers) helper.join();
  return std::all_of(packed.begin(), packed.end(), [](char ok) { return ok != 0; });
}

}  // namespace zipengine
