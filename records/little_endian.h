#pragma once
// Numbers, times and texts in the little-endian byte order of the stored and sent records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/base/win_types.h"

template <typename T>
void PutLittleEndian(std::uint8_t* at, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == sizeof(std::uint64_t));
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLittleEndian(at, bits);
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

template <typename T>
T GetLittleEndian(const std::uint8_t* at) {
  if constexpr (std::is_floating_point_v<T>) {
    static_assert(sizeof(T) == sizeof(std::uint64_t));
    const auto bits = GetLittleEndian<std::uint64_t>(at);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  } else {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(at[i]) << (8 * i));
    return value;
  }
}

inline void PutStoredFileTime(std::uint8_t* at, const platform::FILETIME& time) {
  PutLittleEndian(at, time.dwLowDateTime);
  PutLittleEndian(at + 4, time.dwHighDateTime);
}

inline platform::FILETIME GetStoredFileTime(const std::uint8_t* at) {
  return {GetLittleEndian<std::uint32_t>(at), GetLittleEndian<std::uint32_t>(at + 4)};
}

// A NUL-terminated text into a field of `size` bytes: cut to size - 1, the rest zero.
inline void PutText(std::uint8_t* at, std::size_t size, const char* text, std::size_t length) {
  std::memset(at, 0, size);
  std::memcpy(at, text, length < size ? length : size - 1);
}

// The length of a field's text: up to its NUL or the field's end.
inline std::size_t TextLength(const std::uint8_t* at, std::size_t size) {
  return strnlen(reinterpret_cast<const char*>(at), size);
}
