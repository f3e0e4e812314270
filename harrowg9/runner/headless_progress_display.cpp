/*
 * Shows a run's progress without a window: on a terminal as one line rewritten in place, elsewhere
 * as plain lines for new statuses and run log lines. On a terminal the setters only store their
 * part of the line under mutex_ and mark it changed; the ticker thread joins the parts and draws
 * them. Target provides the handle and passes messages sent to it on to the set-up's callback.
 */
#include "harrowg9/runner/headless_progress_display.h"

#include <cstdio>
#include <cstdlib>

namespace harrowg9 {

namespace {

constexpr std::chrono::milliseconds kRedrawInterval{100};
// Time left is guessed only once the run has gone on long enough to say.
constexpr std::chrono::seconds kTimeLeftAfter{1};

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "m:ss left" from the share done so far; empty when the percent text is no percent (the scan
// shows a count there) or nothing is done yet.
std::string TimeLeftText(const std::string& percentText, std::chrono::steady_clock::duration elapsed) {
  if (percentText.empty() || percentText.back() != '%' || elapsed < kTimeLeftAfter) return {};
  const long percent = std::strtol(percentText.c_str(), nullptr, 10);
  if (percent <= 0 || percent >= 100) return {};
  // Assumes an even pace: 25% done after 30 s gives 30 * 75 / 25 = 90 s, shown as "1:30 left".
  const double seconds = std::chrono::duration<double>(elapsed).count() * static_cast<double>(100 - percent) /
                         static_cast<double>(percent);
  const auto whole = static_cast<long>(seconds + 0.5);
  char text[48];
  std::snprintf(text, sizeof text, "%ld:%02ld left", whole / 60, whole % 60);
  return text;
}

}  // namespace

class HeadlessProgressDisplay::Target : public platform::MessageTarget {
 public:
  explicit Target(const ProgressDisplaySetup& setup) : messages_(setup.messages) {}

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    return messages_ ? messages_(message, wParam, lParam) : 0;
  }

 private:
  std::function<platform::LRESULT(platform::UINT, platform::WPARAM, platform::LPARAM)> messages_;
};

HeadlessProgressDisplay::HeadlessProgressDisplay(const ProgressDisplaySetup& setup, int descriptor)
    : target_(std::make_unique<Target>(setup)), line_(descriptor) {
  // Started in the body, when the members that the thread uses have been initialised.
  if (line_.IsTerminal()) ticker_ = std::thread([this] { Tick(); });
}

HeadlessProgressDisplay::~HeadlessProgressDisplay() {
  {
    // Setting the flag under the lock keeps Tick from missing it between its test and its wait.
    // The line is cleared after the join, or the thread could draw it again.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  if (ticker_.joinable()) ticker_.join();
  line_.Clear();
}

platform::HWND HeadlessProgressDisplay::Handle() const { return target_->Handle(); }

void HeadlessProgressDisplay::SetStatusText(const std::string& text) {
  if (!line_.IsTerminal()) {
    // A log keeps each status once, not the same one again after every file.
    const std::lock_guard lock(mutex_);
    if (!text.empty() && text != status_) line_.WriteLine(text);
    status_ = text;
    return;
  }
  Change(status_, text);
  // A status clears the item text, even when the status is the same as before, so SetItemText has
  // to come after SetStatusText.
  Change(item_, {});
}

void HeadlessProgressDisplay::SetItemText(const std::string& text) {
  if (line_.IsTerminal()) Change(item_, text);
}

void HeadlessProgressDisplay::AddRunLogLine(const std::string& text) {
  if (!text.empty()) line_.WriteLine(text);
}

void HeadlessProgressDisplay::SetCounterText(const std::string& text) { Change(counter_, TrimmedRight(text)); }

void HeadlessProgressDisplay::SetTotalPercentText(const std::string& text) { Change(percent_, text); }

bool HeadlessProgressDisplay::ShowsFigures() const { return line_.IsTerminal(); }

void HeadlessProgressDisplay::Change(std::string& part, std::string text) {
  if (!line_.IsTerminal()) return;
  const std::lock_guard lock(mutex_);
  if (part == text) return;
  part = std::move(text);
  changed_ = true;
  // Wakes the ticker only until the first line is drawn. Later changes wait for the next interval,
  // so a burst of them ends in one rewrite.
  if (!shown_) stop_.notify_all();
}

void HeadlessProgressDisplay::Tick() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (changed_) {
      changed_ = false;
      shown_ = true;
      const std::string shown = ShownLine();
      // Released while writing, so that a slow terminal does not hold up the setters; the line was
      // composed beforehand.
      lock.unlock();
      line_.Rewrite(shown);
      lock.lock();
    }
    if (stopping_) return;
    stop_.wait_for(lock, kRedrawInterval, [this] { return stopping_ || (changed_ && !shown_); });
  }
}

// Tick calls this with mutex_ held, since the parts must not change while they are joined.
std::string HeadlessProgressDisplay::ShownLine() const {
  const std::string timeLeft = TimeLeftText(percent_, std::chrono::steady_clock::now() - started_);
  std::string shown;
  for (const std::string* part : {&status_, &item_, &counter_, &percent_, &timeLeft}) {
    if (part->empty()) continue;
    if (!shown.empty()) shown += "  ";
    shown += *part;
  }
  return shown;
}

}  // namespace harrowg9
