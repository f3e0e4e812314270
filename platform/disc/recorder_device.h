#pragma once
// What differs between a real drive and an emulated one, behind one interface: what the drive
// reports, its tray, its speeds, and its part in a write or an erase. The Recorder class runs
// the rest (exclusive access, checks, the write itself) the same way for both.
#include "platform/disc/disc_progress.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/medium_info.h"
#include "platform/disc/recorder_info.h"

#include <memory>
#include <string>

namespace platform::disc_detail {

class RecorderDevice {
 public:
  virtual ~RecorderDevice() = default;

  virtual RecorderInfo Info() = 0;
  // The medium as the drive reports it now; `present` is false with the tray open or empty.
  virtual DiscResult Probe(MediumInfo* medium) = 0;
  // The address libisoburn writes the medium through ("stdio:<media file>", "/dev/sr0").
  virtual std::string MediumAddress() = 0;
  // Changes whenever the medium is written, erased or exchanged.
  virtual std::string MediumIdentity() = 0;

  virtual DiscResult MoveTray(bool open) = 0;
  virtual CurrentSpeeds Speeds() = 0;
  // 0 asks for the maximum; other values take the fastest listed speed not above them.
  virtual DiscResult SetSpeeds(DWORD readKb, DWORD writeKb) = 0;

  // A write: Begin before the first byte, naming how many bytes from the first sector the write
  // may overwrite besides the medium's head; then Commit (the medium takes the session, closed
  // when `close`; with `contentEnd` the medium holds nothing past that byte) or Abandon (an
  // emulated medium goes back to what it was).
  virtual DiscResult BeginWrite(ULONGLONG overwrittenBytes) = 0;
  virtual DiscResult CommitWrite(bool close, ULONGLONG contentEnd) = 0;
  virtual void AbandonWrite() = 0;

  virtual DiscResult Erase(bool full, const EraseProgressHandler& progress) = 0;
};

std::unique_ptr<RecorderDevice> OpenEmulatedDevice(const std::string& uniqueId);
std::unique_ptr<RecorderDevice> OpenRealDevice(const std::string& uniqueId);

// The fastest of `speeds` not above `wanted` (the slowest when all are above, the fastest when
// `wanted` is 0).
DWORD ChooseSpeed(const std::vector<DWORD>& speedsFastestFirst, DWORD wanted);

}  // namespace platform::disc_detail
