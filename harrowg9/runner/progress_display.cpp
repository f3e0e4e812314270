/*
 * Keeps one process-wide display factory behind a mutex and falls back to the terminal line while
 * none is set.
 */
#include "harrowg9/runner/progress_display.h"

#include <mutex>

#include "harrowg9/runner/headless_progress_display.h"

namespace harrowg9 {

namespace {

std::mutex factoryMutex;
ProgressDisplayFactory displayFactory;

}  // namespace

void SetProgressDisplayFactory(ProgressDisplayFactory factory) {
  std::lock_guard lock(factoryMutex);
  displayFactory = std::move(factory);
}

std::unique_ptr<ProgressDisplay> MakeProgressDisplay(const ProgressDisplaySetup& setup) {
  ProgressDisplayFactory factory;
  {
    // Copied out and called unlocked, so a factory that calls SetProgressDisplayFactory does not
    // deadlock.
    std::lock_guard lock(factoryMutex);
    factory = displayFactory;
  }
  if (factory) return factory(setup);
  return std::make_unique<HeadlessProgressDisplay>(setup);
}

}  // namespace harrowg9
