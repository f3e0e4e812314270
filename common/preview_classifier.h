#pragma once
// Which viewer a file goes to: the preview pane's file-type table and exclusion list decide by
// name, and for documents the file's first bytes. The answer is the viewer's type code, kept in
// the preview host state (preview_host.h).
#include <cstdint>
#include <string_view>

#include "platform/base/win_types.h"

// One record of the file-type table (a moveable block: a 16-bit count, then the records).
#pragma pack(push, 1)
struct PreviewPattern {
  char pattern[260];  // upper case, NUL-terminated
  std::uint16_t typeCode;
};
#pragma pack(pop)
static_assert(sizeof(PreviewPattern) == 262, "record of the preview pane's file-type table");

// Document type codes that the first bytes give.
enum : platform::WORD {
  kPreviewTypeTextDocument = 301,
  kPreviewTypeWordDocument = 302,
  kPreviewTypeWordPerfectDocument = 303,
  kPreviewTypeWriteDocument = 304,
};

// True when the path names a file and ClassifyPreviewFile accepts it.
bool IsExistingViewableFile(std::string_view path);
// 1 accepted (the host's type code set, possibly 0), 0 refused (an empty file, an excluded name).
int ClassifyPreviewFile(std::string_view path);
// True when a pattern of the exclusion list matches the upper-case name.
bool MatchesPreviewExclusion(std::string_view upperName);
// Sets the host's type code from the file's first bytes; 1 when a kind was recognised.
int DetectDocumentKind(std::string_view path);

// The preview pane's matching: a pattern without a leading "*" matches the end of the name,
// "*" followed by a character skips up to that character, "?" is any one character.
bool MatchPreviewPattern(std::string_view pattern, std::string_view name);
