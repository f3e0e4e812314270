/*
 * Serves one request record per call. Execute looks at the operation number and either runs an
 * installed dialog or asks a short-lived CBurnCDDlg, then puts the answer into the record's
 * fields. The returned HRESULT is S_OK throughout, so callers must look in the record for the
 * outcome. Where no runner is installed, a burn runs without its window and the other dialogs are
 * logged as not shown.
 */
#include "falkwren/server/embedded_write_cd.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "falkwren/server/burn_dialog.h"
#include "falkwren/server/dialog_runners.h"
#include "platform/base/global_memory.h"
#include "platform/base/locale.h"
#include "platform/ui/host_log.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// Atomic because a request can rewrite it while another thread reads it through DecimalSeparator.
std::atomic<char> decimalSeparator{'.'};

void ReadDecimalSeparator() {
  char text[30] = {};
  // Only the first character is kept. If the locale cannot be read, the previous separator stays,
  // which is '.' at the start.
  if (platform::GetLocaleInfo(platform::LOCALE_USER_DEFAULT, platform::LOCALE_SMONDECIMALSEP, text, sizeof text) > 0)
    decimalSeparator = text[0];
}

platform::HGLOBAL RecorderListBlock(const std::string& text) {
  // An empty list is handed over as null rather than as a block holding just a terminator, so the
  // caller must expect null.
  if (text.empty()) return nullptr;
  platform::HGLOBAL block = platform::GlobalAlloc(platform::GMEM_MOVEABLE, text.size() + 1);
  if (!block) return nullptr;
  // Handed over locked; the caller frees it.
  std::memcpy(platform::GlobalLock(block), text.c_str(), text.size() + 1);
  return block;
}

// Once a process: its requests that want a window run without one.
void NoteNoWindows() {
  static std::once_flag noted;
  std::call_once(noted, [] {
    platform::WriteHostLog("Disc writer: no display, so its windows are not shown; burns run hidden and its dialogs answer as cancelled");
  });
}

// A dialog that cannot be shown answers as its Cancel would.
void NoteDialogNotShown(const char* caption) {
  NoteNoWindows();
  platform::WriteHostLog(std::string("Disc writer: \"") + caption + "\" not shown, answered as cancelled");
}

void RunBurn(BurnRequest& request) {
  const DialogRunners& runners = CurrentDialogRunners();
  int end;
  // A request marked unattended runs without a window even where a runner is installed.
  if (runners.burn && !request.unattended) {
    end = runners.burn(request);
  } else {
    if (!request.unattended) NoteNoWindows();
    CBurnCDDlg burn(&request);
    end = burn.DoModal() ? kIdOk : kIdCancel;
  }
  // Any end other than OK or Cancel leaves the request's result as it was.
  if (end == kIdOk) request.result = 1;
  else if (end == kIdCancel) request.result = 0;
}

}  // namespace

char DecimalSeparator() { return decimalSeparator; }

// An id other than this interface's own answers null.
void* CEmbeddedWriteCD::QueryLocalInterface(platform::REFIID iid) {
  return iid == IID_IEmbeddedWriteCD ? static_cast<IEmbeddedWriteCD*>(this) : nullptr;
}

platform::HRESULT CEmbeddedWriteCD::Execute(BurnRequest* request) {
  if (!request) return platform::S_OK;
  // Read again for each request, so a change of the user's locale takes effect with the next one.
  ReadDecimalSeparator();
  const DialogRunners& runners = CurrentDialogRunners();
  const char letter = request->driveText[0];
  switch (request->operation) {
    case kBurnDialog:
      RunBurn(*request);
      break;
    case kBurnMediaClassByRecorder:
      // The operations that hand back a value need no request, so the object gets null; the value
      // is copied into the record here.
      request->result = CBurnCDDlg(nullptr).GetMediaClassByIndex(request->recorderIndex);
      break;
    case kBurnFreeBytes:
      request->freeBytes = CBurnCDDlg(nullptr).GetFreeSpaceByIndex(request->recorderIndex, request->eraseOrWholeCapacity,
                                                                   request->includeSessions);
      break;
    case kBurnRecorderList:
      request->recorderList = RecorderListBlock(CBurnCDDlg(nullptr).GetRecorderListText());
      break;
    case kBurnEraseDialog:
      // The dialog's end is ignored, so the record holds whatever the runner itself left in it.
      if (runners.erase) runners.erase(*request);
      else NoteDialogNotShown("Erase CD/DVD");
      break;
    case kBurnDiscFullPrompt:
      if (runners.promptWithErase) {
        // Any end but OK counts as no here, unlike the burn, where an unknown end changes nothing.
        request->result = runners.promptWithErase(*request) == kIdOk ? 1 : 0;
      } else {
        NoteDialogNotShown("Harrowgleam");
        request->result = 0;
      }
      break;
    case kBurnDeviceInformation:
      if (runners.deviceInformation) runners.deviceInformation(*request);
      else NoteDialogNotShown("CD/DVD Drive and Disc (Microsoft CD/DVD Writer)");
      break;
    case kBurnWriterCount:
      request->entryCount = CBurnCDDlg(nullptr).CountWritableRecorders();
      break;
    case kBurnRewritableByRecorder:
      request->result = CBurnCDDlg(nullptr).IsRewritableByIndex(request->recorderIndex);
      break;
    case kBurnRewritableByDrive:
      request->result = CBurnCDDlg(nullptr).IsRewritableByDrive(letter);
      break;
    case kBurnQuickErase:
      request->result = CBurnCDDlg(nullptr).EraseDiscByDrive(letter, 0);
      break;
    case kBurnDiscState:
      // QueryDiscByDrive may return before it writes anything, so the answers are preset. A result
      // still at -1 means that no writer could be set up for the letter, 0 that the medium has no
      // usable class, and 1 that it has one.
      request->result = -1;
      request->freeBytes = 0;
      request->blankDisc = 0;
      request->rewritable = 0;
      request->sessionImported = 0;
      // This query gets the request itself because it writes its several answers straight into it.
      CBurnCDDlg(request).QueryDiscByDrive(letter, request->eraseOrWholeCapacity, request->includeSessions);
      break;
    case kBurnMediaClassByDrive:
      request->result = CBurnCDDlg(nullptr).GetMediaClassByDrive(letter);
      break;
    // An unknown operation leaves the record untouched and still returns S_OK.
    default:
      break;
  }
  return platform::S_OK;
}

}  // namespace falkwren
