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

// The stream reads where it is asked, and says whether bytes follow the ones it gave: a byte
// read at an offset tells whether the source reaches it and whether it is the last one. The
// size is found by doubling the offset and then halving the gap, so that measuring a catalog's
// hundred megabytes costs a few dozen reads instead of a pass over them.
bool StreamSource::Measure() {
  std::uint8_t byte = 0;
  bool more = false;
  const auto holds = [&](std::uint64_t offset) { return ReadPiece(offset, &byte, 1, more) == 1; };
  size_ = 0;
  if (!holds(0)) return true;
  std::uint64_t inside = 0;  // a byte is there
  std::uint64_t beyond = 0;  // none is there; 0 until one such offset is found
  bool last = !more;         // `inside` is the source's last byte
  for (std::uint64_t offset = 1; !last && beyond == 0; offset *= 2) {
    if (offset > kMaxStreamSource) return false;
    if (holds(offset)) {
      inside = offset;
      last = !more;
    } else {
      beyond = offset;
    }
  }
  while (!last && beyond - inside > 1) {
    const std::uint64_t middle = inside + (beyond - inside) / 2;
    if (holds(middle)) {
      inside = middle;
      last = !more;
    } else {
      beyond = middle;
    }
  }
  size_ = inside + 1;
  return size_ <= kMaxStreamSource;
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
