// The emulated recorder: a drive declared under the state root whose media are files. Data goes
// onto a media file through a libburn stdio pseudo-drive; what a drive would report beyond the
// data (the kind of medium, its capacity, whether it was closed) lives in the medium's record.
#include "platform/base/last_error.h"
#include "platform/disc/media_file_probe.h"
#include "platform/disc/read_back_view.h"
#include "platform/disc/recorder_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform::disc_detail {

namespace {

// libisoburn keeps a copy of the newest session's superblock in the first 64 KiB of a
// file-backed medium and rewrites it when a session becomes the current one; the rest of a
// session write lands past the old end of the file.
constexpr std::size_t kHeadBytes = 64 * 1024;

// Keeps the recorder's id, not its record: the record is loaded anew when a method needs it, so
// changes made through other objects or processes are seen at the next call. A write runs from
// BeginWrite to either CommitWrite or AbandonWrite, with writingFile_ naming the medium in between
// and an undo copy of its first bytes lying beside it. Methods that change a record hold a
// StoreLock from load to store, so that two updates cannot overwrite each other.
class EmulatedDevice final : public RecorderDevice {
 public:
  explicit EmulatedDevice(std::string id) : id_(std::move(id)) {}

  RecorderInfo Info() override {
    RecorderInfo info;
    const std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record) return info;
    info.uniqueId = record->id;
    info.vendor = record->vendor;
    info.product = record->product;
    info.revision = record->revision;
    info.address = record->address;
    if (record->letter) info.volumePaths.push_back(std::string(1, record->letter) + ":\\");
    info.profiles = record->profiles;
    FamiliesOfProfiles(info.profiles, &info.readFamilies, &info.writeFamilies);
    info.burnProof = record->burnProof;
    for (const DWORD kb : record->writeSpeedsKb) info.writeSpeeds.push_back({SectorsPerSecondOfKb(kb), kb});
    info.maxReadSpeedKb = record->maxReadSpeedKb;
    info.emulated = true;
    return info;
  }

  // An open tray or an empty drive is a success that leaves the medium's description cleared;
  // kDiscNoRecorder means that the recorder's own record is gone.
  DiscResult Probe(MediumInfo* medium) override {
    *medium = {};
    StoreLock lock;
    const std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record) return kDiscNoRecorder;
    if (record->trayOpen || record->mediaFile.empty()) return kDiscOk;
    medium->present = true;
    std::optional<MediumRecord> stored = LoadMediumRecord(record->mediaFile);
    if (!stored) {
      // A file put in without a record: nothing the drive can make sense of.
      medium->status = kMediumDamaged | kMediumUnsupported;
      return kDiscOk;
    }
    // Brought up to date first, since Describe looks at the record alone and not at the file.
    RefreshMediumRecord(record->mediaFile, &*stored);
    Describe(*record, *stored, medium);
    return kDiscOk;
  }

  std::string MediumAddress() override {
    const std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    return record && !record->mediaFile.empty() ? "stdio:" + record->mediaFile : std::string();
  }

  // The media path with the record's generation after it. CommitWrite and Erase raise the
  // generation, so "/m/a.img#3" becomes "/m/a.img#4" after a burn, and a caller holding the old
  // text can tell that the content changed. A medium without a record counts as generation 0.
  std::string MediumIdentity() override {
    const std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record || record->mediaFile.empty() || record->trayOpen) return {};
    const std::optional<MediumRecord> medium = LoadMediumRecord(record->mediaFile);
    return record->mediaFile + "#" + std::to_string(medium ? medium->generation : 0);
  }

  DiscResult MoveTray(bool open) override {
    StoreLock lock;
    std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record) return kDiscNoRecorder;
    record->trayOpen = open;
    if (!StoreRecorderRecord(*record)) return DiscResultFromError(GetLastError());
    RefreshReadBackView(*record);
    return kDiscOk;
  }

  CurrentSpeeds Speeds() override {
    const std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record) return {};
    // A stored speed of 0 means that none was chosen: reading then falls back to the recorder's
    // maximum, writing to what ChooseSpeed picks for a request of 0.
    return {record->readSpeedKb ? record->readSpeedKb : record->maxReadSpeedKb,
            record->writeSpeedKb ? record->writeSpeedKb : ChooseSpeed(record->writeSpeedsKb, 0)};
  }

  DiscResult SetSpeeds(DWORD readKb, DWORD writeKb) override {
    StoreLock lock;
    std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record) return kDiscNoRecorder;
    // Zero is stored as it is and so brings back the defaults of Speeds. Any other read speed is
    // capped: with a maximum of 22160, a request for 30000 is kept as 22160.
    record->readSpeedKb = readKb == 0 ? 0 : std::min(readKb, record->maxReadSpeedKb);
    record->writeSpeedKb = writeKb == 0 ? 0 : ChooseSpeed(record->writeSpeedsKb, writeKb);
    return StoreRecorderRecord(*record) ? kDiscOk : DiscResultFromError(GetLastError());
  }

  DiscResult BeginWrite(ULONGLONG overwrittenBytes) override {
    const std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record || record->mediaFile.empty()) return kDiscNotReady;
    writingFile_ = record->mediaFile;
    const int fd = ::open(writingFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return DiscResultFromError(SetLastErrorFromErrno(errno));
    oldSize_ = static_cast<ULONGLONG>(::lseek(fd, 0, SEEK_END));
    // At least the head is saved, more when the caller overwrites more, and never more than the
    // medium holds. With overwrittenBytes 0, a medium of 1,000,000 bytes has 65,536 saved, one of
    // 10,000 bytes is saved whole, and an empty one gets an empty undo file.
    const bool saved = SaveUndo(fd, std::min<ULONGLONG>(oldSize_, std::max<ULONGLONG>(overwrittenBytes, kHeadBytes)));
    ::close(fd);
    if (!saved) {
      const DWORD error = GetLastError();
      // Without a full undo copy AbandonWrite must not touch the medium; the empty name makes it
      // return at once. The error was fetched beforehand so that nothing done here can change it.
      writingFile_.clear();
      return DiscResultFromError(error);
    }
    return kDiscOk;
  }

  DiscResult CommitWrite(bool close, ULONGLONG contentEnd) override {
    // UndoPath is built from writingFile_, so this has to come before the name is cleared below.
    // Once the copy is gone the write can no longer be taken back.
    std::remove(UndoPath().c_str());
    StoreLock lock;
    std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    std::optional<MediumRecord> medium = LoadMediumRecord(writingFile_);
    const std::string written = std::exchange(writingFile_, {});
    if (!record) return kDiscNoRecorder;
    if (!medium) return kDiscMediumDamaged;
    // A contentEnd of 0 leaves the file's length alone; any other value becomes its new length.
    if (contentEnd && ::truncate(written.c_str(), static_cast<off_t>(contentEnd)) != 0)
      return DiscResultFromError(SetLastErrorFromErrno(errno));
    // A request to close has no effect on media that are not sequential; they stay open to further
    // writes.
    if (close && IsSequentialMedia(medium->type)) medium->closed = true;
    ++medium->generation;
    medium->probedTime = -1;  // look at what was written
    // There is no StoreMediumRecord here: the new closed flag and generation are handed on through
    // this call, and its failure is reported as the failure of the commit.
    if (!RefreshMediumRecord(written, &*medium)) return DiscResultFromError(GetLastError());
    RefreshReadBackView(*record);
    return kDiscOk;
  }

  // Puts back the bytes the write may have overwritten and cuts what it appended.
  void AbandonWrite() override {
    // Nothing was begun, or the write is already committed or abandoned, so a repeated call does
    // no harm.
    if (writingFile_.empty()) return;
    const std::string undo = UndoPath();
    const int in = ::open(undo.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(writingFile_.c_str(), O_WRONLY | O_CLOEXEC);
    if (in >= 0 && out >= 0) {
      std::vector<char> buffer(1 << 16);
      off_t offset = 0;
      // The undo copy starts at byte 0 of the medium, so an offset in one is the same offset in
      // the other.
      for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) > 0; offset += got)
        if (::pwrite(out, buffer.data(), static_cast<std::size_t>(got), offset) != got) break;
      // If a medium of 1,000,000 bytes had grown to 1,500,000, this cuts the appended 500,000 off
      // again. The sync comes before the undo copy is deleted, so the restored bytes reach storage
      // first.
      if (::ftruncate(out, static_cast<off_t>(oldSize_)) == 0) ::fsync(out);
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    std::remove(undo.c_str());
    writingFile_.clear();
  }

  // Both kinds of erase cut the media file to nothing; `full` changes only the estimated time
  // given to the handler, which is called once before the work and once after it.
  DiscResult Erase(bool full, const EraseProgressHandler& progress) override {
    StoreLock lock;
    std::optional<RecorderRecord> record = LoadRecorderRecord(id_);
    if (!record) return kDiscNoRecorder;
    if (record->trayOpen || record->mediaFile.empty()) return kDiscNotReady;
    std::optional<MediumRecord> medium = LoadMediumRecord(record->mediaFile);
    if (!medium || !IsRewritableMedia(medium->type)) return kDiscNotErasable;
    if (medium->writeProtected) return kDiscMediumNotWritable;
    // A quick erase takes about a second; a full one writes the whole medium once.
    const DWORD speedKb = std::max<DWORD>(Speeds().writeKb, 1);
    // A sector holds 2 KB, so 360,000 sectors at 5540 KB/s come to 129 seconds. The sum is done in
    // 64 bits because doubling a large sector count could overflow a DWORD.
    const LONG total = full ? static_cast<LONG>(static_cast<ULONGLONG>(medium->capacitySectors) * 2 / speedKb) : 1;
    if (progress) progress({0, total});
    if (::truncate(record->mediaFile.c_str(), 0) != 0) return DiscResultFromError(SetLastErrorFromErrno(errno));
    // What a write cut short left is gone with it.
    std::remove(WriteUndoPath(record->mediaFile).c_str());
    // An erased medium can be written again even if it had been closed; its type and capacity stay
    // as they were.
    medium->closed = false;
    ++medium->generation;
    medium->probedTime = -1;
    if (!RefreshMediumRecord(record->mediaFile, &*medium)) return DiscResultFromError(GetLastError());
    RefreshReadBackView(*record);
    if (progress) progress({total, total});
    return kDiscOk;
  }

 private:
  // Adds status flags one by one, so the caller must pass a cleared MediumInfo, as Probe does. A
  // medium can be unsupported or write-protected in addition to what its condition says.
  static void Describe(const RecorderRecord& recorder, const MediumRecord& stored, MediumInfo* medium) {
    medium->type = stored.type;
    medium->profile = ProfileOfMediaType(stored.type);
    medium->rewritable = IsRewritableMedia(stored.type);
    medium->totalSectors = stored.capacitySectors;
    medium->volumeLabel = stored.label;
    const bool listed = std::find(recorder.profiles.begin(), recorder.profiles.end(), medium->profile) !=
                        recorder.profiles.end();
    if (!listed) medium->status |= kMediumUnsupported;
    if (stored.writeProtected) medium->status |= kMediumWriteProtected;
    switch (stored.condition) {
      case MediaCondition::Damaged:
        medium->status |= kMediumDamaged;
        return;
      case MediaCondition::Unfinished:
        // Reported as damaged too, with unfinishedSession to tell the two cases apart.
        medium->status |= kMediumDamaged;
        medium->unfinishedSession = true;
        return;
      case MediaCondition::Blank:
        if (IsReadOnlyMedia(stored.type)) {
          medium->status |= kMediumDamaged;  // a pressed disc is never blank
          return;
        }
        medium->status |= kMediumBlank | kMediumAppendable;
        medium->heuristicallyBlank = true;
        medium->freeSectors = stored.capacitySectors;
        return;
      case MediaCondition::Written:
        medium->closedSessions = stored.sessions;
        // No free space or writable address is filled in for a finalised medium, since nothing can
        // be appended to it.
        if (stored.closed || IsReadOnlyMedia(stored.type)) {
          medium->status |= kMediumFinalized;
          return;
        }
        medium->status |= kMediumAppendable;
        medium->nextWritableAddress = stored.nextWritableAddress;
        // Of 360,000 sectors with the next address at 100,000, 260,000 are free. The comparison
        // keeps the unsigned subtraction from wrapping when the content reaches or passes the
        // stated capacity.
        medium->freeSectors =
            stored.capacitySectors > stored.nextWritableAddress ? stored.capacitySectors - stored.nextWritableAddress : 0;
        return;
    }
  }

  std::string UndoPath() const { return WriteUndoPath(writingFile_); }

  // Copies the first `bytes` of the medium aside, for AbandonWrite.
  bool SaveUndo(int fd, ULONGLONG bytes) {
    // O_TRUNC drops whatever an earlier write left in a file of this name.
    const int out = ::open(UndoPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return SetLastErrorFromErrno(errno), false;
    std::vector<char> buffer(1 << 16);
    bool copied = true;
    for (ULONGLONG offset = 0; copied && offset < bytes;) {
      // The last piece may be short: 100,000 bytes go as 65,536 and then 34,464.
      const std::size_t want = static_cast<std::size_t>(std::min<ULONGLONG>(buffer.size(), bytes - offset));
      const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
      // Reaching the end of the medium early counts as a failure too, because a partial copy could
      // not restore it.
      copied = got > 0 && ::write(out, buffer.data(), static_cast<std::size_t>(got)) == got;
      if (copied) offset += static_cast<ULONGLONG>(got);
    }
    // A short read or write need not set errno, so EIO stands in to keep the failure from being
    // reported as no error.
    if (!copied) SetLastErrorFromErrno(errno ? errno : EIO);
    ::close(out);
    return copied;
  }

  std::string id_;
  // Taken from the record by BeginWrite and used until the write ends, so that putting another
  // medium in meanwhile does not redirect the commit or the undo.
  std::string writingFile_;
  // Length of the medium in bytes before the write; AbandonWrite cuts back to it.
  ULONGLONG oldSize_ = 0;
};

}  // namespace

// The record is checked here only for the moment of opening. If the recorder is removed later,
// methods such as Probe and MoveTray answer kDiscNoRecorder.
std::unique_ptr<RecorderDevice> OpenEmulatedDevice(const std::string& uniqueId) {
  if (!LoadRecorderRecord(uniqueId)) return nullptr;
  return std::make_unique<EmulatedDevice>(uniqueId);
}

}  // namespace platform::disc_detail
