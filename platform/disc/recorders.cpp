/*
 * Lists the machine's recorders and finds them by drive letter. A lookup builds the whole list
 * afresh, opening the devices and asking each for its info, so nothing is cached here. The disc
 * libraries start first; when they cannot, the list is empty and a tray request goes to the
 * platform's own eject.
 */
#include "platform/disc/recorders.h"

#include "platform/base/state_root.h"
#include "platform/base/volumes.h"
#include "platform/disc/burn_libraries.h"
#include "platform/disc/emulated_store.h"
#include "platform/disc/recorder.h"
#include "platform/disc/recorder_device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

// Tests and trial runs see their emulated recorders only, unless they ask for the real ones.
bool ScanRealDrives() {
  if (!IsUnderTestRoot()) return true;
  const char* asked = std::getenv("HARROWGLEAM_SCAN_RECORDERS");
  return asked && std::string(asked) == "1";
}

// Optical drives appear as /dev/sr0, /dev/sr1, ...
std::vector<std::string> RealDriveDevices() {
  std::vector<std::string> devices;
  std::error_code error;
  // Given an error code, a /dev that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    // The length check keeps out a bare "sr", for which the digit test would hold trivially.
    if (name.size() > 2 && name.starts_with("sr") &&
        std::all_of(name.begin() + 2, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      devices.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting is by text, so /dev/sr10 comes before /dev/sr2.
  std::sort(devices.begin(), devices.end());
  return devices;
}

char Upper(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

}  // namespace

bool DiscSupportAvailable() { return disc_detail::StartBurnLibraries(); }

std::vector<RecorderInfo> EnumerateRecorders() {
  std::vector<RecorderInfo> recorders;
  if (!DiscSupportAvailable()) return recorders;
  for (const disc_detail::RecorderRecord& record : disc_detail::LoadRecorderRecords())
    if (std::unique_ptr<disc_detail::RecorderDevice> device = disc_detail::OpenEmulatedDevice(record.id))
      recorders.push_back(device->Info());
  if (!ScanRealDrives()) return recorders;
  for (const std::string& path : RealDriveDevices()) {
    std::unique_ptr<disc_detail::RecorderDevice> device = disc_detail::OpenRealDevice(path);
    if (!device) continue;
    RecorderInfo info = device->Info();
    // A drive that cannot be opened now (no access, held by another program) is not offered.
    if (!info.vendor.empty() || !info.product.empty()) recorders.push_back(std::move(info));
  }
  return recorders;
}

std::optional<std::string> FindRecorderByLetter(char letter) {
  // The first match wins, so an emulated recorder goes before a real drive with the same letter.
  for (const RecorderInfo& recorder : EnumerateRecorders())
    if (recorder.Letter() && Upper(recorder.Letter()) == Upper(letter)) return recorder.uniqueId;
  return std::nullopt;
}

DiscResult EjectOrLoadDisc(char letter, bool eject) {
  // Once a recorder has the letter, its failure to open is the answer; the platform's eject is not
  // tried.
  if (const std::optional<std::string> id = FindRecorderByLetter(letter)) {
    std::unique_ptr<Recorder> recorder;
    const DiscResult opened = Recorder::Open(*id, &recorder);
    if (!DiscSucceeded(opened)) return opened;
    return eject ? recorder->EjectMedia() : recorder->CloseTray();
  }
  return EjectDriveMedia(letter, eject) ? kDiscOk : DiscResultFromError(GetLastError());
}

}  // namespace platform
