/*
 * Answers questions about writers and their discs by stepping through the kit's devices and asking
 * the one selected. The kit has a single current device, so selecting, refreshing the disc and
 * reading its values must happen in that order under one hold of the lock. The lock is recursive,
 * which lets these functions call each other while holding it. Writers are found either by their
 * number among the devices that can write or by the drive letter in the device name.
 */
#include "harrowg9/disc/kit_disc_queries.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

#include "common/text_compare.h"
#include "harrowg9/disc/mc_cd_burner.h"

namespace harrowg9 {

namespace {

constexpr std::int64_t kBlockBytes = 2048;
// 28 x 1048576 bytes; the reserve below is 50 x 1048576.
constexpr std::int64_t kReserveAfterClosedSession = 29360128;
constexpr std::int64_t kReserveOnFreshDisc = 52428800;

using KitGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace

// Counts only devices that can be selected and can write: with a reader at 0 and writers at 1 and
// 2, index 1 gives device 2. A negative index tries no device. It takes no lock, so the caller
// must hold KitLock for the selection to stay put. After -1 the selection may have moved to a
// device tried on the way.
int SelectKitWriter(int recorderIndex) {
  CMCDBurner& kit = Kit();
  const int count = recorderIndex < 0 ? 0 : kit.GetDeviceCount();
  for (int device = 0, writer = 0; device < count; ++device) {
    if (!kit.SelectDevice(device) || !kit.CanWrite()) continue;
    if (writer++ == recorderIndex) return device;
  }
  return -1;
}

// "Writer,E:x" gives "E:". The colon is looked for after the comma, so one earlier in the name
// does not count.
std::string KitDriveText(const std::string& name) {
  const std::size_t comma = name.find(',');
  if (comma == std::string::npos) return {};
  const std::string_view rest = std::string_view(name).substr(comma + 1);
  const std::size_t colon = rest.find(':');
  if (rest.empty() || colon == std::string_view::npos) return {};
  return std::string(rest.substr(0, colon + 1));
}

namespace {

// Whole capacity counts only for an erasable disc: 300000 blocks in total and 1000 free give
// 300000 when asked for, else 1000. The 64-bit result keeps the callers' multiplication by the
// block size from overflowing.
std::int64_t CountedBlocks(const CMCDBurner& kit, int wholeCapacity) {
  const auto total = static_cast<std::int32_t>(kit.GetTotalBlocks());
  const auto free = static_cast<std::int32_t>(kit.GetFreeBlocks());
  return wholeCapacity && kit.IsErasable() ? std::max(total, free) : free;
}

struct KitClassRow {
  int code;
  int mediaClass;
  int writeCapability;
};

// Ties a media code to its class and to the capability a device needs to write it. Several codes
// may share both, as the three DVD-RW kinds do. A code without a row counts as no usable medium.
constexpr KitClassRow kKitClasses[] = {
    {kKitCdR, kMediumCd, kKitWritesCdR},
    {kKitDdCdR, kMediumCd, kKitWritesCdR},
    {kKitCdRw, kMediumCd, kKitWritesCdRw},
    {kKitDdCdRw, kMediumCd, kKitWritesCdRw},
    {kKitDvdDashR, kMediumDvd, kKitWritesDvdDashR},
    {kKitDvdDashRw, kMediumDvd, kKitWritesDvdDashRw},
    {kKitDvdDashRwRestricted, kMediumDvd, kKitWritesDvdDashRw},
    {kKitDvdDashRwSequential, kMediumDvd, kKitWritesDvdDashRw},
    {kKitDvdPlusRw, kMediumDvd, kKitWritesDvdPlusRw},
    {kKitDvdPlusR, kMediumDvd, kKitWritesDvdPlusR},
    {kKitDvdPlusRDualLayer, kMediumDvdDoubleLayer, kKitWritesDvdPlusRDualLayer},
    {kKitBluRayRSequential, kMediumBluRay, kKitWritesBluRay},
    {kKitBluRayR, kMediumBluRay, kKitWritesBluRay},
    {kKitBluRayRewritable, kMediumBluRay, kKitWritesBluRayRewritable},
    {kKitHdDvdR, kMediumHdDvd, kKitWritesHdDvdR},
};

const KitClassRow* FindKitClass(int code) {
  for (const KitClassRow& row : kKitClasses) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

// Judges by the disc information the kit holds now, so callers refresh it first.
int KitMediaClass() {
  KitGuard guard(KitLock());
  const KitClassRow* row = FindKitClass(Kit().GetMediaCode());
  return row && Kit().HasCapability(row->writeCapability) ? row->mediaClass : kNoUsableMedium;
}

int KitMediaClassOfCode() {
  KitGuard guard(KitLock());
  const KitClassRow* row = FindKitClass(Kit().GetMediaCode());
  return row ? row->mediaClass : kNoUsableMedium;
}

// The letter is compared with the name as it stands and then in lower case, so both "E" and "e"
// find "E:". On success the device found stays selected, which QueryDiscInDrive relies on.
platform::BOOL SelectRecorderByDriveLetter(char letter) {
  KitGuard guard(KitLock());
  CMCDBurner& kit = Kit();
  const int count = kit.GetDeviceCount();
  for (int device = 0; device < count; ++device) {
    if (!kit.SelectDevice(device) || !kit.CanWrite()) continue;
    std::string drive = KitDriveText(kit.GetDeviceName(device));
    if (drive.empty()) continue;
    if (drive.front() == letter) return platform::TRUE;
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : drive) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (drive.front() == letter) return platform::TRUE;
  }
  return platform::FALSE;
}

// Stops at the first writer with the letter, whether or not its disc is ready, and leaves it
// selected.
void RefreshDiscInDrive(char letter) {
  KitGuard guard(KitLock());
  CMCDBurner& kit = Kit();
  const int count = kit.GetDeviceCount();
  for (int device = 0; device < count; ++device) {
    if (!kit.SelectDevice(device) || !kit.CanWrite()) continue;
    const std::string drive = KitDriveText(kit.GetDeviceName(device));
    if (drive.empty() || drive.front() != letter) continue;
    if (kit.IsDiscReady()) kit.RefreshDiscInformation();
    return;
  }
}

// When no device has the name, the selection stays as it was.
void SelectKitDeviceByName(const std::string& name) {
  KitGuard guard(KitLock());
  CMCDBurner& kit = Kit();
  const int count = kit.GetDeviceCount();
  for (int device = 0; device < count; ++device) {
    if (EqualsIgnoringCase(kit.GetDeviceName(device), name)) {
      kit.SelectDevice(device);
      return;
    }
  }
}

// Counting selects the devices one after another, so an earlier selection is lost.
int KitDiscQueries::CountDiscRecorders() {
  KitGuard guard(KitLock());
  CMCDBurner& kit = Kit();
  const int count = kit.GetDeviceCount();
  int writers = 0;
  for (int device = 0; device < count; ++device) {
    if (kit.SelectDevice(device) && kit.CanWrite()) ++writers;
  }
  return writers;
}

// A blank stands for both no such writer and a name without a drive text.
char KitDiscQueries::GetRecorderDriveLetter(int recorderIndex) {
  KitGuard guard(KitLock());
  const int device = SelectKitWriter(recorderIndex);
  if (device < 0) return ' ';
  const std::string drive = KitDriveText(Kit().GetDeviceName(device));
  return drive.empty() ? ' ' : drive.front();
}

int KitDiscQueries::GetDiscMediaClass(int recorderIndex) {
  KitGuard guard(KitLock());
  if (SelectKitWriter(recorderIndex) < 0 || !Kit().IsDiscReady()) return kNoUsableMedium;
  Kit().RefreshDiscInformation();
  return KitMediaClass();
}

int KitDiscQueries::IsRewritableDisc(int recorderIndex) {
  KitGuard guard(KitLock());
  if (SelectKitWriter(recorderIndex) < 0 || !Kit().IsDiscReady()) return 0;
  Kit().RefreshDiscInformation();
  return Kit().IsErasable() ? 1 : 0;
}

// With 100000 free blocks, 204800000 bytes, a disc without a closed session gives 152371200 and
// one with a closed session 175439872. Comparing before subtracting keeps a small disc at 0, where
// a negative difference would turn into a huge unsigned number.
std::uint64_t KitDiscQueries::GetDiscFreeSpace(int recorderIndex, int wholeCapacity, int) {
  KitGuard guard(KitLock());
  CMCDBurner& kit = Kit();
  if (SelectKitWriter(recorderIndex) < 0 || !kit.IsDiscReady()) return 0;
  kit.RefreshDiscInformation();
  const std::int64_t bytes = CountedBlocks(kit, wholeCapacity) * kBlockBytes;
  const std::int64_t reserve = kit.GetClosedSessions() > 0 ? kReserveAfterClosedSession : kReserveOnFreshDisc;
  return bytes > reserve ? static_cast<std::uint64_t>(bytes - reserve) : 0;
}

std::unique_ptr<BurnRequest> KitDiscQueries::QueryDiscInDrive(char letter, int wholeCapacity, int) {
  auto request = std::make_unique<BurnRequest>();
  request->result = -1;
  KitGuard guard(KitLock());
  if (!SelectRecorderByDriveLetter(letter)) return request;
  // Set before the disc is looked at, so that a result of -1 with this at 1 means a writer without
  // a ready disc.
  request->sessionImported = 1;
  CMCDBurner& kit = Kit();
  if (!kit.IsDiscReady()) return request;
  kit.RefreshDiscInformation();
  request->result = KitMediaClass();
  request->rewritable = kit.IsErasable() ? 1 : 0;
  // No reserve is taken off here, unlike in GetDiscFreeSpace.
  request->freeBytes = CountedBlocks(kit, wholeCapacity) * kBlockBytes;
  return request;
}

}  // namespace harrowg9
