/*
 * Keeps one process-wide pair of run-thread makers behind a mutex and calls the wanted one on
 * request.
 */
#include "harrowg9/runner/run_thread_factory.h"

#include <mutex>

namespace harrowg9 {

namespace {

std::mutex factoryMutex;
RunThreadFactory installed;

std::unique_ptr<platform::MessageThread> Make(RunThreadMaker RunThreadFactory::*which) {
  RunThreadMaker maker;
  {
    // Only the copy is made under the lock: a maker that called SetRunThreadFactory while it was
    // held would deadlock.
    std::lock_guard lock(factoryMutex);
    maker = installed.*which;
  }
  return maker ? maker() : nullptr;
}

}  // namespace

void SetRunThreadFactory(RunThreadFactory factory) {
  std::lock_guard lock(factoryMutex);
  installed = std::move(factory);
}

std::unique_ptr<platform::MessageThread> MakeBackupRunThread() { return Make(&RunThreadFactory::backup); }

std::unique_ptr<platform::MessageThread> MakeRestoreRunThread() { return Make(&RunThreadFactory::restore); }

}  // namespace harrowg9
