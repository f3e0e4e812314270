#pragma once
// The record layer of WordPerfect graphics files: the 16-byte header and the records of
// versions 1 and 2, read within the file's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lanvik32 {

inline constexpr std::size_t kWpgHeaderSize = 16;
inline constexpr std::size_t kWpgFirstRecordOffset = 4;
inline constexpr std::size_t kWpgFileTypeOffset = 9;
inline constexpr std::size_t kWpgMajorVersionOffset = 10;
inline constexpr std::uint8_t kWpgGraphicsFileType = 22;

// True for the product header of a WordPerfect graphics file.
bool IsWpgHeader(std::string_view file);
bool IsWpg1(std::string_view file);

// A variable-length value at `at`: one byte, or after 0xFF a 16-bit word, or when that word's
// bit 15 is set a 31-bit value in two words. `at` moves past it; nullopt past the end.
std::optional<std::uint32_t> ReadWPGVarLength(std::string_view data, std::size_t& at);

struct WpgRecord {
  int recordClass = 0;  // WPG 2 only
  int type = 0;
  std::string_view data;  // cut at the end of the file
  std::size_t next = 0;   // where the following record starts
  bool cut = false;       // the record's length ran past the end of the file
};

// The record at `at`; nullopt when not even its header fits.
std::optional<WpgRecord> ReadWpgRecord(std::string_view file, std::size_t at, bool version1);

}  // namespace lanvik32
