#pragma once
// Records shared with the engine and the viewer hold their texts in fixed char fields.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace platform {

// Copies `text` into a fixed text field: cut to the field's size less one, NUL-terminated; the
// bytes after the NUL stay as they were.
template <std::size_t N>
void CopyToTextField(char (&field)[N], std::string_view text) {
  static_assert(N > 0);
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The same for a C string, up to its first NUL: as snprintf with "%s" would copy it. Records
// filled once a file are filled this way: formatting cost ten times the copy.
template <std::size_t N>
void CopyToTextField(char (&field)[N], const char* text) {
  CopyToTextField(field, std::string_view(text, strnlen(text, N - 1)));
}

}  // namespace platform
