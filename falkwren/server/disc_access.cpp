/*
 * Wraps the disc layer in three holders that build on each other. The enumerator lists the
 * recorders and hands out unique ids, a device opens one recorder by such an id, and a format
 * writer works on an opened device. The writer keeps a bare pointer to its device, so the device
 * must outlive it. Methods report failure by their return value; the code and text of it are read
 * afterwards from the holder.
 */
#include "falkwren/server/disc_access.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/disc/disc_image.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/recorders.h"

namespace falkwren {

namespace {

// The format must hold exactly one conversion that takes an unsigned value, such as %08x. Longer
// texts are cut at 159 characters.
std::string FormatCode(const char* format, platform::HRESULT code) {
  char text[160];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(code));
  return text;
}

}  // namespace

bool IsValidClientName(const std::string& name) {
  if (name.empty() || name.size() >= 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 may have.
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(" ,-.:;_", c) != nullptr;
  });
}

bool CDiscRecorderEnum::Initialize() {
  // The list is taken once. Later calls succeed with the same list, so a recorder attached
  // afterwards needs a new enumerator.
  if (initialized_) return true;
  if (!platform::DiscSupportAvailable()) {
    lastResult_ = platform::kDiscFailed;
    errorText_ = "There were no writable devices detected!";
    return false;
  }
  recorders_ = platform::EnumerateRecorders();
  lastResult_ = 0;
  initialized_ = true;
  return true;
}

long CDiscRecorderEnum::GetRecorderCount() {
  if (!initialized_) return 0;
  lastResult_ = 0;
  return static_cast<long>(recorders_.size());
}

std::string CDiscRecorderEnum::GetRecorderUniqueId(long index) {
  // With two recorders only 0 and 1 pass. Before Initialize the list is empty, so any index ends
  // here with an empty id.
  if (index < 0 || static_cast<std::size_t>(index) >= recorders_.size()) {
    lastResult_ = platform::kDiscInvalidArgument;
    char text[120];
    std::snprintf(text, sizeof text, "IDiscMaster2->get_Item(%ld) failed! - Error:0x%08x", index,
                  static_cast<unsigned>(lastResult_));
    errorText_ = text;
    return {};
  }
  lastResult_ = 0;
  return recorders_[static_cast<std::size_t>(index)].uniqueId;
}

bool CDiscRecorderDevice::Initialize(const std::string& uniqueId) {
  uniqueId_ = uniqueId;
  // A recorder opened earlier is let go before the new one is opened, so a failed call leaves the
  // device without one.
  recorder_.reset();
  lastResult_ = platform::Recorder::Open(uniqueId, &recorder_);
  if (!platform::DiscSucceeded(lastResult_) || !recorder_) {
    recorder_.reset();
    return false;
  }
  // A copy made at opening time. Profiles, volume paths and write speeds are answered from it and
  // do not follow later changes.
  info_ = recorder_->Info();
  return true;
}

bool CDiscRecorderDevice::AcquireExclusiveAccess(bool force, const std::string& clientName) {
  // Returns with lastResult_ unchanged, so after a false the caller cannot rely on it being a
  // failure code.
  if (!IsValidClientName(clientName) || !recorder_) return false;
  lastResult_ = recorder_->AcquireExclusiveAccess(force, clientName);
  return platform::DiscSucceeded(lastResult_);
}

bool CDiscRecorderDevice::ReleaseExclusiveAccess() {
  if (!recorder_) return false;
  lastResult_ = recorder_->ReleaseExclusiveAccess();
  return platform::DiscSucceeded(lastResult_);
}

bool CDiscRecorderDevice::EjectMedia() {
  if (!recorder_) return false;
  lastResult_ = recorder_->EjectMedia();
  return platform::DiscSucceeded(lastResult_);
}

std::string CDiscRecorderDevice::GetProductId() const { return recorder_ ? info_.product : std::string(); }

std::string CDiscRecorderDevice::GetExclusiveAccessOwner() const {
  return recorder_ ? recorder_->ExclusiveAccessOwner() : std::string();
}

std::string CDiscRecorderDevice::GetVolumePath(long index) const {
  if (index < 0 || index >= GetVolumePathCount()) return {};
  return info_.volumePaths[static_cast<std::size_t>(index)];
}

std::string CDiscRecorderDevice::VolumePathText() const {
  std::string text;
  for (const std::string& path : info_.volumePaths) {
    if (!text.empty()) text += ',';
    text += path;
  }
  return text;
}

bool CDiscFormatData::Initialize(CDiscRecorderDevice* device, const std::string& clientName) {
  if (!device || !device->recorder()) {
    errorText_ = "Error - CDiscFormatData::Initialize - pDiscRecorder is NULL";
    return false;
  }
  const platform::RecorderInfo& info = device->info();
  if (info.writeFamilies == 0) {
    // The result is cleared although the call fails, so here the reason is found only in the error
    // text.
    lastResult_ = 0;
    errorText_ = "Recorder not supported";
    return false;
  }
  if (!IsValidClientName(clientName)) {
    lastResult_ = platform::kDiscInvalidArgument;
    errorText_ = FormatCode("IDiscFormat2Data->put_ClientName Failed - Error:0x%08x", lastResult_);
    return false;
  }
  // Must be set before the ReadMedium call below, which refuses to work without a device. The
  // failures above leave it alone, so a new writer that failed to initialize stays unusable.
  device_ = device;
  supportedMediaTypes_.clear();
  for (platform::WORD profile : info.profiles) {
    if (!platform::IsWritingProfile(profile)) continue;
    const platform::UINT type = platform::MediaTypeOfProfile(profile);
    // Several profiles can map to one media type; only the first is kept, which preserves the
    // profile order.
    if (type != platform::kMediaUnknown &&
        std::find(supportedMediaTypes_.begin(), supportedMediaTypes_.end(), type) == supportedMediaTypes_.end())
      supportedMediaTypes_.push_back(type);
  }
  platform::MediumInfo medium;
  // A drive that is empty or cannot be read does not fail the setup; the current type is then
  // unknown.
  currentMediaType_ = ReadMedium(&medium) && medium.present ? medium.type : platform::kMediaUnknown;
  return true;
}

bool CDiscFormatData::ReadMedium(platform::MediumInfo* medium) {
  if (!device_) return false;
  lastResult_ = device_->recorder()->QueryMedium(medium);
  return platform::DiscSucceeded(lastResult_);
}

std::vector<platform::DWORD> CDiscFormatData::SupportedWriteSpeeds() const {
  std::vector<platform::DWORD> speeds;
  if (device_)
    for (const platform::WriteSpeed& speed : device_->info().writeSpeeds) speeds.push_back(speed.kbPerSecond);
  return speeds;
}

bool CDiscFormatData::SetWriteSpeed(long kbPerSecond) {
  if (!device_) return false;
  // Any negative speed is passed on as 0.
  lastResult_ = device_->recorder()->SetSpeeds(0, kbPerSecond < 0 ? 0 : static_cast<platform::DWORD>(kbPerSecond));
  return platform::DiscSucceeded(lastResult_);
}

bool CDiscFormatData::WriteStream(platform::DiscStream* stream, const ProgressHandler& progress) {
  if (!device_ || !stream) return false;
  platform::WriteOptions options;
  options.finalize = closeMedia_;
  // The stream's real type picks the call: an image result goes to WriteImage, any other stream is
  // written as it is.
  if (const auto* image = dynamic_cast<const platform::ImageResult*>(stream))
    lastResult_ = device_->recorder()->WriteImage(*image, options, progress);
  else
    lastResult_ = device_->recorder()->WriteStream(*stream, options, progress);
  if (!platform::DiscSucceeded(lastResult_)) {
    // The call's name and code tell a developer; the words tell the user what happened.
    errorText_ = platform::WithDiscResultText(FormatCode("IDiscFormat2Data->Write Failed! Error:0x%08x", lastResult_),
                                              lastResult_);
  }
  return true;
}

}  // namespace falkwren
