/*
 * Turns a table file's bytes into six memory blocks of type records, and reads counts and records
 * back out of them. A path goes through a size-limited read to the parser, which checks and copies
 * one group at a time; either the whole set comes back or nothing, with the blocks already built
 * freed. The caller then owns the blocks and gives them up through FreePreviewTypeGroups. Readers
 * lock a block only for the length of one call.
 */
#include "harrowg9/preview/preview_type_groups.h"

#include <cstring>
#include <string>

#include "harrowg9/preview/bounded_file.h"

namespace harrowg9 {

namespace {

constexpr std::size_t kTablePrefixBytes = 2;
constexpr std::size_t kCountBytes = 2;
// The largest whole table: the prefix and six full groups.
constexpr std::size_t kMaxTableFileBytes =
    kTablePrefixBytes + kPreviewTypeGroupCount * (kCountBytes + kMaxPreviewTypeRecords * sizeof(PreviewTypeRecord));

std::size_t ReadCount(const unsigned char* bytes) { return bytes[0] | (bytes[1] << 8); }

}  // namespace

void FreePreviewTypeGroups(PreviewTypeGroups& groups) {
  for (platform::HGLOBAL& group : groups) {
    platform::GlobalFree(group);
    group = nullptr;
  }
}

platform::HGLOBAL AllocatePreviewTypeGroup(std::size_t count) {
  // (0xFFFF - 2) / 322 gives 203 records, so the largest block asked for is 2 + 203 * 322 = 65368
  // bytes.
  if (count > kMaxPreviewTypeRecords) return nullptr;
  const platform::HGLOBAL group = platform::GlobalAlloc(platform::GHND, kCountBytes + count * sizeof(PreviewTypeRecord));
  auto* bytes = static_cast<unsigned char*>(platform::GlobalLock(group));
  if (bytes == nullptr) {
    platform::GlobalFree(group);
    return nullptr;
  }
  bytes[0] = static_cast<unsigned char>(count & 0xFF);
  bytes[1] = static_cast<unsigned char>(count >> 8);
  platform::GlobalUnlock(group);
  return group;
}

std::size_t PreviewTypeGroupCount(platform::HGLOBAL group) {
  const std::size_t size = platform::GlobalSize(group);
  const auto* bytes = static_cast<const unsigned char*>(platform::GlobalLock(group));
  if (bytes == nullptr) return 0;
  std::size_t count = size >= kCountBytes ? ReadCount(bytes) : 0;
  // A block larger than its records need is accepted, a smaller one counts as empty: 3 records
  // need 968 bytes, so a 900-byte block gives 0 and PreviewTypeGroupRecord then refuses every
  // index.
  if (kCountBytes + count * sizeof(PreviewTypeRecord) > size) count = 0;
  platform::GlobalUnlock(group);
  return count;
}

std::optional<PreviewTypeRecord> PreviewTypeGroupRecord(platform::HGLOBAL group, std::size_t index) {
  if (index >= PreviewTypeGroupCount(group)) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(platform::GlobalLock(group));
  if (bytes == nullptr) return std::nullopt;
  PreviewTypeRecord record;
  std::memcpy(&record, bytes + kCountBytes + index * sizeof record, sizeof record);
  platform::GlobalUnlock(group);
  return record;
}

std::string_view RecordDescription(const PreviewTypeRecord& record) {
  return {record.Description, strnlen(record.Description, sizeof record.Description)};
}

std::string_view RecordPatterns(const PreviewTypeRecord& record) {
  return {record.Patterns, strnlen(record.Patterns, sizeof record.Patterns)};
}

std::optional<PreviewTypeGroups> ParsePreviewTableFile(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() > kMaxTableFileBytes) return std::nullopt;
  std::size_t at = kTablePrefixBytes;
  PreviewTypeGroups groups{};
  for (platform::HGLOBAL& group : groups) {
    const bool damaged = [&] {
      if (bytes.size() < at + kCountBytes) return true;
      const std::size_t count = ReadCount(data + at);
      at += kCountBytes;
      // The size check above leaves at no larger than the size, so the subtraction cannot wrap
      // around.
      if (count > kMaxPreviewTypeRecords || bytes.size() - at < count * sizeof(PreviewTypeRecord)) return true;
      // An empty group takes two bytes and keeps its null handle, so the smallest whole table is 2
      // + 6 * 2 = 14 bytes.
      if (count == 0) return false;
      // The handle is stored in groups before the lock is tested, so the cleanup below also frees
      // a block that could not be locked.
      group = AllocatePreviewTypeGroup(count);
      auto* memory = static_cast<unsigned char*>(platform::GlobalLock(group));
      if (memory == nullptr) return true;
      std::memcpy(memory + kCountBytes, data + at, count * sizeof(PreviewTypeRecord));
      platform::GlobalUnlock(group);
      at += count * sizeof(PreviewTypeRecord);
      return false;
    }();
    if (damaged) {
      FreePreviewTypeGroups(groups);
      return std::nullopt;
    }
  }
  if (at != bytes.size()) {
    FreePreviewTypeGroups(groups);
    return std::nullopt;
  }
  return groups;
}

std::optional<PreviewTypeGroups> ReadPreviewTableFile(std::string_view path) {
  std::string bytes;
  if (!ReadBoundedFile(path, kMaxTableFileBytes, bytes)) return std::nullopt;
  return ParsePreviewTableFile(bytes);
}

}  // namespace harrowg9
