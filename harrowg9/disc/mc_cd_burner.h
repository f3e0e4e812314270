#pragma once
// CMCDBurner: our own disc-mastering kit, the back end used when the disc writer server is not.
// One program-wide object with one selected device that every device and disc call acts on;
// callers hold KitLock() across a selection and the calls that rely on it, so a run's worker and
// a dialog never interleave their selections. Burns, image writes, verifies and erases return at
// once and call back on the kit's own thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/medium_info.h"
#include "platform/disc/recorder.h"
#include "platform/disc/recorder_info.h"

namespace harrowg9 {

// The kit's media codes.
enum KitMediaCode : int {
  kKitNoMedia = 0,
  kKitCdRom = 1,
  kKitCdR = 2,
  kKitCdRw = 3,
  kKitDvdRom = 4,
  kKitDvdDashR = 5,
  kKitDvdRam = 6,
  kKitDvdDashRw = 7,
  kKitDvdDashRwRestricted = 8,
  kKitDvdDashRwSequential = 9,
  kKitDvdPlusRw = 10,
  kKitDvdPlusR = 11,
  kKitDvdPlusRDualLayer = 12,
  kKitDvdPlusRwDualLayer = 13,
  kKitDvdDashRDualLayer = 14,
  kKitBluRayRom = 15,
  kKitBluRayRSequential = 16,
  kKitBluRayR = 17,
  kKitBluRayRewritable = 18,
  kKitHdDvdRom = 19,
  kKitHdDvdR = 20,
  kKitHdDvdRam = 21,
  kKitRandomAccessDisk = 22,
  kKitDdCdR = 23,
  kKitDdCdRw = 24,
};

// Capability codes: what the device reads (1..14), writes (21..32), and buffer under-run
// protection (42).
enum KitCapability : int {
  kKitReadsCdR = 1,
  kKitReadsHdDvdRam = 14,
  kKitWritesCdR = 21,
  kKitWritesCdRw = 22,
  kKitWritesDvdRam = 23,
  kKitWritesDvdDashR = 24,
  kKitWritesDvdDashRw = 25,
  kKitWritesDvdPlusR = 26,
  kKitWritesDvdPlusRw = 27,
  kKitWritesDvdPlusRDualLayer = 28,
  kKitWritesHdDvdR = 29,
  kKitWritesHdDvdRam = 30,
  kKitWritesBluRay = 31,
  kKitWritesBluRayRewritable = 32,
  kKitBurnProof = 42,
};

// State codes, as the status line names them.
enum KitState : int {
  kKitIdle = 0,
  kKitWriting = 1,
  kKitErasing = 2,
  kKitBackgroundFormatting = 3,
  kKitClosingTrack = 4,
  kKitPreparing = 5,
  kKitAborting = 6,
  kKitImportingSession = 7,
  kKitBurnErrorAborting = 8,
  kKitVerifying = 9,
  kKitClosingDisc = 10,
  kKitGeneratingReferences = 11,
};

// Last error codes.
enum KitError : int {
  kKitNoError = 0,
  kKitTrackNotPrepared = 1,
  kKitCannotReadFiles = 2,
  kKitCannotCreateFiles = 3,
  kKitAbortedByUser = 4,
  kKitTooManyFiles = 5,
  kKitNoAvTrack = 6,
  kKitInvalidWriteMode = 7,
  kKitInvalidParameters = 8,
  kKitInternalError = 9,
  kKitInvalidFileName = 10,
  kKitInvalidDisc = 11,
  kKitDiscReadError = 12,
};

// Called on the kit's thread when an operation ends; `failed` is 1 when it failed.
using KitDoneCallback = void (*)(void* context, platform::BYTE failed);
// Called per file verified (its index in the order added), then with -1 and the overall result.
using KitVerifyCallback = void (*)(void* context, int fileIndex, platform::BYTE failed);

class CMCDBurner {
 public:
  CMCDBurner();
  ~CMCDBurner();
  CMCDBurner(const CMCDBurner&) = delete;
  CMCDBurner& operator=(const CMCDBurner&) = delete;

  // Devices, looked for afresh by each count; the selection survives while its device does.
  platform::BYTE GetDeviceCount();
  bool SelectDevice(int index);
  // "%d:%d:%d,%c: %s %s %s "; empty when there is no such device.
  std::string GetDeviceName(int index);
  bool CanWrite() const;
  bool IsDiscReady();
  // Reads the selected device's disc anew; the disc calls answer from what was read last.
  void RefreshDiscInformation();
  bool EjectTray(bool eject);

  int GetMediaCode() const;
  bool IsErasable() const;
  bool IsWritable() const;
  bool IsFinalized() const;
  platform::BYTE GetClosedSessions() const;
  std::uint32_t GetTotalBlocks() const;
  std::uint32_t GetFreeBlocks() const;
  bool HasCapability(int code) const;

  // KB/s.
  std::uint16_t GetMaxReadSpeed() const;
  std::uint16_t GetMaxWriteSpeed() const;
  std::uint16_t GetMaxDiscWriteSpeed() const;
  std::uint16_t GetCurrentReadSpeed() const;
  std::uint16_t GetCurrentWriteSpeed() const;
  // (0, 0): the maximum.
  bool SetSpeeds(std::uint16_t readKb, std::uint16_t writeKb);

  void NewImage();
  // Puts the last session's files under the folder ("\" for the root) of the new image.
  bool ImportPreviousSessions(const std::string& folder);
  bool AddFolder(const std::string& parentPath, const std::string& name);
  bool AddFile(const std::string& discFolder, const std::string& sourcePath);
  bool ImageHasFiles() const;
  void SetVolumeLabel(const std::string& label);
  void SetJolietNames(bool on) { jolietNames_ = on; }
  void SetFinalize(bool finalize) { finalize_ = finalize; }
  bool PrepareWriting();

  bool BurnOnTheFly(KitDoneCallback done, void* context);
  bool BurnImageFile(const std::string& imagePath, KitDoneCallback done, void* context);
  bool WriteImageFile(const std::string& imagePath, KitDoneCallback done, void* context);
  bool Verify(KitVerifyCallback each, void* context);
  // Mode 1: quick erase; any other: full.
  bool Erase(int mode, KitDoneCallback done, void* context);
  void Abort() { abort_ = true; }

  int GetState() const { return state_; }
  std::int64_t GetProgressTotal() const { return progressTotal_; }
  std::int64_t GetProgressDone() const { return progressDone_; }
  std::int64_t GetBufferSize() const { return bufferSize_; }
  std::int64_t GetBufferFill() const { return bufferFill_; }
  int GetLastError() const { return lastError_; }
  // What the recorder answered to the last failed write or erase, or why the disc read last
  // cannot be written (CheckDiscReadable); kDiscOk when none failed.
  platform::DiscResult GetLastDiscResult() const { return lastDiscResult_; }
  // False, with the recorder's reason as the last failure, when the disc read last is damaged.
  bool CheckDiscReadable();
  // The source path of the index-th file added to the image; empty past the last.
  std::string GetFileName(int index) const;

 private:
  struct AddedFile {
    std::string discPath;
    std::string sourcePath;
  };

  // Starts an operation on the kit's thread; false with the last error when one still runs.
  bool Start(std::function<void()> work);
  bool Failed(int error);
  // A write or erase the recorder refused: the kit's code, and the recorder's own answer.
  void RecorderFailed(platform::DiscResult result);
  platform::WriteProgressHandler ProgressHandler();
  void Finish(KitDoneCallback done, void* context, bool failed);

  std::vector<platform::RecorderInfo> devices_;
  int selected_ = -1;
  std::unique_ptr<platform::Recorder> recorder_;
  platform::MediumInfo medium_;

  std::unique_ptr<platform::DiscImage> image_;
  std::vector<AddedFile> files_;
  std::string volumeLabel_;
  bool jolietNames_ = true;
  bool finalize_ = false;
  bool imported_ = false;

  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> abort_{false};
  std::atomic<int> state_{kKitIdle};
  std::atomic<std::int64_t> progressTotal_{0};
  std::atomic<std::int64_t> progressDone_{0};
  std::atomic<std::int64_t> bufferSize_{0};
  std::atomic<std::int64_t> bufferFill_{0};
  std::atomic<int> lastError_{kKitNoError};
  std::atomic<platform::DiscResult> lastDiscResult_{platform::kDiscOk};
};

// The program's one kit, and the lock that serialises its users.
CMCDBurner& Kit();
std::recursive_mutex& KitLock();

}  // namespace harrowg9
