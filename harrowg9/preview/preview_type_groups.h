#pragma once
// The preview pane's type groups: six moveable blocks, each a 16-bit record count followed by
// that many PreviewTypeRecords, always in the order icons and programs, documents, drawings,
// raster images, video and sound, spreadsheets. A null handle is an empty group. The same
// layout, behind a two-byte prefix, is the table file beside the program.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/base/global_memory.h"

namespace harrowg9 {

inline constexpr std::size_t kPreviewTypeGroupCount = 6;
inline constexpr std::size_t kPreviewDescriptionSize = 60;
inline constexpr std::size_t kPreviewPatternListSize = 260;
// A group's byte size is a 16-bit quantity: at most this many records.
inline constexpr std::size_t kMaxPreviewTypeRecords = (0xFFFF - 2) / 322;

#pragma pack(push, 1)
struct PreviewTypeRecord {
  char Description[kPreviewDescriptionSize];  // NUL-terminated when shorter than the field
  char Patterns[kPreviewPatternListSize];     // patterns separated by ";"
  std::uint16_t TypeCode;                     // 0: the record is ignored
};
#pragma pack(pop)
static_assert(sizeof(PreviewTypeRecord) == 322, "record of the groups and of the table file");

using PreviewTypeGroups = std::array<platform::HGLOBAL, kPreviewTypeGroupCount>;

// Frees every group and sets its handle to null.
void FreePreviewTypeGroups(PreviewTypeGroups& groups);

// A group of `count` zero-filled records, its count set; null when memory runs out.
platform::HGLOBAL AllocatePreviewTypeGroup(std::size_t count);

// The records of a group; empty for a null handle or a block shorter than its count says.
std::size_t PreviewTypeGroupCount(platform::HGLOBAL group);
std::optional<PreviewTypeRecord> PreviewTypeGroupRecord(platform::HGLOBAL group, std::size_t index);

// A record's texts, cut at the end of their fields when no NUL ends them there.
std::string_view RecordDescription(const PreviewTypeRecord& record);
std::string_view RecordPatterns(const PreviewTypeRecord& record);

// The groups a table file's bytes hold: two bytes not looked at, then for each group a 16-bit
// little-endian count and that many records. Nothing when the bytes are no whole table (a
// count over the 16-bit limit, records beyond the end, bytes left over) or memory runs out.
std::optional<PreviewTypeGroups> ParsePreviewTableFile(std::string_view bytes);

// The groups of the table file at `path`; nothing when it is missing, unreadable or damaged.
std::optional<PreviewTypeGroups> ReadPreviewTableFile(std::string_view path);

}  // namespace harrowg9
