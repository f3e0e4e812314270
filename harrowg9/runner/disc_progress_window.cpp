/*
 * The open dialog sits in one shared pointer behind a mutex, held just long enough to copy or
 * exchange it, so StepBar runs on a copied reference with the lock already free.
 */
#include "harrowg9/runner/disc_progress_window.h"

#include <mutex>

#include "harrowg9/core/pump_pending_messages.h"

namespace harrowg9 {

namespace {

std::mutex currentMutex;
std::shared_ptr<DiscProgressWindow> current;

}  // namespace

std::shared_ptr<DiscProgressWindow> CurrentDiscProgressWindow() {
  std::lock_guard lock(currentMutex);
  return current;
}

void SetCurrentDiscProgressWindow(std::shared_ptr<DiscProgressWindow> window) {
  std::lock_guard lock(currentMutex);
  // After the swap the parameter holds the previous dialog; parameters outlive the local lock, so
  // its last reference is let go with the mutex free.
  current.swap(window);
}

void ClearCurrentDiscProgressWindow(const DiscProgressWindow* window) {
  // Declared before the lock: a last reference goes after the lock is let go.
  std::shared_ptr<DiscProgressWindow> forgotten;
  std::lock_guard lock(currentMutex);
  if (current.get() == window) forgotten = std::move(current);
}

void PumpAndStepDiscProgress() {
  PumpPendingMessages();
  if (const std::shared_ptr<DiscProgressWindow> window = CurrentDiscProgressWindow()) window->StepBar();
}

}  // namespace harrowg9
