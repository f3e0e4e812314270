#include "records/compact_entry_list.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A text field's bytes up to its last non-zero one, without the NUL the stored form always ends
// with: exactly what the stored record shows of it, in as few bytes as it takes.
template <std::size_t N>
std::size_t UsedLength(const std::array<char, N>& field) {
  // Mostly a short text and nothing but zeros after it: the text's end and the zeros are each
  // found in one pass of the library's block compares, not byte by byte from the field's end.
  static constexpr std::array<char, N> kZeros{};
  const std::size_t text = strnlen(field.data(), N - 1);
  if (std::memcmp(field.data() + text, kZeros.data(), N - 1 - text) == 0) return text;
  std::size_t length = N - 1;
  while (length > text && field[length - 1] == 0) --length;
  return length;
}

}  // namespace

void CompactEntryList::Reserve(std::size_t count) {
  // Room for a time text (17 bytes) and a name of usual length each: the texts are not copied
  // again and again as they grow, and room never written costs no memory.
  constexpr std::size_t kUsualTextBytes = 80;
  fields_.reserve(count);
  texts_.reserve(count * kUsualTextBytes);
}

void CompactEntryList::Add(const ArchiveEntry& entry, TextEnds textEnds) {
  const bool toNul = textEnds == TextEnds::kFirstNul;
  const std::size_t timeLength =
      toNul ? strnlen(entry.timeText.data(), entry.timeText.size() - 1) : UsedLength(entry.timeText);
  const std::size_t nameLength = toNul ? strnlen(entry.name.data(), entry.name.size() - 1) : UsedLength(entry.name);
  fields_.push_back({entry.uncompressedSize, entry.compressedSize, texts_.size(), entry.engineWord,
                     entry.builderWord, entry.attributes, entry.crc, entry.method, entry.volume,
                     entry.folderPartLength, static_cast<std::uint16_t>(nameLength),
                     static_cast<std::uint8_t>(timeLength)});
  texts_.append(entry.timeText.data(), timeLength);
  texts_.append(entry.name.data(), nameLength);
}

std::string CompactEntryList::Name(std::size_t index) const {
  const Fields& f = fields_[index];
  const char* name = texts_.data() + f.textOffset + f.timeTextLength;
  return std::string(name, strnlen(name, f.nameLength));
}

void CompactEntryList::ReadInto(std::size_t index, ArchiveEntry& entry) const {
  const Fields& f = fields_[index];
  entry.engineWord = f.engineWord;
  entry.builderWord = f.builderWord;
  entry.uncompressedSize = f.uncompressedSize;
  entry.compressedSize = f.compressedSize;
  entry.attributes = f.attributes;
  entry.crc = f.crc;
  entry.method = f.method;
  entry.volume = f.volume;
  entry.folderPartLength = f.folderPartLength;
  const char* texts = texts_.data() + f.textOffset;
  std::memcpy(entry.timeText.data(), texts, f.timeTextLength);
  std::memcpy(entry.name.data(), texts + f.timeTextLength, f.nameLength);
  entry.timeText[f.timeTextLength] = 0;
  entry.name[f.nameLength] = 0;
}

void CompactEntryList::Store(std::size_t index, std::span<std::uint8_t, kArchiveEntrySize> out) const {
  // Written straight from the compact form: filling a whole entry first and then serialising it
  // went over every record's 2150 bytes three times.
  namespace off = archive_entry_offsets;
  const Fields& f = fields_[index];
  std::uint8_t* p = out.data();
  PutArchiveEntryNumbers(f, p);
  const char* texts = texts_.data() + f.textOffset;
  PutText(p + off::kTimeText, kArchiveEntryTimeTextSize, texts, f.timeTextLength);
  PutText(p + off::kName, kArchiveEntryNameSize, texts + f.timeTextLength, f.nameLength);
}

std::size_t CompactEntryList::ReadStored(std::uint64_t offset, std::uint8_t* out, std::size_t count) const {
  const std::uint64_t total = std::uint64_t{kArchiveEntrySize} * fields_.size();
  if (offset >= total) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, total - offset));
  std::array<std::uint8_t, kArchiveEntrySize> record;
  std::size_t copied = 0;
  while (copied < count) {
    const std::size_t index = static_cast<std::size_t>(offset / kArchiveEntrySize);
    const std::size_t within = static_cast<std::size_t>(offset % kArchiveEntrySize);
    const std::size_t piece = std::min(kArchiveEntrySize - within, count - copied);
    if (within == 0 && piece == kArchiveEntrySize) {
      Store(index, std::span<std::uint8_t, kArchiveEntrySize>(out + copied, kArchiveEntrySize));
    } else {
      Store(index, record);
      std::memcpy(out + copied, record.data() + within, piece);
    }
    copied += piece;
    offset += piece;
  }
  return copied;
}
