/*
 * Converts entries between the struct and the fixed 2150-byte record, and fills the struct's two
 * texts. Parsing and the two setters share CopyText, so their texts end in a NUL with only zeros
 * after it, whereas serialising copies both text arrays whole.
 */
#include "records/archive_entry.h"

#include <algorithm>
#include <cstring>

#include "records/little_endian.h"

namespace {

namespace off = archive_entry_offsets;

// Clearing the field first removes an earlier, longer text and supplies the NUL, since at most N -
// 1 bytes follow: a 40-character time text keeps its first 31. The text must not point into the
// field itself, which is cleared before the copy.
template <std::size_t N>
void CopyText(std::array<char, N>& field, const char* text, std::size_t length) {
  field.fill(0);
  std::memcpy(field.data(), text, std::min(length, N - 1));
}

}  // namespace

void SerializeArchiveEntry(const ArchiveEntry& entry,
                           std::span<std::uint8_t, kArchiveEntrySize> out) {
  std::uint8_t* p = out.data();
  std::fill(out.begin(), out.end(), 0);
  PutArchiveEntryNumbers(entry, p);
  // Whole arrays are copied, so bytes after a text's NUL reach the record too.
  std::memcpy(p + off::kTimeText, entry.timeText.data(), kArchiveEntryTimeTextSize);
  std::memcpy(p + off::kName, entry.name.data(), kArchiveEntryNameSize);
  // The last byte of each text stays a NUL even when the struct's text was not terminated.
  p[off::kTimeText + kArchiveEntryTimeTextSize - 1] = 0;
  p[off::kName + kArchiveEntryNameSize - 1] = 0;
}

ArchiveEntry ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize> in) {
  const std::uint8_t* p = in.data();
  ArchiveEntry entry;
  entry.engineWord = GetLittleEndian<std::uint32_t>(p + off::kEngineWord);
  entry.builderWord = GetLittleEndian<std::uint32_t>(p + off::kBuilderWord);
  entry.uncompressedSize = GetLittleEndian<std::uint64_t>(p + off::kUncompressedSize);
  entry.compressedSize = GetLittleEndian<std::uint64_t>(p + off::kCompressedSize);
  entry.attributes = GetLittleEndian<std::uint32_t>(p + off::kAttributes);
  entry.crc = GetLittleEndian<std::uint32_t>(p + off::kCrc);
  entry.method = GetLittleEndian<std::uint16_t>(p + off::kMethod);
  entry.volume = GetLittleEndian<std::uint16_t>(p + off::kVolume);
  entry.folderPartLength = GetLittleEndian<std::uint16_t>(p + off::kFolderPartLength);
  const char* time = reinterpret_cast<const char*>(p + off::kTimeText);
  // The bound matters for a time text without a NUL: an unbounded search would run on into the
  // name, which follows directly.
  CopyText(entry.timeText, time, strnlen(time, kArchiveEntryTimeTextSize));
  const char* name = reinterpret_cast<const char*>(p + off::kName);
  CopyText(entry.name, name, strnlen(name, kArchiveEntryNameSize));
  return entry;
}

// Leaves folderPartLength as it was; a caller that changes the folder part must set that as well.
void SetEntryName(ArchiveEntry& entry, const char* text) {
  CopyText(entry.name, text, std::strlen(text));
}

void SetEntryTimeText(ArchiveEntry& entry, const char* text) {
  CopyText(entry.timeText, text, std::strlen(text));
}

