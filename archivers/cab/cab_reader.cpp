/*
 * Turns cabinets and LZ-packed files into listing records and files on disk. Listing runs the
 * callback-driven copy with a callback that notes each member and declines its data, then packs
 * the notes into one block. Extraction goes another way: a CabinetReader pushes a single member
 * through OutputSink into a MemberOutput, which is committed before the file is stamped and its
 * path reported. The open reader is parked between calls under the format tag and archive path, so
 * each extraction first takes it back and later decides whether to park it again. Refusals and
 * failures come back as null, false or 0.
 */
#include "archivers/cab/cab_reader.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/path_helpers.h"
#include "archivers/shared/archive_cursor.h"
#include "archivers/shared/dos_time.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/shared/member_name.h"
#include "archivers/shared/member_output.h"
#include "platform/base/drive_table.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_time_set.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/string_table.h"
#include "platform/base/times.h"
#include "platform/base/volumes.h"
#include "platform/cab/cabinet.h"
#include "platform/cab/cabinet_reader.h"
#include "platform/cab/lz_expand.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kStringCabinetNotFound = 7;
constexpr platform::UINT kStringInsertDisk = 602;
constexpr platform::UINT kStringProgramTitle = 57344;
// Any other bit is dropped: a member stored with 0xA1 is stamped 0x21.
constexpr platform::WORD kKeptAttributes = 0x27;  // read-only, hidden, system, archive
// Doubles as the end test in ExpandLzFile, where a read that returns less than this is the last
// one.
constexpr int kExpandPieceSize = 512;
// Taking and keeping the walk state must use the same tag, or a kept cabinet is not found again.
constexpr std::string_view kCursorFormat = "cab";

// MemberOutput as the sink the cabinet library writes into.
class OutputSink : public platform::MemberSink {
 public:
  // Only a reference is held, so the MemberOutput has to outlive the sink.
  explicit OutputSink(MemberOutput& output) : output_(output) {}
  bool Write(const void* data, std::size_t size) override { return output_.Write(data, size); }

 private:
  MemberOutput& output_;
};

struct CabinetPath {
  std::string folder;  // ends in '\'
  std::string name;
};

// Cuts after the last separator of either kind and keeps it as found: "C:\sets\a.cab" gives
// "C:\sets\" and "a.cab". A bare "a.cab" gets ".\", so folder and name can be joined without
// adding a separator.
CabinetPath SplitCabinetPath(const std::string& archivePath) {
  const std::size_t last = archivePath.find_last_of("\\/");
  if (last == std::string::npos) return {".\\", archivePath};
  return {archivePath.substr(0, last + 1), archivePath.substr(last + 1)};
}

// Puts `first` in place of the first %s and `second` in place of each later one: "Insert %s for
// %s" with "Disk 2" and "A:\set2.cab" becomes "Insert Disk 2 for A:\set2.cab". Inserted text is
// not scanned again, so a path that itself contains %s comes through unchanged.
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
  platform::FILETIME local{}, utc{};
  // A date that cannot be converted only skips the time; the attributes below are still set.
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
  // Asks nothing when the cabinet is already in place. The error_code overload does not throw, so
  // a path that cannot be examined counts as missing.
  if (!posixPath.empty() && std::filesystem::is_regular_file(posixPath, error)) return 0;
  // Only a path with a drive letter has a drive to ask about: "A:\set2.cab" is looked up as "A:\".
  // Any other path stays DRIVE_UNKNOWN and ends in the plain "not found" message.
  const platform::UINT driveType =
      path.size() >= 2 && path[1] == ':' ? platform::GetDriveType(path.substr(0, 1) + ":\\")
                                         : platform::DRIVE_UNKNOWN;
  const std::string caption = platform::LoadResString(kStringProgramTitle);
  if (driveType == platform::DRIVE_REMOVABLE || driveType == platform::DRIVE_CDROM) {
    const int answer = platform::MessageBox(owner, FormatText(kStringInsertDisk, notice.nextDiskName, path),
                                            caption, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION);
    // Any answer but OK gives up, and the -1 makes the extraction fail.
    return answer == platform::IDOK ? 0 : -1;
  }
  // This box only informs: its answer is ignored, and the extraction fails even after OK.
  platform::MessageBox(owner, FormatText(kStringCabinetNotFound, path), caption, platform::MB_OK);
  return -1;
}

// A cabinet kept open between extractions, so that the next member is decompressed from where
// the previous one ended.
struct CabinetWalk : ArchiveWalkState {
  platform::HFDI fdi;
  std::unique_ptr<platform::CabinetReader> reader;  // reads through fdi: declared after it, so gone first
};

// Returns false so that a caller can set the error and leave in one statement.
bool Failed(platform::DWORD error) {
  platform::SetLastError(error);
  return false;
}

// Writes the member at `index` below the target folder. False with the last error set;
// `decompressed` false when the reader itself failed.
bool WriteMember(platform::CabinetReader& reader, std::size_t index, const std::string& targetFolder,
                 bool keepFolders, const std::string& targetName, std::span<const ArchiveEntry> entries,
                 std::string& extractedPath, bool& decompressed) {
  if (index >= reader.memberCount()) return Failed(platform::ERROR_NOT_FOUND);
  // Its beginning is in the previous cabinet.
  if (reader.BeganInEarlierCabinet(index)) return Failed(platform::ERROR_NOT_SUPPORTED);
  const platform::FdiNotice member = reader.MemberNotice(index);
  // The member there now must be the one listed there.
  if (index < entries.size()) {
    // The stored name goes through the same SetForeignEntryName that built the listing, so
    // whatever that does to a name is done to both sides of the comparison. An index past the end
    // of `entries`, as with an empty span, skips this check.
    ArchiveEntry current;
    SetForeignEntryName(current, member.memberName);
    if (std::string_view(entries[index].name.data()) != std::string_view(current.name.data()))
      return Failed(platform::ERROR_NOT_FOUND);
  }
  // A name the caller gives is a path below the target folder, kept as given.
  const std::optional<std::string> name = targetName.empty() ? NormalizeMemberName(member.memberName, keepFolders)
                                                             : NormalizeMemberName(targetName, true);
  // The name is settled before any output exists, so a refused name leaves the target folder
  // untouched.
  if (!name) return Failed(platform::ERROR_INVALID_NAME);
  // A return between Create and Commit leaves the output uncommitted, which is how a failed member
  // leaves no file behind.
  MemberOutput output;
  if (!output.Create(targetFolder, *name)) return false;
  OutputSink sink(output);
  const auto askForNextCabinet = [](platform::FdiNotification notification, platform::FdiNotice& notice) {
    // Only a move to the next cabinet needs a decision; every other notification is answered 0 to
    // go on.
    return notification == platform::FdiNotification::kNextCabinet ? AskForNextCabinet(notice) : 0;
  };
  if (!reader.Extract(index, sink, askForNextCabinet)) {
    // Only here has the reader stopped partway through a member. The refusals above come before it
    // starts, and a failed Commit comes after it has finished, so in those cases the caller may
    // still keep it.
    decompressed = false;
    return false;
  }
  if (!output.Commit()) return false;
  // Stamping waits for Commit, and the path is reported last, so the caller's string stays empty
  // on every failure.
  ApplyMemberTimeAndAttributes(output.path(), member);
  extractedPath = output.path();
  return true;
}

}  // namespace

bool ProbeCabinetFile(const std::string& path) {
  platform::HFDI fdi = platform::FDICreate();
  platform::CabinetInfo info;
  const bool isCabinet = fdi && platform::FDIIsCabinet(fdi, path, info);
  if (fdi) platform::FDIDestroy(fdi);
  return isCabinet;
}

std::unique_ptr<ListingBlock> ListCabEntries(const std::string& archivePath, ArchiveListing& listing) {
  platform::HFDI fdi = platform::FDICreate();
  if (!fdi) return nullptr;
  platform::CabinetInfo info;
  if (!platform::FDIIsCabinet(fdi, archivePath, info)) return nullptr;
  std::vector<ArchiveEntry> entries;
  const CabinetPath cabinet = SplitCabinetPath(archivePath);
  const bool copied = platform::FDICopy(fdi, cabinet.name, cabinet.folder,
      [&](platform::FdiNotification notification, platform::FdiNotice& notice) {
        // Members carried over from an earlier cabinet are listed too, although they cannot be
        // written from here. Leaving them out would shift the positions that ExtractCabEntry uses
        // as reader indexes.
        if (notification != platform::FdiNotification::kCopyFile &&
            notification != platform::FdiNotification::kPartialFile)
          return 0;
        ArchiveEntry& entry = entries.emplace_back();
        BeginForeignEntry(entry);
        // The entry has already been appended, hence the minus one: the first member gets position
        // 0.
        entry.builderWord = static_cast<std::uint32_t>(entries.size() - 1);
        // A cabinet records no packed size for a single member, so both fields carry the original
        // size.
        entry.uncompressedSize = entry.compressedSize = notice.memberSize;
        entry.attributes = notice.attributes;
        // Date in the high half, time in the low: 2021-03-04 05:06:08 is date 0x5264 and time
        // 0x28C4, giving 0x526428C4.
        const std::uint32_t dosDateTime = static_cast<std::uint32_t>(notice.dosDate) << 16 | notice.dosTime;
        SetEntryTimeText(entry, FormatDosMemberTimeText(dosDateTime, EntryTimeForm::kWithSeconds).c_str());
        SetForeignEntryName(entry, notice.memberName);
        return 0;  // listed, not decompressed
      });
  platform::FDIDestroy(fdi);
  // A copy that stops partway drops the entries gathered so far instead of returning a short list.
  if (!copied || entries.empty()) return nullptr;
  auto block = std::make_unique<ListingBlock>(entries.size() * kArchiveEntrySize);
  for (std::size_t n = 0; n < entries.size(); ++n)
    SerializeArchiveEntry(entries[n], std::span<std::uint8_t, kArchiveEntrySize>(
                                          block->data() + n * kArchiveEntrySize, kArchiveEntrySize));
  // The listing is filled in only after the last null return, so a failed call leaves it as it
  // was.
  listing.entryCount = static_cast<std::int32_t>(entries.size());
  listing.totalCompressedSize = info.cabinetSize;
  listing.totalUncompressedSize = 0;
  listing.folderCount = 0;
  listing.savingPercent = 0;
  return block;
}

int ExtractCabEntry(const std::string& archivePath, const std::string& targetFolder, int position,
                    bool keepFolders, int overwriteMode, const std::string& targetName,
                    std::span<const ArchiveEntry> entries, platform::DWORD /*thread*/, bool /*shortNames*/,
                    std::string& extractedPath) {
  extractedPath.clear();
  if (overwriteMode != 0 || position < 0) {
    platform::SetLastError(platform::ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::unique_ptr<ArchiveWalkState> kept = TakeArchiveWalkState(kCursorFormat, archivePath);
  // Null when nothing was kept or the kept state is of another type; both lead to a fresh open.
  auto* walk = dynamic_cast<CabinetWalk*>(kept.get());
  if (walk == nullptr) {
    auto opened = std::make_unique<CabinetWalk>();
    opened->fdi = platform::FDICreate();
    if (!opened->fdi) return 0;
    opened->reader = platform::CabinetReader::Open(opened->fdi, archivePath);
    if (!opened->reader) return 0;
    // Moving the unique_ptr does not move the walk itself, so this pointer stays good while `kept`
    // owns it.
    walk = opened.get();
    kept = std::move(opened);
  }
  platform::CabinetReader& reader = *walk->reader;
  const std::size_t index = static_cast<std::size_t>(position);
  bool decompressed = true;
  const bool written = WriteMember(reader, index, targetFolder, keepFolders, targetName, entries, extractedPath,
                                   decompressed);
  // The reader goes on to later members where this one ended; after a failed decompression, or
  // the last member, there is nothing to go on from.
  if (decompressed && index + 1 < reader.memberCount()) {
    // Files are closed before parking so that a disk can be taken out between calls. Once `kept`
    // is handed over, `walk` and `reader` must not be used.
    reader.CloseFiles();
    KeepArchiveWalkState(kCursorFormat, archivePath, std::move(kept));
  }
  return written ? 1 : 0;
}

int ExpandLzFile(const std::string& archivePath, const std::string& targetFolder,
                 std::string& extractedPath) {
  extractedPath.clear();
  const platform::FileHandle archive = platform::CreateFile(archivePath, platform::GENERIC_READ,
                                                            platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (archive == platform::INVALID_FILE_HANDLE) return 0;
  const int handle = platform::LZInit(archive);
  // From here on the reads go through the LZ handle alone.
  platform::CloseHandle(archive);
  if (handle < 0) {
    platform::SetLastError(handle == platform::LZERROR_READ ? platform::ERROR_INVALID_DATA
                                                            : platform::ERROR_READ_FAULT);
    return 0;
  }
  std::string expandedName;
  std::optional<std::string> name;
  if (platform::GetExpandedNameA(archivePath, expandedName) == 1) {
    // Only the file name part is used, so the output lands directly in the target folder. When no
    // name results, `name` stays empty, `written` starts false and control still reaches LZClose.
    name = NormalizeMemberName(FindFileNamePart(expandedName), false);
    if (!name) platform::SetLastError(platform::ERROR_INVALID_NAME);
  }
  MemberOutput output;
  bool written = name && output.Create(targetFolder, *name);
  char piece[kExpandPieceSize];
  // `got` starts at a full piece to enter the loop. 1000 bytes take reads of 512 and 488; 1024
  // take 512, 512 and a final 0. A negative result is caught before the cast to size_t and ends
  // the loop as a failure.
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
