#pragma once
// Where a decompressed member goes: the caller decides (a temporary file, memory, a test).
#include <cstddef>

namespace platform {

class MemberSink {
 public:
  virtual ~MemberSink() = default;
  // False stops the decompression as a write failure.
  virtual bool Write(const void* data, std::size_t size) = 0;
};

}  // namespace platform
