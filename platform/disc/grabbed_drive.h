#pragma once
// A drive acquired through libisoburn: a real drive ("/dev/sr0") or a media file as a stdio
// pseudo-drive ("stdio:/path"). libburn gives one address to one acquirer at a time, so every
// user of an address in this process shares the same grab; it is released when the last user
// lets go. Operations on a drive take its `busy` lock; queries only try it, so they refuse
// rather than wait while a write runs.
#include "platform/disc/burn_libraries.h"
#include "platform/disc/disc_result.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform::disc_detail {

class GrabbedDrive {
 public:
  // The grab of an address, shared with other users of it in this process. With `current`, a
  // grab that was there already first looks at the medium again (libburn keeps what it saw when
  // it grabbed), which drops any image attached to it; kDiscBusy while it is in use.
  static std::shared_ptr<GrabbedDrive> Grab(const std::string& address, DiscResult* result, bool current = false);
  ~GrabbedDrive();
  GrabbedDrive(const GrabbedDrive&) = delete;
  GrabbedDrive& operator=(const GrabbedDrive&) = delete;

  burn_drive* drive() const { return drive_; }
  const burn_drive_info& info() const { return infos_[0]; }
  std::mutex& busy() { return busy_; }

  // A real drive opens its tray when the grab is released.
  void EjectOnRelease() { ejectOnRelease_ = true; }

  // The image libisoburn holds attached to this drive (read from it or to be written to it).
  IsoImage* attachedImage() const { return attachedImage_; }
  void setAttachedImage(IsoImage* image) { attachedImage_ = image; }

 private:
  GrabbedDrive(std::string address, burn_drive_info* infos);
  bool Reassess();

  std::string address_;
  burn_drive_info* infos_;
  burn_drive* drive_;
  std::mutex busy_;
  IsoImage* attachedImage_ = nullptr;
  bool ejectOnRelease_ = false;
};

}  // namespace platform::disc_detail
