/*
 * Runs one erase on a worker thread while the calling thread serves until the signal, then joins
 * the worker and returns its outcome.
 */
#include "falkwren/gui/erase_run.h"

#include <thread>

#include "platform/gui/window_binding.h"
#include "platform/kernel/serving_wait.h"

namespace falkwren {

EraseOutcome RunEraseFromDialog(CDiscRecorderDevice* device, wxDialog& dialog) {
  const platform::HWND target = platform::WindowHandleOf(&dialog);
  EraseOutcome outcome;
  platform::WaitSignal finished;
  std::thread eraser([&] {
    // The outcome is stored before the signal is set. The worker uses the caller's locals by
    // reference, so the join must come before the return.
    outcome = EraseRecorderDisc(device, false, target);
    finished.Set();
  });
  platform::WaitServing(finished, platform::INFINITE);
  eraser.join();
  return outcome;
}

}  // namespace falkwren
