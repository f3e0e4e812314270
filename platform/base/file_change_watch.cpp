/*
 * Answers whether a file may have changed by watching its folder through inotify. MayHaveChanged
 * either arms a new watch and returns true, or drains the queued events and looks for the file's
 * name among them. A watch that could not be armed or was lost counts as a change, and the next
 * look arms again.
 */
#include "platform/base/file_change_watch.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uint32_t kFileEvents =
    IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF |
    IN_MOVE_SELF;

std::atomic<unsigned> forks{0};

// The handler runs in the child only and raises the child's copy of the counter, so a watch armed
// at 0 in the parent meets 1 in the child and is armed again.
unsigned ForkGeneration() {
  static std::once_flag registered;
  std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, [] { ++forks; }); });
  return forks.load(std::memory_order_relaxed);
}

}  // namespace

FileChangeWatch::~FileChangeWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileChangeWatch::MayHaveChanged(const std::string& path) {
  if (!armed_ || path != path_ || forkGeneration_ != ForkGeneration()) {
    armed_ = Arm(path);
    return true;
  }
  return DrainEvents();
}

bool FileChangeWatch::Arm(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  forkGeneration_ = ForkGeneration();
  path_ = path;
  const std::size_t slash = path.rfind('/');
  // "/a/b" watches "/a", "/b" watches "/", and a bare "b" watches ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), kFileEvents | IN_ONLYDIR) >= 0;
}

// True when a queued event concerns the file, or the watch was lost (folder gone, queue full);
// a lost watch is armed afresh on the next look.
bool FileChangeWatch::DrainEvents() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  // Reads until the non-blocking queue is empty, so old events are not reported again next time.
  for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        changed = true;
        armed_ = false;
      } else if (event->len > 0 && name_ == event->name) {
        changed = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

}  // namespace platform
