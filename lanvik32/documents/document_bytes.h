#pragma once
// Little-endian values read from document bytes; a value that would run past the end reads as 0,
// so a header field can never point a reader outside its data.
#include <cstdint>
#include <string_view>

#include "platform/base/global_memory.h"

namespace lanvik32 {

inline std::uint8_t ByteAt(std::string_view data, std::size_t at) {
  return at < data.size() ? static_cast<std::uint8_t>(data[at]) : 0;
}

inline std::uint16_t Word16At(std::string_view data, std::size_t at) {
  if (at > data.size() || data.size() - at < 2) return 0;
  return static_cast<std::uint16_t>(ByteAt(data, at) | (ByteAt(data, at + 1) << 8));
}

inline std::uint32_t Word32At(std::string_view data, std::size_t at) {
  if (at > data.size() || data.size() - at < 4) return 0;
  return static_cast<std::uint32_t>(Word16At(data, at)) | (static_cast<std::uint32_t>(Word16At(data, at + 2)) << 16);
}

// A zero-filled moveable block holding the bytes; null when memory runs out.
platform::HGLOBAL GlobalBlockOf(std::string_view bytes);

}  // namespace lanvik32
