#include "common/pending_runs.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<long> pendingRuns{0};

}  // namespace

PendingRunToken::PendingRunToken(PendingRunToken&& other) noexcept : counted_(std::exchange(other.counted_, false)) {}

PendingRunToken& PendingRunToken::operator=(PendingRunToken&& other) noexcept {
  if (this != &other) {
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
  if (std::exchange(token.counted_, false)) --pendingRuns;
}

long PendingRunCount() { return pendingRuns.load(); }
