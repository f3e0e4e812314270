/*
 * Recognises WordPerfect graphics files and cuts their bytes into records. A caller walks a file
 * by passing each record's next as the following offset. ReadWpgRecord takes its length from
 * ReadWPGVarLength, which checks for room before each read. The data returned is a view into the
 * caller's bytes, so those must outlive the record.
 */
#include "lanvik32/documents/wpg_records.h"

#include "lanvik32/documents/document_bytes.h"

namespace lanvik32 {

bool IsWpgHeader(std::string_view file) {
  return file.size() >= kWpgHeaderSize && file.substr(0, 4) == std::string_view("\xFFWPC", 4) &&
         ByteAt(file, kWpgFileTypeOffset) == kWpgGraphicsFileType;
}

bool IsWpg1(std::string_view file) { return ByteAt(file, kWpgMajorVersionOffset) < 2; }

std::optional<std::uint32_t> ReadWPGVarLength(std::string_view data, std::size_t& at) {
  if (at >= data.size()) return std::nullopt;
  const std::uint8_t first = ByteAt(data, at++);
  if (first != 0xFF) return first;
  if (data.size() - at < 2) return std::nullopt;
  const std::uint16_t word = Word16At(data, at);
  at += 2;
  // Bit 15 only marks a second word and is masked off: the words 0x8001 and 0x0002 give (1 << 16)
  // | 2 = 65538.
  if ((word & 0x8000) == 0) return word;
  if (data.size() - at < 2) return std::nullopt;
  const std::uint16_t low = Word16At(data, at);
  at += 2;
  return (static_cast<std::uint32_t>(word & 0x7FFF) << 16) | low;
}

std::optional<WpgRecord> ReadWpgRecord(std::string_view file, std::size_t at, bool version1) {
  WpgRecord record;
  if (at >= file.size()) return std::nullopt;
  if (!version1) {
    if (file.size() - at < 2) return std::nullopt;
    record.recordClass = ByteAt(file, at++);
  }
  record.type = ByteAt(file, at++);
  if (!version1 && !ReadWPGVarLength(file, at)) return std::nullopt;  // the extension, unused
  const std::optional<std::uint32_t> length = ReadWPGVarLength(file, at);
  if (!length) return std::nullopt;
  const std::size_t left = file.size() - at;
  // A length of 100 with 40 bytes left gives 40 bytes of data and next at the end of the file,
  // where the following read returns nullopt.
  record.cut = *length > left;
  record.data = file.substr(at, record.cut ? left : *length);
  record.next = at + record.data.size();
  return record;
}

}  // namespace lanvik32
