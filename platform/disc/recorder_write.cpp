// Writing a session or a whole image stream onto the medium of a recorder, with progress events
// that can cancel, the same way for real and emulated drives.
#include "platform/disc/disc_image.h"
#include "platform/disc/exclusive_access.h"
#include "platform/disc/grabbed_drive.h"
#include "platform/disc/image_state.h"
#include "platform/disc/recorder.h"
#include "platform/disc/recorder_device.h"

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

namespace platform {

namespace {

using disc_detail::GrabbedDrive;

constexpr ULONGLONG kSectorSize = 2048;

class ProgressReporter {
 public:
  ProgressReporter(const WriteProgressHandler& handler, DWORD speedKb)
      : handler_(handler), speedKb_(speedKb), started_(std::chrono::steady_clock::now()) {}

  void SetTrack(LONG startLba, LONG sectors) {
    startLba_ = startLba;
    sectors_ = sectors;
  }
  LONG sectors() const { return sectors_; }

  // False when the caller asks to cancel.
  bool Report(int action, LONG written, LONG bufferTotal = 0, LONG bufferFree = 0) {
    if (!handler_) return true;
    WriteProgress progress;
    progress.action = action;
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    progress.elapsedSeconds = static_cast<LONG>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    progress.totalSeconds = EstimatedSeconds(written, progress.elapsedSeconds);
    progress.remainingSeconds = std::max<LONG>(0, progress.totalSeconds - progress.elapsedSeconds);
    progress.startLba = startLba_;
    progress.sectorCount = sectors_;
    progress.lastReadLba = startLba_ + written;
    progress.lastWrittenLba = startLba_ + written;
    progress.bufferTotal = bufferTotal;
    progress.bufferFree = bufferFree;
    progress.bufferUsed = bufferTotal - bufferFree;
    return handler_(progress);
  }

 private:
  // From the drive's speed while nothing is written yet, then from the pace so far.
  LONG EstimatedSeconds(LONG written, LONG elapsed) const {
    if (written > 0 && elapsed > 0) return static_cast<LONG>(static_cast<long long>(sectors_) * elapsed / written);
    if (speedKb_ == 0) return 0;
    return static_cast<LONG>(static_cast<long long>(sectors_) * 2 / speedKb_);
  }

  const WriteProgressHandler& handler_;
  DWORD speedKb_;
  std::chrono::steady_clock::time_point started_;
  LONG startLba_ = 0;
  LONG sectors_ = 0;
};

bool IsStdioDrive(burn_drive* drive) { return burn_drive_get_drive_role(drive) != 1; }

// The actions a drive goes through before the first sector; false when the caller cancels.
bool ReportPreparation(ProgressReporter& reporter, const MediumInfo& medium) {
  if (!reporter.Report(kWriteValidating, 0)) return false;
  // Overwritable media are formatted for their first use.
  if (medium.heuristicallyBlank && IsOverwritableMedia(medium.type) && !reporter.Report(kWriteFormatting, 0))
    return false;
  return reporter.Report(kWriteInitializing, 0) && reporter.Report(kWriteCalibrating, 0);
}

// The first track of a disc: what libburn counts the bytes of.
burn_track* FirstTrack(burn_disc* disc) {
  int sessions = 0;
  burn_session** session = burn_disc_get_sessions(disc, &sessions);
  if (sessions < 1) return nullptr;
  int tracks = 0;
  burn_track** track = burn_session_get_tracks(session[0], &tracks);
  return tracks < 1 ? nullptr : track[0];
}

struct TrackBytes {
  off_t read = 0;
  off_t written = 0;
};

TrackBytes BytesOf(burn_track* track) {
  TrackBytes bytes;
  if (track) burn_track_get_counters(track, &bytes.read, &bytes.written);
  return bytes;
}

// The threads of this process by id.
std::set<pid_t> ThreadsOfProcess() {
  std::set<pid_t> threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error))
    threads.insert(static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10)));
  return threads;
}

// libburn calls a media file's drive idle before its writer thread has let go of the drive: the
// thread still frees and puts back the drive's buffer, which a write or release of the drive at
// that moment would be using. So the threads a start made are waited for before the drive is
// used again; a thread that outlives a generous while (one of another part of the program that
// started at that moment) is not waited for longer.
void WaitForThreadsToEnd(const std::set<pid_t>& threads) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    const std::set<pid_t> now = ThreadsOfProcess();
    const bool running = std::any_of(threads.begin(), threads.end(), [&](pid_t id) { return now.count(id) != 0; });
    if (!running || std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(5ms);
  }
}

// Starts a write; `writerThreads` receives the threads the start made. libburn refuses, without
// a word to its caller, to start while the drive's last operation is still winding down (about
// half a second after a cancel); a refused start leaves the drive idle with nothing read, and is
// tried again until it takes or a few seconds passed.
bool StartWrite(burn_drive* drive, burn_track* track, const std::function<void()>& start,
                std::set<pid_t>& writerThreads) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  for (;;) {
    const std::set<pid_t> before = ThreadsOfProcess();
    start();
    writerThreads.clear();
    for (const pid_t id : ThreadsOfProcess())
      if (before.count(id) == 0) writerThreads.insert(id);
    const TrackBytes bytes = BytesOf(track);
    if (burn_drive_get_status(drive, nullptr) != BURN_DRIVE_IDLE || bytes.read > 0 || bytes.written > 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// Every sector of the track reached the medium: libburn's own verdict also says yes when a
// write never started.
bool WroteWholeTrack(burn_track* track, LONG sectors) {
  return BytesOf(track).written >= static_cast<off_t>(sectors) * static_cast<off_t>(kSectorSize);
}

// Follows a started write until the drive is idle again. `bufferOf` gives the buffer figures
// (total, free) in sectors. True when the caller let it run to its end.
template <typename Buffer>
bool FollowWrite(burn_drive* drive, ProgressReporter& reporter, LONG sectors, Buffer bufferOf) {
  using namespace std::chrono_literals;
  const auto pause = IsStdioDrive(drive) ? 5ms : 100ms;
  while (burn_drive_get_status(drive, nullptr) == BURN_DRIVE_SPAWNING) std::this_thread::sleep_for(pause);
  bool cancelled = false;
  LONG reported = -1;
  for (;;) {
    burn_progress progress{};
    if (burn_drive_get_status(drive, &progress) == BURN_DRIVE_IDLE) break;
    // The drive puts its counter back to 0 when the session ends; what was written stays
    // written, so the figure reported never goes back.
    const LONG written = std::max(std::clamp<LONG>(progress.sector, 0, sectors), reported);
    if (!cancelled && written != reported) {
      reported = written;
      const auto [total, free] = bufferOf(progress);
      if (!reporter.Report(kWriteWriting, written, total, free)) {
        cancelled = true;
        burn_drive_cancel(drive);
      }
    }
    std::this_thread::sleep_for(pause);
  }
  return !cancelled;
}

enum class TrackEnd { Written, Cancelled, Failed };

// Starts a track, follows it, and tells how it ended: written when the drive and the source
// both did their part and the last events (all sectors written, finalising) were answered
// without a cancel. The caller waits for `writerThreads` before it uses the drive again.
template <typename Buffer, typename Verdict>
TrackEnd RunTrack(burn_drive* drive, burn_track* track, LONG sectors, ProgressReporter& reporter,
                  const std::function<void()>& start, Buffer bufferOf, Verdict wroteWell,
                  std::set<pid_t>& writerThreads) {
  if (!StartWrite(drive, track, start, writerThreads)) return TrackEnd::Failed;
  if (!FollowWrite(drive, reporter, sectors, bufferOf)) return TrackEnd::Cancelled;
  if (!wroteWell() || !WroteWholeTrack(track, sectors)) return TrackEnd::Failed;
  return reporter.Report(kWriteWriting, sectors) && reporter.Report(kWriteFinalizing, sectors) ? TrackEnd::Written
                                                                                               : TrackEnd::Cancelled;
}

// The result of a write that did not get through; a source that failed says why first.
DiscResult ResultOf(TrackEnd end, DWORD sourceFailure) {
  if (sourceFailure) return DiscResultFromError(sourceFailure);
  return end == TrackEnd::Cancelled ? kDiscCancelled : kDiscWriteFailed;
}

void ApplyWriteSpeed(burn_drive* drive, const CurrentSpeeds& speeds) {
  // A media file has no speed to set; libburn's speeds count 1000 bytes a second.
  if (IsStdioDrive(drive)) return;
  burn_drive_set_speed(drive, static_cast<int>(speeds.readKb * 1024 / 1000),
                       static_cast<int>(speeds.writeKb * 1024 / 1000));
}

// A track source that reads one of our streams; the source owns this and frees it with itself.
struct StreamSourceData {
  DiscStream* stream;
  std::shared_ptr<disc_detail::SourceFailure> failure;
};

int ReadStreamSource(burn_source* source, unsigned char* buffer, int size) {
  auto* data = static_cast<StreamSourceData*>(source->data);
  int done = 0;
  while (done < size) {
    const LONGLONG got = data->stream->Read(buffer + done, static_cast<std::size_t>(size - done));
    if (got < 0) {
      DWORD none = 0;
      data->failure->error.compare_exchange_strong(none, GetLastError() ? GetLastError() : ERROR_READ_FAULT);
      return -1;
    }
    if (got == 0) break;
    done += static_cast<int>(got);
  }
  return done;
}

off_t StreamSourceSize(burn_source* source) {
  return static_cast<off_t>(static_cast<StreamSourceData*>(source->data)->stream->Size());
}

int SetStreamSourceSize(burn_source*, off_t) { return 1; }
void FreeStreamSource(burn_source* source) { delete static_cast<StreamSourceData*>(source->data); }
int CancelStreamSource(burn_source*) { return 1; }

// libburn frees a source with free() when its last reference goes.
burn_source* NewStreamSource(DiscStream& stream, std::shared_ptr<disc_detail::SourceFailure> failure) {
  auto* source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
  if (!source) return nullptr;
  source->refcount = 1;
  source->get_size = StreamSourceSize;
  source->set_size = SetStreamSourceSize;
  source->free_data = FreeStreamSource;
  source->data = new StreamSourceData{&stream, std::move(failure)};
  source->version = 1;
  source->read_xt = ReadStreamSource;
  source->cancel = CancelStreamSource;
  return source;
}

}  // namespace

DiscResult Recorder::WriteImage(const ImageResult& image, const WriteOptions& options,
                                const WriteProgressHandler& progress) {
  disc_detail::ImageState& state = *image.state_;
  if (state.revision != image.revision_) return kDiscInvalidArgument;
  const disc_detail::AccessLoan access(*access_);
  if (!DiscSucceeded(access.result())) return access.result();
  MediumInfo medium;
  DiscResult result = ProbeWritableMedium(&medium);
  if (!DiscSucceeded(result)) return result;

  std::shared_ptr<GrabbedDrive> grab;
  if (state.binding) {
    // An image read from a medium adds a session to that medium as it was, nowhere else.
    if (state.binding->recorderId != uniqueId_ || state.binding->mediumIdentity != device_->MediumIdentity() ||
        !state.binding->grab || state.binding->grab->attachedImage() != state.image)
      return kDiscImageNotForMedium;
    grab = state.binding->grab;
  } else {
    grab = GrabbedDrive::Grab(device_->MediumAddress(), &result, true);
    if (!grab) return result;
  }
  burn_drive* drive = grab->drive();
  ProgressReporter reporter(progress, Speeds().writeKb);
  {
    std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
    if (!busy.owns_lock()) return kDiscBusy;
    if (!state.binding) {
      iso_image_ref(state.image);  // the drive's own reference
      if (isoburn_attach_image(drive, state.image) <= 0) {
        iso_image_unref(state.image);
        return kDiscFailed;
      }
      grab->setAttachedImage(state.image);
    }
    isoburn_imgen_opts* imageOptions = nullptr;
    if (isoburn_igopt_new(&imageOptions, 0) <= 0) return kDiscFailed;
    disc_detail::ApplyWriteOptions(state, imageOptions);
    burn_disc* disc = nullptr;
    state.failure->error = 0;
    if (isoburn_prepare_disc(drive, &disc, imageOptions) <= 0 || !disc) {
      isoburn_igopt_destroy(&imageOptions, 0);
      return kDiscFailed;
    }
    int startLba = 0;
    isoburn_igopt_get_effective_lba(imageOptions, &startLba);
    isoburn_igopt_destroy(&imageOptions, 0);
    const LONG sectors = burn_disc_get_sectors(disc);
    const ULONGLONG sessionEnd = static_cast<ULONGLONG>(startLba) + static_cast<ULONGLONG>(sectors);
    const auto abandonPrepared = [&] {
      isoburn_cancel_prepared_write(drive, nullptr, 0);
      burn_disc_free(disc);
    };
    if ((state.freeBlockLimit && static_cast<DWORD>(sectors) > state.freeBlockLimit) ||
        sessionEnd > static_cast<ULONGLONG>(medium.nextWritableAddress) + medium.freeSectors) {
      abandonPrepared();
      return kDiscMediumFull;
    }
    if (result = device_->BeginWrite(0); !DiscSucceeded(result)) {
      abandonPrepared();
      return result;
    }
    reporter.SetTrack(startLba, sectors);
    if (!ReportPreparation(reporter, medium)) {
      abandonPrepared();
      device_->AbandonWrite();
      return kDiscCancelled;
    }
    burn_write_opts* writeOptions = burn_write_opts_new(drive);
    // Emulated media keep their closed state in their record; libburn writes them open.
    const bool close = options.finalize && IsSequentialMedia(medium.type) && !IsStdioDrive(drive);
    burn_write_opts_set_multi(writeOptions, close ? 0 : 1);
    burn_write_opts_set_underrun_proof(writeOptions, 1);
    ApplyWriteSpeed(drive, Speeds());
    std::set<pid_t> writerThreads;
    TrackEnd end = RunTrack(
        drive, FirstTrack(disc), sectors, reporter, [&] { isoburn_disc_write(writeOptions, disc); },
        [&](const burn_progress&) {
          int size = 0;
          int free = 0;
          char* text = nullptr;
          if (isoburn_get_fifo_status(drive, &size, &free, &text) < 0) return std::pair<LONG, LONG>(0, 0);
          return std::pair<LONG, LONG>(size / static_cast<int>(kSectorSize), free / static_cast<int>(kSectorSize));
        },
        [&] { return isoburn_drive_wrote_well(drive) > 0 && !state.failure->error; }, writerThreads);
    // libisofs' own threads end only when the image they make was taken whole or is called off.
    if (end != TrackEnd::Written) isoburn_cancel_prepared_write(drive, nullptr, 0);
    isoburn_sync_after_write(drive, nullptr, 0);
    WaitForThreadsToEnd(writerThreads);
    burn_write_opts_free(writeOptions);
    burn_disc_free(disc);
    const DWORD sourceFailure = state.failure->error;
    if (end == TrackEnd::Written && isoburn_activate_session(drive) <= 0) end = TrackEnd::Failed;
    if (end != TrackEnd::Written) {
      device_->AbandonWrite();
      return ResultOf(end, sourceFailure);
    }
  }
  // The drive is let go before the medium is looked at again, so the next grab sees the session.
  // An imported image stays tied to the medium as it was, which is no more.
  if (state.binding) state.binding->grab.reset();
  grab.reset();
  result = device_->CommitWrite(options.finalize, 0);
  // The answer to the last event changes nothing: the session is on the medium.
  if (DiscSucceeded(result)) reporter.Report(kWriteCompleted, reporter.sectors());
  return result;
}

DiscResult Recorder::WriteStream(DiscStream& stream, const WriteOptions& options,
                                 const WriteProgressHandler& progress) {
  const disc_detail::AccessLoan access(*access_);
  if (!DiscSucceeded(access.result())) return access.result();
  MediumInfo medium;
  DiscResult result = ProbeWritableMedium(&medium);
  if (!DiscSucceeded(result)) return result;
  // An image stream starts at the first sector: a medium that already has sessions keeps them
  // unless it can be overwritten.
  if (!medium.heuristicallyBlank && !IsOverwritableMedia(medium.type)) return kDiscImageNotForMedium;
  const ULONGLONG bytes = stream.Size();
  const ULONGLONG sectors = (bytes + kSectorSize - 1) / kSectorSize;
  if (sectors == 0) return kDiscInvalidArgument;
  if (sectors > medium.totalSectors) return kDiscMediumFull;
  if (!stream.Rewind()) return DiscResultFromError(GetLastError());

  std::shared_ptr<GrabbedDrive> grab = GrabbedDrive::Grab(device_->MediumAddress(), &result, true);
  if (!grab) return result;
  burn_drive* drive = grab->drive();
  ProgressReporter reporter(progress, Speeds().writeKb);
  reporter.SetTrack(0, static_cast<LONG>(sectors));
  {
    std::unique_lock<std::mutex> busy(grab->busy(), std::try_to_lock);
    if (!busy.owns_lock()) return kDiscBusy;
    if (result = device_->BeginWrite(sectors * kSectorSize); !DiscSucceeded(result)) return result;
    if (!ReportPreparation(reporter, medium)) {
      device_->AbandonWrite();
      return kDiscCancelled;
    }
    const auto failure = std::make_shared<disc_detail::SourceFailure>();
    burn_source* source = NewStreamSource(stream, failure);
    if (!source) {
      device_->AbandonWrite();
      return DiscResultFromError(ERROR_NOT_ENOUGH_MEMORY);
    }
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, source);
    burn_session_add_track(session, track, BURN_POS_END);
    burn_source_free(source);
    burn_write_opts* writeOptions = burn_write_opts_new(drive);
    // A media file takes the image as one closed session, whatever an emulated medium's record
    // says about closing; a drive says what it can.
    const bool close = IsStdioDrive(drive) || (options.finalize && IsSequentialMedia(medium.type));
    burn_write_opts_set_multi(writeOptions, close ? 0 : 1);
    burn_write_opts_set_underrun_proof(writeOptions, 1);
    burn_write_opts_set_start_byte(writeOptions, 0);
    char reasons[BURN_REASONS_LEN] = {};
    if (IsStdioDrive(drive)) burn_write_opts_set_write_type(writeOptions, BURN_WRITE_SAO, BURN_BLOCK_SAO);
    const bool writable = IsStdioDrive(drive)
                              ? burn_precheck_write(writeOptions, disc, reasons, 1) > 0
                              : burn_write_opts_auto_write_type(writeOptions, disc, reasons, 0) != BURN_WRITE_NONE;
    TrackEnd end = TrackEnd::Failed;
    std::set<pid_t> writerThreads;
    if (writable) {
      ApplyWriteSpeed(drive, Speeds());
      end = RunTrack(
          drive, track, static_cast<LONG>(sectors), reporter, [&] { burn_disc_write(writeOptions, disc); },
          [](const burn_progress& now) {
            const LONG total = static_cast<LONG>(now.buffer_capacity / kSectorSize);
            return std::pair<LONG, LONG>(total, static_cast<LONG>(now.buffer_available / kSectorSize));
          },
          [&] { return burn_drive_wrote_well(drive) > 0 && !failure->error; }, writerThreads);
      WaitForThreadsToEnd(writerThreads);
    }
    burn_write_opts_free(writeOptions);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    if (end != TrackEnd::Written) {
      device_->AbandonWrite();
      return ResultOf(end, failure->error);
    }
  }
  grab.reset();
  // What the medium held past the image is no part of it any more.
  result = device_->CommitWrite(options.finalize, sectors * kSectorSize);
  // The answer to the last event changes nothing: the session is on the medium.
  if (DiscSucceeded(result)) reporter.Report(kWriteCompleted, reporter.sectors());
  return result;
}

}  // namespace platform
