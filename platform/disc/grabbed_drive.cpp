/*
 * Hands out one shared libisoburn acquisition per address within the process, tracked through weak
 * pointers so that the table itself keeps no drive open. Lookup, acquisition, reassessment and
 * release run under the drive list mutex. When the last user lets go, the destructor releases the
 * drive and removes its table entry.
 */
#include "platform/disc/grabbed_drive.h"

#include <map>

namespace platform::disc_detail {

namespace {

std::map<std::string, std::weak_ptr<GrabbedDrive>>& Grabs() {
  static std::map<std::string, std::weak_ptr<GrabbedDrive>> grabs;
  return grabs;
}

}  // namespace

std::shared_ptr<GrabbedDrive> GrabbedDrive::Grab(const std::string& address, DiscResult* result, bool current) {
  *result = kDiscOk;
  if (!StartBurnLibraries()) {
    *result = kDiscFailed;
    return nullptr;
  }
  // Held from the lookup until the new entry is stored, so two threads cannot both miss and
  // acquire the same address.
  std::lock_guard<std::mutex> guard(DriveListMutex());
  if (std::shared_ptr<GrabbedDrive> shared = Grabs()[address].lock()) {
    if (!current) return shared;
    std::unique_lock<std::mutex> busy(shared->busy_, std::try_to_lock);
    if (!busy.owns_lock()) {
      *result = kDiscBusy;
      return nullptr;
    }
    if (!shared->Reassess()) {
      *result = kDiscFailed;
      return nullptr;
    }
    return shared;
  }
  burn_drive_info* infos = nullptr;
  // Never closes a tray by itself; reads the sessions of overwritable media and files.
  const int grabbed = isoburn_drive_aquire(&infos, const_cast<char*>(address.c_str()), 0);
  // 0 becomes kDiscNoRecorder; a negative result, or a positive one without infos, becomes
  // kDiscBusy.
  if (grabbed <= 0 || !infos) {
    *result = grabbed == 0 ? kDiscNoRecorder : kDiscBusy;
    return nullptr;
  }
  std::shared_ptr<GrabbedDrive> drive(new GrabbedDrive(address, infos));
  Grabs()[address] = drive;
  return drive;
}

GrabbedDrive::GrabbedDrive(std::string address, burn_drive_info* infos)
    : address_(std::move(address)), infos_(infos), drive_(infos[0].drive) {}

bool GrabbedDrive::Reassess() {
  attachedImage_ = nullptr;
  // The call gets a copy of the pointer, so infos_ still names the record the destructor frees.
  burn_drive_info* infos = infos_;
  return isoburn_drive_aquire(&infos, const_cast<char*>(address_.c_str()), 1 << 8) > 0;
}

GrabbedDrive::~GrabbedDrive() {
  std::lock_guard<std::mutex> guard(DriveListMutex());
  isoburn_drive_release(drive_, ejectOnRelease_ ? 1 : 0);
  burn_drive_info_free(infos_);
  const auto entry = Grabs().find(address_);
  // Only a dead entry is removed; a live one under this address belongs to another grab.
  if (entry != Grabs().end() && entry->second.expired()) Grabs().erase(entry);
}

}  // namespace platform::disc_detail
