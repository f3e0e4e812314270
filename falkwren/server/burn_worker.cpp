// One burn, on its own thread: it reaches the burn only by sent messages, so every change the
// user sees happens on the caller's thread, and it waits for each answer.
#include <cstdio>

#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/request_log.h"
#include "platform/disc/disc_image.h"
#include "platform/disc/disc_result.h"
#include "platform/kernel/window_messages.h"
#include "records/burn_request.h"

namespace falkwren {

// SendMessage returns only after the window has handled the message, so the pointer into text
// stays valid for the handler. A posted message would outlive the string.
platform::LRESULT CBurnCDDlg::SendStatus(const std::string& text) {
  return platform::SendMessage(Handle(), WM_BURN_STATUS, 0, reinterpret_cast<platform::LPARAM>(text.c_str()));
}

platform::LRESULT CBurnCDDlg::SendResult(platform::HRESULT code, const std::string& text) {
  return platform::SendMessage(Handle(), WM_BURN_RESULT, static_cast<platform::WPARAM>(code),
                               reinterpret_cast<platform::LPARAM>(text.c_str()));
}

void CBurnCDDlg::Worker() {
  // This must come before the cast to size_t below, which would turn a negative selection into a
  // huge index.
  if (selectedDevice_ < 0) {
    SendResult(platform::E_FAIL, "Error: No Device Selected");
    return;
  }
  if (CancelRequested()) {
    // Code 1 is not negative, so a cancel does not read as a failure code.
    SendResult(1, "User Canceled!");
    return;
  }
  SendStatus("Initializing Disc Recorder...");
  const std::string uniqueId = devices_[static_cast<std::size_t>(selectedDevice_)]->GetUniqueId();
  // The thread opens a recorder of its own; the entry in devices_ only supplies the unique id.
  CDiscRecorderDevice recorder;
  if (!recorder.Initialize(uniqueId)) {
    SendResult(recorder.LastResult(), "Failed to initialize recorder - Unique ID:" + uniqueId);
    return;
  }
  if (!recorder.AcquireExclusiveAccess(true, kClientName)) {
    // A refused client name returns false without setting a new result, so the last one may still
    // be a success. E_FAIL then keeps the failure from being sent as one.
    SendResult(recorder.LastResult() < 0 ? recorder.LastResult() : platform::E_FAIL,
               "Failed: " + recorder.GetExclusiveAccessOwner() + " is exclusive owner");
    return;
  }
  // Every way out below lets go of the recorder (and the image, which lives in this scope).
  struct AccessRelease {
    CDiscRecorderDevice& recorder;
    bool held = true;
    // The held flag makes a second call harmless: the normal path releases by hand before it sends
    // the result, and the destructor then does nothing.
    void Release() {
      if (held) recorder.ReleaseExclusiveAccess();
      held = false;
    }
    ~AccessRelease() { Release(); }
  } access{recorder};

  CDiscFormatData writer;
  if (!writer.Initialize(&recorder, kClientName)) {
    // An unsupported recorder leaves the writer's result at 0, so E_FAIL stands in for it here
    // too.
    SendResult(writer.LastResult() < 0 ? writer.LastResult() : platform::E_FAIL, writer.GetErrorMessage());
    return;
  }
  platform::MediumInfo medium;
  if (!writer.ReadMedium(&medium)) {
    SendResult(platform::E_FAIL, "Failed to check media is blank");
    return;
  }
  const bool blank = medium.heuristicallyBlank;
  if (!includeSessions_ && !blank && request_) LogRequestLine(*request_, "Writing to non-blank media without import", 0);

  platform::DiscImage image;
  if (includeSessions_ && !blank && !imageFileMode_) {
    const platform::DiscResult imported = image.ImportFrom(*recorder.recorder());
    // A disc without a session to import is no error; the burn goes on with an image that has
    // nothing merged in.
    if (!platform::DiscSucceeded(imported) && imported != platform::kDiscNoSessionToImport) {
      SendResult(imported, platform::WithDiscResultText("Failed to ImportFileSystem", imported));
      return;
    }
  }
  image.SetFreeBlockLimit(medium.freeSectors);

  const std::vector<platform::DWORD> speeds = writer.SupportedWriteSpeeds();
  if (!speeds.empty()) {
    // Speeds come fastest first, so index 0 asks for the maximum, 1 for the middle and any other
    // for the slowest. With speeds 8000, 6000, 4000 and 2000, index 1 takes entry 4 / 2 = 2, which
    // is 4000.
    if (speedIndex_ == 0) writer.SetWriteSpeed(-1);
    else if (speedIndex_ == 1) writer.SetWriteSpeed(static_cast<long>(speeds[speeds.size() / 2]));
    else writer.SetWriteSpeed(static_cast<long>(speeds.back()));
  }

  std::unique_ptr<platform::DiscStream> stream;
  if (!CreateImageStream(recorder, image, &stream)) return;

  writer.SetCloseMedia(finalize_ != 0);
  // A null stream skips the write and leaves written false. The callback fills the times for
  // writing and finalizing but the sector and buffer fields for writing only; other actions send
  // the record's defaults.
  const bool written = stream && writer.WriteStream(stream.get(), [this](const platform::WriteProgress& progress) {
    DiscProgressRecord record;
    if (progress.action == platform::kWriteWriting || progress.action == platform::kWriteFinalizing) {
      record.elapsedSeconds = progress.elapsedSeconds;
      record.remainingSeconds = progress.remainingSeconds;
      record.totalSeconds = progress.totalSeconds;
    }
    if (progress.action == platform::kWriteWriting) {
      record.startLba = progress.startLba;
      record.sectorCount = progress.sectorCount;
      record.lastReadLba = progress.lastReadLba;
      record.lastWrittenLba = progress.lastWrittenLba;
      record.totalSystemBuffer = progress.bufferTotal;
      record.usedSystemBuffer = progress.bufferUsed;
      record.freeSystemBuffer = progress.bufferFree;
    }
    // The record lives on this stack frame, which is enough because the send waits. An answer of 0
    // from the window makes the callback return false, which cancels the write.
    return platform::SendMessage(Handle(), WM_BURN_WRITE_PROGRESS, static_cast<platform::WPARAM>(progress.action),
                                 reinterpret_cast<platform::LPARAM>(&record)) != 0;
  });
  // The order matters: the stream goes first, the eject happens while access is still held, and
  // access is released before the result is sent, so the recorder is already let go when the
  // window hears of the end.
  stream.reset();
  if (ejectAfterBurning_) recorder.EjectMedia();
  access.Release();

  // WriteStream also returns true for a write that failed, so the writer's last result has to be
  // checked separately. The eject stores its result in recorder and does not disturb it.
  if (!written) SendResult(platform::E_FAIL, writer.GetErrorMessage());
  else if (writer.LastResult() < 0) SendResult(writer.LastResult(), writer.GetErrorMessage());
  else SendResult(writer.LastResult(), "");
}

}  // namespace falkwren
