#pragma once
// Thin holders around the disc layer, as the writer's operations use them: the recorder
// enumerator, one opened recorder, and one data writer on a recorder. They keep 8-bit texts, the
// result of their last call and the text of their last failure; they never show anything.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/disc_stream.h"
#include "platform/disc/medium_info.h"
#include "platform/disc/recorder.h"
#include "platform/disc/recorder_info.h"

namespace falkwren {

// The name the writer presents when it takes a recorder or writes.
inline constexpr char kClientName[] = "Harrowgleam";

// 1 to 63 characters, each a letter, a digit or one of " ,-.:;_".
bool IsValidClientName(const std::string& name);

class CDiscRecorderEnum {
 public:
  // Takes the list of recorders now; false with the error text when there is none to take.
  bool Initialize();
  long GetRecorderCount();
  std::string GetRecorderUniqueId(long index);
  std::string GetErrorMessage() const { return errorText_; }
  platform::HRESULT LastResult() const { return lastResult_; }

 private:
  bool initialized_ = false;
  std::vector<platform::RecorderInfo> recorders_;
  platform::HRESULT lastResult_ = 0;
  std::string errorText_;
};

class CDiscRecorderDevice {
 public:
  // Opens the recorder with that unique id and reads its volume paths.
  bool Initialize(const std::string& uniqueId);
  // False without touching the recorder for an invalid client name.
  bool AcquireExclusiveAccess(bool force, const std::string& clientName);
  bool ReleaseExclusiveAccess();
  bool EjectMedia();
  std::string GetProductId() const;
  std::string GetExclusiveAccessOwner() const;
  long GetVolumePathCount() const { return static_cast<long>(info_.volumePaths.size()); }
  std::string GetVolumePath(long index) const;
  // The volume paths joined with ",".
  std::string VolumePathText() const;
  std::string GetUniqueId() const { return uniqueId_; }
  const std::vector<platform::WORD>& SupportedProfiles() const { return info_.profiles; }
  platform::HRESULT LastResult() const { return lastResult_; }

  platform::Recorder* recorder() const { return recorder_.get(); }
  const platform::RecorderInfo& info() const { return info_; }

 private:
  std::unique_ptr<platform::Recorder> recorder_;
  platform::RecorderInfo info_;
  platform::HRESULT lastResult_ = 0;
  std::string uniqueId_;
};

class CDiscFormatData {
 public:
  // What a write reports, per event; false cancels the write.
  using ProgressHandler = platform::WriteProgressHandler;

  bool Initialize(CDiscRecorderDevice* device, const std::string& clientName);
  // Writes the stream (an image made by a DiscImage, or an image file as it is). True when a
  // write was made, failed or not: the last result and the error text tell which.
  bool WriteStream(platform::DiscStream* stream, const ProgressHandler& progress);
  std::string GetErrorMessage() const { return errorText_; }
  platform::HRESULT LastResult() const { return lastResult_; }

  // The physical media types the recorder writes, in the order of its profiles.
  const std::vector<platform::UINT>& SupportedMediaTypes() const { return supportedMediaTypes_; }
  platform::UINT CurrentPhysicalMediaType() const { return currentMediaType_; }
  // What the medium holds now; false with the last result when it cannot be read.
  bool ReadMedium(platform::MediumInfo* medium);
  // The recorder's write speeds in KB/s, fastest first.
  std::vector<platform::DWORD> SupportedWriteSpeeds() const;
  // -1: the recorder's maximum.
  bool SetWriteSpeed(long kbPerSecond);
  void SetCloseMedia(bool close) { closeMedia_ = close; }

 private:
  CDiscRecorderDevice* device_ = nullptr;
  std::vector<platform::UINT> supportedMediaTypes_;
  platform::HRESULT lastResult_ = 0;
  std::string errorText_;
  bool closeMedia_ = true;
  platform::UINT currentMediaType_ = 0;
};

}  // namespace falkwren
