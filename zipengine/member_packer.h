#pragma once
// Compresses one member's data in memory: deflate (libdeflate) at the member's level, or stored
// when the level is 0, the data is empty, or deflate would not make it smaller or looks as if it
// would not (incompressible_data.h). Safe to call
// from several threads at once; the result depends only on the data and the level.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_compressor;

namespace zipengine {

struct PackedMember {
  std::uint16_t method = 0;  // format::kMethodStored or kMethodDeflated
  std::uint32_t crc = 0;
  std::uint64_t uncompressedSize = 0;
  std::vector<std::uint8_t> bytes;  // the member's data as written (before encryption)
};

// False only when no compressor could be had (out of memory). Stored data is copied.
bool PackMember(int level, const std::uint8_t* data, std::size_t size, PackedMember& packed);

// Memory for one file's bytes on the calling thread: a buffer the thread keeps when the file is
// small enough, else memory of its own. Keeping it saves faulting in fresh pages for every file.
// At most one of each use at a time on a thread; an output made while an input is held lies
// after it in the same kept memory (an input made while an output is held gets its own).
class ScratchBuffer {
 public:
  enum Use { kInput, kOutput };
  ScratchBuffer(Use use, std::size_t size);
  ~ScratchBuffer();
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  std::uint8_t* data() const { return data_; }

 private:
  std::unique_ptr<std::uint8_t[]> own_;
  std::uint8_t* data_ = nullptr;
  Use use_;
  bool inLargeBuffer_ = false;  // the thread's kept large buffer, which it marks as held
};

// The libdeflate level for an engine level (above 9: the best).
int LibdeflateLevel(int level);

// The calling thread's compressor for a libdeflate level, null when none could be made. Packing
// threads live for one archive only (chunk_helpers.h, parallel_packer.h): a thread takes one
// that threads before it gave back when it first needs it, and gives it back when it ends, so that
// no archive allocates its compressors afresh and faults their tables in again, and the files and
// chunks a thread packs share one, taken without a lock each time.
libdeflate_compressor* ThreadCompressor(int libdeflateLevel);

}  // namespace zipengine
