#include "archivers/tar/tar_header_walk.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

namespace harrowg9 {
namespace {

constexpr std::size_t kBlockSize = 512;

// Header field offsets and lengths.
constexpr std::size_t kNameOffset = 0, kNameLength = 100;
constexpr std::size_t kSizeOffset = 124, kSizeLength = 12;
constexpr std::size_t kTimeOffset = 136, kTimeLength = 12;
constexpr std::size_t kChecksumOffset = 148, kChecksumLength = 8;
constexpr std::size_t kTypeOffset = 156;
constexpr std::size_t kMagicOffset = 257;
constexpr std::size_t kPrefixOffset = 345, kPrefixLength = 155;

// Extended data (long names, pax records) larger than this is not believed.
constexpr std::uint64_t kMaxExtendedData = 1 << 20;
// Sizes beyond this cannot be real and would overflow the offset arithmetic.
constexpr std::uint64_t kMaxMemberSize = std::uint64_t{1} << 62;

using Block = std::array<char, kBlockSize>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string FieldText(const char* field, std::size_t length) {
  return std::string(field, strnlen(field, length));
}

bool IsZeroBlock(const Block& block) {
  return std::all_of(block.begin(), block.end(), [](char c) { return c == 0; });
}

// The stored checksum is the sum of the header's bytes with the checksum field read as blanks;
// old writers summed signed bytes, so either sum is accepted.
bool ChecksumMatches(const Block& block) {
  const std::optional<std::uint64_t> stored =
      ParseTarOctal(block.data() + kChecksumOffset, kChecksumLength);
  if (!stored) return false;
  std::int64_t unsignedSum = 0, signedSum = 0;
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    const bool inField = i >= kChecksumOffset && i < kChecksumOffset + kChecksumLength;
    const char c = inField ? ' ' : block[i];
    unsignedSum += static_cast<unsigned char>(c);
    signedSum += static_cast<signed char>(c);
  }
  return *stored == static_cast<std::uint64_t>(unsignedSum) ||
         static_cast<std::int64_t>(*stored) == signedSum;
}

std::uint64_t PaddedSize(std::uint64_t size) { return (size + kBlockSize - 1) / kBlockSize * kBlockSize; }

bool CarriesData(char type) { return type == '0' || type == '\0' || type == '7'; }

}  // namespace

std::optional<std::uint64_t> ParseTarOctal(const char* field, std::size_t length) {
  std::size_t i = 0;
  while (i < length && IsBlank(field[i])) ++i;
  if (i == length) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (value >> 61) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(field[i] - '0');
  }
  if (i < length && field[i] != '\0' && !IsBlank(field[i])) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ParseTarNumber(const char* field, std::size_t length) {
  const auto first = static_cast<unsigned char>(field[0]);
  if (first != 0x80) return first & 0x80 ? std::nullopt : ParseTarOctal(field, length);
  std::uint64_t value = 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (value >> 56) return std::nullopt;
    value = (value << 8) | static_cast<unsigned char>(field[i]);
  }
  return value;
}

bool TarHeaderWalk::SkipTo(std::uint64_t offset) {
  archive_.clear();
  archive_.seekg(static_cast<std::streamoff>(offset));
  return static_cast<bool>(archive_);
}

bool TarHeaderWalk::ReadExtendedData(std::uint64_t size, std::string& data) {
  if (size > kMaxExtendedData) return false;
  data.resize(size);
  archive_.read(data.data(), static_cast<std::streamsize>(size));
  return archive_.gcount() == static_cast<std::streamsize>(size);
}

// Records are "<length> <key>=<value>\n"; only what names and sizes the next member is used.
void TarHeaderWalk::ApplyPaxRecords(const std::string& records) {
  std::size_t at = 0;
  while (at < records.size()) {
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(records.data() + at, records.data() + records.size(), length);
    if (error != std::errc() || length == 0 || at + length > records.size()) return;
    const std::string record = records.substr(at, length);
    at += length;
    const std::size_t space = record.find(' ');
    const std::size_t equals = record.find('=', space);
    if (space == std::string::npos || equals == std::string::npos || record.back() != '\n') return;
    const std::string key = record.substr(space + 1, equals - space - 1);
    const std::string value = record.substr(equals + 1, record.size() - equals - 2);
    if (key == "path") {
      pendingName_ = value;
    } else if (key == "size") {
      std::uint64_t size = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), size).ec == std::errc())
        pendingSize_ = size;
    } else if (key == "mtime") {
      std::int64_t time = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), time).ec == std::errc())
        pendingTime_ = time;
    }
  }
}

bool TarHeaderWalk::HeaderOrEndAt(std::uint64_t offset) {
  archive_.clear();
  archive_.seekg(0, std::ios::end);
  const std::streamoff end = archive_.tellg();
  if (end < 0 || offset >= static_cast<std::uint64_t>(end)) return end >= 0 && offset == static_cast<std::uint64_t>(end);
  if (!SkipTo(offset)) return false;
  Block block{};
  archive_.read(block.data(), kBlockSize);
  // A block cut off by the end of the file: the archive ends there.
  return archive_.gcount() != static_cast<std::streamsize>(kBlockSize) || IsZeroBlock(block) ||
         ChecksumMatches(block);
}

// The damaged header's size is believed when a header (or the archive's end) lies behind it;
// otherwise the blocks after it are searched for the next one, up to the end of the file.
std::uint64_t TarHeaderWalk::NextHeaderAfterDamage(std::uint64_t offset, std::optional<std::uint64_t> size) {
  const std::uint64_t dataOffset = offset + kBlockSize;
  if (size && *size <= kMaxMemberSize && HeaderOrEndAt(dataOffset + PaddedSize(*size))) {
    return dataOffset + PaddedSize(*size);
  }
  archive_.clear();
  archive_.seekg(0, std::ios::end);
  const std::streamoff end = archive_.tellg();
  std::uint64_t at = dataOffset;
  while (end >= 0 && at < static_cast<std::uint64_t>(end) && !HeaderOrEndAt(at)) at += kBlockSize;
  return at;
}

bool TarHeaderWalk::DamagedMember(const Block& block, std::uint64_t offset, TarMember& member) {
  const char type = block[kTypeOffset];
  const std::optional<std::uint64_t> size = ParseTarNumber(block.data() + kSizeOffset, kSizeLength);
  nextHeader_ = NextHeaderAfterDamage(offset, size);
  const bool extended = type == 'L' || type == 'K' || type == 'x' || type == 'g';
  if (extended) {
    // What it said of the next member is lost: that member's name cannot be trusted.
    pendingDamaged_ = true;
    return false;
  }
  // A folder, link or device holds nothing to restore; any other header may have been a file's.
  if ((type >= '1' && type <= '6') && size.value_or(0) == 0) return false;
  std::string name = FieldText(block.data() + kNameOffset, kNameLength);
  if (std::memcmp(block.data() + kMagicOffset, "ustar", 5) == 0) {
    const std::string prefix = FieldText(block.data() + kPrefixOffset, kPrefixLength);
    if (!prefix.empty() && !name.empty()) name = prefix + "/" + name;
  }
  member.name = name.empty() ? "(unnamed member at byte " + std::to_string(offset) + ")" : std::move(name);
  member.size = size && *size <= kMaxMemberSize ? *size : 0;
  member.modificationTime = static_cast<std::int64_t>(ParseTarNumber(block.data() + kTimeOffset, kTimeLength).value_or(0));
  member.damaged = true;
  pendingName_.reset();
  pendingSize_.reset();
  pendingTime_.reset();
  pendingDamaged_ = false;
  return true;
}

bool TarHeaderWalk::Next(TarMember& member) {
  for (;;) {
    if (!SkipTo(nextHeader_)) return false;
    Block block{};
    archive_.read(block.data(), kBlockSize);
    if (archive_.gcount() != static_cast<std::streamsize>(kBlockSize)) return false;
    const std::uint64_t dataOffset = nextHeader_ + kBlockSize;
    if (IsZeroBlock(block)) {  // end-of-archive blocks are passed over
      nextHeader_ = dataOffset;
      endSeen_ = true;
      continue;
    }
    if (!ChecksumMatches(block)) {
      // Past the archive's end, bytes that are no header are no damage of it.
      if (endSeen_) return false;
      if (DamagedMember(block, nextHeader_, member)) return true;
      continue;
    }
    std::optional<std::uint64_t> size = ParseTarNumber(block.data() + kSizeOffset, kSizeLength);
    if (!size || *size > kMaxMemberSize) return false;
    nextHeader_ = dataOffset + PaddedSize(*size);

    const char type = block[kTypeOffset];
    if (type == 'L') {  // GNU long name of the next header
      std::string data;
      if (!ReadExtendedData(*size, data)) return false;
      pendingName_ = FieldText(data.data(), data.size());
      continue;
    }
    if (type == 'x') {  // pax records of the next header
      std::string data;
      if (!ReadExtendedData(*size, data)) return false;
      ApplyPaxRecords(data);
      continue;
    }

    std::string name = FieldText(block.data() + kNameOffset, kNameLength);
    if (std::memcmp(block.data() + kMagicOffset, "ustar", 6) == 0) {
      const std::string prefix = FieldText(block.data() + kPrefixOffset, kPrefixLength);
      if (!prefix.empty()) name = prefix + "/" + name;
    }
    if (pendingName_) name = *pendingName_;
    if (pendingSize_) size = pendingSize_;
    const std::int64_t time =
        pendingTime_ ? *pendingTime_
                     : static_cast<std::int64_t>(
                           ParseTarNumber(block.data() + kTimeOffset, kTimeLength).value_or(0));
    const bool damaged = std::exchange(pendingDamaged_, false);
    pendingName_.reset();
    pendingSize_.reset();
    pendingTime_.reset();
    if (*size > kMaxMemberSize) return false;
    nextHeader_ = dataOffset + PaddedSize(*size);

    // Folders, links, devices and unknown types are passed over by their size; so are empty
    // files, which carry nothing to list.
    const bool folderByName = type == '\0' && !name.empty() && name.back() == '/';
    if (!CarriesData(type) || folderByName || *size == 0) continue;
    member.name = std::move(name);
    member.size = *size;
    member.modificationTime = time;
    member.damaged = damaged;
    return SkipTo(dataOffset);
  }
}

}  // namespace harrowg9
