/*
 * Counts, lists and extracts the members of an LHA archive by walking its headers from the front.
 * Each public call opens the archive anew through OpenLha, and NextMember steps from header to
 * header by seeking past packed data. Extraction walks on to the wanted position, resuming from a
 * kept cursor where it can, and compares the name found there with the listed one. It then makes a
 * folder or decodes into a MemberOutput, which is committed only after decoding and any CRC check
 * have succeeded.
 */
#include "harrowg9/archivers/lha/clha.h"

#include <optional>

#include "harrowg9/archivers/lha/lha_decoder.h"
#include "harrowg9/archivers/lha/lha_header.h"
#include "harrowg9/archivers/shared/archive_cursor.h"
#include "harrowg9/archivers/shared/confined_folders.h"
#include "harrowg9/archivers/shared/dos_time.h"
#include "harrowg9/archivers/shared/foreign_archive_file.h"
#include "harrowg9/archivers/shared/foreign_entry.h"
#include "harrowg9/archivers/shared/member_name.h"
#include "harrowg9/archivers/shared/member_output.h"
#include "common/text_compare.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_time_set.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "records/entry_time_text.h"

namespace harrowg9 {
namespace {

// Masks the stored attributes before they are applied, so the folder (0x10) and volume label
// (0x08) bits are dropped: 0x30 becomes 0x20.
constexpr std::uint32_t kKeptAttributes = 0x27;  // read-only, hidden, system, archive
constexpr std::string_view kCursorFormat = "lha";

int Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return 0;
}

// The archive positioned at its first header (behind the stub of a self-extracting program).
std::optional<std::ifstream> OpenLha(const std::string& archivePath) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (archive && IsSelfExtractorName(archivePath) && !FindLhaStart(*archive)) {
    platform::SetLastError(platform::ERROR_INVALID_DATA);
    return std::nullopt;
  }
  return archive;
}

// Reads the next header; the data of the previous one are skipped first.
bool NextMember(std::istream& in, LhaHeader& header, bool skipPrevious) {
  // The offsets come from the header read last, so the walk must pass the same object each time.
  // With data at 100 and a packed size of 50, the next header is read at 150.
  if (skipPrevious) in.seekg(static_cast<std::streamoff>(header.dataOffset + header.packedSize));
  return in && CLHA::ReadHeader(in, header);
}

// Level 2 headers hold seconds since 1970, the others a DOS date and time in local time.
// MemberUnixTime makes the same distinction.
std::string MemberTimeText(const LhaHeader& header) {
  return header.level == 2 ? FormatEntryTimeText(std::int64_t{header.time}, EntryTimeForm::kWithoutSeconds)
                           : FormatDosMemberTimeText(header.time, EntryTimeForm::kWithoutSeconds);
}

std::int64_t MemberUnixTime(const LhaHeader& header) {
  return header.level == 2 ? static_cast<std::int64_t>(header.time) : LocalDosTimeToUnixTime(header.time);
}

void FillEntry(ArchiveEntry& entry, const LhaHeader& header, std::size_t position) {
  BeginForeignEntry(entry);
  entry.builderWord = static_cast<std::uint32_t>(position);
  entry.uncompressedSize = header.originalSize;
  entry.compressedSize = header.packedSize;
  entry.crc = header.crc;
  entry.attributes = header.attributes;
  SetEntryTimeText(entry, MemberTimeText(header).c_str());
  SetForeignEntryName(entry, header.name, header.IsFolder());
}

// Archives of these systems store an absolute path whose first folder is not the member's.
std::string StoredPath(const LhaHeader& header) {
  std::string name = header.name;
  if ((header.systemId == 'K' || header.systemId == 'X') && name.starts_with('/')) {
    // The search starts behind the leading '/': "/disk/docs/a" gives "/docs/a", and "/disk" alone
    // gives ".".
    const std::size_t next = name.find('/', 1);
    name = next == std::string::npos ? "." : name.substr(next);
  }
  return name;
}

int ExtractFolder(const std::string& targetFolder, const std::string& folder, std::string& extractedPath) {
  const std::string posixTarget = platform::ToPosixPath(targetFolder);
  if (posixTarget.empty() || !MakeFoldersBelow(posixTarget, folder)) return 0;
  extractedPath = MemberOutputPath(targetFolder, folder);
  return 1;
}

int ExtractFile(std::istream& in, const LhaHeader& header, const std::string& targetFolder,
                const std::string& memberPath, std::string& extractedPath) {
  // Both refusals come before Create, so an unsupported member never touches the target folder.
  if (!header.IsRegularFile()) return Fail(platform::ERROR_NOT_SUPPORTED);
  if (!IsLhaMethodSupported(header.method)) return Fail(platform::ERROR_NOT_SUPPORTED);
  MemberOutput output;
  if (!output.Create(targetFolder, memberPath)) return 0;
  std::uint16_t crc = 0;
  // The CRC runs over the decoded bytes, in the order in which they are written.
  const LzWrite write = [&](const std::uint8_t* data, std::size_t size) {
    crc = LhaCrc16(crc, data, size);
    return output.Write(data, size);
  };
  in.seekg(static_cast<std::streamoff>(header.dataOffset));
  if (!CLHA::Decode(in, header, write)) return 0;
  // Leaving before Commit keeps an existing file of that name as it was.
  if (header.hasCrc && crc != header.crc) return Fail(platform::ERROR_INVALID_DATA);
  if (!output.Commit()) return 0;
  const std::int64_t time = MemberUnixTime(header);
  // Times and attributes are set by path, so they have to wait until Commit has put the file under
  // its final name.
  platform::SetPathTimes(output.path(), platform::PathTimes{time, time});
  platform::SetFileAttributes(output.path(), header.attributes & kKeptAttributes);
  extractedPath = output.path();
  return 1;
}

}  // namespace

int CLHA::CountEntries(const std::string& archivePath) {
  std::optional<std::ifstream> archive = OpenLha(archivePath);
  if (!archive) return 0;
  int count = 0;
  LhaHeader header;
  while (NextMember(*archive, header, count > 0)) ++count;
  return count;
}

int CLHA::ListEntries(const std::string& archivePath, std::span<ArchiveEntry> entries) {
  std::optional<std::ifstream> archive = OpenLha(archivePath);
  if (!archive) return 0;
  std::size_t listed = 0;
  LhaHeader header;
  // The size test comes first, so a block smaller than the archive's member count is filled and
  // never overrun.
  while (listed < entries.size() && NextMember(*archive, header, listed > 0)) {
    FillEntry(entries[listed], header, listed);
    ++listed;
  }
  return static_cast<int>(listed);
}

int CLHA::ExtractEntry(const std::string& archivePath, const std::string& listedName, int position,
                       bool keepFolders, const std::string& targetFolder, std::string& extractedPath) {
  extractedPath.clear();
  if (position < 0) return Fail(platform::ERROR_NOT_FOUND);
  std::optional<std::ifstream> archive = OpenLha(archivePath);
  if (!archive) return 0;
  // Going on from the member reached last keeps extraction in order linear.
  int index = ResumeArchiveWalk(kCursorFormat, archivePath, *archive, position);
  LhaHeader header;
  // The first header read in this call has no predecessor in `header`, whether the walk starts at
  // the front or resumes, so nothing is skipped before it.
  for (bool first = true; index <= position; ++index, first = false)
    if (!NextMember(*archive, header, !first)) return Fail(platform::ERROR_NOT_FOUND);
  // The cursor holds the end of this member's data, where the next header begins. It is kept
  // before the checks below, so it stays valid for the next call even when this member is refused.
  KeepArchiveCursor(kCursorFormat, archivePath, ArchiveCursor{position, header.dataOffset + header.packedSize});
  if (!listedName.empty()) {
    ArchiveEntry current;
    // The header's name takes the same path as in the listing, so both sides have the same
    // separators and the same length limit. An empty listed name skips the comparison.
    SetForeignEntryName(current, header.name);
    if (!EqualsIgnoringCase(listedName, current.name.data())) return Fail(platform::ERROR_NOT_FOUND);
  }
  if (header.IsFolder()) {
    // Without keep-folders there is nothing to create for a folder; the call succeeds and reports
    // the target folder itself.
    if (!keepFolders) {
      extractedPath = targetFolder;
      return 1;
    }
    const std::optional<std::string> folder = NormalizeMemberName(StoredPath(header), true);
    if (!folder) return Fail(platform::ERROR_INVALID_NAME);
    return ExtractFolder(targetFolder, *folder, extractedPath);
  }
  const std::optional<std::string> name = NormalizeMemberName(StoredPath(header), keepFolders);
  if (!name) return Fail(platform::ERROR_INVALID_NAME);
  return ExtractFile(*archive, header, targetFolder, *name, extractedPath);
}

}  // namespace harrowg9
