/*
 * Keeps one wait window in a slot under a mutex: showing closes the old window, has the installed
 * factory build a new one and stores it. The mutex covers the slot's contents, while the factory
 * and the window destructors run outside it.
 */
#include "controls/wait_dialog.h"

#include <mutex>
#include <utility>

#include "common/resource_strings.h"
#include "controls/control_messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

namespace {

std::mutex slotMutex;
WaitWindowFactory windowFactory;
std::unique_ptr<WaitWindow> currentWindow;

}  // namespace

void SetWaitWindowFactory(WaitWindowFactory factory) {
  std::lock_guard lock(slotMutex);
  windowFactory = std::move(factory);
}

void ShowWaitDialog(platform::HWND owner, std::string text) {
  CloseWaitDialog();
  WaitWindowFactory factory;
  {
    std::lock_guard lock(slotMutex);
    // Copied so that the factory can run after the lock is released.
    factory = windowFactory;
  }
  if (!factory) return;
  std::unique_ptr<WaitWindow> window = factory(owner, text, LoadResString(kApplicationTitle));
  std::unique_ptr<WaitWindow> replaced;
  {
    std::lock_guard lock(slotMutex);
    // Another thread may have filled the slot since CloseWaitDialog; its window lands in replaced
    // and is destroyed after the lock is gone.
    replaced = std::exchange(currentWindow, std::move(window));
  }
}

void CloseWaitDialog() {
  std::unique_ptr<WaitWindow> closing;
  {
    std::lock_guard lock(slotMutex);
    closing = std::move(currentWindow);
  }
  // Destroyed outside the lock: the window goes on the main thread, which may be waiting for it.
}

platform::HWND CurrentWaitDialog() {
  std::lock_guard lock(slotMutex);
  return currentWindow ? currentWindow->Handle() : 0;
}

int StepWaitWindowCallback(const zipengine::UnzipItem*, std::uint32_t, void* window) {
  const auto handle = static_cast<platform::HWND>(reinterpret_cast<std::uintptr_t>(window));
  platform::SendMessage(handle, UM_WAIT_STEP_BUSY, 0, 0);
  return 0;
}

}  // namespace harrowg9
