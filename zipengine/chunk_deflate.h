#pragma once
// Large members are deflated in chunks of a fixed size, so that several threads can pack one
// file: each chunk is a deflate stream of its own left open as a sync flush leaves it (the last
// one ends the stream), so the chunks joined in order are one deflate stream. A chunk that looks
// as if it would not pack (incompressible_data.h) is put in stored blocks without trying. The
// bytes depend only on the data and the level, never on the threads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zipengine/byte_source.h"
#include "zipengine/chunk_helpers.h"

namespace zipengine {

constexpr std::size_t kDeflateChunkSize = 1 << 20;
constexpr std::size_t kDeflateWindowSize = 32 * 1024;
// More than any chunk packs to: at worst its data in stored blocks, their headers and the block
// that ends or closes its stream.
constexpr std::size_t kPackedChunkRoom = kDeflateChunkSize + kDeflateChunkSize / 64;
// Ends the stream after a chunk that was not its member's last: an empty last stored block.
constexpr std::uint8_t kDeflateStreamEnd[] = {0x01, 0x00, 0x00, 0xFF, 0xFF};

struct PackedChunk {
  std::vector<std::uint8_t> bytes;  // deflated, or the data itself at level 0
  std::uint32_t crc = 0;            // of the chunk's data
  std::uint64_t size = 0;           // of the chunk's data
};

// The number of chunks of a member of `size` bytes (at least one).
std::uint64_t ChunkCount(std::uint64_t size);

// Reads chunk `index` of `file` (whose first `size` bytes are the member) and packs it at the
// engine's `level` (0 stores). False when the read fails or no compressor could be had.
bool PackChunk(const ByteSource& file, std::uint64_t size, std::uint64_t index, int level, PackedChunk& chunk);

// How many chunks of `file` one call of PackChunks takes on this machine: one a thread, or for a
// source in memory several a thread, each thread taking the next one as it is done.
std::size_t ChunkBatchSize(const ByteSource& file);

// Packs chunks `first` to `first + count - 1` into `chunks` (resized to `count`), on `helpers` and
// the calling thread, with the same bytes as PackChunk. Their data is read into `window` (kept by the
// caller from one call to the next) in one piece on the calling thread, so that a file is read in
// order; from a source that reads in parallel each thread reads its own. False as PackChunk.
bool PackChunks(const ByteSource& file, std::uint64_t size, std::uint64_t first, std::size_t count, int level,
                ChunkHelpers& helpers, std::vector<std::uint8_t>& window, std::vector<PackedChunk>& chunks);

}  // namespace zipengine
