#pragma once
// The sliding dictionary of the LZ decoders that copy by distance: decoded bytes go into a
// ring that is written out whenever it fills and at the end.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/last_error.h"

namespace harrowg9 {

using LzWrite = std::function<bool(const std::uint8_t*, std::size_t)>;

class LzWindow {
 public:
  // `fill` is what a copy from before the start reads; without `copiesBeforeStart` such a
  // copy is damage.
  LzWindow(std::uint32_t size, std::uint8_t fill, bool copiesBeforeStart, const LzWrite& write)
      : bytes_(size, fill), copiesBeforeStart_(copiesBeforeStart), write_(write) {}

  bool Put(std::uint8_t byte) {
    bytes_[static_cast<std::size_t>(total_ % bytes_.size())] = byte;
    ++total_;
    return total_ % bytes_.size() != 0 || Flush();
  }

  // Copies `length` bytes (no more than `left`, which it counts down) from distance + 1 back.
  bool Copy(std::uint32_t distance, int length, std::uint64_t& left) {
    if (distance + 1 > bytes_.size() || (!copiesBeforeStart_ && distance + 1 > total_)) {
      platform::SetLastError(platform::ERROR_INVALID_DATA);
      return false;
    }
    for (int n = 0; n < length && left > 0; ++n, --left) {
      const std::uint64_t from = total_ + bytes_.size() - distance - 1;
      if (!Put(bytes_[static_cast<std::size_t>(from % bytes_.size())])) return false;
    }
    return true;
  }

  bool Flush() {
    const std::size_t start = static_cast<std::size_t>(flushed_ % bytes_.size());
    const std::size_t size = static_cast<std::size_t>(total_ - flushed_);
    flushed_ = total_;
    return size == 0 || write_(bytes_.data() + start, size);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  bool copiesBeforeStart_;
  const LzWrite& write_;
  std::uint64_t total_ = 0;
  std::uint64_t flushed_ = 0;
};

}  // namespace harrowg9
