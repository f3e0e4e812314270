#pragma once
// Numbers of the stored records, least significant byte first at a byte offset.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/base/win_types.h"

namespace records_detail {

template <typename T>
void PutLittleEndian(std::uint8_t* at, T value) {
  if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLittleEndian(at, bits);
  } else {
    using Unsigned = std::make_unsigned_t<T>;
    const auto bits = static_cast<Unsigned>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

template <typename T>
T GetLittleEndian(const std::uint8_t* at) {
  if constexpr (sizeof(T) == 8 && !std::is_integral_v<T>) {
    const auto bits = GetLittleEndian<std::uint64_t>(at);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  } else {
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<Unsigned>(static_cast<Unsigned>(at[i]) << (8 * i));
    return static_cast<T>(bits);
  }
}

// A NUL-terminated text into a field of `size` bytes: cut to size - 1, the rest zero.
inline void PutText(std::uint8_t* at, std::size_t size, const char* text, std::size_t length) {
  std::memset(at, 0, size);
  std::memcpy(at, text, length < size ? length : size - 1);
}

// The text of a field, ending at its NUL or at the field's end.
inline std::size_t TextLength(const std::uint8_t* at, std::size_t size) {
  return strnlen(reinterpret_cast<const char*>(at), size);
}

inline void PutFileTime(std::uint8_t* at, const platform::FILETIME& time) {
  PutLittleEndian(at, time.dwLowDateTime);
  PutLittleEndian(at + 4, time.dwHighDateTime);
}

inline platform::FILETIME GetFileTime(const std::uint8_t* at) {
  return {GetLittleEndian<std::uint32_t>(at), GetLittleEndian<std::uint32_t>(at + 4)};
}

}  // namespace records_detail
