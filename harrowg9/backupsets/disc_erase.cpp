/*
 * Erases a disc through one of two back ends and waits for the outcome. The server path reads it
 * from the request record, and the kit path from a callback that wakes the waiting caller.
 */
#include "harrowg9/backupsets/disc_erase.h"

#include <atomic>

#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/kernel/serving_wait.h"
#include "records/burn_request.h"

namespace harrowg9 {
namespace {

struct KitErase {
  platform::WaitSignal done;
  std::atomic<bool> failed{false};
};

void OnKitEraseDone(void* context, platform::BYTE failed) {
  auto& erase = *static_cast<KitErase*>(context);
  // Stored before the signal, so the woken caller reads the final outcome.
  erase.failed = failed != 0;
  erase.done.Set();
}

}  // namespace

DiscErase QuickEraseDiscInDrive(char letter) {
  if (UsesDiscWriterServer()) {
    BurnRequest request;
    request.operation = kBurnQuickErase;
    request.noPrompts = 1;
    request.driveText[0] = letter;
    request.result = 0;
    RunDiscWriterRequest(&request);
    return request.result != 0 ? DiscErase::kDone : DiscErase::kFailed;
  }
  CMCDBurner& kit = Kit();
  if (!SelectRecorderByDriveLetter(letter) || !kit.IsDiscReady()) return DiscErase::kNotReady;
  KitErase erase;
  if (!kit.Erase(1, OnKitEraseDone, &erase)) return DiscErase::kFailed;
  // The callback writes into this function's local, so the wait has no time limit: returning
  // earlier would leave it a dead pointer.
  platform::WaitServing(erase.done, platform::INFINITE);
  return erase.failed ? DiscErase::kFailed : DiscErase::kDone;
}

}  // namespace harrowg9
