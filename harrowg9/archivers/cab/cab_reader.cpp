/*
 * Lists and extracts the members of cabinet files and expands single LZ-compressed files. Listing
 * and extraction both run FDICopy with a callback, and both count the copy and partial-file
 * notifications, so a member's ordinal in the listing is the position that extraction looks for.
 * An extracted member passes through MemberOutput: created when its notification arrives, filled
 * through the sink, committed and stamped when the library closes it. A failed cabinet extraction
 * discards the output and leaves its reason in the last error.
 */
#include "harrowg9/archivers/cab/cab_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/path_helpers.h"
#include "harrowg9/archivers/shared/foreign_entry.h"
#include "harrowg9/archivers/shared/member_name.h"
#include "harrowg9/archivers/shared/member_output.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_time_set.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/string_table.h"
#include "platform/base/times.h"
#include "platform/base/volumes.h"
#include "platform/cab/cabinet.h"
#include "platform/cab/lz_expand.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kStringCabinetNotFound = 7;
constexpr platform::UINT kStringInsertDisk = 602;
constexpr platform::UINT kStringProgramTitle = 57344;
// The bits are 0x01 + 0x02 + 0x04 + 0x20; whatever else the cabinet's attribute word holds is
// masked off before it reaches SetFileAttributes.
constexpr platform::WORD kKeptAttributes = 0x27;  // read-only, hidden, system, archive
// A read that returns less than this ends the loop in ExpandLzFile, so the buffer and the loop
// test must use the same number.
constexpr int kExpandPieceSize = 512;

// MemberOutput as the sink the cabinet library writes into.
class OutputSink : public platform::MemberSink {
 public:
  // Holds a reference, so the output must outlive the sink; ExtractCabEntry declares them in that
  // order.
  explicit OutputSink(MemberOutput& output) : output_(output) {}
  bool Write(const void* data, std::size_t size) override { return output_.Write(data, size); }

 private:
  MemberOutput& output_;
};

struct CabinetPath {
  std::string folder;  // ends in '\'
  std::string name;
};

// Cuts after the last separator of either kind: "C:\a\b.cab" gives "C:\a\" and "b.cab". A bare
// "b.cab" gets the current folder, so folder and name can still be joined directly.
CabinetPath SplitCabinetPath(const std::string& archivePath) {
  const std::size_t last = archivePath.find_last_of("\\/");
  if (last == std::string::npos) return {".\\", archivePath};
  return {archivePath.substr(0, last + 1), archivePath.substr(last + 1)};
}

// The first "%s" takes the first text and each later one the second; other '%' sequences are
// copied as they stand. Inserted text is not scanned again, so a path that itself contains "%s"
// comes through unchanged.
std::string FormatText(platform::UINT id, const std::string& first, const std::string& second = {}) {
  const std::string format = platform::LoadResString(id);
  std::string text;
  for (std::size_t at = 0, argument = 0; at < format.size(); ++at) {
    if (format[at] == '%' && at + 1 < format.size() && format[at + 1] == 's') {
      text += argument++ == 0 ? first : second;
      ++at;
    } else {
      text += format[at];
    }
  }
  return text;
}

// Stamps the written member with its DOS time (local time) and kept attributes.
void ApplyMemberTimeAndAttributes(const std::string& path, const platform::FdiNotice& member) {
  // When either conversion fails the file keeps the times it was written with, but the attributes
  // below are still applied.
  platform::FILETIME local{}, utc{};
  if (platform::DosDateTimeToFileTime(member.dosDate, member.dosTime, &local) &&
      platform::LocalFileTimeToFileTime(&local, &utc)) {
    const std::int64_t time = platform::TimeTFromFileTime(utc);
    platform::SetPathTimes(path, platform::PathTimes{time, time});
  }
  platform::SetFileAttributes(path, member.attributes & kKeptAttributes);
}

// The next cabinet of a set: there, asked for on a removable or CD drive, or given up.
int AskForNextCabinet(const platform::FdiNotice& notice) {
  // The prompter puts the question over the program's main window, whatever thread asks.
  const platform::HWND owner{};
  const std::string path = notice.cabinetFolder + notice.nextCabinetName;
  const std::string posixPath = platform::ToPosixPath(path);
  std::error_code error;
  // The error_code form answers false instead of throwing when the path cannot be examined, which
  // leads on to the drive test.
  if (!posixPath.empty() && std::filesystem::is_regular_file(posixPath, error)) return 0;
  // Only a path with a drive letter is looked up: "D:\set\two.cab" asks about "D:\". Network and
  // relative paths count as unknown and end in the not-found message.
  const platform::UINT driveType =
      path.size() >= 2 && path[1] == ':' ? platform::GetDriveType(path.substr(0, 1) + ":\\")
                                         : platform::DRIVE_UNKNOWN;
  const std::string caption = platform::LoadResString(kStringProgramTitle);
  if (driveType == platform::DRIVE_REMOVABLE || driveType == platform::DRIVE_CDROM) {
    const int answer = platform::MessageBox(owner, FormatText(kStringInsertDisk, notice.nextDiskName, path),
                                            caption, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
    // 0 lets the run go on and -1 stops it. After OK the file is not looked for again here.
    return answer == platform::IDOK ? 0 : -1;
  }
  platform::MessageBox(owner, FormatText(kStringCabinetNotFound, path), caption, platform::MB_OK);
  return -1;
}

}  // namespace

// A library handle that cannot be created counts as "not a cabinet"; the cabinet details are read
// but dropped.
bool ProbeCabinetFile(const std::string& path) {
  platform::HFDI fdi = platform::FDICreate();
  platform::CabinetInfo info;
  const bool isCabinet = fdi && platform::FDIIsCabinet(fdi, path, info);
  if (fdi) platform::FDIDestroy(fdi);
  return isCabinet;
}

// Collects the entries in a callback first, because their number sizes the block, then serializes
// them one after another. The listing is changed only after the whole run has succeeded, so a null
// result leaves it as it was.
std::unique_ptr<ListingBlock> ListCabEntries(const std::string& archivePath, ArchiveListing& listing) {
  platform::HFDI fdi = platform::FDICreate();
  if (!fdi) return nullptr;
  platform::CabinetInfo info;
  if (!platform::FDIIsCabinet(fdi, archivePath, info)) return nullptr;
  std::vector<ArchiveEntry> entries;
  const CabinetPath cabinet = SplitCabinetPath(archivePath);
  const bool copied = platform::FDICopy(fdi, cabinet.name, cabinet.folder,
      [&](platform::FdiNotification notification, platform::FdiNotice& notice) {
        // Partial files, continued from an earlier cabinet, are listed too; leaving them out would
        // shift the positions of the members after them against the count in ExtractCabEntry.
        if (notification != platform::FdiNotification::kCopyFile &&
            notification != platform::FdiNotification::kPartialFile)
          return 0;
        ArchiveEntry& entry = entries.emplace_back();
        BeginForeignEntry(entry);
        // Zero-based ordinal, taken after the entry was appended: the third member gets 2.
        entry.builderWord = static_cast<std::uint32_t>(entries.size() - 1);
        // A cabinet compresses runs of members together, so there is no packed size for one
        // member; both fields take the unpacked size.
        entry.uncompressedSize = entry.compressedSize = notice.memberSize;
        entry.attributes = notice.attributes;
        platform::FILETIME time{};
        platform::SYSTEMTIME fields{};
        // The DOS time is split into fields without a conversion to UTC, so the list shows the
        // local time the cabinet stores.
        platform::DosDateTimeToFileTime(notice.dosDate, notice.dosTime, &time);
        platform::FileTimeToSystemTime(&time, &fields);
        SetEntryTimeText(entry, FormatEntryTimeText(fields.wYear, fields.wMonth, fields.wDay, fields.wHour,
                                                    fields.wMinute, fields.wSecond).c_str());
        SetForeignEntryName(entry, notice.memberName);
        return 0;  // listed, not decompressed
      });
  platform::FDIDestroy(fdi);
  if (!copied || entries.empty()) return nullptr;
  auto block = std::make_unique<ListingBlock>(entries.size() * kArchiveEntrySize);
  for (std::size_t n = 0; n < entries.size(); ++n)
    SerializeArchiveEntry(entries[n], std::span<std::uint8_t, kArchiveEntrySize>(
                                          block->data() + n * kArchiveEntrySize, kArchiveEntrySize));
  listing.entryCount = static_cast<std::int32_t>(entries.size());
  // The packed total comes from the cabinet's own header information, not from the entries, whose
  // packed sizes merely repeat the unpacked ones.
  listing.totalCompressedSize = info.cabinetSize;
  listing.totalUncompressedSize = 0;
  listing.folderCount = 0;
  listing.savingPercent = 0;
  return block;
}

// Extracts the member at the given position and returns 1, or 0 with extractedPath empty. Just one
// mode is accepted: overwriteMode 0, no targetName and a position of at least 0.
int ExtractCabEntry(const std::string& archivePath, const std::string& targetFolder, int position,
                    bool keepFolders, int overwriteMode, const std::string& targetName,
                    std::span<const ArchiveEntry> entries, platform::DWORD /*thread*/, bool /*shortNames*/,
                    std::string& extractedPath) {
  extractedPath.clear();
  if (overwriteMode != 0 || !targetName.empty() || position < 0) {
    platform::SetLastError(platform::ERROR_INVALID_PARAMETER);
    return 0;
  }
  platform::HFDI fdi = platform::FDICreate();
  if (!fdi) return 0;
  const CabinetPath cabinet = SplitCabinetPath(archivePath);
  // Counts copy and partial-file notifications alike. For position 2 the first two are skipped
  // with 0, the third matches, and later ones no longer can.
  int runningIndex = 0;
  bool written = false;
  // Why this callback stopped the run, when it did: reported rather than the run's "aborted".
  std::optional<platform::DWORD> failure;
  MemberOutput output;
  OutputSink sink(output);
  const bool copied = platform::FDICopy(fdi, cabinet.name, cabinet.folder,
      [&](platform::FdiNotification notification, platform::FdiNotice& notice) {
        switch (notification) {
          case platform::FdiNotification::kPartialFile:
            if (runningIndex++ != position) return 0;
            failure = platform::ERROR_NOT_SUPPORTED;  // its beginning is in the previous cabinet
            return -1;
          case platform::FdiNotification::kCopyFile: {
            if (runningIndex++ != position) return 0;
            // The member there now must be the one listed there.
            const std::size_t at = static_cast<std::size_t>(position);
            // A position beyond the given entries, or an empty span, skips this comparison.
            if (at < entries.size()) {
              ArchiveEntry current;
              // The current name goes through the same conversion as the listed one, so any change
              // that makes to a name affects both sides. Comparing from data() stops at the
              // terminator and ignores what follows it in the field.
              SetForeignEntryName(current, notice.memberName);
              if (std::string_view(entries[at].name.data()) != std::string_view(current.name.data())) {
                failure = platform::ERROR_NOT_FOUND;
                return -1;
              }
            }
            const std::optional<std::string> name = NormalizeMemberName(notice.memberName, keepFolders);
            if (!name) {
              failure = platform::ERROR_INVALID_NAME;
              return -1;
            }
            if (!output.Create(targetFolder, *name)) {
              failure = platform::GetLastError();
              return -1;
            }
            // The sink must be set before returning 1, which asks the library to decompress this
            // member; 0 would skip it.
            notice.sink = &sink;
            return 1;
          }
          case platform::FdiNotification::kCloseFileInfo:
            if (!output.Commit()) {
              failure = platform::GetLastError();
              return -1;
            }
            // Stamped after the commit, since writing to the file would move its modification time
            // again.
            ApplyMemberTimeAndAttributes(output.path(), notice);
            written = true;
            return 0;
          case platform::FdiNotification::kNextCabinet:
            return AskForNextCabinet(notice);
          default:
            return 0;
        }
      });
  // Saved before the clean-up calls below, which may set a last error of their own.
  const platform::DWORD copyError = platform::GetLastError();
  platform::FDIDestroy(fdi);
  // A run can succeed without writing anything: position 9 in a cabinet of four members matches no
  // notification and is reported as not found.
  if (!copied || !written) {
    output.Discard();
    // The callback's own reason comes first, then the library's error, then "not found" for a run
    // that ended normally.
    platform::SetLastError(failure ? *failure : !copied ? copyError : platform::ERROR_NOT_FOUND);
    return 0;
  }
  extractedPath = output.path();
  return 1;
}

int ExpandLzFile(const std::string& archivePath, const std::string& targetFolder,
                 std::string& extractedPath) {
  extractedPath.clear();
  const std::string posixArchive = platform::ToPosixPath(archivePath);
  if (posixArchive.empty()) return 0;
  const int fd = ::open(posixArchive.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    platform::SetLastErrorFromErrno(errno);
    return 0;
  }
  const int handle = platform::LZInit(fd);
  ::close(fd);
  if (handle < 0) {
    platform::SetLastError(handle == platform::LZERROR_READ ? platform::ERROR_INVALID_DATA
                                                            : platform::ERROR_READ_FAULT);
    return 0;
  }
  std::string expandedName;
  // Stays empty when no usable name is found; then nothing is created and the read loop is
  // skipped, but control still reaches LZClose.
  std::optional<std::string> name;
  if (platform::GetExpandedNameA(archivePath, expandedName) == 1) {
    name = NormalizeMemberName(FindFileNamePart(expandedName), false);
    if (!name) platform::SetLastError(platform::ERROR_INVALID_NAME);
  }
  MemberOutput output;
  bool written = name && output.Create(targetFolder, *name);
  char piece[kExpandPieceSize];
  // Starting at the full piece size forces a first read. A result of 1024 bytes takes three reads,
  // 512, 512 and 0; a negative count clears written and so prevents the commit.
  for (int got = kExpandPieceSize; written && got == kExpandPieceSize;) {
    got = platform::LZRead(handle, piece, kExpandPieceSize);
    written = got >= 0 && output.Write(piece, static_cast<std::size_t>(got));
  }
  platform::LZClose(handle);
  if (!written || !output.Commit()) return 0;
  extractedPath = output.path();
  return 1;
}

}  // namespace harrowg9
