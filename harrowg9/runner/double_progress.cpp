/*
 * Carries a run's progress calls to one of two places: the wizard's status page when page_ is set,
 * otherwise the object's own figures and the display that Create makes. The flags and counters are
 * atomics that need no lock, while the display, its handle, the total bar's position and the
 * detail flag are guarded by mutex_. That mutex is not recursive, so pending messages are served
 * before it is taken. A cancel comes from the display's callback or from CancelEveryRun and only
 * sets flags; the run has to poll IsCancelled to notice it.
 */
#include "harrowg9/runner/double_progress.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/pump_pending_messages.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kFileCounterText = 65078;  // "File %lu of %lu"
constexpr platform::UINT kCancelingText = 65372;
constexpr platform::UINT kStatusType = 6;
constexpr platform::UINT kErrorType = 48351;
constexpr platform::UINT kReceiveType = 48360;
constexpr platform::UINT kConnectingType = 48361;
constexpr platform::UINT kConnectedType = 48362;
constexpr platform::UINT kSendType = 48363;
constexpr platform::UINT kConnectFailType = 48364;
constexpr platform::UINT kDisconnectedType = 48365;
constexpr platform::UINT kConnectedText = 48366;
constexpr platform::UINT kConnectingText = 48367;

// The runs that show progress, for a cancel of them all.
std::mutex liveRunsMutex;
std::vector<std::weak_ptr<CDoubleProgress>> liveRuns;

void AddLiveRun(const std::weak_ptr<CDoubleProgress>& progress) {
  std::lock_guard lock(liveRunsMutex);
  // Runs that are gone are swept out at each addition, so the list does not grow with every run
  // the program ever made.
  std::erase_if(liveRuns, [](const std::weak_ptr<CDoubleProgress>& run) { return run.expired(); });
  liveRuns.push_back(progress);
}

// Whether the detail list shows, as the user last left it.
constexpr const char* kDetailSection = "Progress";
constexpr const char* kDetailKey = "Detail";

// A bar's step and range: StepFileCount moves the total bar by this much and starts it again
// from the beginning once it is full.
constexpr int kBarStep = 10;
constexpr int kBarMaximum = 100;

int ClampBar(int position) { return std::clamp(position, 0, kBarMaximum); }

std::string PercentText(int percent) { return std::to_string(percent) + "%"; }

// The unsigned long parameters match the two %lu of the text; the unsigned total is widened as it
// is passed in.
std::string CounterText(unsigned long fileNumber, unsigned long totalFiles) {
  return FormatResourceString(kFileCounterText, fileNumber, totalFiles) + std::string(10, ' ');
}

// "<left>;<right>" split at the first semicolon; no semicolon: all of it on the left.
std::pair<std::string, std::string> SplitAtSemicolon(const std::string& text) {
  // Only the first semicolon splits: "a;b;c" gives "a" and "b;c".
  const std::size_t at = text.find(';');
  if (at == std::string::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text has to leave here, because substr throws when it is given npos as its start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A status line shows one line: what a log line brings after it is dropped.
std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

DetailColumnLayout ReadDetailColumnLayout() {
  DetailColumnLayout layout;
  for (int column = 0; column < kDetailColumns; ++column) {
    // The first column's key has no number: the keys run "status tab", "status tab 1", "status tab
    // 2" and so on. A width missing from the profile keeps the layout's default.
    const std::string key = column == 0 ? "status tab" : "status tab " + std::to_string(column);
    const auto index = static_cast<std::size_t>(column);
    layout.widths[index] = static_cast<int>(platform::GetProfileInt("Status", key.c_str(), layout.widths[index]));
  }
  // A slot missing from the profile answers its own index, which leaves the columns in their
  // natural order.
  for (int slot = 0; slot < kDetailColumnOrderSlots; ++slot)
    layout.order[static_cast<std::size_t>(slot)] =
        static_cast<int>(platform::GetProfileInt("Status", ("status array " + std::to_string(slot)).c_str(), slot));
  return layout;
}

CDoubleProgress::CDoubleProgress(RestoreStatusPage* page) : page_(page) {}

CDoubleProgress::~CDoubleProgress() { DestroyWindow(); }

template <typename Show>
void CDoubleProgress::WithDisplay(Show&& show) {
  // `show` runs with mutex_ held, so it must not call a method of this object that locks it again.
  // After DestroyWindow, or with a status page, display_ is null and nothing is run.
  std::lock_guard lock(mutex_);
  if (display_) show(*display_);
}

platform::BOOL CDoubleProgress::Create() {
  if (page_) return platform::TRUE;
  ProgressDisplaySetup setup;
  setup.columns = ReadDetailColumnLayout();
  setup.fileBarDisabled = fileBarDisabled_ != 0;
  // The callbacks hold the object weakly. A strong reference would make a cycle, since the object
  // owns the display, and the run would never be destroyed. A message or press that comes after
  // the object's end finds nothing to lock and is dropped.
  const std::weak_ptr<CDoubleProgress> self = weak_from_this();
  setup.messages = [self](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) -> platform::LRESULT {
    const auto progress = self.lock();
    return progress ? progress->WindowProc(message, wParam, lParam) : 0;
  };
  setup.cancel = [self] {
    if (const auto progress = self.lock()) progress->OnCancel();
  };
  setup.details = [self] {
    if (const auto progress = self.lock()) progress->OnDetails();
  };
  std::unique_ptr<ProgressDisplay> display = MakeProgressDisplay(setup);
  if (!display) return platform::FALSE;
  // Taken only once the display is made, so a callback that arrives during the making can still
  // lock mutex_.
  std::lock_guard lock(mutex_);
  handle_ = display->Handle();
  display_ = std::move(display);
  hasWindow_ = true;
  AddLiveRun(self);
  return platform::TRUE;
}

int CancelEveryRun() {
  std::vector<std::shared_ptr<CDoubleProgress>> runs;
  {
    std::lock_guard lock(liveRunsMutex);
    for (const std::weak_ptr<CDoubleProgress>& run : liveRuns)
      if (auto progress = run.lock(); progress && progress->HasWindow()) runs.push_back(std::move(progress));
  }
  // Cancelled after liveRunsMutex is let go: Create takes mutex_ first and liveRunsMutex second,
  // so locking a run's mutex_ under the list's lock would be the opposite order and could
  // deadlock. The strong references keep the runs alive meanwhile.
  for (const auto& progress : runs) progress->CancelForGood();
  return static_cast<int>(runs.size());
}

void CDoubleProgress::DestroyWindow() {
  std::unique_ptr<ProgressDisplay> display;
  {
    // The flag, the handle and the display change together under the lock, so a call sees either
    // the whole window or none. A second call, such as the destructor's after an explicit one,
    // finds a null display and does nothing more.
    std::lock_guard lock(mutex_);
    hasWindow_ = false;
    handle_ = 0;
    display = std::move(display_);
  }
  // Outside the lock: the window goes on the main thread, which may be handling one of ours.
  display.reset();
}

platform::HWND CDoubleProgress::GetSafeHwnd() const {
  std::lock_guard lock(mutex_);
  return handle_;
}

void CDoubleProgress::SetOverallBarDisabled(int disabled) {
  if (page_) return page_->SetOverallBarDisabled(disabled);
  fileBarDisabled_ = disabled;
  WithDisplay([&](ProgressDisplay& display) { display.EnableFileBar(disabled == 0); });
}

void CDoubleProgress::SetTotalFiles(unsigned count) {
  if (page_) return page_->SetTotalFiles(count);
  totalFiles_ = count;
}

int CDoubleProgress::IsCancelled() {
  if (page_) return page_->IsCancelled();
  // Either flag counts as a cancel, but only while the window exists.
  return hasWindow_ && (cancelled_ != 0 || cancelledForGood_) ? 1 : 0;
}

void CDoubleProgress::DisableCancel() {
  if (page_) return page_->DisableCancel();
  WithDisplay([](ProgressDisplay& display) { display.EnableCancel(false); });
}

void CDoubleProgress::EnableCancel() {
  if (page_) return page_->EnableCancel();
  WithDisplay([](ProgressDisplay& display) { display.EnableCancel(true); });
}

void CDoubleProgress::SetStatusText(const std::string& text, int iconKind) {
  if (page_) return page_->AddStatusLine(text, iconKind == 0 ? 3 : iconKind);
  WithDisplay([&](ProgressDisplay& display) { display.SetStatusText(text); });
}

void CDoubleProgress::SetItemText(const std::string& text) {
  if (page_) return page_->AddStatusLine(text, 3);
  WithDisplay([&](ProgressDisplay& display) { display.SetItemText(text); });
}

void CDoubleProgress::SetCaptionPumped(const std::string& text) {
  // Served before WithDisplay takes the lock, because a served message may lead back into a method
  // that locks mutex_.
  PumpPendingMessages();
  WithDisplay([&](ProgressDisplay& display) { display.SetStatusText(text); });
}

void CDoubleProgress::SetCaption(const std::string& text) {
  if (page_) return page_->AddStatusText(text);
  WithDisplay([&](ProgressDisplay& display) { display.SetCaption(text); });
}

void CDoubleProgress::ResetProgress() {
  if (page_) return page_->ResetProgress();
  stepCounter_ = 0;
  totalFiles_ = 0;
  // Takes back an ordinary Cancel and lets OnCancel act again; cancelledForGood_ is left alone, so
  // IsCancelled goes on answering 1 after the program was told to end.
  cancelled_ = 0;
  std::lock_guard lock(mutex_);
  // The position goes back even when there is no display to show it.
  totalBarPosition_ = 0;
  if (!display_) return;
  display_->SetStatusText({});
  display_->SetCounterText({});
  display_->SetTotalPercentText({});
  display_->SetTotalBar(0);
  display_->SetFileBar(0);
  display_->EnableCancel(true);
}

void CDoubleProgress::ShowBusyIndicator() {
  if (page_) return;
  WithDisplay([&](ProgressDisplay& display) {
    display.ShowBusyIndicator(fileBarDisabled_ == 0);
    display.SetCounterText({});
  });
}

void CDoubleProgress::HideBusyIndicator() {
  if (page_) return;
  WithDisplay([&](ProgressDisplay& display) { display.HideBusyIndicator(fileBarDisabled_ == 0); });
}

void CDoubleProgress::ShowDetail(int flag) {
  if (page_) return page_->ShowDetail(flag);
  std::lock_guard lock(mutex_);
  if (flag == 0) {
    // Hidden for now; the list counts as shown, so the next call that wants it changes nothing.
    if (detailsShown_) ShowDetailList(false);
    return;
  }
  // Without a stored choice the list is shown. Only a difference from the present state touches
  // the display.
  const int wanted = static_cast<int>(platform::GetProfileInt(kDetailSection, kDetailKey, 1));
  if (wanted == detailsShown_) return;
  detailsShown_ = wanted;
  ShowDetailList(wanted != 0);
}

void CDoubleProgress::OnDetails() {
  std::lock_guard lock(mutex_);
  detailsShown_ = detailsShown_ ? 0 : 1;
  platform::WriteProfileInt(kDetailSection, kDetailKey, detailsShown_);
  ShowDetailList(detailsShown_ != 0);
}

// The caller holds mutex_; going through WithDisplay here would lock it twice.
void CDoubleProgress::ShowDetailList(bool shown) {
  if (!display_) return;
  if (shown) {
    display_->ExpandDetails();
  } else {
    display_->CollapseDetails();
  }
}

// With `every` 5, calls 1 to 4 answer 0, the 5th moves the bar from 0 to 10 and answers 0, and the
// 10th answers 10. The 50th fills the bar to 100; the 55th would reach 110, so the bar starts
// again at 0 and the answer is 100.
int CDoubleProgress::StepFileCount(unsigned every, const std::string& text) {
  if (page_) return page_->StepFileCount(every, text);
  const unsigned count = ++stepCounter_;
  // A count of every 0 files would divide by zero; it never reaches the window.
  if (every == 0 || count % every != 0) return 0;
  // Served before the cancel test and before the lock, so a press of Cancel handled here stops
  // this very step and its handler can take mutex_.
  PumpPendingMessages();
  if (cancelled_) return 0;
  std::lock_guard lock(mutex_);
  const int previous = totalBarPosition_;
  const int next = previous + kBarStep;
  totalBarPosition_ = next > kBarMaximum ? 0 : next;
  if (display_) {
    display_->SetTotalBar(totalBarPosition_);
    // The percent field shows the plain number of files counted, as no total is used in this mode.
    display_->SetTotalPercentText(std::to_string(count));
    display_->SetItemText(text);
  }
  return previous;
}

// The caller holds mutex_. The bar is clamped to 0..100 but the text is not: 130 fills the bar and
// reads "130%". A text given by the caller replaces the percentage.
void CDoubleProgress::ShowFilePercent(int filePercent, const std::string& fileText) {
  if (fileBarDisabled_ || !display_ || !display_->ShowsFigures()) return;
  display_->SetFileBar(ClampBar(filePercent));
  display_->SetFilePercentText(fileText.empty() ? PercentText(filePercent) : fileText);
}

void CDoubleProgress::ShowTotalAndCounter(unsigned long fileNumber, int totalPercent) {
  // Kept before the display is looked at, so TotalBarPosition is right even when no figures are
  // shown. StepFileCount goes on from this same position.
  totalBarPosition_ = ClampBar(totalPercent);
  if (!display_ || !display_->ShowsFigures()) return;
  display_->SetTotalBar(totalBarPosition_);
  display_->SetTotalPercentText(PercentText(totalPercent));
  display_->SetCounterText(CounterText(fileNumber, totalFiles_));
}

void CDoubleProgress::SetFileProgress(unsigned long fileNumber, int filePercent, int totalPercent,
                                      const std::string& fileText) {
  if (page_) return page_->SetFileProgress(fileNumber, filePercent, totalPercent, fileText);
  // One lock covers both helpers, so the file's and the run's figures from one call appear
  // together, with no other thread's update between them.
  std::lock_guard lock(mutex_);
  ShowFilePercent(filePercent, fileText);
  ShowTotalAndCounter(fileNumber, totalPercent);
}

void CDoubleProgress::AddDetailLine(ProgressDetailLine line, bool separate) {
  WithDisplay([&](ProgressDisplay& display) { display.AddDetailLine(line, separate); });
}

void CDoubleProgress::LogConnecting(const std::string& host, int port, const std::string& user,
                                    const std::string& site) {
  if (page_) return page_->LogConnecting(host, port, user, site);
  AddDetailLine({LoadResString(kConnectingType), 2, site, {},
                 FormatResourceString(kConnectingText, host.c_str(), port, user.c_str()), kDetailBlack},
                true);
}

void CDoubleProgress::LogConnected(const std::string& host, int port, const std::string& user,
                                   const std::string& site) {
  if (page_) return page_->LogConnected(host, port, user, site);
  AddDetailLine({LoadResString(kConnectedType), 3, site, {},
                 FormatResourceString(kConnectedText, host.c_str(), port, user.c_str()), kDetailBlack});
}

void CDoubleProgress::LogConnectFailed(const std::string& site) {
  if (page_) return page_->LogConnectFailed(site);
  AddDetailLine({LoadResString(kConnectFailType), 4, site, {}, {}, kDetailRed});
}

void CDoubleProgress::LogDisconnected(const std::string& site) {
  if (page_) return page_->LogDisconnected(site);
  AddDetailLine({LoadResString(kDisconnectedType), 5, site, {}, {}, kDetailRed});
}

void CDoubleProgress::LogClientCommand(const std::string& commandAndSite, const std::string& line) {
  if (page_) return page_->LogClientCommand(commandAndSite, line);
  auto [command, site] = SplitAtSemicolon(commandAndSite);
  AddDetailLine({LoadResString(kSendType), 1, site, command, line, kDetailBlack});
}

void CDoubleProgress::LogServerReply(const std::string& codeAndSite, const std::string& reply) {
  if (page_) return page_->LogServerReply(codeAndSite, reply);
  const auto [codeText, site] = SplitAtSemicolon(codeAndSite);
  // Passing through a number leaves the bare code: "226 " becomes "226", and text that does not
  // start with a number becomes "0".
  const std::string code = std::to_string(std::atoi(codeText.c_str()));
  const std::string type = LoadResString(kReceiveType);
  // The loop hands out a line only when it meets a line end, so one is added for the last line.
  // "220-Hi\r\n220 Ok" gives "220-Hi" and "220 Ok"; the empty piece between \r and \n is skipped,
  // and a blank reply gives no line.
  const std::string text = Trimmed(reply) + "\n";
  std::size_t start = 0;
  for (std::size_t end = text.find_first_of("\r\n"); end != std::string::npos;
       start = end + 1, end = text.find_first_of("\r\n", start)) {
    if (end > start) AddDetailLine({type, 0, site, code, text.substr(start, end - start), kDetailBlack});
  }
}

void CDoubleProgress::LogStatus(const std::string& text) {
  if (page_) return page_->LogStatus(text);
  AddDetailLine({LoadResString(kStatusType), 1, {}, {}, text, kDetailBlue});
}

void CDoubleProgress::LogError(const std::string& text) {
  if (page_) return page_->LogError(text);
  AddDetailLine({LoadResString(kErrorType), 1, {}, {}, text, kDetailRed});
}

// Needs no page test: with a status page Create makes no display, so WithDisplay has nothing to
// run.
void CDoubleProgress::ShowWindow(bool visible) {
  WithDisplay([&](ProgressDisplay& display) { display.Show(visible); });
}

void CDoubleProgress::BringToForeground() {
  WithDisplay([](ProgressDisplay& display) { display.BringToForeground(); });
}

void CDoubleProgress::SetSmallIcon(platform::UINT iconId) {
  WithDisplay([&](ProgressDisplay& display) { display.SetSmallIcon(iconId); });
}

void CDoubleProgress::CancelForGood() {
  // Set on its own before OnCancel, which returns early when the user has already pressed Cancel.
  cancelledForGood_ = true;
  OnCancel();
}

void CDoubleProgress::OnCancel() {
  int expected = 0;
  // The exchange from 0 to 1 succeeds for one caller only, so presses from several threads change
  // the display once.
  if (!cancelled_.compare_exchange_strong(expected, 1)) return;
  WithDisplay([](ProgressDisplay& display) {
    display.EnableCancel(false);
    display.SetStatusText(LoadResString(kCancelingText));
    display.SetCounterText({});
    display.EnableBars(false);
  });
}

platform::LRESULT CDoubleProgress::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // The restore wizard's page has no handler for them.
  if (page_) return 1;
  switch (message) {
    case UM_RUN_LOG_LINE:
      if (const auto* line = reinterpret_cast<const char*>(wParam))
        WithDisplay([&](ProgressDisplay& display) { display.AddRunLogLine(WithoutLineEnd(line)); });
      return 1;
    case UM_SET_TOTAL_FILES:
      totalFiles_ = static_cast<unsigned>(wParam);
      return 1;
    case UM_SET_FILE_PROGRESS: {
      // With 3 files done of 8 the total is 3 * 100 / 8 = 37. The product is made in unsigned long
      // long, since 50,000,000 files times 100 would overflow a 32-bit unsigned long. The total is
      // read once into a local, so the value tested for 0 is the one divided by, even if another
      // thread changes it.
      const auto filesDone = static_cast<unsigned long>(wParam);
      std::lock_guard lock(mutex_);
      ShowFilePercent(static_cast<int>(lParam), {});
      // Before the total is known only the file bar moves.
      if (const unsigned total = totalFiles_; total != 0)
        ShowTotalAndCounter(filesDone, static_cast<int>(static_cast<unsigned long long>(filesDone) * 100 / total));
      return 1;
    }
    default:
      return 0;
  }
}

int CDoubleProgress::TotalBarPosition() const {
  std::lock_guard lock(mutex_);
  return totalBarPosition_;
}

}  // namespace harrowg9
