// A real drive through libburn, named by its device path. Tests never reach it: real drives are
// only looked for outside a test root (or when asked for), see recorders.cpp.
#include "platform/base/drive_table.h"
#include "platform/base/volumes.h"
#include "platform/disc/grabbed_drive.h"
#include "platform/disc/recorder_device.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

namespace platform::disc_detail {

namespace {

// libburn's profile call takes no array size and expects room for 64 entries in both arrays.
constexpr int kMaxProfiles = 64;

// libburn counts speeds in 1000 bytes a second.
DWORD KbOfLibburnSpeed(int speed) { return speed > 0 ? static_cast<DWORD>(speed * 1000LL / 1024) : 0; }

// Remembered per device path for the life of the process, so Recorder objects opened on the same
// path share it. States()[device_] creates a missing entry with generation 0; hold StatesMutex for
// each access.
struct DriveState {
  CurrentSpeeds speeds{};
  unsigned generation = 0;
};

// What this process set and did on each real drive: libburn reports neither.
std::map<std::string, DriveState>& States() {
  static std::map<std::string, DriveState> states;
  return states;
}

std::mutex& StatesMutex() {
  static std::mutex mutex;
  return mutex;
}

// The drive-table letter of a device: the entry of the optical medium mounted from it.
char LetterOfDevice(const std::string& device) {
  std::error_code error;
  // Links are resolved first: /dev/cdrom pointing to /dev/sr0 gives "sr0", which is looked up as
  // "dev:sr0".
  const std::string name = std::filesystem::canonical(device, error).filename().string();
  for (const DriveEntry& entry : ReadDriveTable())
    if (entry.letter && entry.mediumKey == "dev:" + name) return entry.letter;
  return 0;
}

// Info, Probe and Erase share one pattern: grab the drive, then try its busy mutex without
// waiting, so a call made during an erase returns at once. The lock is declared after the grab and
// is therefore released before it. Speeds and generation live in States() and need no grab.
class RealDevice final : public RecorderDevice {
 public:
  explicit RealDevice(std::string device) : device_(std::move(device)) {}

  RecorderInfo Info() override {
    RecorderInfo info;
    info.uniqueId = device_;
    DiscResult result = kDiscOk;
    const std::shared_ptr<GrabbedDrive> grab = GrabbedDrive::Grab(device_, &result);
    // The failure is not reported: the caller gets the id alone, with the other fields at their
    // defaults. The same holds when the drive is busy.
    if (!grab) return info;
    std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
    if (!busy.owns_lock()) return info;
    const burn_drive_info& drive = grab->info();
    info.vendor = drive.vendor;
    info.product = drive.product;
    info.revision = drive.revision;
    int bus = 0, host = 0, channel = 0, target = 0, lun = 0;
    if (burn_drive_obtain_scsi_adr(const_cast<char*>(device_.c_str()), &bus, &host, &channel, &target, &lun) > 0)
      info.address = {host, target, lun};
    if (const char letter = LetterOfDevice(device_)) info.volumePaths.push_back(std::string(1, letter) + ":\\");
    int count = 0;
    int profiles[kMaxProfiles] = {};
    char current[kMaxProfiles] = {};
    if (burn_drive_get_all_profiles(grab->drive(), &count, profiles, current) > 0)
      for (int i = 0; i < count; ++i) info.profiles.push_back(static_cast<WORD>(profiles[i]));
    FamiliesOfProfiles(info.profiles, &info.readFamilies, &info.writeFamilies);
    // The drive's own answers for the families its profile list may leave out.
    const auto add = [](DWORD* mask, bool can, MediaFamily family) {
      if (can) *mask |= FamilyBit(family);
    };
    add(&info.readFamilies, drive.read_cdr, MediaFamily::CdR);
    add(&info.readFamilies, drive.read_cdrw, MediaFamily::CdRw);
    add(&info.readFamilies, drive.read_dvdr, MediaFamily::DvdDashR);
    add(&info.readFamilies, drive.read_dvdram, MediaFamily::DvdRam);
    add(&info.writeFamilies, drive.write_cdr, MediaFamily::CdR);
    add(&info.writeFamilies, drive.write_cdrw, MediaFamily::CdRw);
    add(&info.writeFamilies, drive.write_dvdr, MediaFamily::DvdDashR);
    add(&info.writeFamilies, drive.write_dvdram, MediaFamily::DvdRam);
    // Made only to ask whether the drive takes underrun protection (the setter returns 1 if so),
    // then freed without being used for a write.
    burn_write_opts* options = burn_write_opts_new(grab->drive());
    info.burnProof = burn_write_opts_set_underrun_proof(options, 1) == 1;
    burn_write_opts_free(options);
    burn_speed_descriptor* speeds = nullptr;
    if (burn_drive_get_speedlist(grab->drive(), &speeds) > 0) {
      std::vector<DWORD> kb;
      for (burn_speed_descriptor* speed = speeds; speed; speed = speed->next)
        if (const DWORD value = KbOfLibburnSpeed(speed->write_speed)) kb.push_back(value);
      // Sorting through reverse iterators puts the fastest first and brings equal values together,
      // which unique needs because it drops adjacent repeats only. A libburn speed of 1385 has
      // become 1385 * 1000 / 1024 = 1352 KB/s by now, and entries that came out as 0 were left
      // out.
      std::sort(kb.rbegin(), kb.rend());
      kb.erase(std::unique(kb.begin(), kb.end()), kb.end());
      for (const DWORD value : kb) info.writeSpeeds.push_back({SectorsPerSecondOfKb(value), value});
      burn_drive_free_speedlist(&speeds);
    }
    info.maxReadSpeedKb = KbOfLibburnSpeed(burn_drive_get_read_speed(grab->drive()));
    return info;
  }

  // An empty or unready drive still gives kDiscOk, with present false, so callers must test
  // present as well as the result. Errors are kept for a drive that cannot be grabbed or is busy.
  DiscResult Probe(MediumInfo* medium) override {
    *medium = {};
    DiscResult result = kDiscOk;
    const std::shared_ptr<GrabbedDrive> grab = GrabbedDrive::Grab(device_, &result);
    if (!grab) return result;
    std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
    if (!busy.owns_lock()) return kDiscBusy;
    burn_drive* drive = grab->drive();
    // libisoburn's status presents overwritable media as blank or appendable depending on whether
    // they hold an ISO 9660 file system, which is why BURN_DISC_BLANK sets heuristicallyBlank
    // below.
    const burn_disc_status status = isoburn_disc_get_status(drive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY || status == BURN_DISC_UNGRABBED) return kDiscOk;
    medium->present = true;
    int profile = 0;
    char name[80] = {};
    burn_disc_get_profile(drive, &profile, name);
    medium->profile = static_cast<WORD>(profile);
    medium->type = MediaTypeOfProfile(medium->profile);
    medium->rewritable = burn_disc_erasable(drive) != 0;
    int startLba = 0;
    int nextWritable = 0;
    if (isoburn_disc_track_lba_nwa(drive, nullptr, 0, &startLba, &nextWritable) == 1 && nextWritable > 0)
      medium->nextWritableAddress = static_cast<DWORD>(nextWritable);
    switch (status) {
      case BURN_DISC_BLANK:
        medium->status = kMediumBlank | kMediumAppendable;
        medium->heuristicallyBlank = true;
        break;
      case BURN_DISC_APPENDABLE: medium->status = kMediumAppendable; break;
      case BURN_DISC_FULL: medium->status = kMediumFinalized; break;
      default: medium->status = kMediumUnsupported; break;
    }
    // The space comes in bytes: 4700372992 / 2048 = 2295104 sectors. Finalized media keep 0.
    if (status == BURN_DISC_BLANK || status == BURN_DISC_APPENDABLE)
      medium->freeSectors = static_cast<DWORD>(isoburn_disc_available_space(drive, nullptr) / 2048);
    int readable = 0;
    if (burn_get_read_capacity(drive, &readable, 0) > 0 && readable > 0) medium->totalSectors = static_cast<DWORD>(readable);
    // The larger figure wins, since read capacity need not include space still free: 12000
    // readable sectors, next address 20000 and 340000 free give 360000.
    medium->totalSectors = std::max(medium->totalSectors, medium->nextWritableAddress + medium->freeSectors);
    if (isoburn_toc_disc* toc = isoburn_toc_drive_get_disc(drive)) {
      int sessions = 0;
      isoburn_toc_disc_get_sessions(toc, &sessions);
      medium->closedSessions = static_cast<DWORD>(std::max(sessions, 0));
      isoburn_toc_disc_free(toc);
    }
    int newest = 0;
    int blocks = 0;
    char volumeId[33] = {};
    // Finds the start of the newest session and reads the volume id from its header; the id has at
    // most 32 characters, hence 33 with the terminator. A failure leaves the label empty and the
    // probe still succeeds.
    if (status != BURN_DISC_BLANK && isoburn_disc_get_msc1(drive, &newest) > 0 &&
        isoburn_read_iso_head(drive, newest, &blocks, volumeId, 1) > 0)
      medium->volumeLabel = volumeId;
    return kDiscOk;
  }

  std::string MediumAddress() override { return device_; }

  // Changes whenever BumpGeneration has run for this path: "/dev/sr0#0" becomes "/dev/sr0#1".
  std::string MediumIdentity() override {
    std::lock_guard<std::mutex> guard(StatesMutex());
    return device_ + "#" + std::to_string(States()[device_].generation);
  }

  DiscResult MoveTray(bool open) override {
    // With a letter the platform's eject answers whether the drive took the request.
    if (const char letter = LetterOfDevice(device_))
      return EjectDriveMedia(letter, open) ? kDiscOk : DiscResultFromError(GetLastError());
    DiscResult result = kDiscOk;
    std::shared_ptr<GrabbedDrive> grab = GrabbedDrive::Grab(device_, &result);
    if (!grab) return result;
    if (grab.use_count() > 1) return kDiscBusy;  // someone in this process still reads it
    if (open) grab->EjectOnRelease();
    // With no other reference held, this ends the grab and lets the requested eject happen. It
    // must come before the acquire below, which needs the drive released.
    grab.reset();
    if (!open) {
      // Acquiring with the load flag closes the tray.
      burn_drive_info* infos = nullptr;
      std::lock_guard<std::mutex> guard(DriveListMutex());
      if (isoburn_drive_aquire(&infos, const_cast<char*>(device_.c_str()), 1) <= 0) return kDiscNotReady;
      isoburn_drive_release(infos[0].drive, 0);
      burn_drive_info_free(infos);
    }
    BumpGeneration();
    return kDiscOk;
  }

  CurrentSpeeds Speeds() override {
    std::lock_guard<std::mutex> guard(StatesMutex());
    return States()[device_].speeds;
  }

  // Only remembers the wish; nothing is sent to the drive here. Info runs before StatesMutex is
  // taken, so slow drive access does not hold up other users of the map. A write speed of 0 is
  // stored as 0, while other values go through ChooseSpeed with the drive's list.
  DiscResult SetSpeeds(DWORD readKb, DWORD writeKb) override {
    std::vector<DWORD> speeds;
    for (const WriteSpeed& speed : Info().writeSpeeds) speeds.push_back(speed.kbPerSecond);
    std::lock_guard<std::mutex> guard(StatesMutex());
    States()[device_].speeds = {readKb, writeKb == 0 ? 0 : ChooseSpeed(speeds, writeKb)};
    return kDiscOk;
  }

  // What is on a real medium cannot be taken back; the drive's own cancel is all there is.
  DiscResult BeginWrite(ULONGLONG) override { return kDiscOk; }
  DiscResult CommitWrite(bool, ULONGLONG) override {
    BumpGeneration();
    return kDiscOk;
  }
  // An aborted burn may already have changed the medium, so the identity moves on as it does after
  // a finished one.
  void AbandonWrite() override { BumpGeneration(); }

  DiscResult Erase(bool full, const EraseProgressHandler& progress) override {
    DiscResult result = kDiscOk;
    std::shared_ptr<GrabbedDrive> grab = GrabbedDrive::Grab(device_, &result, true);
    if (!grab) return result;
    std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
    if (!busy.owns_lock()) return kDiscBusy;
    burn_drive* drive = grab->drive();
    const burn_disc_status status = isoburn_disc_get_status(drive);
    if (status == BURN_DISC_EMPTY || status == BURN_DISC_UNREADY) return kDiscNotReady;
    if (!isoburn_disc_erasable(drive)) return kDiscNotErasable;
    using namespace std::chrono;
    const auto started = steady_clock::now();
    // Starts the erase and returns at once; the loops below wait for it. The last argument asks
    // for a fast erase, so it is the reverse of full.
    isoburn_disc_erase(drive, full ? 0 : 1);
    while (burn_drive_get_status(drive, nullptr) == BURN_DRIVE_SPAWNING) std::this_thread::sleep_for(100ms);
    burn_progress now{};
    while (burn_drive_get_status(drive, &now) != BURN_DRIVE_IDLE) {
      // libburn counts an erase in steps up to 0x10000.
      const LONG elapsed = static_cast<LONG>(duration_cast<seconds>(steady_clock::now() - started).count());
      // Estimates the total seconds from the share done: 30 s at step 0x4000 gives 30 * 0x10000 /
      // 0x4000 = 120. It stays 0 until a first step is reported. The handler runs on this thread,
      // so a slow one delays the next poll.
      const LONG total = now.sector > 0 ? static_cast<LONG>(elapsed * 0x10000LL / now.sector) : 0;
      if (progress) progress({elapsed, total});
      std::this_thread::sleep_for(500ms);
    }
    // Done whatever the outcome, since a failed erase may have altered the medium too.
    BumpGeneration();
    const bool erased = burn_drive_wrote_well(drive) > 0;
    busy.unlock();
    return erased ? kDiscOk : kDiscWriteFailed;
  }

 private:
  // Takes StatesMutex itself, and that mutex is not recursive, so call this without holding it.
  void BumpGeneration() {
    std::lock_guard<std::mutex> guard(StatesMutex());
    ++States()[device_].generation;
  }

  std::string device_;
};

}  // namespace

// Checks only that the path exists; the drive itself is first touched when a method grabs it.
std::unique_ptr<RecorderDevice> OpenRealDevice(const std::string& uniqueId) {
  std::error_code error;
  if (!std::filesystem::exists(uniqueId, error)) return nullptr;
  return std::make_unique<RealDevice>(uniqueId);
}

}  // namespace platform::disc_detail
