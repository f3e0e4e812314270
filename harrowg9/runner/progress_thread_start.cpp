/*
 * Hands a request to a new progress thread; one template serves both kinds of run, which differ
 * only in message number and request type. The order is fixed: post, set up, start, then let go of
 * the thread object.
 */
#include "harrowg9/runner/progress_thread_start.h"

#include <cstdint>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/runner/progress_thread.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/thread_priority.h"

namespace harrowg9 {

namespace {

template <typename Request>
int Start(platform::UINT message, CCatalogItem* catalogItem, std::unique_ptr<Request> request) {
  auto thread = std::make_unique<CProgressThread>();
  // Travels as a bare pointer: unlike the request, the message does not keep the catalog item
  // alive.
  const auto wParam = static_cast<platform::WPARAM>(reinterpret_cast<std::uintptr_t>(catalogItem));
  if (!platform::PostThreadOwned(thread->ThreadId(), message, wParam, std::move(request))) {
    WriteProgramLog("A run did not start: its progress thread did not take the start message");
    return 0;
  }
  thread->SetAutoDelete(true);
  thread->SetThreadPriority(platform::THREAD_PRIORITY_ABOVE_NORMAL);
  if (!thread->CreateThread()) {
    // The thread's queue goes with the object and frees the request it holds.
    WriteProgramLog("A run did not start: its progress thread could not be started");
    return 0;
  }
  // The running thread deletes itself, so letting the unique_ptr do it too would free it twice.
  thread.release();
  return 1;
}

}  // namespace

int StartBackupProgressThread(CCatalogItem* catalogItem, std::unique_ptr<BackupRunRequest> request) {
  return Start(UM_START_BACKUP, catalogItem, std::move(request));
}

int StartRestoreProgressThread(CCatalogItem* catalogItem, std::unique_ptr<RestoreRequest> request) {
  return Start(UM_START_RESTORE, catalogItem, std::move(request));
}

}  // namespace harrowg9
