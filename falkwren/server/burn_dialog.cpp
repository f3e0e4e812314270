/*
 * Takes one burn from listing the writers to its closing message, and carries out erases on the
 * same window target. Begin picks the writer, reads its disc and builds the burn list, which may
 * itself press Burn; PressBurn then starts the worker thread. What the worker sends arrives in
 * WindowProc on the caller's thread, where progress replies carry a cancel back and OnResult
 * decides between closing, retrying and staying open. burning_ holds off Close, erase and device
 * changes, cancelRequested_ is shared under cancelLock_, and ended_ stops the message loop before
 * Finish joins the worker.
 */
#include "falkwren/server/burn_dialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/ini_file.h"
#include "falkwren/server/erase_operation.h"
#include "falkwren/server/media_classes.h"
#include "falkwren/server/recorder_selection.h"
#include "falkwren/server/request_log.h"
#include "falkwren/server/writer_list.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/prompter.h"
#include "records/burn_request.h"

namespace falkwren {

namespace {

constexpr char kInvalidDiscText[] = " Invalid disc type or the CD/DVD drive failed to be activated";
// Posted to itself: the retry the user asked for starts once the failed burn's reply is given.
constexpr platform::UINT kRetryBurn = WM_BURN_RESULT + 0x100;
constexpr char kRetryQuestion[] = "Harrowgleam failed to burn.  Do you want to check the disc and try again?";

// The local date as year, month and day joined by underscores: ten characters for a four-digit
// year, well inside the 32-byte buffer.
std::string TodayLabel() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y_%m_%d", &local);
  return text;
}

}  // namespace

// The label starts as today's date and gives way to the request's own when that is not empty.
// Without a request the header's defaults stand.
CBurnCDDlg::CBurnCDDlg(BurnRequest* request, BurnDialogView* view)
    : request_(request), view_(view), volumeLabel_(TodayLabel()) {
  if (!request_) return;
  // strnlen stops at the array's end, so a label that fills its field without a terminating zero
  // is still read within bounds.
  const std::string label(request_->volumeLabel, strnlen(request_->volumeLabel, sizeof request_->volumeLabel));
  if (!label.empty()) volumeLabel_ = label;
  finalize_ = request_->finalize;
  ejectAfterBurning_ = request_->eject;
  includeSessions_ = request_->includeSessions;
  speedIndex_ = request_->speed;
}

// Destroying a std::thread that is still joinable terminates the process, so the worker is waited
// for first.
CBurnCDDlg::~CBurnCDDlg() { JoinWorker(); }

void CBurnCDDlg::JoinWorker() {
  if (!worker_.joinable()) return;
  // A plain join would deadlock: the worker may be blocked in a sent message that this thread has
  // to answer. Messages are served until the signal is set, and the join then has next to nothing
  // to wait for.
  platform::WaitServing(*workerEnded_, platform::INFINITE);
  worker_.join();
}

bool CBurnCDDlg::Hidden() const { return request_ && request_->unattended; }

// Without a view, or for a hidden request, the text is dropped.
void CBurnCDDlg::ShowError(const std::string& text) {
  if (MayShow()) view_->ShowError(text);
}

bool CBurnCDDlg::Begin() {
  FillDeviceList();
  const auto showFields = [this] {
    if (view_) view_->ShowFields({volumeLabel_, finalize_, ejectAfterBurning_, includeSessions_, speedIndex_, discPathText_});
  };
  // Before the list is built, since a burn that starts by itself reads them back; again after,
  // for the disc path the list gave.
  showFields();
  // FillDeviceList sets ended_ when the writers could not be listed, and then no list is built.
  if (!ended_) OnBuildList();
  if (!ended_) showFields();
  return !ended_;
}

int CBurnCDDlg::Finish() {
  // Joined before success_ is read, because a result the worker sends during this wait still
  // passes through OnResult and counts.
  JoinWorker();
  return success_ ? 1 : 0;
}

// ended_ is tested before each message is fetched, so a burn that has already closed does not
// block here. A false return from GetMessage leaves the loop too.
void CBurnCDDlg::RunUntilEnded() {
  while (!ended_) {
    platform::MSG message;
    if (!platform::GetMessage(&message, Handle(), 0, 0)) break;
    platform::DispatchMessage(&message);
  }
}

int CBurnCDDlg::DoModal() {
  // Begin's result can be ignored: when the burn has already ended, RunUntilEnded returns at once.
  Begin();
  RunUntilEnded();
  return Finish();
}

void CBurnCDDlg::FillDeviceList() {
  selectedDevice_ = -1;
  ListedWriters listed = ListWriters();
  devices_ = std::move(listed.devices);
  if (!listed.started) {
    ShowError(listed.errorText);
    ended_ = true;
    return;
  }
  // With no request the first writer is taken. An index outside the list selects none: with two
  // writers, 0 and 1 are accepted and 2 leaves selectedDevice_ at -1.
  const int wanted = request_ ? request_->recorderIndex : 0;
  if (wanted >= 0 && wanted < static_cast<int>(devices_.size())) selectedDevice_ = wanted;
  if (view_) view_->SetRecorders(listed.items, selectedDevice_);
  if (!devices_.empty()) RefreshDevice();
}

void CBurnCDDlg::RefreshDevice() {
  // Cleared before anything can fail, so that with no device selected, or one that cannot be
  // initialized, no class counts as supported and PressBurn refuses to burn.
  for (bool& supported : supportsClass_) supported = false;
  if (selectedDevice_ < 0) return;
  CDiscRecorderDevice& device = *devices_[static_cast<std::size_t>(selectedDevice_)];
  CDiscFormatData writer;
  if (!writer.Initialize(&device, kClientName)) return;
  std::string supportedNames;
  for (platform::UINT type : writer.SupportedMediaTypes()) {
    if (!supportedNames.empty()) supportedNames += ", ";
    supportedNames += SupportedMediaName(type);
    const MediaClassOfType kind = ClassOfMediaType(type);
    // A type the recorder writes that maps to no class still marks its family (DVD-RAM: DVD).
    const int family = kind.mediaClass != kMediaClassNone ? kind.mediaClass
                       : type == platform::kMediaDvdRam ? kMediaClassDvd
                       : type == platform::kMediaHdDvdRam ? kMediaClassHdDvd
                                                           : kMediaClassNone;
    if (family != kMediaClassNone) supportsClass_[family] = true;
  }
  const platform::UINT current = writer.CurrentPhysicalMediaType();
  currentMediaText_ = CurrentMediaName(current);
  // Also sets rewritable_ as a side effect, which the view is told below, so this has to come
  // before SetEraseAllowed.
  currentMediaClass_ = MapMediaTypeToClass(current);
  platform::MediumInfo medium;
  if (writer.ReadMedium(&medium)) {
    // Sectors of 2048 bytes, widened to 64 bits before multiplying: 1,000 free sectors give
    // 2,048,000 bytes, and large discs do not overflow.
    discFreeSpace_ = std::uint64_t{medium.freeSectors} * 2048;
    discCapacity_ = std::uint64_t{medium.totalSectors} * 2048;
  }
  if (view_) {
    view_->SetMediaTexts(supportedNames, currentMediaText_);
    view_->SetEraseAllowed(rewritable_ != 0);
  }
  UpdateSpaceDisplay();
  if (request_) {
    // The first character of the volume path and a colon, such as "E:", or an empty string when
    // there is no path. The catalog keys are later built on this text.
    const std::string paths = device.VolumePathText();
    request_->driveText[0] = paths.empty() ? '\0' : paths[0];
    request_->driveText[1] = paths.empty() ? '\0' : ':';
    request_->driveText[2] = '\0';
  }
}

void CBurnCDDlg::UpdateSpaceDisplay() {
  if (!view_) return;
  int percent = 0;
  // Selected bytes as a share of the free ones, rounded down and capped: 300 MB against 700 MB
  // free gives 42, while 900 MB would give 128 and shows 100. Zero free space skips the division
  // and leaves 0.
  if (selectedTotal_ > 0 && discFreeSpace_ > 0)
    percent = static_cast<int>(std::min<std::uint64_t>(100, static_cast<std::uint64_t>(selectedTotal_) * 100 / discFreeSpace_));
  view_->SetSpace(static_cast<std::uint64_t>(selectedTotal_), discFreeSpace_, discCapacity_, percent);
}

// Not a pure lookup: each call overwrites rewritable_ with the answer for the given type.
int CBurnCDDlg::MapMediaTypeToClass(platform::UINT type) {
  const MediaClassOfType kind = ClassOfMediaType(type);
  rewritable_ = kind.rewritable ? 1 : 0;
  return kind.mediaClass;
}

// The flag is polled while the image is built and in answering progress messages, so reads and
// writes both take the lock.
bool CBurnCDDlg::CancelRequested() {
  std::lock_guard lock(cancelLock_);
  return cancelRequested_;
}

void CBurnCDDlg::RequestCancel() {
  std::lock_guard lock(cancelLock_);
  cancelRequested_ = true;
}

void CBurnCDDlg::PressBurn() {
  // The same button cancels a running burn. This just raises the flag; the burn stops when it next
  // checks it.
  if (burning_) {
    RequestCancel();
    return;
  }
  // The range test comes first and short-circuits, so a class outside it is never used as an index
  // into supportsClass_.
  const bool writable = currentMediaClass_ >= kMediaClassCd && currentMediaClass_ <= kMediaClassBluRay &&
                        supportsClass_[currentMediaClass_];
  if (!writable) {
    // With a user to tell, the dialog stays open for another disc. Otherwise the failure is posted
    // as a result, so that OnResult handles it like a failed burn. The text is a static array, so
    // its pointer still holds when the posted message is handled.
    if (MayShow()) view_->ShowError(kInvalidDiscText);
    else platform::PostMessage(Handle(), WM_BURN_RESULT, static_cast<platform::WPARAM>(platform::E_FAIL),
                               reinterpret_cast<platform::LPARAM>(kInvalidDiscText));
    return;
  }
  {
    // A cancel left over from an earlier try would stop the new one at its first check.
    std::lock_guard lock(cancelLock_);
    cancelRequested_ = false;
  }
  if (view_) {
    // Filled with the present values first, because a view that does not override ReadFields
    // leaves them as they are.
    BurnDialogFields fields{volumeLabel_, finalize_, ejectAfterBurning_, includeSessions_, speedIndex_, discPathText_};
    view_->ReadFields(fields);
    volumeLabel_ = fields.volumeLabel;
    finalize_ = fields.finalize;
    ejectAfterBurning_ = fields.ejectAfterBurning;
    includeSessions_ = fields.includeSessions;
  }
  // An earlier worker may have given its result and still not be joined, and assigning over a
  // joinable thread terminates the process.
  JoinWorker();
  burning_ = true;
  if (view_) view_->SetBurning(true);
  // A fresh signal for each try, made before the thread starts, since the worker sets it and
  // JoinWorker waits on it.
  workerEnded_ = std::make_unique<platform::WaitSignal>();
  worker_ = std::thread([this] {
    Worker();
    workerEnded_->Set();
  });
}

void CBurnCDDlg::SelectDevice(int index) {
  if (burning_) return;
  selectedDevice_ = index >= 0 && index < static_cast<int>(devices_.size()) ? index : -1;
  RefreshDevice();
}

void CBurnCDDlg::Reload() {
  if (selectedDevice_ >= 0) RefreshDevice();
  else ShowError("Error: No Device Selected");
}

void CBurnCDDlg::PressErase() {
  if (selectedDevice_ < 0) {
    ShowError("Error: No Device Selected");
    return;
  }
  if (view_) view_->SetErasing(true);
  // A quick erase of the user's own, so its outcome is shown in a box and not logged.
  EraseDisc(selectedDevice_, false, false);
  if (view_) view_->SetErasing(false);
  // The erase may have changed the disc's free space and state, so both are read again.
  RefreshDevice();
}

void CBurnCDDlg::Close() {
  // Ignored while a burn runs. OnResult therefore clears burning_ before it posts WM_CLOSE.
  if (burning_) return;
  if (listFile_) {
    // Catalog entries are added while the image is being built, before anything is known to be on
    // the disc. If nothing was burned they are dropped before the list file is released.
    if (request_ && request_->burned == 0) listFile_->DiscardChanges();
    listFile_.reset();
  }
  ended_ = true;
  if (view_) view_->Ended();
}

// Handles every outcome, negative codes being failures. Closing is posted, not done here, so the
// worker gets its reply first.
platform::LRESULT CBurnCDDlg::OnResult(platform::HRESULT code, const char* text) {
  const std::string line = text ? text : "";
  if (code >= 0) {
    // A write that succeeded reports no text: the status keeps the writer's last word ("Completed!").
    if (view_ && !line.empty()) view_->SetStatusText(line);
  } else {
    if (request_) LogRequestLine(*request_, line, 0);
    char status[600];
    // The code is printed as its 32 bits: kFileSystemFailed ends the line with "Error:0xC0AAB100".
    // A longer text is cut to fit the buffer.
    std::snprintf(status, sizeof status, "%s - Error:0x%08X", line.c_str(), static_cast<unsigned>(code));
    if (view_) view_->SetStatusText(status);
  }
  burning_ = false;
  if (view_) view_->SetBurning(false);
  if (request_) request_->failure = code < 0 ? code : 0;
  // Tested before success, because a canceled image build reports the non-negative code 1, which
  // would otherwise count as a finished burn.
  if (CancelRequested()) {
    // Nobody could close a burn that shows nothing: it ends with its cancel.
    if (!MayShow()) platform::PostMessage(Handle(), platform::WM_CLOSE, 0, 0);
    return 0;
  }
  if (code >= 0) {
    if (request_) request_->burned = 1;
    success_ = 1;
    platform::PostMessage(Handle(), platform::WM_CLOSE, 0, 0);
    return 0;
  }
  if (!request_) return 0;
  if (MayShow()) {
    if (view_->AskRetry(kRetryQuestion)) {
      // Calling PressBurn directly would hang: it joins the worker, which is still waiting for
      // this very reply.
      platform::PostMessage(Handle(), kRetryBurn, 0, 0);
      return 1;
    }
    return 0;
  }
  platform::PostMessage(Handle(), platform::WM_CLOSE, 0, 0);
  return 0;
}

platform::LRESULT CBurnCDDlg::OnWriteProgress(int action, const DiscProgressRecord& record) {
  // Indexed by action. Entry 4, the writing itself, is null because its text is worked out below
  // from the record.
  static const char* const kActionTexts[] = {"Validating current media...", "Formatting media...",
                                             "Initializing hardware...",   "Optimizing laser intensity...",
                                             nullptr,                      "Finalizing writing...",
                                             "Completed!"};
  if (view_) {
    if (action >= 0 && action <= 6 && kActionTexts[action]) view_->SetStatusText(kActionTexts[action]);
    view_->WriteProgress(action, record);
    if (action == 4) {
      // Sectors written so far: from 0 to 5,000 out of 20,000 gives "Progress: 25%". The product
      // is taken in 64 bits since an int overflows past 21,474,836 sectors. With no count yet, the
      // text has no number.
      const int done = record.lastWrittenLba - record.startLba;
      char text[32];
      if (done > 0 && record.sectorCount > 0)
        std::snprintf(text, sizeof text, "Progress: %d%%", static_cast<int>(std::int64_t{done} * 100 / record.sectorCount));
      else
        std::snprintf(text, sizeof text, "Progress");
      view_->SetStatusText(text);
    }
  }
  // The reply carries the cancel: 0 asks the sender to stop, 1 to go on.
  return CancelRequested() ? 0 : 1;
}

platform::LRESULT CBurnCDDlg::OnEraseProgress(const DiscProgressRecord& record) {
  if (view_) view_->EraseProgress(record);
  return CancelRequested() ? 0 : 1;
}

// Burn passes through during a burn because it then means cancel. Erase and reload are stopped
// here, while Close and SelectDevice test burning_ themselves.
void CBurnCDDlg::OnCommand(int control, int notification, platform::LPARAM lParam) {
  switch (control) {
    case kBurnControlBurn: PressBurn(); break;
    case kBurnControlErase:
      if (!burning_) PressErase();
      break;
    case kBurnControlReload:
      if (!burning_) Reload();
      break;
    case kBurnControlClose: Close(); break;
    case kBurnControlDevices:
      if (notification == kBurnDeviceSelectionChanged) SelectDevice(static_cast<int>(lParam));
      break;
    default: break;
  }
}

platform::LRESULT CBurnCDDlg::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case WM_BURN_STATUS:
      if (lParam && view_) view_->SetStatusText(reinterpret_cast<const char*>(lParam));
      return 0;
    case WM_BURN_RESULT:
      return OnResult(static_cast<platform::HRESULT>(wParam), reinterpret_cast<const char*>(lParam));
    case kRetryBurn:
      PressBurn();
      return 0;
    case WM_BURN_WRITE_PROGRESS:
      // The record belongs to the sender and is read in place, so it must be non-null and outlive
      // the handling, as it does with a sent message.
      return OnWriteProgress(static_cast<int>(wParam), *reinterpret_cast<const DiscProgressRecord*>(lParam));
    case WM_BURN_ERASE_PROGRESS:
      return OnEraseProgress(*reinterpret_cast<const DiscProgressRecord*>(lParam));
    case WM_BURN_BUILD_LIST:
      OnBuildList();
      return 1;
    case platform::WM_CLOSE:
      Close();
      return 0;
    case platform::WM_COMMAND:
      OnCommand(platform::LOWORD(wParam), platform::HIWORD(wParam), lParam);
      return 0;
    default:
      return 0;
  }
}

platform::HRESULT CBurnCDDlg::EraseDisc(int index, bool fullErase, bool fromRequest) {
  CDiscRecorderDevice* device =
      index >= 0 && index < static_cast<int>(devices_.size()) ? devices_[static_cast<std::size_t>(index)].get() : nullptr;
  if (view_) view_->EraseProgressReset();
  const EraseOutcome outcome = EraseRecorderDisc(device, fullErase, Handle());
  // A request's erase goes to the task log, with the drive index added to a failure. Other erases
  // get a box, also when there is no request at all; a hidden request's gets neither.
  if (fromRequest && request_) {
    char failed[300];
    std::snprintf(failed, sizeof failed, "Erase failed for drive index %d - %s", index, outcome.failureText.c_str());
    LogRequestLine(*request_, outcome.failureText.empty() ? EraseReportText(outcome, index) : failed, 0);
  } else if (MayShow() || !request_) {
    platform::MessageBox(0, EraseReportText(outcome, index), "Harrowgleam", platform::MB_OK);
  }
  if (view_) view_->EraseProgressReset();
  return outcome.result;
}

}  // namespace falkwren
