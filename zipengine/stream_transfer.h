#pragma once
// Moving bytes through a caller's memory-stream callback: gathering the whole source, reading
// it at offsets in place, and handing the result over piece by piece.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zipengine/byte_source.h"
#include "zipengine/zip_command.h"

namespace zipengine {

// False when the source is larger than the engine accepts to gather.
bool ReadWholeStream(const MemoryStream& stream, std::vector<std::uint8_t>& source);

// The stream's source read where it lies, at offsets, so that packing it holds no copy of it.
class StreamSource final : public ByteSource {
 public:
  explicit StreamSource(const MemoryStream& stream) : stream_(stream) {}
  // Reads the source through once for its size; false when it is larger than the engine takes.
  bool Measure();
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;
  // The caller's memory (a catalog's entries are even made as they are read).
  bool ReadsInParallel() const override { return true; }

 private:
  // One read at `offset`: how many bytes came, and whether more follow them.
  std::uint32_t ReadPiece(std::uint64_t offset, void* buffer, std::uint32_t count, bool& more) const;

  const MemoryStream& stream_;
  std::uint64_t size_ = 0;
};

// False when the target reports that it has no room.
bool WriteToStream(const MemoryStream& stream, const std::uint8_t* data, std::size_t size);

}  // namespace zipengine
