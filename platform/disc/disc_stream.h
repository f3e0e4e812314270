#pragma once
// Byte streams that go onto discs: a file's content added to an image, an image file burnt as it
// is, or the image a DiscImage makes.
#include "platform/base/win_types.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace platform {

class DiscStream {
 public:
  virtual ~DiscStream() = default;
  // The size in bytes; the stream gives exactly that many.
  virtual ULONGLONG Size() const = 0;
  // Up to `size` bytes from the current position: the count read, 0 at the end, -1 on failure
  // with the last error set.
  virtual LONGLONG Read(void* buffer, std::size_t size) = 0;
  // Back to the first byte; false when the stream cannot start again.
  virtual bool Rewind() = 0;
};

// The content of a file (a Windows-form or absolute POSIX path), opened at once: null with the
// last error set when it cannot be opened or is not a regular file.
std::unique_ptr<DiscStream> OpenFileStream(std::string_view path);

}  // namespace platform
