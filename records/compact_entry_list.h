#pragma once
// Entries held compactly in memory: their fields and the used part of their texts. A listing
// made for a catalog keeps its entries here instead of as stored records, which are 2150 bytes
// each and mostly padding; the stored form is made only when the catalog is written.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/large_pages.h"
#include "records/archive_entry.h"

class CompactEntryList {
 public:
  // How the texts of an entry to add end. Stored records may hold bytes after a text's NUL, and
  // those are kept; an entry whose texts end at their first NUL (as the ZIP engine fills them for
  // listings) is not searched to its fields' ends.
  enum class TextEnds { kLastNonZeroByte, kFirstNul };
  void Add(const ArchiveEntry& entry, TextEnds textEnds = TextEnds::kLastNonZeroByte);
  void Reserve(std::size_t count);
  std::size_t Count() const { return fields_.size(); }

  // The entry's name as the stored record holds it (up to its NUL).
  std::string Name(std::size_t index) const;

  // The entry's fields and texts into an entry read before, for loops over many entries: each
  // text is followed by a NUL, the bytes after it left as they were.
  void ReadInto(std::size_t index, ArchiveEntry& entry) const;

  // The stored record of the entry, byte for byte as SerializeArchiveEntry writes it.
  void Store(std::size_t index, std::span<std::uint8_t, kArchiveEntrySize> out) const;

  // Bytes from `offset` of the entries' stored records laid end to end (Count() x 2150 bytes);
  // fewer than `count` only at their end. Returns how many were copied.
  std::size_t ReadStored(std::uint64_t offset, std::uint8_t* out, std::size_t count) const;

 private:
  struct Fields {
    std::uint64_t uncompressedSize;
    std::uint64_t compressedSize;
    std::size_t textOffset;  // time text, then name, in texts_
    std::uint32_t engineWord;
    std::uint32_t builderWord;
    std::uint32_t attributes;
    std::uint32_t crc;
    std::uint16_t method;
    std::uint16_t volume;
    std::uint16_t folderPartLength;
    std::uint16_t nameLength;  // bytes up to the field's last non-zero byte
    std::uint8_t timeTextLength;
  };
  // Large blocks: a listing of many entries writes them once, and faulting in their pages one
  // at a time took more of its time than filling them.
  std::vector<Fields, platform::LargeBlockAllocator<Fields>> fields_;
  std::basic_string<char, std::char_traits<char>, platform::LargeBlockAllocator<char>> texts_;
};
