/*
 * Opens a recorder by its id and passes calls on to the device behind it, real or emulated. Tray
 * moves and erases first take an AccessLoan on the recorder's ExclusiveAccess and go ahead only if
 * its result is a success. Queries and speeds go straight to the device without one.
 * ProbeWritableMedium turns a probe into either a medium this recorder can write or the reason for
 * refusing it.
 */
#include "platform/disc/recorder.h"

#include "platform/disc/exclusive_access.h"
#include "platform/disc/recorder_device.h"
#include "platform/disc/recorders.h"

namespace platform {

namespace {

// Refuses control bytes as well as an empty name. The cast matters where char is signed: the UTF-8
// byte 0xC3 would be -61 and count as below 0x20.
bool OwnerFits(const std::string& owner) {
  if (owner.empty()) return false;
  for (const char c : owner)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Real drives are named by their device path; everything else is declared under the state root.
bool IsRealDriveId(const std::string& uniqueId) { return uniqueId.starts_with("/dev/"); }

}  // namespace

DiscResult Recorder::Open(const std::string& uniqueId, std::unique_ptr<Recorder>* recorder) {
  recorder->reset();
  if (!DiscSupportAvailable()) return kDiscNoRecorder;
  std::unique_ptr<disc_detail::RecorderDevice> device =
      IsRealDriveId(uniqueId) ? disc_detail::OpenRealDevice(uniqueId) : disc_detail::OpenEmulatedDevice(uniqueId);
  if (!device) return kDiscNoRecorder;
  // The constructor is private, so make_unique could not call it.
  recorder->reset(new Recorder(uniqueId, std::move(device)));
  return kDiscOk;
}

// access_ is built from the member uniqueId_, since the parameter has been moved from by then;
// this relies on uniqueId_ being declared before access_.
Recorder::Recorder(std::string uniqueId, std::unique_ptr<disc_detail::RecorderDevice> device)
    : uniqueId_(std::move(uniqueId)),
      device_(std::move(device)),
      access_(std::make_unique<disc_detail::ExclusiveAccess>(uniqueId_)) {}

// Defined here, where ExclusiveAccess and RecorderDevice are complete types; the header only
// declares them, and unique_ptr cannot delete an incomplete type.
Recorder::~Recorder() = default;

RecorderInfo Recorder::Info() const { return device_->Info(); }

DiscResult Recorder::AcquireExclusiveAccess(bool /*force*/, const std::string& owner) {
  if (!OwnerFits(owner)) return kDiscInvalidArgument;
  return access_->Acquire(owner);
}

DiscResult Recorder::ReleaseExclusiveAccess() {
  if (!access_->held()) return kDiscInvalidArgument;
  access_->Release();
  return kDiscOk;
}

std::string Recorder::ExclusiveAccessOwner() const { return access_->Owner(); }

DiscResult Recorder::EjectMedia() {
  const disc_detail::AccessLoan access(*access_);
  return DiscSucceeded(access.result()) ? device_->MoveTray(true) : access.result();
}

DiscResult Recorder::CloseTray() {
  const disc_detail::AccessLoan access(*access_);
  return DiscSucceeded(access.result()) ? device_->MoveTray(false) : access.result();
}

bool Recorder::IsDiscReady() {
  MediumInfo medium;
  return DiscSucceeded(device_->Probe(&medium)) && medium.present;
}

DiscResult Recorder::QueryMedium(MediumInfo* medium) { return device_->Probe(medium); }

CurrentSpeeds Recorder::Speeds() const { return device_->Speeds(); }

DiscResult Recorder::SetSpeeds(DWORD readKb, DWORD writeKb) { return device_->SetSpeeds(readKb, writeKb); }

DiscResult Recorder::ProbeWritableMedium(MediumInfo* found) {
  const DiscResult probed = device_->Probe(found);
  if (!DiscSucceeded(probed)) return probed;
  const MediumInfo& medium = *found;
  if (!medium.present) return kDiscNotReady;
  // Tested before the finalized and protected flags, so a medium that also has one of those still
  // gets the more specific result.
  if (medium.status & kMediumDamaged) return DamagedMediumResult(medium);
  if (medium.status & (kMediumFinalized | kMediumWriteProtected | kMediumUnsupported) || IsReadOnlyMedia(medium.type))
    return kDiscMediumNotWritable;
  const std::optional<MediaFamily> family = FamilyOfProfile(medium.profile);
  // Plain disks such as profile 0x02 have no family and are refused here. Info comes last because
  // on a real drive it means another grab and several queries.
  if (!family || !device_->Info().CanWrite(*family)) return kDiscMediumNotWritable;
  return kDiscOk;
}

DiscResult Recorder::Erase(bool full, const EraseProgressHandler& progress) {
  const disc_detail::AccessLoan access(*access_);
  return DiscSucceeded(access.result()) ? device_->Erase(full, progress) : access.result();
}

}  // namespace platform
