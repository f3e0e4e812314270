#pragma once
// Unsigned header fields stored least significant byte first, as the foreign formats hold them.
#include <cstdint>

namespace harrowg9 {

// The value of the `bytes` (1 to 4) bytes at `at`.
inline std::uint32_t ReadLittleEndian(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace harrowg9
