#include "platform/disc/media_file_probe.h"

#include "platform/disc/grabbed_drive.h"
#include "platform/disc/media_file_tree.h"

#include <filesystem>
#include <optional>

#include <sys/stat.h>

namespace platform::disc_detail {

namespace {

constexpr ULONGLONG kSectorSize = 2048;

struct Look {
  MediaCondition condition = MediaCondition::Damaged;
  DWORD sessions = 0;
  DWORD nextWritableAddress = 0;
  std::string label{};
};

// Every session must lie inside the file: a file cut short is a damaged medium, whatever its
// first blocks still say.
bool SessionsInside(burn_drive* drive, ULONGLONG fileSectors, DWORD* sessionCount) {
  isoburn_toc_disc* toc = isoburn_toc_drive_get_disc(drive);
  if (!toc) return false;
  int count = 0;
  isoburn_toc_session** sessions = isoburn_toc_disc_get_sessions(toc, &count);
  bool inside = count > 0;
  for (int i = 0; inside && i < count; ++i) {
    int tracks = 0;
    isoburn_toc_track** track = isoburn_toc_session_get_tracks(sessions[i], &tracks);
    for (int t = 0; inside && t < tracks; ++t) {
      burn_toc_entry entry{};
      isoburn_toc_track_get_entry(track[t], &entry);
      const long long end = static_cast<long long>(entry.start_lba) + entry.track_blocks;
      inside = entry.start_lba >= 0 && end >= 0 && static_cast<ULONGLONG>(end) <= fileSectors;
    }
  }
  isoburn_toc_disc_free(toc);
  *sessionCount = static_cast<DWORD>(count);
  return inside;
}

// The directory tree of the newest session must load.
bool TreeLoads(const std::string& mediaFile) {
  IsoImage* tree = LoadNewestTree(mediaFile);
  if (tree) iso_image_unref(tree);
  return tree != nullptr;
}

// Empty while this process writes the medium: what it holds is known again when the write ends.
std::optional<Look> LookAt(const std::string& mediaFile, ULONGLONG size) {
  Look look;
  if (size == 0) {
    look.condition = MediaCondition::Blank;
    return look;
  }
  DiscResult result = kDiscOk;
  const std::shared_ptr<GrabbedDrive> grab = GrabbedDrive::Grab("stdio:" + mediaFile, &result, true);
  if (result == kDiscBusy) return std::nullopt;
  if (!grab) return look;
  std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
  if (!busy.owns_lock()) return std::nullopt;
  burn_drive* drive = grab->drive();
  const burn_disc_status status = isoburn_disc_get_status(drive);
  // Bytes that hold no session are nothing a drive can read or add to: erasing is what makes
  // such a rewritable medium usable again.
  if (status != BURN_DISC_APPENDABLE && status != BURN_DISC_FULL) return look;
  const ULONGLONG fileSectors = (size + kSectorSize - 1) / kSectorSize;
  // The superblock copy at the start names where the newest session ends: a file that ends
  // before is a session cut short.
  int namedBlocks = 0;
  if (isoburn_read_iso_head(drive, 0, &namedBlocks, nullptr, 0) > 0 &&
      static_cast<ULONGLONG>(namedBlocks) > fileSectors) {
    look.condition = MediaCondition::Unfinished;
    return look;
  }
  if (!SessionsInside(drive, fileSectors, &look.sessions)) return look;
  int startLba = 0;
  int nextWritable = 0;
  if (isoburn_disc_track_lba_nwa(drive, nullptr, 0, &startLba, &nextWritable) != 1 || nextWritable < 0)
    return look;
  int newestStart = 0;
  int blocks = 0;
  char volumeId[33] = {};
  if (isoburn_disc_get_msc1(drive, &newestStart) <= 0 ||
      isoburn_read_iso_head(drive, newestStart, &blocks, volumeId, 1) <= 0)
    return look;
  if (!TreeLoads(mediaFile)) return look;
  look.condition = MediaCondition::Written;
  look.nextWritableAddress = static_cast<DWORD>(nextWritable);
  look.label = volumeId;
  while (!look.label.empty() && look.label.back() == ' ') look.label.pop_back();
  return look;
}

struct MediaFileState {
  ULONGLONG size = 0;
  LONGLONG time = -1;  // modification time, ns; -1 when the file is missing
};

MediaFileState StateOfMediaFile(const std::string& mediaFile) {
  struct stat info {};
  if (::stat(mediaFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return {static_cast<ULONGLONG>(info.st_size),
          static_cast<LONGLONG>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

}  // namespace

bool RefreshMediumRecord(const std::string& mediaFile, MediumRecord* record) {
  const MediaFileState now = StateOfMediaFile(mediaFile);
  if (now.time >= 0 && now.size == record->probedSize && now.time == record->probedTime) return true;
  if (now.time < 0) {
    // The medium's file went away: what is left in the tray reads as nothing.
    record->condition = MediaCondition::Damaged;
    record->sessions = 0;
    record->nextWritableAddress = 0;
    record->label.clear();
    record->probedSize = 0;
    record->probedTime = -1;
    return true;
  }
  std::optional<Look> look = LookAt(mediaFile, now.size);
  if (!look) return true;
  // A write whose process ended in the middle leaves its undo copy behind, and bytes that are no
  // session yet.
  if (look->condition == MediaCondition::Damaged && std::filesystem::exists(WriteUndoPath(mediaFile)))
    look->condition = MediaCondition::Unfinished;
  record->condition = look->condition;
  record->sessions = look->sessions;
  record->nextWritableAddress = look->nextWritableAddress;
  record->label = look->label;
  record->probedSize = now.size;
  record->probedTime = now.time;
  return StoreMediumRecord(mediaFile, *record);
}

}  // namespace platform::disc_detail
