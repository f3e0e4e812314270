/*
 * Turns one Unix-compressed file into a listing entry or a decoded output file. Both paths start
 * with Open, which attaches the stream and reads the header, leaving input_ at the first
 * compressed byte. Listing then seeks to the end of the file for the gzip trailer, while
 * extraction lets a decoder pull bytes through FillInput and push them through FlushWindow into
 * output_. Times and permissions are copied only once the output is committed.
 */
#include "archivers/gzip/cgz.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "common/path_helpers.h"
#include "archivers/gzip/gz_inflate.h"
#include "archivers/gzip/gz_unlzh.h"
#include "archivers/gzip/gz_unlzw.h"
#include "archivers/gzip/gz_unpack.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/little_endian.h"
#include "archivers/shared/member_name.h"
#include "platform/base/file_time_set.h"
#include "platform/base/file_times_from_time_t.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kTrailerSize = 8;
constexpr std::uint64_t kShortestDeflate = 2;  // one empty fixed block

// Only the last extension goes: "a.tar.gz" gives "a.tar". A name whose only dot comes first, such
// as ".gz", stays whole, since cutting it would leave nothing.
std::string ArchiveNameLessExtension(std::string archivePath) {
  SlashesToBackslashes(archivePath);
  std::string name(FindFileNamePart(archivePath));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

std::int64_t LastWriteTime(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return 0;
  // file_clock may count from another epoch than Unix time, hence the conversion through to_sys
  // before taking seconds.
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

bool Fail(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

// Every gzip member of the file, one after another; bytes after the last member that do not
// begin another are ignored, as gzip does.
bool InflateAllMembers(GzInput& input, const LzWrite& write) {
  if (!InflateMember(input, write)) return false;
  while (!input.AtEnd()) {
    // The two initializers run in order, so magic0 is the earlier byte. If a single byte is left,
    // magic1 is negative and the loop ends as for other trailing bytes.
    const int magic0 = input.ReadByte(), magic1 = input.ReadByte();
    if (magic0 != 0x1F || magic1 != 0x8B) return true;
    GzHeader next;
    if (!ReadGzMemberHeader(input, next) || next.method != kGzMethodDeflate)
      return Fail(platform::ERROR_INVALID_DATA);
    if (!InflateMember(input, write)) return false;
  }
  return true;
}

}  // namespace

// The callback holds this, so the object must stay where it was built; the deleted copy operations
// ensure that.
CGZ::CGZ() : input_([this](std::uint8_t* buffer, std::size_t size) { return FillInput(buffer, size); }) {}

std::size_t CGZ::FillInput(std::uint8_t* buffer, std::size_t size) {
  in_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
  // A read that meets the end of the file sets the stream's fail bit but still delivers bytes, so
  // the count is returned and the stream state is not consulted.
  return static_cast<std::size_t>(in_.gcount());
}

bool CGZ::FlushWindow(const std::uint8_t* data, std::size_t size) {
  if (!output_.Write(data, size)) return false;
  bytesWritten_ += size;
  return true;
}

bool CGZ::Abort() {
  // The error is saved first because discarding the output may make system calls that overwrite
  // it, and the caller needs the original cause.
  const platform::DWORD error = platform::GetLastError();
  success_ = false;
  output_.Discard();
  platform::SetLastError(error);
  return false;
}

bool CGZ::Open(const std::string& archivePath) {
  archiveFile_ = platform::ToPosixPath(archivePath);
  if (archiveFile_.empty()) return false;
  in_ = platform::OpenRegularFileStream(archiveFile_);
  if (!in_.is_open()) return Fail(platform::GetLastError());
  header_ = ReadHeader(input_);
  // Only a refused header fails here. A gzip header naming an unknown method, say 9, still opens
  // and can be listed; DecodeToFile then rejects it with ERROR_NOT_SUPPORTED.
  return header_.method >= 0 || Fail(platform::ERROR_INVALID_DATA);
}

// Extracting a file onto itself would destroy it; anything else there is replaced.
bool CGZ::CreateOutputFile(const std::string& targetFolder, const std::string& name) {
  std::error_code error;
  // When the target does not exist yet, equivalent returns false and the error code is ignored, so
  // a fresh output passes.
  if (fs::equivalent(platform::ToPosixPath(MemberOutputPath(targetFolder, name)), archiveFile_, error))
    return Fail(platform::ERROR_ACCESS_DENIED);
  return output_.Create(targetFolder, name);
}

bool CGZ::DecodeToFile() {
  const LzWrite write = [this](const std::uint8_t* data, std::size_t size) { return FlushWindow(data, size); };
  switch (header_.method) {
    case kGzMethodLzw: return UnLzw(input_, write);
    case kGzMethodPack: return Unpack(input_, write);
    case kGzMethodLzh: return UnLzh(input_, write);
    case kGzMethodDeflate: return InflateAllMembers(input_, write);
    default: return Fail(platform::ERROR_NOT_SUPPORTED);
  }
}

// The output takes the member's time (the header's when it has one of its own, else the
// archive's), the archive's access time and its permission bits.
void CGZ::CopyStat(const std::string& archivePath) {
  platform::PathTimes archiveTimes;
  if (platform::GetPathTimes(archivePath, archiveTimes)) {
    const std::uint32_t headerTime = header_.modificationTime;
    // A header time of 0 means none was stored, so the archive's own write time stands in.
    const std::int64_t memberTime =
        headerTime != 0 && headerTime != archiveTimes.lastWrite ? headerTime : archiveTimes.lastWrite;
    platform::SetFileTimesFromTimeT(output_.path(), archiveTimes.lastWrite, archiveTimes.lastAccess, memberTime);
  }
  std::error_code error;
  const fs::perms permissions = fs::status(archiveFile_, error).permissions();
  // Failure to set the permissions is not reported: the data is already committed and the
  // extraction still counts as done.
  if (!error) fs::permissions(output_.posixPath(), permissions & fs::perms::mask, error);
}

int CGZ::ListEntry(const std::string& archivePath, ArchiveEntry& entry) {
  if (!Open(archivePath)) return 0;
  std::error_code error;
  const std::uint64_t fileSize = fs::file_size(archiveFile_, error);
  if (error) return Fail(platform::ERROR_READ_FAULT);

  BeginForeignEntry(entry);
  entry.compressedSize = fileSize;
  // Without a gzip trailer nothing here tells the decoded size, so both columns show the file's
  // size.
  entry.uncompressedSize = fileSize;
  std::int64_t time = LastWriteTime(archiveFile_);
  if (header_.isGzip && header_.method == kGzMethodDeflate) {
    std::uint8_t trailer[kTrailerSize];
    // Reading the header may already have hit the end of a short file, and a stream with its fail
    // bit set would refuse the read below.
    in_.clear();
    // The min keeps the unsigned subtraction from wrapping: a 5-byte file seeks to 0, not to a
    // huge offset.
    in_.seekg(static_cast<std::streamoff>(fileSize - std::min(fileSize, kTrailerSize)));
    // After a plain 10-byte header the least valid size is 10 + 2 + 8 = 20 bytes; anything shorter
    // is cut.
    if (fileSize < input_.Offset() + kShortestDeflate + kTrailerSize ||
        !in_.read(reinterpret_cast<char*>(trailer), kTrailerSize))
      return Fail(platform::ERROR_HANDLE_EOF);
    entry.crc = ReadLittleEndian(trailer, 4);
    entry.uncompressedSize = ReadLittleEndian(trailer + 4, 4);
    if (header_.modificationTime != 0) time = header_.modificationTime;
  }
  SetEntryTimeText(entry, FormatEntryTimeText(time).c_str());
  // A name field can be present yet empty, which counts as no name.
  if (header_.storedName && !header_.storedName->empty()) {
    SetForeignEntryName(entry, *header_.storedName);
  } else {
    SetForeignEntryName(entry, ArchiveNameLessExtension(archivePath));
    entry.attributes = kEntryNameFromArchive;
  }
  return 1;
}

int CGZ::ExtractEntry(const std::string& archivePath, std::string& listedName,
                      const std::string& targetFolder, std::string& extractedPath) {
  extractedPath.clear();
  // The caller's string is filled before the file is opened, so it keeps the derived name even
  // when extraction fails.
  if (listedName.empty()) listedName = ArchiveNameLessExtension(archivePath);
  if (!Open(archivePath)) return 0;

  // The stored name, when there is a usable one, names the output; folders are never taken.
  std::optional<std::string> name;
  if (header_.storedName) name = NormalizeMemberName(*header_.storedName, false);
  // Also reached when the header has a name but NormalizeMemberName refused it.
  if (!name) name = NormalizeMemberName(listedName, false);
  if (!name) return Fail(platform::ERROR_INVALID_NAME);

  // The order matters: Commit runs only after decoding succeeded, so a failed checksum ends in
  // Abort and never replaces an existing file.
  if (!CreateOutputFile(targetFolder, *name) || !DecodeToFile() || !output_.Commit()) return Abort();
  CopyStat(archivePath);
  extractedPath = output_.path();
  return success_ ? 1 : 0;
}

}  // namespace harrowg9
