#pragma once
// What every foreign archive reader offers its callers (the listing dispatch, restores, the
// file list, the fuzz targets), and the one table of formats they go through instead of a
// switch per format. Each format keeps its designed reader (free functions, or a class
// constructed on the caller's stack for one call); the table's adapters give them one shape.
//
// Counting: the number of members; 0 when the archive cannot be read. Single-member formats
// always count one.
//
// Listing: fills consecutive ArchiveEntry records of a block the caller sized with the count,
// as the listing shows them, and returns how many it wrote (0: not a valid archive). Formats
// whose members carry no size or date of their own (uuencoded, mail, BinHex, compress-utility
// files) show those of the archive file. Every entry carries the foreign method 99.
//
// Extraction: writes one listed member (position counts from 0 over the listed entries) below
// the target folder and returns 1, or 0 with nothing written and the thread's last error set.
// - The member's name goes through NormalizeMemberName (shared/member_name.h): drive prefixes
//   and roots dropped, ".." refused, '/' and '\' alike; without keep-folders only its
//   file-name part is used.
// - Output goes through MemberOutput (shared/member_output.h): folders made below the target
//   without following links (a link or file in the way refuses the member), the file written
//   under a temporary name and renamed over the final one only once complete and checked. An
//   existing file of that name is replaced without a question.
// - A full disk is reported as ERROR_DISK_FULL, damaged data as ERROR_INVALID_DATA (a cut
//   archive as that or, where the reader meets the end inside a member, ERROR_HANDLE_EOF).
// - Extracting every member is one call per position; in increasing order each call goes on
//   from where the last one stopped (shared/archive_cursor.h).
// - On success the extracted path holds the Windows-form path written; on failure it is empty.
// Archive paths and target folders are Windows-form.
#include <cstdint>
#include <span>
#include <string>

#include "records/archive_entry.h"
#include "records/archive_listing.h"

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

// One listed member to extract.
struct ForeignMember {
  std::string archivePath;
  std::string targetFolder;
  int position = 0;
  std::span<const ArchiveEntry> entries;  // the listing's entries, entries[position] the member
  bool keepFolders = true;
};

struct ForeignFormat {
  ForeignArchiveType type;
  const char* name;
  // Whether the listing dispatch reads the archive with this format: by its file name, and for
  // cabinets and compress-utility files also by content.
  bool (*probe)(const std::string& archivePath);
  int (*count)(const std::string& archivePath);
  // May also set the listing's archive time and totals where the format has them.
  int (*list)(const std::string& archivePath, std::span<ArchiveEntry> entries, ArchiveListing& listing);
  int (*extract)(const ForeignMember& member, std::string& extractedPath);
};

// Every foreign format, in the order the listing dispatch tries them.
std::span<const ForeignFormat> ForeignFormats();

// The format of a listing's archive type; null for types no foreign reader makes.
const ForeignFormat* FindForeignFormat(std::int32_t archiveType);

// The first format whose probe accepts the archive; null when none does.
const ForeignFormat* ProbeForeignFormat(const std::string& archivePath);

}  // namespace harrowg9
