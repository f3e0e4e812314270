#pragma once
// The binary form of schedule records (the clipboard's): little-endian numbers and texts with
// the framework archive's length prefix, one byte below 255, else 0xFF and 16 bits below 0xFFFE,
// else 0xFF, 0xFFFF and 32 bits. Wide texts (the prefix 0xFF 0xFFFE, then a length in the same
// form counting UTF-16 units) are read too and turned into the system code page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hgmsche {

class ArchiveWriter {
 public:
  void WriteInt32(std::int32_t value);
  void WriteInt64(std::int64_t value);
  void WriteBytes(const void* data, std::size_t size);
  void WriteString(std::string_view text);
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  void WriteUnsigned(std::uint64_t value, std::size_t size);
  std::vector<std::uint8_t> bytes_;
};

// Every read returns false once the data ends early; the reader then stays failed.
class ArchiveReader {
 public:
  ArchiveReader(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  bool ReadInt32(std::int32_t& value);
  bool ReadInt64(std::int64_t& value);
  bool ReadBytes(void* data, std::size_t size);
  bool ReadString(std::string& text);
  bool Failed() const { return failed_; }

 private:
  bool ReadUnsigned(std::uint64_t& value, std::size_t size);
  bool ReadLength(std::uint32_t& length, bool& wide);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace hgmsche
