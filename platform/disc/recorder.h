#pragma once
// One recorder, opened by its unique id: what it is, the medium in it, its tray and speeds,
// exclusive access under an owner's name, and writing and erasing. Any number of Recorder
// objects may name the same drive, in one process or several; exclusive access is what keeps
// their writes apart. Every call runs on the caller's thread; writes and erases return when
// they are over.
#include "platform/disc/disc_progress.h"
#include "platform/disc/disc_result.h"
#include "platform/disc/disc_stream.h"
#include "platform/disc/medium_info.h"
#include "platform/disc/recorder_info.h"

#include <memory>
#include <string>

namespace platform {

namespace disc_detail {
class ExclusiveAccess;
class RecorderDevice;
}  // namespace disc_detail

class ImageResult;

struct WriteOptions {
  // Close the medium after this session (write-once media then take no further session);
  // otherwise it stays appendable.
  bool finalize = false;
};

class Recorder {
 public:
  // kDiscNoRecorder when no recorder has that id.
  static DiscResult Open(const std::string& uniqueId, std::unique_ptr<Recorder>* recorder);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  RecorderInfo Info() const;
  const std::string& uniqueId() const { return uniqueId_; }

  // Exclusive access for `owner` (not empty); kDiscBusy while another owner holds it. `force`
  // changes nothing here: only an exclusive owner can hold a recorder, and none is overridden.
  DiscResult AcquireExclusiveAccess(bool force, const std::string& owner);
  DiscResult ReleaseExclusiveAccess();
  // Who holds exclusive access now; empty when nobody does.
  std::string ExclusiveAccessOwner() const;

  // Succeed only when the drive took the request: kDiscBusy while another owner holds it.
  DiscResult EjectMedia();
  DiscResult CloseTray();
  // A medium is in and the tray is closed.
  bool IsDiscReady();
  DiscResult QueryMedium(MediumInfo* medium);

  CurrentSpeeds Speeds() const;
  // KB/s; 0 asks for the maximum. The drive takes the fastest speed it has not above the value.
  DiscResult SetSpeeds(DWORD readKb, DWORD writeKb);

  // Writes an image as the medium's next session. Refused before anything is written when the
  // medium cannot take it (kDiscNotReady, kDiscMediumNotWritable, kDiscMediumDamaged,
  // kDiscMediumFull, kDiscImageNotForMedium); a cancelled (kDiscCancelled) or failed write
  // leaves an emulated medium as it was.
  DiscResult WriteImage(const ImageResult& image, const WriteOptions& options,
                        const WriteProgressHandler& progress);
  // Writes a stream (an image file) as it is from the first sector: on blank media, or on
  // overwritable media whose content it then replaces.
  DiscResult WriteStream(DiscStream& stream, const WriteOptions& options, const WriteProgressHandler& progress);
  // Quick or full erase of a rewritable medium; kDiscNotErasable for any other.
  DiscResult Erase(bool full, const EraseProgressHandler& progress);

 private:
  friend class DiscImage;
  Recorder(std::string uniqueId, std::unique_ptr<disc_detail::RecorderDevice> device);
  // The medium now, refused unless this recorder can write it.
  DiscResult ProbeWritableMedium(MediumInfo* medium);

  std::string uniqueId_;
  std::unique_ptr<disc_detail::RecorderDevice> device_;
  std::unique_ptr<disc_detail::ExclusiveAccess> access_;
};

}  // namespace platform
