#pragma once
// The progress of one backup or restore run, as every engine reports it: a status line, a bar
// for the current file, a bar for the whole run with its file counter, a busy indicator for work
// of unknown length and a detail list of transfer events. The object keeps the run's figures
// itself (counters, total files, the bar's position, the cancel request) and shows them through
// its display, which it makes with Create: the progress window, or a terminal line without a
// display. A restore running inside the restore wizard makes no display: every call goes on to
// the wizard's status page.
//
// The engines call it from their own threads. IsCancelled and StepFileCount read the object's
// own figures and never wait for a window; what is shown follows the calls in their order.
// Made and shared through std::make_shared: the window's Cancel reaches it weakly.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "harrowg9/runner/progress_display.h"
#include "harrowg9/runner/restore_status_page.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Detail line colours (the lines' item data).
enum : int { kDetailBlack = 0, kDetailRed = 1, kDetailBlue = 2 };

class CDoubleProgress : public std::enable_shared_from_this<CDoubleProgress> {
 public:
  // `page`: the restore wizard's status page that takes every call instead; null for a run with
  // a display of its own.
  explicit CDoubleProgress(RestoreStatusPage* page = nullptr);
  ~CDoubleProgress();
  CDoubleProgress(const CDoubleProgress&) = delete;
  CDoubleProgress& operator=(const CDoubleProgress&) = delete;

  // Makes the display, hidden. With a status page nothing is made and the answer is TRUE.
  platform::BOOL Create();
  // The display goes; from then on calls change nothing and IsCancelled answers 0.
  void DestroyWindow();
  // The handle of the display (or of the status page's run: 0); 0 when there is none.
  platform::HWND GetSafeHwnd() const;
  bool HasWindow() const { return hasWindow_.load(); }

  void SetOverallBarDisabled(int disabled);
  void SetTotalFiles(unsigned count);
  // The cancel request while the display exists; 0 without one.
  int IsCancelled();
  void DisableCancel();
  void EnableCancel();
  // The icon kind shows only on the status page (0 there means 3).
  void SetStatusText(const std::string& text, int iconKind = 0);
  // The item the run is at, as the status; a display that keeps lines does not keep these.
  void SetItemText(const std::string& text);
  // Serves the calling thread's pending messages first; not handed to a status page.
  void SetCaptionPumped(const std::string& text);
  void SetCaption(const std::string& text);
  void ResetProgress();
  void ShowBusyIndicator();
  void HideBusyIndicator();
  void ShowDetail(int flag);
  // Counts one file. Every `every`-th file (when not cancelled) moves the total bar one step,
  // shows the count and the text, and answers the bar's position before the step; otherwise 0.
  int StepFileCount(unsigned every, const std::string& text);
  void SetFileProgress(unsigned long fileNumber, int filePercent, int totalPercent, const std::string& fileText);
  void LogConnecting(const std::string& host, int port, const std::string& user, const std::string& site);
  void LogConnected(const std::string& host, int port, const std::string& user, const std::string& site);
  void LogConnectFailed(const std::string& site);
  void LogDisconnected(const std::string& site);
  // "<command>;<site>" and the command line.
  void LogClientCommand(const std::string& commandAndSite, const std::string& line);
  // "<code>;<site>" and the reply: one line per line of the reply.
  void LogServerReply(const std::string& codeAndSite, const std::string& reply);
  void LogStatus(const std::string& text);
  void LogError(const std::string& text);

  // The run shows and hides the window; it is made hidden.
  void ShowWindow(bool visible);
  void BringToForeground();
  // The window's small icon (a status page has none).
  void SetSmallIcon(platform::UINT iconId);

  // The Cancel button: the first press asks the run to stop; later ones change nothing.
  void OnCancel();
  // The program is told to end: Cancel for good. A ResetProgress, which takes back a Cancel the
  // user pressed before choosing to retry, leaves this one.
  void CancelForGood();
  // The "Details" button: shows the detail list when it is hidden and hides it when it shows,
  // and keeps the choice in the profile for the next runs' ShowDetail.
  void OnDetails();

  // The messages that arrive on the display's handle; each answers 1.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

  // The figures as they stand (tests and the status line of a headless run read them).
  unsigned StepCounter() const { return stepCounter_.load(); }
  unsigned TotalFiles() const { return totalFiles_.load(); }
  int TotalBarPosition() const;

 private:
  // Runs `show` with the display under the lock, so what is shown keeps the calls' order.
  template <typename Show>
  void WithDisplay(Show&& show);
  void ShowFilePercent(int filePercent, const std::string& fileText);
  void ShowTotalAndCounter(unsigned long fileNumber, int totalPercent);
  void AddDetailLine(ProgressDetailLine line, bool separate = false);
  void ShowDetailList(bool shown);

  RestoreStatusPage* const page_;
  std::atomic<bool> hasWindow_{false};
  std::atomic<int> fileBarDisabled_{0};
  std::atomic<unsigned> stepCounter_{0};
  std::atomic<unsigned> totalFiles_{0};
  std::atomic<int> cancelled_{0};
  std::atomic<bool> cancelledForGood_{false};

  mutable std::mutex mutex_;
  std::unique_ptr<ProgressDisplay> display_;
  platform::HWND handle_ = 0;
  int totalBarPosition_ = 0;
  int detailsShown_ = 0;
};

// Asks every run that shows its progress to stop for good (the program is told to end). How
// many were asked.
int CancelEveryRun();

}  // namespace harrowg9
