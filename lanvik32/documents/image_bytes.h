#pragma once
// Little-endian reads from a file's bytes that never leave them: a read past the end throws
// DamagedImage, so a listing of a damaged file stops where the damage begins.
#include <cstdint>
#include <string>
#include <string_view>

namespace lanvik32 {

struct DamagedImage {};

class ImageBytes {
 public:
  explicit ImageBytes(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  std::string_view Span(std::uint64_t offset, std::uint64_t length) const {
    if (!Holds(offset, length)) throw DamagedImage{};
    return bytes_.substr(offset, length);
  }
  std::uint8_t U8(std::uint64_t offset) const { return static_cast<std::uint8_t>(Span(offset, 1)[0]); }
  std::uint16_t U16(std::uint64_t offset) const { return static_cast<std::uint16_t>(Value(offset, 2)); }
  std::uint32_t U32(std::uint64_t offset) const { return static_cast<std::uint32_t>(Value(offset, 4)); }
  std::uint64_t U64(std::uint64_t offset) const { return Value(offset, 8); }
  // 1, 2, 4 or 8 bytes.
  std::uint64_t Value(std::uint64_t offset, unsigned width) const {
    const std::string_view span = Span(offset, width);
    std::uint64_t value = 0;
    for (unsigned i = width; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(span[i]);
    return value;
  }
  // A zero-terminated text of at most `limit` characters; one without its terminator in the
  // file is damage.
  std::string Text(std::uint64_t offset, std::size_t limit) const {
    if (offset >= bytes_.size()) throw DamagedImage{};
    const std::string_view rest = bytes_.substr(offset);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) throw DamagedImage{};
    return std::string(rest.substr(0, std::min(end, limit)));
  }
  // A text behind its length byte.
  std::string CountedText(std::uint64_t offset) const { return std::string(Span(offset + 1, U8(offset))); }

 private:
  std::string_view bytes_;
};

}  // namespace lanvik32
