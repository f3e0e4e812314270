/*
 * Counts, lists and extracts the data members of a tar archive. Each public call opens the archive
 * afresh and steps a TarHeaderWalk over its headers, so a position names the same member whether
 * it was counted, listed or asked for. Extraction also keeps a cursor between calls, so that a
 * request further on can start behind the member reached last. CopyMember reads from the same
 * stream the walk uses, so it has to run straight after the Next that found the member.
 */
#include "archivers/tar/tar_reader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "archivers/shared/archive_cursor.h"
#include "archivers/shared/foreign_archive_file.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/member_name.h"
#include "archivers/shared/member_output.h"
#include "archivers/tar/tar_header_walk.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

constexpr std::size_t kCopyPieceSize = 64 * 1024;
constexpr std::string_view kCursorFormat = "tar";

// The listed form of a stored name: '\' separators, and "./x" shown as "\x".
std::string ListedName(const std::string& storedName) {
  std::string name = storedName;
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.starts_with(".\\")) name.erase(0, 1);
  return name;
}

// Copies from the stream's current position: 150000 bytes go as pieces of 65536, 65536 and 18928.
// A short read means the archive ends inside the member. When Write fails, the last error is not
// set here.
bool CopyMember(std::istream& archive, std::uint64_t size, MemberOutput& output) {
  std::vector<char> piece(kCopyPieceSize);
  while (size > 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, piece.size()));
    archive.read(piece.data(), static_cast<std::streamsize>(wanted));
    if (archive.gcount() != static_cast<std::streamsize>(wanted)) {
      platform::SetLastError(platform::ERROR_HANDLE_EOF);
      return false;
    }
    if (!output.Write(piece.data(), wanted)) return false;
    size -= wanted;
  }
  return true;
}

}  // namespace

int CountTarEntries(const std::string& archivePath) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return 0;
  TarHeaderWalk walk(*archive);
  TarMember member;
  int count = 0;
  while (walk.Next(member)) ++count;
  return count;
}

int ListTarEntries(const std::string& archivePath, std::span<ArchiveEntry> entries) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return 0;
  TarHeaderWalk walk(*archive);
  TarMember member;
  std::size_t listed = 0;
  // The room check comes first, so no further header is read once the span is full.
  while (listed < entries.size() && walk.Next(member)) {
    ArchiveEntry& entry = entries[listed];
    BeginForeignEntry(entry);
    entry.builderWord = static_cast<std::uint32_t>(listed);
    entry.uncompressedSize = member.size;
    entry.compressedSize = member.size;
    SetEntryTimeText(entry, FormatEntryTimeText(member.modificationTime).c_str());
    SetForeignEntryName(entry, ListedName(member.name));
    ++listed;
  }
  return static_cast<int>(listed);
}

int ExtractTarEntry(const std::string& archivePath, std::string& listedName, int position,
                    bool keepFolders, const std::string& targetFolder, std::string& extractedPath) {
  extractedPath.clear();
  if (position < 0) {
    platform::SetLastError(platform::ERROR_NOT_FOUND);
    return 0;
  }
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return 0;
  // Going on from the member reached last keeps extraction in order linear.
  const std::optional<ArchiveCursor> cursor = FindArchiveCursor(kCursorFormat, archivePath);
  // Strictly less, because the kept offset lies behind the cursor's own member: after position 4,
  // a request for 5 resumes, while one for 4 or lower walks from the start.
  const bool resume = cursor && cursor->position < position;
  TarHeaderWalk walk(*archive, resume ? cursor->nextOffset : 0);
  TarMember member;
  for (int index = resume ? cursor->position + 1 : 0; index <= position; ++index) {
    if (!walk.Next(member)) {
      platform::SetLastError(platform::ERROR_NOT_FOUND);
      return 0;
    }
  }
  // Kept before the checks below, so a member refused for damage or its name still moves the
  // cursor on.
  KeepArchiveCursor(kCursorFormat, archivePath, ArchiveCursor{position, walk.nextHeaderOffset()});
  if (listedName.empty()) listedName = ListedName(member.name);
  if (member.damaged) {
    // Its header is damaged: its name and size may be another's, and nothing of it is written.
    platform::SetLastError(platform::ERROR_INVALID_DATA);
    return 0;
  }
  const std::optional<std::string> memberPath = NormalizeMemberName(listedName, keepFolders);
  if (!memberPath) {
    platform::SetLastError(platform::ERROR_INVALID_NAME);
    return 0;
  }
  MemberOutput output;
  if (!output.Create(targetFolder, *memberPath)) return 0;
  // Commit runs only once the whole member has been copied, and extractedPath stays empty on each
  // failure.
  if (!CopyMember(*archive, member.size, output) || !output.Commit()) return 0;
  extractedPath = output.path();
  return 1;
}

}  // namespace harrowg9
