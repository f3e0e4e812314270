#include "harrowg9/runner/headless_progress_display.h"

namespace harrowg9 {

namespace {

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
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
    : target_(std::make_unique<Target>(setup)), line_(descriptor) {}

HeadlessProgressDisplay::~HeadlessProgressDisplay() { line_.Clear(); }

platform::HWND HeadlessProgressDisplay::Handle() const { return target_->Handle(); }

void HeadlessProgressDisplay::SetStatusText(const std::string& text) {
  if (!line_.IsTerminal()) {
    // A log keeps each status once, not the same one every few files.
    if (!text.empty() && text != status_) line_.WriteLine(text);
    status_ = text;
    return;
  }
  status_ = text;
  Redraw();
}

void HeadlessProgressDisplay::SetCounterText(const std::string& text) {
  counter_ = TrimmedRight(text);
  Redraw();
}

void HeadlessProgressDisplay::SetTotalPercentText(const std::string& text) {
  percent_ = text;
  Redraw();
}

void HeadlessProgressDisplay::Redraw() {
  if (!line_.IsTerminal()) return;
  std::string shown;
  for (const std::string* part : {&status_, &counter_, &percent_}) {
    if (part->empty()) continue;
    if (!shown.empty()) shown += "  ";
    shown += *part;
  }
  line_.Rewrite(shown);
}

}  // namespace harrowg9
