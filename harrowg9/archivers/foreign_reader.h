#pragma once
// What every foreign archive reader offers its two callers, the listing dispatch and the
// extraction dispatch. Each format has one reader (free functions, or a class constructed on
// the caller's stack for one call); readers keep nothing between calls.
//
// Counting: Count...(archive) -> number of members; 0 when the archive cannot be read.
// Single-member formats (gzip family) always list one entry and have no count operation.
//
// Listing: List...(archive, entries) fills consecutive ArchiveEntry records of a block the
// caller sized with the count, and returns how many it wrote (0: not a valid archive).
// Every entry is begun with BeginForeignEntry (zero-filled, method 99), named through
// SetForeignEntryName ('\' separators, folder-part position) and dated with an entry time text
// (foreign_entry.h). Sizes are 64-bit. What else each field holds is the format's choice.
//
// Extraction: Extract...(archive, listed name, position, keep-folders, target folder,
// extracted path) writes one listed member (position counts from 0 over the listed entries)
// below the target folder and returns 1, or 0 with nothing written and the thread's last
// error set. Extracting every member is one call per position.
// - The member's name goes through NormalizeMemberName (member_name.h) before anything is
//   written: drive prefixes and roots dropped, ".." refused, '/' and '\' alike; without
//   keep-folders only its file-name part is used. The output is thus confined below the target.
// - Keep-folders is the negation of the caller's flatten flag; with it, missing folders of the
//   member's path are created below the target.
// - Output goes through MemberOutput (member_output.h): a temporary file beside the final name,
//   renamed over it only once the member is complete and checked, so a failure leaves no
//   partial file. An existing file of that name is replaced without a question.
// - On success the extracted path holds the Windows-form path actually written, which the
//   dispatch reports; on failure it is empty.
// Archive paths and target folders are Windows-form; readers map them with
// platform::ToPosixPath at the file-system boundary.
#include <cstdint>

namespace harrowg9 {

// ArchiveType codes of listings made by the foreign readers.
enum ForeignArchiveType : std::int32_t {
  kArchiveTypeUuencoded = 1,
  kArchiveTypeMail = 2,
  kArchiveTypeGzipFamily = 3,
  kArchiveTypeTar = 4,
  kArchiveTypeWindowsCompressed = 5,
  kArchiveTypeBinHex = 6,
  kArchiveTypeArj = 7,
  kArchiveTypeLha = 8,
  kArchiveTypeCabinet = 9,
};

}  // namespace harrowg9
