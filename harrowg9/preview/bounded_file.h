#pragma once
// Files the preview reads whole, refused beyond the size their format can have.
#include <cstdint>
#include <string>
#include <string_view>

namespace harrowg9 {

// The file's bytes; false when it cannot be opened or read, or holds more than maxBytes.
bool ReadBoundedFile(std::string_view path, std::uint64_t maxBytes, std::string& bytes);

}  // namespace harrowg9
