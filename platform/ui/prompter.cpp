/*
 * Holds the process-wide prompter behind a mutex and sends the plain MessageBox call through it.
 * Questions are asked with the mutex free, so a dialog that stays open blocks neither other
 * callers nor a replacement.
 */
#include "platform/ui/prompter.h"

#include <mutex>

#include "platform/ui/headless_prompter.h"

namespace platform {

namespace {

std::mutex g_currentMutex;
std::shared_ptr<Prompter> g_current;

std::shared_ptr<Prompter> FallbackPrompter() {
  static const std::shared_ptr<Prompter> fallback =
      std::make_shared<HeadlessPrompter>(StandardErrorLogSink());
  return fallback;
}

}  // namespace

std::shared_ptr<Prompter> CurrentPrompter() {
  {
    std::lock_guard lock(g_currentMutex);
    if (g_current) return g_current;
  }
  return FallbackPrompter();
}

std::shared_ptr<Prompter> SetCurrentPrompter(std::shared_ptr<Prompter> prompter) {
  std::lock_guard lock(g_currentMutex);
  // After the swap the parameter holds the old prompter, or null if none was set; setting that
  // null again later brings the fallback back.
  std::swap(g_current, prompter);
  return prompter;
}

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = std::string(text);
  request.caption = std::string(caption);
  request.type = type;
  return CurrentPrompter()->MessageBox(request);
}

}  // namespace platform
