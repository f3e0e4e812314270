/*
 * Runs one erase on an opened recorder and turns its outcome into the text a dialog shows.
 * Progress reports are relayed to the window while the erase is still running. Code and text
 * travel together in one outcome, and an empty failure text is what marks success.
 */
#include "falkwren/server/erase_operation.h"

#include <cstdio>

#include "falkwren/burn_messages.h"
#include "platform/disc/media_types.h"
#include "platform/kernel/window_messages.h"

namespace falkwren {

EraseOutcome EraseRecorderDisc(CDiscRecorderDevice* device, bool fullErase, platform::HWND progressTarget) {
  if (!device || !device->recorder()) return {platform::E_FAIL, kEraseNoRecorderText};
  const platform::DiscResult result = device->recorder()->Erase(fullErase, [&](const platform::EraseProgress& progress) {
    // The record lives on this stack frame. SendMessage returns only after the window has handled
    // the message, so the pointer holds during the handler and must not be kept beyond it.
    DiscProgressRecord record;
    record.elapsedSeconds = progress.elapsedSeconds;
    // With 30 of 120 seconds elapsed, 90 remain.
    record.remainingSeconds = progress.totalSeconds - progress.elapsedSeconds;
    record.totalSeconds = progress.totalSeconds;
    platform::SendMessage(progressTarget, WM_BURN_ERASE_PROGRESS, 0, reinterpret_cast<platform::LPARAM>(&record));
  });
  if (platform::DiscSucceeded(result)) return {result, {}};
  char text[120];
  std::snprintf(text, sizeof text, "%s (Error Code: %08x)", "EraseMedia failed", static_cast<unsigned>(result));
  return {result, text};
}

std::string EraseReportText(const EraseOutcome& outcome, int index) {
  if (!outcome.failureText.empty()) return outcome.failureText;
  char text[80];
  std::snprintf(text, sizeof text, "Erase succeeded for drive index %d", index);
  return text;
}

bool IsErasableByEraseDialogs(platform::UINT mediaType) {
  using namespace platform;
  return mediaType == kMediaCdRw || mediaType == kMediaDvdPlusRw || mediaType == kMediaDvdDashRw ||
         mediaType == kMediaDvdPlusRwDualLayer || mediaType == kMediaBdRe;
}

}  // namespace falkwren
