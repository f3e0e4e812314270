#include "platform/kernel/headless_loop.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/kernel/message_loop.h"

namespace platform {

namespace {

// The write end of the pipe the SIGTERM handler signals through; a handler may only write.
std::atomic<int> g_termWriteFd{-1};

void OnTerminate(int) {
  const int saved = errno;
  const int fd = g_termWriteFd.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TerminateAsQuit::TerminateAsQuit() {
  if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  watch_.Start(fds_[0], POLLIN, [this](short) {
    char buffer[16];
    while (read(fds_[0], buffer, sizeof buffer) > 0) {
    }
    PostQuitMessage(0);
  });
  g_termWriteFd.store(fds_[1]);
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = sigaction(SIGTERM, &action, &previous_) == 0;
}

TerminateAsQuit::~TerminateAsQuit() {
  if (installed_) sigaction(SIGTERM, &previous_, nullptr);
  g_termWriteFd.store(-1);
  watch_.Stop();
  for (const int fd : fds_)
    if (fd >= 0) close(fd);
}

int RunHeadlessLoop() {
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0) > 0) DispatchMessage(&msg);
  return static_cast<int>(msg.wParam);
}

}  // namespace platform
