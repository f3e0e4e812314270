#pragma once
// One member of a listed archive (ZIP member, foreign archive member, plain copy or catalog
// entry). The ZIP engine fills it for one member; catalogs store it byte for byte, so the stored
// form goes through SerializeArchiveEntry / ParseArchiveEntry only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "records/little_endian.h"

constexpr std::size_t kArchiveEntrySize = 2150;
constexpr std::size_t kArchiveEntryTimeTextSize = 32;
constexpr std::size_t kArchiveEntryNameSize = 2080;

// Attribute word bits beyond the operating system's attribute byte.
constexpr std::uint32_t kEntryFolderAttribute = 0x10;
constexpr std::uint32_t kEntryEncrypted = 0x8000;
constexpr std::uint32_t kEntryNameNot83 = 0x10000;
constexpr std::uint32_t kEntryNameFromArchive = 0x80000000u;

// Method code of entries not made by the ZIP engine.
constexpr std::uint16_t kEntryMethodForeign = 99;

struct ArchiveEntry {
  std::uint32_t engineWord = 0;     // owned by the ZIP engine (the member's index)
  std::uint32_t builderWord = 0;    // as each builder says (entry index of tar/MIME listings)
  std::uint64_t uncompressedSize = 0;
  std::uint64_t compressedSize = 0;
  std::uint32_t attributes = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  std::uint16_t volume = 0;
  // Position of the last '\' of the name, which is the length of its folder part; 0 without one.
  std::uint16_t folderPartLength = 0;
  std::array<char, kArchiveEntryTimeTextSize> timeText{};  // "%2u/%02u/%02u %2u:%02u:%02u"
  std::array<char, kArchiveEntryNameSize> name{};          // '\' separated, NUL-terminated
};

// Byte offsets of the stored record.
namespace archive_entry_offsets {
constexpr std::size_t kEngineWord = 0;
constexpr std::size_t kBuilderWord = 4;
constexpr std::size_t kUncompressedSize = 8;
constexpr std::size_t kCompressedSize = 16;
constexpr std::size_t kAttributes = 24;
constexpr std::size_t kCrc = 28;
constexpr std::size_t kMethod = 32;
constexpr std::size_t kVolume = 34;
constexpr std::size_t kFolderPartLength = 36;
constexpr std::size_t kTimeText = 38;
constexpr std::size_t kName = 70;
}  // namespace archive_entry_offsets

static_assert(archive_entry_offsets::kTimeText + kArchiveEntryTimeTextSize ==
              archive_entry_offsets::kName);
static_assert(archive_entry_offsets::kName + kArchiveEntryNameSize == kArchiveEntrySize);

// The stored form's numeric fields (every field before the texts), from a record that names them
// as ArchiveEntry does: the entry itself, or a list's compact form of it.
template <class Numbers>
void PutArchiveEntryNumbers(const Numbers& entry, std::uint8_t* out) {
  namespace off = archive_entry_offsets;
  PutLittleEndian(out + off::kEngineWord, entry.engineWord);
  PutLittleEndian(out + off::kBuilderWord, entry.builderWord);
  PutLittleEndian(out + off::kUncompressedSize, entry.uncompressedSize);
  PutLittleEndian(out + off::kCompressedSize, entry.compressedSize);
  PutLittleEndian(out + off::kAttributes, entry.attributes);
  PutLittleEndian(out + off::kCrc, entry.crc);
  PutLittleEndian(out + off::kMethod, entry.method);
  PutLittleEndian(out + off::kVolume, entry.volume);
  PutLittleEndian(out + off::kFolderPartLength, entry.folderPartLength);
}

// Writes the 2150-byte stored form; `out` must hold kArchiveEntrySize bytes.
void SerializeArchiveEntry(const ArchiveEntry& entry, std::span<std::uint8_t, kArchiveEntrySize> out);

// Reads the stored form; texts are cut at their field's end when their NUL is missing.
ArchiveEntry ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize> in);

// Helpers for the two texts: copy with truncation and a NUL always kept.
void SetEntryName(ArchiveEntry& entry, const char* text);
void SetEntryTimeText(ArchiveEntry& entry, const char* text);

