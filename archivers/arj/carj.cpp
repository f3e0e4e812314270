#include "archivers/arj/carj.h"

#include <zlib.h>

#include <optional>
#include <vector>

#include "archivers/decoders/bounded_stream.h"
#include "archivers/decoders/gz_input.h"
#include "archivers/decoders/lz_huffman_decoder.h"
#include "archivers/shared/archive_cursor.h"
#include "archivers/shared/confined_folders.h"
#include "archivers/shared/dos_time.h"
#include "archivers/shared/foreign_archive_file.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/member_name.h"
#include "archivers/shared/member_output.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_time_set.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/times.h"
#include "records/entry_time_text.h"

namespace harrowg9 {
namespace {

constexpr std::uint32_t kWindowSize = 26624;
constexpr LzHuffmanFormat kArjFormat{kWindowSize, 17, 5, 0, false};
constexpr std::uint16_t kKeptAttributes = 0x27;  // read-only, hidden, system, archive
constexpr std::size_t kCopyPieceSize = 4096;
constexpr std::string_view kCursorFormat = "arj";

int Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return 0;
}

// The archive opened at its first file header, with the archive header's fields.
struct OpenedArj {
  std::ifstream in;
  ArjHeader archiveHeader;
};

bool OpenArj(const std::string& archivePath, OpenedArj& opened) {
  std::optional<std::ifstream> archive = OpenForeignArchive(archivePath);
  if (!archive) return false;
  opened.in = std::move(*archive);
  if (!CARJ::FindHeader(opened.in) || !CARJ::ReadHeader(opened.in, opened.archiveHeader)) {
    platform::SetLastError(platform::ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

bool NextMember(std::istream& in, ArjHeader& header, bool skipPrevious, const ArjHeader& previous) {
  if (skipPrevious) in.seekg(static_cast<std::streamoff>(previous.dataOffset + previous.compressedSize));
  return CARJ::ReadHeader(in, header);
}

// Archives made on Unix hosts store seconds since 1970 where others store a DOS time.
constexpr std::uint8_t kHostUnix = 2;

std::string MemberTimeText(std::uint32_t dosTime, std::uint8_t hostSystem) {
  if (hostSystem == kHostUnix) return FormatEntryTimeText(std::int64_t{dosTime}, EntryTimeForm::kWithoutSeconds);
  return FormatDosMemberTimeText(dosTime, EntryTimeForm::kWithoutSeconds);
}

platform::FILETIME LocalDosTimeAsUtc(std::uint32_t dosTime, std::uint8_t hostSystem) {
  if (hostSystem == kHostUnix) return platform::FileTimeFromTimeT(dosTime);
  return platform::FileTimeFromTimeT(LocalDosTimeToUnixTime(dosTime));
}

// Unix hosts store the file's mode where others store DOS attributes: read-only is the owner's
// write bit clear.
platform::DWORD KeptAttributes(const ArjHeader& header) {
  constexpr std::uint16_t kOwnerWrite = 0200;
  if (header.hostSystem != kHostUnix) return header.attributes & kKeptAttributes;
  if ((header.attributes & kOwnerWrite) != 0) return 0;
  return platform::FILE_ATTRIBUTE_READONLY;
}

bool DecodeMember(std::istream& in, const ArjHeader& header, MemberOutput& output) {
  std::uint32_t crc = 0;
  const auto write = [&](const std::uint8_t* data, std::size_t size) {
    crc = static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
    return output.Write(data, size);
  };
  in.seekg(static_cast<std::streamoff>(header.dataOffset));
  bool decoded = false;
  if (header.method == 0) {
    std::vector<std::uint8_t> piece(kCopyPieceSize);
    std::uint32_t left = header.compressedSize;
    if (header.compressedSize != header.originalSize) return Fail(platform::ERROR_INVALID_DATA);
    for (decoded = true; decoded && left > 0;) {
      const std::size_t size = std::min<std::size_t>(left, piece.size());
      if (!in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(size)))
        return Fail(platform::ERROR_HANDLE_EOF);
      decoded = write(piece.data(), size);
      left -= static_cast<std::uint32_t>(size);
    }
  } else {
    // The decoder sees the member's packed bytes only, never the headers behind them.
    BoundedStreamBuf bounded(in, header.compressedSize);
    std::istream packed(&bounded);
    GzInput input(packed);
    MsbBitReader bits(input);
    decoded = header.method == 4 ? DecodeArjFast(bits, kWindowSize, header.originalSize, write)
                                 : DecodeLzHuffman(bits, kArjFormat, header.originalSize, write);
  }
  if (!decoded) return false;
  if (crc != header.crc) return Fail(platform::ERROR_INVALID_DATA);
  return true;
}

// A folder entry is made below the target with keep-folders; without, there is nothing to write.
int ExtractFolder(const ArjHeader& header, bool keepFolders, const std::string& targetFolder,
                  std::string& extractedPath) {
  if (!keepFolders) {
    extractedPath = targetFolder;
    return 1;
  }
  const std::optional<std::string> name = NormalizeMemberName(header.name, true);
  if (!name) return Fail(platform::ERROR_INVALID_NAME);
  const std::string posixTarget = platform::ToPosixPath(targetFolder);
  if (posixTarget.empty() || !MakeFoldersBelow(posixTarget, *name)) return 0;
  extractedPath = MemberOutputPath(targetFolder, *name);
  return 1;
}

}  // namespace

int CARJ::CountEntries(const std::string& archivePath) {
  OpenedArj opened;
  if (!OpenArj(archivePath, opened)) return 0;
  int count = 0;
  ArjHeader header;
  while (NextMember(opened.in, header, count > 0, header)) ++count;
  return count;
}

int CARJ::ListEntries(const std::string& archivePath, std::span<ArchiveEntry> entries,
                      platform::FILETIME& listingTime) {
  OpenedArj opened;
  if (!OpenArj(archivePath, opened)) return 0;
  listingTime = LocalDosTimeAsUtc(opened.archiveHeader.compressedSize,
                                  opened.archiveHeader.hostSystem);  // its modification time
  std::size_t listed = 0;
  ArjHeader header;
  while (listed < entries.size() && NextMember(opened.in, header, listed > 0, header)) {
    ArchiveEntry& entry = entries[listed];
    BeginForeignEntry(entry);
    entry.uncompressedSize = header.originalSize;
    entry.compressedSize = header.compressedSize;
    entry.crc = header.crc;
    if (header.IsFolder()) entry.attributes = kEntryFolderAttribute;
    SetEntryTimeText(entry, MemberTimeText(header.dosTime, header.hostSystem).c_str());
    SetForeignEntryName(entry, header.name, header.IsFolder());
    ++listed;
  }
  return static_cast<int>(listed);
}

int CARJ::ExtractEntry(const std::string& archivePath, const std::string& listedName, int position,
                       bool keepFolders, const std::string& targetFolder, std::string& extractedPath) {
  extractedPath.clear();
  if (position < 0) return Fail(platform::ERROR_NOT_FOUND);
  OpenedArj opened;
  if (!OpenArj(archivePath, opened)) return 0;
  // Going on from the member reached last keeps extraction in order linear.
  int index = ResumeArchiveWalk(kCursorFormat, archivePath, opened.in, position);
  ArjHeader header;
  for (bool first = true; index <= position; ++index, first = false)
    if (!NextMember(opened.in, header, !first, header)) return Fail(platform::ERROR_NOT_FOUND);
  KeepArchiveCursor(kCursorFormat, archivePath, ArchiveCursor{position, header.dataOffset + header.compressedSize});
  if (!listedName.empty()) {
    ArchiveEntry current;
    SetForeignEntryName(current, header.name);
    if (listedName != current.name.data()) return Fail(platform::ERROR_NOT_FOUND);
  }
  if (header.IsFolder()) return ExtractFolder(header, keepFolders, targetFolder, extractedPath);
  if (!CheckSupported(header, opened.archiveHeader.versionMadeBy)) return Fail(platform::ERROR_NOT_SUPPORTED);
  const std::optional<std::string> name = NormalizeMemberName(header.name, keepFolders);
  if (!name) return Fail(platform::ERROR_INVALID_NAME);
  MemberOutput output;
  if (!output.Create(targetFolder, *name)) return 0;
  if (!DecodeMember(opened.in, header, output) || !output.Commit()) return 0;
  const std::int64_t time = platform::TimeTFromFileTime(LocalDosTimeAsUtc(header.dosTime, header.hostSystem));
  platform::SetPathTimes(output.path(), platform::PathTimes{time, time});
  platform::SetFileAttributes(output.path(), KeptAttributes(header));
  extractedPath = output.path();
  return 1;
}

}  // namespace harrowg9
