#include "zipengine/stream_transfer.h"

#include <algorithm>

namespace zipengine {
namespace {

constexpr std::size_t kMaxStreamSource = 1u << 30;
constexpr std::uint32_t kStreamPiece = 64 * 1024;

}  // namespace

bool ReadWholeStream(const MemoryStream& stream, std::vector<std::uint8_t>& source) {
  for (;;) {
    const std::size_t at = source.size();
    if (at + kStreamPiece > kMaxStreamSource) return false;
    source.resize(at + kStreamPiece);
    std::uint32_t count = kStreamPiece;
    std::uint32_t status = kStreamStatusLast;
    stream.callback(kStreamRead, source.data() + at, &count, static_cast<std::uint32_t>(at & 0xFFFFFFFFu),
                    static_cast<std::uint32_t>(static_cast<std::uint64_t>(at) >> 32), 0, 0,
                    stream.context, &status);
    source.resize(at + std::min(count, kStreamPiece));
    if (status != kStreamStatusMore || count == 0) return true;
  }
}

std::uint32_t StreamSource::ReadPiece(std::uint64_t offset, void* buffer, std::uint32_t count, bool& more) const {
  std::uint32_t status = kStreamStatusLast;
  stream_.callback(kStreamRead, buffer, &count, static_cast<std::uint32_t>(offset & 0xFFFFFFFFu),
                   static_cast<std::uint32_t>(offset >> 32), 0, 0, stream_.context, &status);
  more = status == kStreamStatusMore && count > 0;
  return count;
}

bool StreamSource::Measure() {
  std::vector<std::uint8_t> piece(kStreamPiece);
  size_ = 0;
  for (bool more = true; more;) {
    size_ += std::min(ReadPiece(size_, piece.data(), kStreamPiece, more), kStreamPiece);
    if (size_ > kMaxStreamSource) return false;
  }
  return true;
}

bool StreamSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (offset > size_ || count > size_ - offset) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const auto wanted = static_cast<std::uint32_t>(std::min<std::size_t>(count, kMaxStreamSource));
    bool more = false;
    const std::uint32_t got = ReadPiece(offset, out, wanted, more);
    if (got == 0 || got > wanted) return false;
    out += got;
    offset += got;
    count -= got;
  }
  return true;
}

bool WriteToStream(const MemoryStream& stream, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(size, kStreamPiece));
    std::uint32_t status = kStreamStatusNoRoom;
    stream.callback(kStreamWrite, const_cast<std::uint8_t*>(data), &count, 0, 0, 0, 0, stream.context,
                    &status);
    if (status == kStreamStatusNoRoom) return false;
    data += count;
    size -= count;
  }
  return true;
}

}  // namespace zipengine
