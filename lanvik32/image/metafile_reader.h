#pragma once
// Stored Windows metafiles (WMF records after their 18-byte header, EMF records from their
// 108-byte header) read into drawing records that play into any device context. Every size,
// count and object index is checked against its record and the file; reading stops at the first
// record that does not hold together, keeping what came before it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/draw/gdi_records.h"
#include "platform/draw/recording.h"

namespace lanvik32 {

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t kPlaceableHeaderSize = 22;
inline constexpr std::size_t kWmfHeaderSize = 18;
inline constexpr std::size_t kEmfHeaderSize = 108;

struct WmfPicture {
  std::vector<platform::DrawRecord> records;  // in the file's logical units
  bool complete = true;                       // false when a damaged record ended the reading
};

// `bytes` starts with the METAHEADER (type 1 or 2, header size 9 words); nothing otherwise.
std::optional<WmfPicture> ReadWmfRecords(std::string_view bytes);

struct EmfPicture {
  // Records in the reference device's pixels, opening with the anisotropic mapping whose window
  // is the picture's frame: a viewport set before playing stretches the frame over it.
  std::vector<platform::DrawRecord> records;
  platform::RECT frame;  // reference device pixels
  std::vector<platform::PALETTEENTRY> palette;  // the header's palette (EOF record), if any
  bool complete = true;
};

// `bytes` is a whole EMF file (header record with the " EMF" signature); nothing otherwise.
std::optional<EmfPicture> ReadEmfRecords(std::string_view bytes);

// The window a metafile's records set (its first window origin and extent); with no extent
// record, the box around what it draws. Empty for a metafile that draws nothing.
std::optional<platform::RECT> RecordedWindow(const std::vector<platform::DrawRecord>& records);

}  // namespace lanvik32
