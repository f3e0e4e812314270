#include "platform/kernel/termination_watch.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_queue.h"

namespace platform {

namespace {

// What the handler reaches: a signal handler may only set flags and write.
std::atomic<int> g_loopFd{-1};
std::atomic<int> g_watchdogFd{-1};

void WriteByte(int fd) {
  if (fd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

void OnTerminate(int) {
  const int saved = errno;
  WriteByte(g_loopFd.load());
  WriteByte(g_watchdogFd.load());
  errno = saved;
}

void Drain(int fd) {
  char buffer[16];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

void ClosePipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// Bytes waiting in the pipe, up to the deadline (none: no limit); -1 when the stop pipe spoke.
int WaitForSignal(int signalFd, int stopFd, int timeoutMs) {
  pollfd fds[2] = {{signalFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    const int ready = poll(fds, 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    if (fds[1].revents != 0) return -1;
    char buffer[16];
    const ssize_t got = read(signalFd, buffer, sizeof buffer);
    return got > 0 ? static_cast<int>(got) : 0;
  }
}

// Set on the main thread once its answer has run, not by the handler: a thread that acted on the
// signal alone could finish work the answer was still to cancel.
std::atomic<bool> g_answered{false};

}  // namespace

bool TerminationAnswered() { return g_answered.load(); }

TerminationWatch::TerminationWatch(TerminationPolicy policy) : policy_(std::move(policy)) {
  if (pipe2(loopPipe_, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(watchdogPipe_, O_CLOEXEC | O_NONBLOCK) != 0 ||
      pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  mainThread_ = GetCurrentThreadId();
  watch_.Start(loopPipe_[0], POLLIN, [this](short) {
    Drain(loopPipe_[0]);
    if (answered_) return;
    answered_ = true;
    if (policy_.onRequest) policy_.onRequest();
    g_answered.store(true);
  });
  watchdog_ = std::thread([this] { Watchdog(); });
  g_loopFd.store(loopPipe_[1]);
  g_watchdogFd.store(watchdogPipe_[1]);
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  termInstalled_ = sigaction(SIGTERM, &action, &previousTerm_) == 0;
  if (sigaction(SIGINT, nullptr, &previousInt_) == 0 && previousInt_.sa_handler != SIG_IGN)
    intInstalled_ = sigaction(SIGINT, &action, nullptr) == 0;
}

TerminationWatch::~TerminationWatch() {
  if (termInstalled_) sigaction(SIGTERM, &previousTerm_, nullptr);
  if (intInstalled_) sigaction(SIGINT, &previousInt_, nullptr);
  g_loopFd.store(-1);
  g_watchdogFd.store(-1);
  watch_.Stop();
  if (watchdog_.joinable()) {
    WriteByte(stopPipe_[1]);
    watchdog_.join();
  }
  ClosePipe(loopPipe_);
  ClosePipe(watchdogPipe_);
  ClosePipe(stopPipe_);
}

void TerminationWatch::Watchdog() {
  int got = WaitForSignal(watchdogPipe_[0], stopPipe_[0], -1);
  if (got < 0) return;
  // The GUI loop serves the pipe only when its queue wakes it.
  if (const auto queue = message_internal::FindQueue(mainThread_)) queue->Wake();
  // Two signals in one read are a second signal already.
  if (got == 1) {
    const auto deadline = std::chrono::steady_clock::now() + policy_.grace;
    do {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      got = WaitForSignal(watchdogPipe_[0], stopPipe_[0], static_cast<int>(left.count()));
      if (got < 0) return;
    } while (got == 0 && std::chrono::steady_clock::now() < deadline);
  }
  if (policy_.beforeForcedExit) policy_.beforeForcedExit();
  _exit(policy_.forcedExitCode);
}

}  // namespace platform
