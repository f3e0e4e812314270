/*
 * Lists and extracts the one entry of a gzip-family file, whose data may be deflated or in the
 * older LZW, pack or LZH form. FamilyFile opens the archive and reads its header, which leaves the
 * input at the compressed data for the decoder chosen by method. Listing decodes nothing and takes
 * the checksum and size of a deflated file from its trailer. Extraction decodes into a
 * MemberOutput, commits it, and then copies times and permissions onto it.
 */
#include "harrowg9/archivers/cgz.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "harrowg9/archivers/foreign_entry.h"
#include "harrowg9/archivers/gz_header.h"
#include "harrowg9/archivers/gz_inflate.h"
#include "harrowg9/archivers/gz_input.h"
#include "harrowg9/archivers/gz_unlzh.h"
#include "harrowg9/archivers/gz_unlzw.h"
#include "harrowg9/archivers/gz_unpack.h"
#include "harrowg9/archivers/little_endian.h"
#include "harrowg9/archivers/member_name.h"
#include "harrowg9/archivers/member_output.h"
#include "platform/base/file_times_from_time_t.h"
#include "platform/base/file_time_set.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// A CRC-32 and the unpacked size, four bytes each.
constexpr std::uint64_t kTrailerSize = 8;
constexpr std::uint64_t kShortestDeflate = 2;  // one empty fixed block

// Drops the last extension: "a.tar.gz" gives "a.tar". A dot in first place is kept, so ".gz" stays
// whole rather than becoming empty.
std::string ArchiveNameLessExtension(const std::string& archivePath) {
  std::string name(FindFileNamePart(archivePath));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Seconds since 1970, or 0 when the time cannot be read.
std::int64_t LastWriteTime(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return 0;
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

// Returns false so that callers can set the error and leave in one statement; in the functions
// returning int it becomes 0.
bool Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

// Every gzip member of the file, one after another; bytes after the last member that do not
// begin another are ignored, as gzip does.
bool InflateAllMembers(GzInput& input, MemberOutput& output) {
  // The first member's header was already read by FamilyFile::Open, so the input stands at its
  // data.
  if (!InflateMember(input, output)) return false;
  while (!input.AtEnd()) {
    // Testing consumes the two magic bytes, so ReadGzMemberHeader starts behind them. Zero padding
    // after a member ends the loop with success, while a matching magic with a bad header fails
    // the whole file.
    const int magic0 = input.ReadByte(), magic1 = input.ReadByte();
    if (magic0 != 0x1F || magic1 != 0x8B) return true;
    GzHeader next;
    if (!ReadGzMemberHeader(input, next) || next.method != kGzMethodDeflate)
      return Fail(platform::ERROR_INVALID_DATA);
    if (!InflateMember(input, output)) return false;
  }
  return true;
}

// Only the deflate form is followed by a search for further members; the others are handed to
// their decoder once.
bool DecodeToFile(GzInput& input, int method, MemberOutput& output) {
  switch (method) {
    case kGzMethodLzw: return UnLzw(input, output);
    case kGzMethodPack: return Unpack(input, output);
    case kGzMethodLzh: return UnLzh(input, output);
    case kGzMethodDeflate: return InflateAllMembers(input, output);
    default: return Fail(platform::ERROR_NOT_SUPPORTED);
  }
}

// The output takes the member's time (the header's when it has one of its own, else the
// archive's), the archive's access time and its permission bits.
void CopyStat(const std::string& archivePath, const fs::path& archiveFile,
              std::uint32_t headerTime, const MemberOutput& output) {
  platform::PathTimes archiveTimes;
  if (platform::GetPathTimes(archivePath, archiveTimes)) {
    const std::int64_t memberTime =
        headerTime != 0 && headerTime != archiveTimes.lastWrite ? headerTime : archiveTimes.lastWrite;
    platform::SetFileTimesFromTimeT(output.path(), archiveTimes.lastWrite, archiveTimes.lastAccess, memberTime);
  }
  // The member is already committed here, so a failure to copy the permissions is dropped.
  std::error_code error;
  const fs::perms permissions = fs::status(archiveFile, error).permissions();
  if (!error) fs::permissions(output.posixPath(), permissions & fs::perms::mask, error);
}

// The archive opened with its header read.
struct FamilyFile {
  // The input is bound to the stream before the file is opened, so Open must succeed before
  // anything is read. The stream must also stay declared ahead of the input that refers to it.
  explicit FamilyFile(const std::string& archivePath)
      : file(platform::ToPosixPath(archivePath)), input(in) {}

  // False with the last error set when the file cannot be read or is not of the family.
  bool Open() {
    if (file.empty()) return false;
    in.open(file, std::ios::binary);
    if (!in) return Fail(platform::ERROR_FILE_NOT_FOUND);
    header = ReadGzHeader(input);
    // A negative method is how the header reader reports a file that is not of the family.
    return header.method >= 0 || Fail(platform::ERROR_INVALID_DATA);
  }

  fs::path file;
  std::ifstream in;
  GzInput input;
  GzHeader header;
};

}  // namespace

int CGZ::ListEntry(const std::string& archivePath, ArchiveEntry& entry) {
  FamilyFile archive(archivePath);
  if (!archive.Open()) return 0;
  const fs::path& archiveFile = archive.file;
  const GzHeader& header = archive.header;
  GzInput& input = archive.input;
  std::error_code error;
  const std::uint64_t fileSize = fs::file_size(archiveFile, error);
  if (error) return Fail(platform::ERROR_READ_FAULT);
  const std::int64_t fileTime = LastWriteTime(archiveFile);

  BeginForeignEntry(entry);
  entry.compressedSize = fileSize;
  // Stands for the unpacked size in the formats that have no gzip trailer.
  entry.uncompressedSize = fileSize;
  std::int64_t time = fileTime;
  if (header.isGzip && header.method == kGzMethodDeflate) {
    std::uint8_t trailer[kTrailerSize];
    std::ifstream& in = archive.in;
    // Reading the header of a short file may have reached its end, and a stream in a failed state
    // would refuse the seek.
    in.clear();
    // The minimum keeps the offset from wrapping: a file of 5 bytes seeks to 0 and is then refused
    // by the length test. With a plain 10-byte header that test asks for at least 10 + 2 + 8 = 20
    // bytes.
    in.seekg(static_cast<std::streamoff>(fileSize - std::min(fileSize, kTrailerSize)));
    if (fileSize < input.Offset() + kShortestDeflate + kTrailerSize ||
        !in.read(reinterpret_cast<char*>(trailer), kTrailerSize))
      return Fail(platform::ERROR_HANDLE_EOF);
    entry.crc = ReadLittleEndian(trailer, 4);
    // The trailer holds the size modulo 2^32, so 5 GiB is listed as 1 GiB. With several members
    // these values describe the last one.
    entry.uncompressedSize = ReadLittleEndian(trailer + 4, 4);
    if (header.modificationTime != 0) time = header.modificationTime;
  }
  SetEntryTimeText(entry, FormatEntryTimeText(time).c_str());
  if (header.storedName && !header.storedName->empty()) {
    SetForeignEntryName(entry, *header.storedName);
  } else {
    // The attribute marks a name derived from the archive's own, since the header gave none.
    SetForeignEntryName(entry, ArchiveNameLessExtension(archivePath));
    entry.attributes = kEntryNameFromArchive;
  }
  return 1;
}

// An empty listedName is filled in for the caller, even when the extraction then fails.
int CGZ::ExtractEntry(const std::string& archivePath, std::string& listedName,
                      const std::string& targetFolder, std::string& extractedPath) {
  extractedPath.clear();
  if (listedName.empty()) listedName = ArchiveNameLessExtension(archivePath);
  FamilyFile archive(archivePath);
  if (!archive.Open()) return 0;
  const fs::path& archiveFile = archive.file;
  const GzHeader& header = archive.header;
  GzInput& input = archive.input;

  // The stored name, when there is a usable one, names the output; folders are never taken.
  std::optional<std::string> name;
  if (header.storedName) name = NormalizeMemberName(*header.storedName, false);
  if (!name) name = NormalizeMemberName(listedName, false);
  if (!name) return Fail(platform::ERROR_INVALID_NAME);

  MemberOutput output;
  const std::string outputPath = MemberOutputPath(targetFolder, *name);
  std::error_code error;
  // Checked before Create, which could otherwise replace the archive while it is being read, as
  // when "data" stores the name "data" and is extracted into its own folder. An output that does
  // not exist yet compares as false and passes.
  if (fs::equivalent(platform::ToPosixPath(outputPath), archiveFile, error))
    return Fail(platform::ERROR_ACCESS_DENIED);
  if (!output.Create(outputPath)) return 0;
  // The commit is reached only after the whole input has decoded without error.
  if (!DecodeToFile(input, header.method, output) || !output.Commit()) return 0;
  CopyStat(archivePath, archiveFile, header.modificationTime, output);
  extractedPath = output.path();
  return 1;
}

}  // namespace harrowg9
