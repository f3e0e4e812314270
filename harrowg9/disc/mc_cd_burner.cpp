/*
 * Drives one selected disc recorder: it lists the drives, keeps a snapshot of the medium in the
 * open one, collects files into a disc image and then burns, verifies or erases. Queries and image
 * building run on the caller's thread, while the long jobs pass through Start onto a single worker
 * thread, one at a time. The worker reports through state_, the progress fields and the last
 * error, and ends by calling the caller's callback. A selected recorder is needed for everything
 * that touches a disc, and the medium getters answer from what RefreshDiscInformation last stored.
 */
#include "harrowg9/disc/mc_cd_burner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/disc/disc_stream.h"
#include "platform/disc/media_types.h"
#include "platform/disc/recorders.h"

namespace harrowg9 {

namespace {

using platform::MediaFamily;

// A type without a case here gives kKitNoMedia, the same answer as an empty drive.
int KitCodeOfMediaType(platform::UINT type) {
  switch (type) {
    case platform::kMediaCdRom: return kKitCdRom;
    case platform::kMediaCdR: return kKitCdR;
    case platform::kMediaCdRw: return kKitCdRw;
    case platform::kMediaDvdRom: return kKitDvdRom;
    case platform::kMediaDvdRam: return kKitDvdRam;
    case platform::kMediaDvdPlusR: return kKitDvdPlusR;
    case platform::kMediaDvdPlusRw: return kKitDvdPlusRw;
    case platform::kMediaDvdPlusRDualLayer: return kKitDvdPlusRDualLayer;
    case platform::kMediaDvdDashR: return kKitDvdDashR;
    case platform::kMediaDvdDashRw: return kKitDvdDashRw;
    case platform::kMediaDvdDashRDualLayer: return kKitDvdDashRDualLayer;
    case platform::kMediaDisk: return kKitRandomAccessDisk;
    case platform::kMediaDvdPlusRwDualLayer: return kKitDvdPlusRwDualLayer;
    case platform::kMediaHdDvdRom: return kKitHdDvdRom;
    case platform::kMediaHdDvdR: return kKitHdDvdR;
    case platform::kMediaHdDvdRam: return kKitHdDvdRam;
    case platform::kMediaBdRom: return kKitBluRayRom;
    case platform::kMediaBdR: return kKitBluRayR;
    case platform::kMediaBdRe: return kKitBluRayRewritable;
    default: return kKitNoMedia;
  }
}

// The written family of each write capability code from 21 on.
constexpr MediaFamily kWriteCapabilityFamilies[] = {
    MediaFamily::CdR,       MediaFamily::CdRw,      MediaFamily::DvdRam,  MediaFamily::DvdDashR,
    MediaFamily::DvdDashRw, MediaFamily::DvdPlusR,  MediaFamily::DvdPlusRw, MediaFamily::DvdPlusRDualLayer,
    MediaFamily::HdDvdR,    MediaFamily::HdDvdRam,  MediaFamily::BdR,     MediaFamily::BdRe,
};

// Clamps instead of letting the cast wrap: 70000 becomes 65535, where a plain cast would give
// 4464.
std::uint16_t Speed16(platform::DWORD kb) { return static_cast<std::uint16_t>(std::min<platform::DWORD>(kb, 0xFFFF)); }

// The disc path of a file: the folder ("" or "\" for the root) and the source's own name.
std::string DiscPathOf(const std::string& folder, const std::string& sourcePath) {
  // Folder "Music" with source "C:\a\b.mp3" gives "\Music\b.mp3"; an empty folder gives "\b.mp3".
  // The result starts with a backslash in every case, which Verify relies on when it puts the
  // drive letter and colon in front.
  const std::size_t cut = sourcePath.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? sourcePath : sourcePath.substr(cut + 1);
  std::string path = folder.empty() || folder.front() != '\\' ? "\\" + folder : folder;
  if (path.back() != '\\') path += '\\';
  return path + name;
}

// Compares in blocks of 64 KB after the cheap size check. A read error on either side counts as a
// difference, so true means both streams were read to the end and matched.
bool SameContent(platform::DiscStream& first, platform::DiscStream& second) {
  if (first.Size() != second.Size()) return false;
  std::vector<char> a(1 << 16);
  std::vector<char> b(1 << 16);
  for (;;) {
    const platform::LONGLONG read = first.Read(a.data(), a.size());
    if (read < 0) return false;
    if (read == 0) return second.Read(b.data(), 1) == 0;
    platform::LONGLONG got = 0;
    // A stream may return less than it was asked for, so the second is read until it has caught up
    // with the first: a block of 65536 bytes arriving in pieces of 2048 takes 32 turns.
    while (got < read) {
      const platform::LONGLONG more = second.Read(b.data() + got, static_cast<std::size_t>(read - got));
      if (more <= 0) return false;
      got += more;
    }
    if (std::memcmp(a.data(), b.data(), static_cast<std::size_t>(read)) != 0) return false;
  }
}

}  // namespace

// The image exists from construction on, as the methods below use image_ without a null check.
CMCDBurner::CMCDBurner() { NewImage(); }

// The join is required, since destroying a joinable std::thread ends the process. Burns and Verify
// look at abort_ and stop early; Erase and WriteImageFile do not, so they are waited out.
CMCDBurner::~CMCDBurner() {
  abort_ = true;
  if (worker_.joinable()) worker_.join();
}

platform::BYTE CMCDBurner::GetDeviceCount() {
  // Indexes can shift when drives come or go, so the selection is remembered by unique id and
  // looked up again in the new list. If a drive appears ahead of selected index 0, the selection
  // becomes 1.
  const std::string selectedId = selected_ >= 0 ? devices_[static_cast<std::size_t>(selected_)].uniqueId : std::string();
  devices_ = platform::EnumerateRecorders();
  // The count is returned in a byte, and 256 devices would wrap to 0.
  if (devices_.size() > 0xFF) devices_.resize(0xFF);
  const auto still = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.uniqueId == selectedId; });
  if (selected_ >= 0 && still != devices_.end()) {
    selected_ = static_cast<int>(still - devices_.begin());
  } else {
    // selected_ and recorder_ are dropped together. Other methods test only recorder_ before
    // indexing devices_ with selected_, so an open recorder must imply a valid index.
    selected_ = -1;
    recorder_.reset();
  }
  return static_cast<platform::BYTE>(devices_.size());
}

bool CMCDBurner::SelectDevice(int index) {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return false;
  // Opened into a local first, so a failure leaves the previous recorder and selection in place.
  // The index refers to the list from the last GetDeviceCount; before that call every index is
  // refused.
  std::unique_ptr<platform::Recorder> opened;
  if (!platform::DiscSucceeded(platform::Recorder::Open(devices_[static_cast<std::size_t>(index)].uniqueId, &opened))) return false;
  recorder_ = std::move(opened);
  selected_ = index;
  medium_ = {};
  return true;
}

std::string CMCDBurner::GetDeviceName(int index) {
  if (index < 0 || index >= static_cast<int>(devices_.size())) return {};
  const platform::RecorderInfo& device = devices_[static_cast<std::size_t>(index)];
  // A drive without a letter shows a space, which keeps the layout fixed: bus 1, target 0, lun 0
  // on E starts with "1:0:0,E: ".
  const char letter = device.Letter() != 0 ? device.Letter() : ' ';
  char name[400];
  std::snprintf(name, sizeof name, "%d:%d:%d,%c: %s %s %s ", device.address.bus, device.address.target,
                device.address.lun, letter, device.vendor.c_str(), device.product.c_str(), device.revision.c_str());
  return name;
}

// Judges the drive by its profiles, not the disc in it; IsWritable answers for the disc.
bool CMCDBurner::CanWrite() const {
  if (!recorder_) return false;
  const auto& profiles = devices_[static_cast<std::size_t>(selected_)].profiles;
  return std::any_of(profiles.begin(), profiles.end(), platform::IsWriterProfile);
}

bool CMCDBurner::IsDiscReady() { return recorder_ && recorder_->IsDiscReady(); }

// The old snapshot is cleared even without a recorder, so a former disc is not reported. Call this
// again after a disc change, a tray move or an erase.
void CMCDBurner::RefreshDiscInformation() {
  medium_ = {};
  if (recorder_) recorder_->QueryMedium(&medium_);
}

bool CMCDBurner::EjectTray(bool eject) {
  if (!recorder_) return false;
  const bool done = platform::DiscSucceeded(eject ? recorder_->EjectMedia() : recorder_->CloseTray());
  medium_ = {};
  return done;
}

int CMCDBurner::GetMediaCode() const { return medium_.present ? KitCodeOfMediaType(medium_.type) : kKitNoMedia; }
bool CMCDBurner::IsErasable() const { return medium_.present && medium_.rewritable; }
bool CMCDBurner::IsWritable() const { return medium_.present && (medium_.status & platform::kMediumAppendable) != 0; }
bool CMCDBurner::IsFinalized() const { return medium_.present && (medium_.status & platform::kMediumFinalized) != 0; }
platform::BYTE CMCDBurner::GetClosedSessions() const {
  return static_cast<platform::BYTE>(std::min<platform::DWORD>(medium_.closedSessions, 0xFF));
}
std::uint32_t CMCDBurner::GetTotalBlocks() const { return medium_.totalSectors; }
std::uint32_t CMCDBurner::GetFreeBlocks() const { return medium_.freeSectors; }

bool CMCDBurner::HasCapability(int code) const {
  if (!recorder_) return false;
  const platform::RecorderInfo& device = devices_[static_cast<std::size_t>(selected_)];
  // The offset is cast straight to MediaFamily, so the read codes must keep the order of that
  // enum. Write codes go through the table instead, where kKitWritesCdR + 2 is DvdRam; its entries
  // must cover the whole range tested below.
  if (code >= kKitReadsCdR && code <= kKitReadsHdDvdRam) return device.CanRead(static_cast<MediaFamily>(code - kKitReadsCdR));
  if (code >= kKitWritesCdR && code <= kKitWritesBluRayRewritable)
    return device.CanWrite(kWriteCapabilityFamilies[code - kKitWritesCdR]);
  if (code == kKitBurnProof) return device.burnProof;
  return false;
}

std::uint16_t CMCDBurner::GetMaxReadSpeed() const {
  return recorder_ ? Speed16(devices_[static_cast<std::size_t>(selected_)].maxReadSpeedKb) : 0;
}
std::uint16_t CMCDBurner::GetMaxWriteSpeed() const {
  if (!recorder_) return 0;
  const auto& speeds = devices_[static_cast<std::size_t>(selected_)].writeSpeeds;
  // Takes the first entry as the maximum without searching, so it depends on the list being
  // ordered fastest first.
  return speeds.empty() ? 0 : Speed16(speeds.front().kbPerSecond);
}
// The drive names no speed per disc: its fastest, while a disc it can write is in.
std::uint16_t CMCDBurner::GetMaxDiscWriteSpeed() const { return IsWritable() ? GetMaxWriteSpeed() : 0; }
std::uint16_t CMCDBurner::GetCurrentReadSpeed() const { return recorder_ ? Speed16(recorder_->Speeds().readKb) : 0; }
std::uint16_t CMCDBurner::GetCurrentWriteSpeed() const { return recorder_ ? Speed16(recorder_->Speeds().writeKb) : 0; }
bool CMCDBurner::SetSpeeds(std::uint16_t readKb, std::uint16_t writeKb) {
  return recorder_ && platform::DiscSucceeded(recorder_->SetSpeeds(readKb, writeKb));
}

// Starts over with no files and no imported session, but the volume label survives because it is
// set again from volumeLabel_.
void CMCDBurner::NewImage() {
  image_ = std::make_unique<platform::DiscImage>();
  files_.clear();
  imported_ = false;
  image_->SetVolumeLabel(volumeLabel_);
}

bool CMCDBurner::ImportPreviousSessions(const std::string&) {
  // Importing has to come before the first AddFile; an image that already holds files is refused.
  if (!recorder_ || image_->HasFiles()) return Failed(kKitInvalidParameters);
  state_ = kKitImportingSession;
  const platform::DiscResult result = image_->ImportFrom(*recorder_);
  state_ = kKitIdle;
  imported_ = result == platform::kDiscOk;
  // A disc with no session to import counts as success, though imported_ stays false.
  return imported_ || result == platform::kDiscNoSessionToImport || Failed(kKitDiscReadError);
}

bool CMCDBurner::AddFolder(const std::string& parentPath, const std::string& name) {
  const platform::DiscResult result = image_->AddFolder(DiscPathOf(parentPath, name));
  // A folder that is already in the image is success, so callers may add the same path repeatedly.
  return platform::DiscSucceeded(result) || result == platform::kDiscFolderExists || Failed(kKitInvalidFileName);
}

bool CMCDBurner::AddFile(const std::string& discFolder, const std::string& sourcePath) {
  const std::string discPath = DiscPathOf(discFolder, sourcePath);
  const platform::DiscResult result = image_->AddFile(discPath, sourcePath, platform::IfFileExists::Replace);
  if (!platform::DiscSucceeded(result))
    return Failed(result == platform::kDiscBadName || result == platform::kDiscFileExists ? kKitInvalidFileName
                                                                                         : kKitCannotReadFiles);
  // Recorded only once the image has accepted the file, because Verify walks this list and reports
  // indexes into it.
  files_.push_back({discPath, sourcePath});
  return true;
}

bool CMCDBurner::ImageHasFiles() const { return image_->HasFiles(); }

void CMCDBurner::SetVolumeLabel(const std::string& label) {
  volumeLabel_ = label.substr(0, 32);
  image_->SetVolumeLabel(volumeLabel_);
}

bool CMCDBurner::PrepareWriting() {
  if (!recorder_ || !CanWrite()) return Failed(kKitTrackNotPrepared);
  platform::DWORD systems = platform::kDiscIso9660;
  if (jolietNames_) systems |= platform::kDiscJoliet;
  return platform::DiscSucceeded(image_->SetFileSystems(systems)) || Failed(kKitInvalidParameters);
}

// Returns false so that callers can write "ok || Failed(code)", which stores the code only when
// the left side failed.
bool CMCDBurner::Failed(int error) {
  lastError_ = error;
  return false;
}

bool CMCDBurner::CheckDiscReadable() {
  // With no medium in the snapshot nothing is held against the disc, so RefreshDiscInformation
  // must run first for a real answer.
  if (!medium_.present || !(medium_.status & platform::kMediumDamaged)) return true;
  RecorderFailed(platform::DamagedMediumResult(medium_));
  return false;
}

// Every failure except a cancel becomes kKitInvalidDisc; the exact cause remains in
// lastDiscResult_.
void CMCDBurner::RecorderFailed(platform::DiscResult result) {
  lastDiscResult_ = result;
  lastError_ = result == platform::kDiscCancelled ? kKitAbortedByUser : kKitInvalidDisc;
}

bool CMCDBurner::Start(std::function<void()> work) {
  if (running_) return Failed(kKitInternalError);
  // A finished worker stays joinable until joined, and assigning a new thread over it would end
  // the process.
  if (worker_.joinable()) worker_.join();
  abort_ = false;
  lastError_ = kKitNoError;
  lastDiscResult_ = platform::kDiscOk;
  progressDone_ = 0;
  progressTotal_ = 0;
  // Preparing from the start, so a stop asked before the kit's thread reports is not lost.
  state_ = kKitPreparing;
  // Set before the thread exists; set afterwards, it could overwrite the false that a very short
  // job has already stored.
  running_ = true;
  worker_ = std::thread([this, work = std::move(work)] { work(); });
  return true;
}

// State is reset before the callback, so the callback already sees an idle kit. It runs on the
// worker thread, and Start joins that thread, so the next job must be started from another one.
void CMCDBurner::Finish(KitDoneCallback done, void* context, bool failed) {
  running_ = false;
  state_ = kKitIdle;
  if (done) done(context, failed ? 1 : 0);
}

platform::WriteProgressHandler CMCDBurner::ProgressHandler() {
  return [this](const platform::WriteProgress& progress) {
    switch (progress.action) {
      case platform::kWriteWriting: state_ = kKitWriting; break;
      case platform::kWriteFinalizing: state_ = finalize_ ? kKitClosingDisc : kKitClosingTrack; break;
      case platform::kWriteCompleted: break;
      default: state_ = kKitPreparing; break;
    }
    progressTotal_ = progress.sectorCount;
    progressDone_ = progress.lastWrittenLba;
    bufferSize_ = progress.bufferTotal;
    bufferFill_ = progress.bufferUsed;
    // Comes after the switch so that a requested stop overrides the reported phase; the false
    // returned next asks the recorder to stop.
    if (abort_) state_ = kKitAborting;
    return !abort_;
  };
}

bool CMCDBurner::BurnOnTheFly(KitDoneCallback done, void* context) {
  if (!recorder_ || !CanWrite()) return Failed(kKitTrackNotPrepared);
  if (!image_->HasFiles()) return Failed(kKitTrackNotPrepared);
  std::unique_ptr<platform::ImageResult> result;
  if (!platform::DiscSucceeded(image_->CreateResult(&result))) return Failed(kKitTooManyFiles);
  // std::function needs a copyable callable, which a captured unique_ptr would prevent, so
  // ownership moves to a shared_ptr that lives as long as the job.
  std::shared_ptr<platform::ImageResult> burnt = std::move(result);
  return Start([this, burnt, done, context] {
    state_ = kKitPreparing;
    const platform::DiscResult written = recorder_->WriteImage(*burnt, {.finalize = finalize_}, ProgressHandler());
    if (!platform::DiscSucceeded(written)) RecorderFailed(written);
    Finish(done, context, !platform::DiscSucceeded(written));
  });
}

bool CMCDBurner::BurnImageFile(const std::string& imagePath, KitDoneCallback done, void* context) {
  if (!recorder_ || !CanWrite()) return Failed(kKitTrackNotPrepared);
  std::shared_ptr<platform::DiscStream> stream = platform::OpenFileStream(imagePath);
  // The file is opened before the job starts, so an unreadable path is returned to the caller at
  // once and the callback is not called.
  if (!stream) return Failed(kKitCannotReadFiles);
  return Start([this, stream, done, context] {
    state_ = kKitPreparing;
    const platform::DiscResult written = recorder_->WriteStream(*stream, {.finalize = finalize_}, ProgressHandler());
    if (!platform::DiscSucceeded(written)) RecorderFailed(written);
    Finish(done, context, !platform::DiscSucceeded(written));
  });
}

bool CMCDBurner::WriteImageFile(const std::string& imagePath, KitDoneCallback done, void* context) {
  if (!image_->HasFiles()) return Failed(kKitTrackNotPrepared);
  return Start([this, imagePath, done, context] {
    // Needs no recorder. No progress handler is passed, so the progress fields stay at 0
    // throughout.
    state_ = kKitWriting;
    const bool written = platform::DiscSucceeded(image_->WriteImageFile(imagePath));
    if (!written) lastError_ = kKitCannotCreateFiles;
    Finish(done, context, !written);
  });
}

bool CMCDBurner::Verify(KitVerifyCallback each, void* context) {
  if (!recorder_) return Failed(kKitTrackNotPrepared);
  const char letter = devices_[static_cast<std::size_t>(selected_)].Letter();
  if (letter == 0) return Failed(kKitInvalidDisc);
  return Start([this, letter, each, context] {
    state_ = kKitVerifying;
    progressTotal_ = static_cast<std::int64_t>(files_.size());
    bool anyFailed = false;
    // A stop takes effect between files, after the current comparison ends. Three files give
    // callbacks with index 0, 1 and 2, then a closing one with -1 that carries the overall result.
    for (std::size_t index = 0; index < files_.size() && !abort_; ++index) {
      const std::string onDisc = std::string(1, letter) + ":" + files_[index].discPath;
      std::unique_ptr<platform::DiscStream> written = platform::OpenFileStream(onDisc);
      std::unique_ptr<platform::DiscStream> source = platform::OpenFileStream(files_[index].sourcePath);
      const bool failed = !written || !source || !SameContent(*source, *written);
      if (failed) lastError_ = kKitDiscReadError;
      anyFailed = anyFailed || failed;
      progressDone_ = static_cast<std::int64_t>(index + 1);
      if (each) each(context, static_cast<int>(index), failed ? 1 : 0);
    }
    // A stopped run counts as failed even if every file compared so far matched.
    if (abort_) {
      lastError_ = kKitAbortedByUser;
      anyFailed = true;
    }
    running_ = false;
    state_ = kKitIdle;
    if (each) each(context, -1, anyFailed ? 1 : 0);
  });
}

bool CMCDBurner::Erase(int mode, KitDoneCallback done, void* context) {
  if (!recorder_ || !CanWrite()) return Failed(kKitTrackNotPrepared);
  return Start([this, mode, done, context] {
    state_ = kKitErasing;
    const platform::DiscResult erased = recorder_->Erase(mode != 1, {});
    if (!platform::DiscSucceeded(erased)) RecorderFailed(erased);
    // Cleared after a failed erase too, and before the callback, so the getters do not describe
    // the disc as it was.
    medium_ = {};
    Finish(done, context, !platform::DiscSucceeded(erased));
  });
}

// An index outside the list, including the -1 that closes Verify, gives an empty string.
std::string CMCDBurner::GetFileName(int index) const {
  return index >= 0 && index < static_cast<int>(files_.size()) ? files_[static_cast<std::size_t>(index)].sourcePath : std::string();
}

// Created on the first call and shared by all callers; its destructor at program exit joins a
// worker that is still running.
CMCDBurner& Kit() {
  static CMCDBurner kit;
  return kit;
}

// No method above takes this lock, so callers hold it themselves. Being recursive, it lets a
// thread that already holds it lock it again in a nested call.
std::recursive_mutex& KitLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace harrowg9
