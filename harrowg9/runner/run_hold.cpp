#include "harrowg9/runner/run_hold.h"

#include <filesystem>
#include <memory>

#include "harrowg9/core/program_log.h"
#include "platform/base/state_root.h"
#include "platform/kernel/termination_watch.h"
#include "platform/kernel/timers.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kHoldPollMilliseconds = 50;

}  // namespace

// A program told to end holds nothing back once it has answered (counted its runs as cut and
// cancelled them): its runs must reach their cancel, not end whole before it.
bool RunsHeld() {
  return platform::IsUnderTestRoot() && !platform::TerminationAnswered() &&
         std::filesystem::exists(platform::StateRoot() + "/hold-runs");
}

void ContinueWhenRunsReleased(std::function<void()> next) {
  if (!RunsHeld()) return next();
  WriteProgramLog("A run is held while the test root holds runs");
  auto pending = std::make_shared<std::function<void()>>(std::move(next));
  platform::SetTimer(0, 0, kHoldPollMilliseconds, [pending](platform::UINT_PTR timer, platform::DWORD) {
    if (RunsHeld()) return;
    platform::KillTimer(0, timer);
    (*pending)();
  });
}

}  // namespace harrowg9
