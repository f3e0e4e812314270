/*
 * Turns numbers and texts into bytes and back, lowest byte first whatever the machine's own order.
 * The writer appends to one growing buffer; the reader moves a position through memory it does not
 * own, which must outlive it. A read past the end sets a lasting failure, so a caller may make
 * several reads and ask Failed once.
 */
#include "hgmsche/core/record_archive.h"

#include <cstring>

#include "platform/base/code_pages.h"

namespace hgmsche {

namespace {

constexpr std::uint8_t kLongerLength = 0xFF;
constexpr std::uint16_t kWideMarker = 0xFFFE;
constexpr std::uint16_t kLength32 = 0xFFFF;

}  // namespace

void ArchiveWriter::WriteUnsigned(std::uint64_t value, std::size_t size) {
  // With size 4, 0x01020304 is appended as 04 03 02 01.
  for (std::size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ArchiveWriter::WriteInt32(std::int32_t value) { WriteUnsigned(static_cast<std::uint32_t>(value), 4); }

void ArchiveWriter::WriteInt64(std::int64_t value) { WriteUnsigned(static_cast<std::uint64_t>(value), 8); }

void ArchiveWriter::WriteBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + size);
}

void ArchiveWriter::WriteString(std::string_view text) {
  const std::size_t length = text.size();
  // Length 254 takes one byte, 255 becomes FF FF 00, and 65534 becomes FF FF FF FE FF 00 00,
  // because 0xFFFE in the 16-bit place marks a wide text.
  if (length < kLongerLength) {
    WriteUnsigned(length, 1);
  } else if (length < kWideMarker) {
    WriteUnsigned(kLongerLength, 1);
    WriteUnsigned(length, 2);
  } else {
    WriteUnsigned(kLongerLength, 1);
    WriteUnsigned(kLength32, 2);
    WriteUnsigned(length, 4);
  }
  WriteBytes(text.data(), length);
}

bool ArchiveReader::ReadBytes(void* data, std::size_t size) {
  // Comparing with the bytes left cannot overflow, as position_ never passes size_.
  if (failed_ || size > size_ - position_) {
    failed_ = true;
    return false;
  }
  if (size) std::memcpy(data, data_ + position_, size);
  position_ += size;
  return true;
}

bool ArchiveReader::ReadUnsigned(std::uint64_t& value, std::size_t size) {
  std::uint8_t bytes[8] = {};
  if (!ReadBytes(bytes, size)) return false;
  value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return true;
}

bool ArchiveReader::ReadInt32(std::int32_t& value) {
  std::uint64_t raw = 0;
  if (!ReadUnsigned(raw, 4)) return false;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
  return true;
}

bool ArchiveReader::ReadInt64(std::int64_t& value) {
  std::uint64_t raw = 0;
  if (!ReadUnsigned(raw, 8)) return false;
  value = static_cast<std::int64_t>(raw);
  return true;
}

bool ArchiveReader::ReadLength(std::uint32_t& length, bool& wide) {
  std::uint64_t value = 0;
  if (!ReadUnsigned(value, 1)) return false;
  if (value != kLongerLength) {
    length = static_cast<std::uint32_t>(value);
    return true;
  }
  if (!ReadUnsigned(value, 2)) return false;
  // The marker counts once: met again with wide already set, it is read as the plain length 65534.
  if (value == kWideMarker && !wide) {
    wide = true;
    return ReadLength(length, wide);
  }
  if (value != kLength32) {
    length = static_cast<std::uint32_t>(value);
    return true;
  }
  if (!ReadUnsigned(value, 4)) return false;
  length = static_cast<std::uint32_t>(value);
  return true;
}

bool ArchiveReader::ReadString(std::string& text) {
  std::uint32_t length = 0;
  bool wide = false;
  if (!ReadLength(length, wide)) return false;
  if (!wide) {
    // Checked before the text is assigned; ReadBytes then only records the failure and never uses
    // the null pointer.
    if (length > size_ - position_) return ReadBytes(nullptr, length);
    text.assign(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return true;
  }
  // Each unit takes two bytes: with 9 bytes left, 4 units fit and 5 fail. The check comes before
  // the allocation, so a false length reserves no memory.
  if (length > (size_ - position_) / 2) return ReadBytes(nullptr, std::size_t{length} * 2);
  std::u16string units(length, u'\0');
  for (char16_t& unit : units) {
    std::uint64_t value = 0;
    ReadUnsigned(value, 2);
    unit = static_cast<char16_t>(value);
  }
  text = platform::WideToMultiByte(units);
  return true;
}

}  // namespace hgmsche
