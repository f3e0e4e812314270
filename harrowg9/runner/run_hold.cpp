#include "harrowg9/runner/run_hold.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "harrowg9/core/program_log.h"
#include "platform/base/state_root.h"
#include "platform/kernel/termination_watch.h"
#include "platform/kernel/timers.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kHoldPollMilliseconds = 50;

// A program told to end holds nothing back once it has answered (counted its runs as cut and
// cancelled them): its runs must reach their cancel, not end whole before it.
bool HeldBy(const std::string& holdFile) {
  return !platform::TerminationAnswered() && std::filesystem::exists(holdFile);
}

}  // namespace

bool RunsHeld() { return platform::IsUnderTestRoot() && HeldBy(platform::StateRoot() + "/hold-runs"); }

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

void HoldRunAtStage(std::string_view stage) {
  if (!platform::IsUnderTestRoot()) return;
  const std::string holdFile = platform::StateRoot() + "/hold-" + std::string(stage);
  if (!HeldBy(holdFile)) return;
  WriteProgramLog("A run is held at its " + std::string(stage) + " while the test root holds it");
  while (HeldBy(holdFile)) std::this_thread::sleep_for(std::chrono::milliseconds(kHoldPollMilliseconds));
}

}  // namespace harrowg9
