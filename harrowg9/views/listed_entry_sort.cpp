#include "harrowg9/views/listed_entry_sort.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>

#include "harrowg9/views/listed_entry_texts.h"
#include "records/archive_entry.h"

namespace harrowg9 {
namespace {

// What a comparison reads of an entry; its two texts stand in the shared text buffer.
struct CompactEntry {
  std::uint64_t uncompressedSize;
  std::uint64_t compressedSize;
  std::uint32_t attributes;
  std::uint32_t crc;
  std::uint16_t method;
  std::uint16_t folderPartLength;
  std::uint32_t textsAt;  // the name, its NUL, the time text, its NUL
};

template <std::size_t N>
void CopyUpToNul(std::array<char, N>& field, const char* text) {
  const std::size_t length = std::min(std::strlen(text), N - 1);
  std::memcpy(field.data(), text, length);
  field[length] = 0;
}

}  // namespace

std::vector<std::uint32_t> SortedEntryOrder(const ArchiveListing& listing, const std::vector<std::uint32_t>& entryIndexes,
                                            int column, bool descending) {
  std::vector<std::uint32_t> order(entryIndexes.size());
  std::iota(order.begin(), order.end(), 0u);
  if (listing.entryBlock == nullptr) return order;

  std::vector<CompactEntry> compact;
  compact.reserve(entryIndexes.size());
  std::string texts;
  auto entry = std::make_unique<ArchiveEntry>();
  for (const std::uint32_t index : entryIndexes) {
    ParseArchiveEntryInto(std::span<const std::uint8_t, kArchiveEntrySize>(
                              listing.entryBlock->data() + static_cast<std::size_t>(index) * kArchiveEntrySize,
                              kArchiveEntrySize),
                          *entry);
    compact.push_back({entry->uncompressedSize, entry->compressedSize, entry->attributes, entry->crc, entry->method,
                       entry->folderPartLength, static_cast<std::uint32_t>(texts.size())});
    texts.append(entry->name.data()).push_back('\0');
    texts.append(entry->timeText.data()).push_back('\0');
  }

  // Two entries filled again and again from the compact copies for the shared comparison.
  auto first = std::make_unique<ArchiveEntry>(), second = std::make_unique<ArchiveEntry>();
  const auto fill = [&](const CompactEntry& from, ArchiveEntry& into) {
    into.uncompressedSize = from.uncompressedSize;
    into.compressedSize = from.compressedSize;
    into.attributes = from.attributes;
    into.crc = from.crc;
    into.method = from.method;
    into.folderPartLength = from.folderPartLength;
    const char* name = texts.data() + from.textsAt;
    CopyUpToNul(into.name, name);
    CopyUpToNul(into.timeText, name + std::strlen(name) + 1);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    fill(compact[a], *first);
    fill(compact[b], *second);
    const int result = CompareListedEntryColumns(*first, *second, column);
    return (descending ? -result : result) < 0;
  });
  return order;
}

}  // namespace harrowg9
