#include "zipengine/chunk_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "platform/base/usable_cores.h"
#include "zipengine/deflate_blocks.h"
#include "zipengine/incompressible_data.h"
#include "zipengine/member_packer.h"

namespace zipengine {
namespace {

// A batch holds its chunks' data and packed bytes twice over (about 2 MiB a chunk): four at once
// already pack a large file several times faster, with little memory, beside the workers that
// pack the other files. A block in memory (a catalog) is packed alone at the end of a run, when
// every core is free and its source costs no reading: one thread a core, each taking the batch's
// next chunk as it is done, and several chunks a thread, so that the threads waiting for the
// batch's slowest chunk are seldom idle.
constexpr unsigned kMostFileChunksAtOnce = 4;
constexpr unsigned kMostMemoryThreads = 8;
constexpr unsigned kMemoryChunksPerThread = 4;

// How many threads pack the chunks of `file` at once on this machine.
unsigned ChunkThreads(const ByteSource& file) {
  return std::clamp(platform::UsableCores(), 1u, file.ReadsInParallel() ? kMostMemoryThreads : kMostFileChunksAtOnce);
}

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

// libdeflate writes whole streams: their last block is marked as the last. A chunk that is not
// its member's last must leave the stream open, as a sync flush does: the mark is cleared and an
// empty stored block after the last block brings the stream to a byte boundary, where the next
// chunk's stream goes on. Where the last block begins is learnt by walking the stream's blocks.
// False when the stream is not what libdeflate makes of `length` bytes.
bool LeaveStreamOpen(std::vector<std::uint8_t>& packed, std::size_t length) {
  DeflateStreamShape shape;
  if (!WalkDeflateStream(packed.data(), packed.size(), shape) || shape.dataSize != length) return false;
  const std::size_t markByte = static_cast<std::size_t>(shape.lastBlockBit / 8);
  const auto markBit = static_cast<std::uint8_t>(1u << (shape.lastBlockBit % 8));
  if (!(packed[markByte] & markBit)) return false;
  packed[markByte] &= static_cast<std::uint8_t>(~markBit);
  const auto unusedBits = static_cast<unsigned>((8 - shape.endBit % 8) % 8);
  if (unusedBits == 0) return true;
  // The empty stored block: three zero bits of header, the rest of the byte, and its length
  // with the length's complement. A header that does not fit takes one more byte.
  packed.back() &= static_cast<std::uint8_t>((0x100 >> unusedBits) - 1);
  if (unusedBits < 3) packed.push_back(0);
  packed.insert(packed.end(), {0x00, 0x00, 0xFF, 0xFF});
  return true;
}

// Packing writes into the thread's scratch buffer, never zero-filled, and only the packed bytes
// are copied out: sizing the chunk's own vector to the bound would fill a MiB with zeros first.
// The room kept for the empty stored block that may close an open stream saves a second copy.
// A chunk's vector gets room for any chunk at all, so that one given back for reuse
// (ParallelPacker::GiveBack) takes the next chunk without growing: grown, it was allocated and
// faulted in afresh, a MiB at a time.
void TakePacked(const std::uint8_t* packed, std::size_t length, PackedChunk& chunk) {
  constexpr std::size_t kStreamCloser = 5;
  chunk.bytes.clear();
  chunk.bytes.reserve(std::max(length + kStreamCloser, kPackedChunkRoom));
  chunk.bytes.assign(packed, packed + length);
}

// Data that would not pack goes into stored blocks, as deflate would have put it, without the cost
// of trying. A chunk starts on a byte boundary, where the stream before it was left, and stored
// blocks end on one: the stream stays open after every block but the last of the member's last
// chunk.
void StoreInBlocks(const std::uint8_t* data, std::size_t length, bool last, PackedChunk& chunk) {
  constexpr std::size_t kLargestStoredBlock = 0xFFFF;
  constexpr std::size_t kStoredHeader = 5;
  chunk.bytes.clear();
  chunk.bytes.reserve(std::max(length + (length / kLargestStoredBlock + 1) * kStoredHeader, kPackedChunkRoom));
  std::size_t done = 0;
  do {
    const std::size_t size = std::min(kLargestStoredBlock, length - done);
    const auto size16 = static_cast<std::uint16_t>(size);
    const auto complement = static_cast<std::uint16_t>(~size16);
    const std::uint8_t header[kStoredHeader] = {
        static_cast<std::uint8_t>(last && done + size == length ? 1 : 0),
        static_cast<std::uint8_t>(size16 & 0xFF), static_cast<std::uint8_t>(size16 >> 8),
        static_cast<std::uint8_t>(complement & 0xFF), static_cast<std::uint8_t>(complement >> 8)};
    chunk.bytes.insert(chunk.bytes.end(), header, header + kStoredHeader);
    chunk.bytes.insert(chunk.bytes.end(), data + done, data + done + size);
    done += size;
  } while (done < length);
}

// libdeflate packs several times as fast as zlib at the same level, but takes no dictionary: its
// chunks start without the data before them, which costs little in a chunk of a MiB.
bool PackWithLibdeflate(const std::uint8_t* data, std::size_t length, bool last, int level, PackedChunk& chunk) {
  libdeflate_compressor* compressor = ThreadCompressor(LibdeflateLevel(level));
  if (compressor == nullptr) return false;
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, length);
  const ScratchBuffer out(ScratchBuffer::kOutput, bound);
  const std::size_t packed = libdeflate_deflate_compress(compressor, data, length, out.data(), bound);
  if (packed == 0) return false;
  TakePacked(out.data(), packed, chunk);
  return last || LeaveStreamOpen(chunk.bytes, length);
}

// Packs the `length` bytes after the `primed` bytes at `input`: with libdeflate, else with zlib
// primed with those bytes as dictionary.
bool PackRead(const std::uint8_t* input, std::size_t primed, std::size_t length, bool last, int level,
              PackedChunk& chunk) {
  const std::uint8_t* data = input + primed;
  chunk.size = length;
  chunk.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, data, length));
  if (level <= 0) {
    TakePacked(data, length, chunk);
    return true;
  }
  if (LooksIncompressible(data, length)) {
    StoreInBlocks(data, length, last, chunk);
    return true;
  }
  if (PackWithLibdeflate(data, length, last, level, chunk)) return true;
  z_stream* stream = DeflaterFor(std::clamp(level, 1, 9));
  if (stream == nullptr) return false;
  if (primed > 0 && deflateSetDictionary(stream, input, static_cast<uInt>(primed)) != Z_OK) return false;
  // Room for the worst case, and for the sync flush's empty stored block.
  const std::size_t bound = deflateBound(stream, static_cast<uLong>(length)) + 16;
  const ScratchBuffer out(ScratchBuffer::kOutput, bound);
  stream->next_in = const_cast<std::uint8_t*>(data);
  stream->avail_in = static_cast<uInt>(length);
  stream->next_out = out.data();
  stream->avail_out = static_cast<uInt>(bound);
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  const int z = deflate(stream, flush);
  // A chunk that filled its room may have output still pending: that would be a fault here.
  if ((last && z != Z_STREAM_END) || (!last && (z != Z_OK || stream->avail_in != 0 || stream->avail_out == 0))) {
    return false;
  }
  TakePacked(out.data(), bound - stream->avail_out, chunk);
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
  const ScratchBuffer input(ScratchBuffer::kInput, primed + length);
  if (!file.ReadAt(start - primed, input.data(), primed + length)) return false;
  return PackRead(input.data(), primed, length, start + length == size, level, chunk);
}

std::size_t ChunkBatchSize(const ByteSource& file) {
  return ChunkThreads(file) * (file.ReadsInParallel() ? kMemoryChunksPerThread : 1);
}

bool PackChunks(const ByteSource& file, std::uint64_t size, std::uint64_t first, std::size_t count, int level,
                ChunkHelpers& helpers, std::vector<std::uint8_t>& window, std::vector<PackedChunk>& chunks) {
  chunks.resize(count);
  if (count == 0) return true;
  const std::uint64_t start = first * kDeflateChunkSize;
  if (start > size) return false;
  const std::uint64_t windowStart = start - std::min<std::uint64_t>(kDeflateWindowSize, start);
  const std::uint64_t end = std::min<std::uint64_t>(size, (first + count) * kDeflateChunkSize);
  if (count > 1 && end - start <= (count - 1) * kDeflateChunkSize) return false;  // fewer chunks than asked for
  const bool eachReadsItsOwn = file.ReadsInParallel();
  if (!eachReadsItsOwn) {
    window.resize(static_cast<std::size_t>(end - windowStart));
    if (!file.ReadAt(windowStart, window.data(), window.size())) return false;
  }
  // One flag a chunk, each written by the one call that packs it (std::vector<bool> shares bytes).
  std::vector<char> packed(count, 0);
  auto pack = [&](std::size_t i) {
    const std::uint64_t chunkStart = start + i * kDeflateChunkSize;
    const std::size_t primed = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateWindowSize, chunkStart));
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kDeflateChunkSize, end - chunkStart));
    if (!eachReadsItsOwn) {
      const std::uint8_t* input = window.data() + (chunkStart - primed - windowStart);
      packed[i] = PackRead(input, primed, length, chunkStart + length == size, level, chunks[i]) ? 1 : 0;
      return;
    }
    const ScratchBuffer input(ScratchBuffer::kInput, primed + length);
    packed[i] = file.ReadAt(chunkStart - primed, input.data(), primed + length) &&
                        PackRead(input.data(), primed, length, chunkStart + length == size, level, chunks[i])
                    ? 1
                    : 0;
  };
  helpers.RunEach(count, pack, ChunkThreads(file));
  return std::all_of(packed.begin(), packed.end(), [](char ok) { return ok != 0; });
}

}  // namespace zipengine
