/*
 * Counts unfinished runs through move-only tokens and calls a handler when the last count is given
 * back. Moving a token moves its counted_ flag, so each count is returned once. The counter is
 * atomic, while the handler has its own lock.
 */
#include "common/pending_runs.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::atomic<long> pendingRuns{0};
std::mutex endedHandlerLock;
std::function<void()> endedHandler;

}  // namespace

PendingRunToken::PendingRunToken(PendingRunToken&& other) noexcept : counted_(std::exchange(other.counted_, false)) {}

PendingRunToken& PendingRunToken::operator=(PendingRunToken&& other) noexcept {
  if (this != &other) {
    // Gives back the count held so far, which would otherwise be lost when the flag is
    // overwritten.
    DecrementPendingRunCount(*this);
    counted_ = std::exchange(other.counted_, false);
  }
  return *this;
}

PendingRunToken::~PendingRunToken() { DecrementPendingRunCount(*this); }

PendingRunToken CountPendingRun() {
  PendingRunToken token;
  ++pendingRuns;
  token.counted_ = true;
  return token;
}

void DecrementPendingRunCount(PendingRunToken& token) {
  if (!std::exchange(token.counted_, false)) return;
  if (--pendingRuns != 0) return;
  // The handler runs under this lock, which is not recursive, so it must not set a handler or give
  // back a last count itself.
  const std::lock_guard<std::mutex> hold(endedHandlerLock);
  if (endedHandler) endedHandler();
}

void SetPendingRunsEndedHandler(std::function<void()> handler) {
  const std::lock_guard<std::mutex> hold(endedHandlerLock);
  endedHandler = std::move(handler);
}

long PendingRunCount() { return pendingRuns.load(); }
