#pragma once
// Records shared with the engine hold their texts in fixed char fields.
#include <cstddef>
#include <cstring>

namespace platform {

// Copies `text` into a fixed text field as snprintf with "%s" would: up to its first NUL, cut to
// the field's size less one, NUL-terminated; the bytes after the NUL stay as they were. Records
// filled once a file are filled this way: formatting cost ten times the copy.
template <std::size_t N>
void CopyToTextField(char (&field)[N], const char* text) {
  static_assert(N > 0);
  const std::size_t length = strnlen(text, N - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

}  // namespace platform
