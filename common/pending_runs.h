#pragma once
#include <functional>

// The count of runs still going that an unattended or shut-down-when-done program waits for
// before it ends. A run started in such a mode takes a counted token; exactly those runs give
// the count back, once, when they end (or when their token goes).
class PendingRunToken {
 public:
  PendingRunToken() = default;  // not counted
  PendingRunToken(PendingRunToken&& other) noexcept;
  PendingRunToken& operator=(PendingRunToken&& other) noexcept;
  PendingRunToken(const PendingRunToken&) = delete;
  PendingRunToken& operator=(const PendingRunToken&) = delete;
  ~PendingRunToken();

  bool IsCounted() const { return counted_; }

 private:
  friend PendingRunToken CountPendingRun();
  friend void DecrementPendingRunCount(PendingRunToken& token);
  bool counted_ = false;
};

// Raises the count and returns the token that gives it back.
PendingRunToken CountPendingRun();
// Lowers the count when the token was counted and has not given it back yet; any thread.
void DecrementPendingRunCount(PendingRunToken& token);
long PendingRunCount();
// Called on the thread that gave the last count back, each time the count drops to 0, so the
// process that waits for its runs need not wait for its next timer tick. Empty: nobody is told.
void SetPendingRunsEndedHandler(std::function<void()> handler);
