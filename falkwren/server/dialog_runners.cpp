/*
 * Keeps the process's one set of dialog runners and the loader that can install them, each built
 * on first use.
 */
#include "falkwren/server/dialog_runners.h"

#include <mutex>

#include "platform/ui/window_front_end.h"

namespace falkwren {

namespace {

DialogRunners& Runners() {
  static DialogRunners runners;
  return runners;
}

std::function<void()>& Loader() {
  static std::function<void()> loader;
  return loader;
}

}  // namespace

void SetDialogRunners(DialogRunners runners) { Runners() = std::move(runners); }

void SetDialogRunnersLoader(std::function<void()> loader) { Loader() = std::move(loader); }

const DialogRunners& CurrentDialogRunners() {
  static std::once_flag loaded;
  // The once flag is spent only when a front end runs and a loader exists, so earlier calls don't
  // use it up.
  if (platform::WindowFrontEndRunning() && Loader()) std::call_once(loaded, [] { Loader()(); });
  return Runners();
}

}  // namespace falkwren
