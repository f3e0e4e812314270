#include "zipengine/chunk_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace zipengine {
namespace {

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

}  // namespace

std::uint64_t ChunkCount(std::uint64_t size) {
  return std::max<std::uint64_t>(1, (size + kDeflateChunkSize - 1) / kDeflateChunkSize);
}

bool PackChunk(const ByteSource& file, std::uint64_t size, std::uint64_t index, int level, PackedChunk& chunk) {
  const std::uint64_t start = index * kDeflateChunkSize;
  if (start > size) return false;
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateChunkSize, size - start));
  const std::size_t primed = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateWindowSize, start));
  const bool last = start + length == size;
  std::vector<std::uint8_t> input(primed + length);
  if (!file.ReadAt(start - primed, input.data(), input.size())) return false;
  const std::uint8_t* data = input.data() + primed;
  chunk.size = length;
  chunk.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, data, length));
  if (level <= 0) {
    chunk.bytes.assign(data, data + length);
    return true;
  }
  z_stream* stream = DeflaterFor(std::clamp(level, 1, 9));
  if (stream == nullptr) return false;
  if (primed > 0 && deflateSetDictionary(stream, input.data(), static_cast<uInt>(primed)) != Z_OK) return false;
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

}  // namespace zipengine
