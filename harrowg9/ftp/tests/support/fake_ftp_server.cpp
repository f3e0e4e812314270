/*
 * Plays the server's side of an FTP control connection from a list of steps. The script calls
 * append steps, and Start hands them to one thread that serves a single client until the script
 * closes the connection, a line does not match, the client leaves or the object is destroyed. The
 * step list is not changed after Start; the position in it, the received lines and the failures
 * are shared with the test's thread, so they are used under the mutex.
 */
#include "fake_ftp_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hgtest {

namespace {

// Limits each wait, so the serving thread looks at the stop flag again soon even when nothing
// arrives.
constexpr int kPollMilliseconds = 50;

}  // namespace

FakeFtpServer::FakeFtpServer() = default;

FakeFtpServer::~FakeFtpServer() {
  // The flag must be set before the join, which would otherwise wait for a client that may never
  // come or never leave.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

FakeFtpServer& FakeFtpServer::Greet(std::string bytes) {
  // The empty expected line marks a step that is sent without waiting for a command.
  steps_.push_back({{}, std::move(bytes), false});
  return *this;
}

FakeFtpServer& FakeFtpServer::GreetThenClose(std::string bytes) {
  steps_.push_back({{}, std::move(bytes), true});
  return *this;
}

FakeFtpServer& FakeFtpServer::Expect(std::string line, std::string reply) {
  steps_.push_back({std::move(line), std::move(reply), false});
  return *this;
}

FakeFtpServer& FakeFtpServer::ExpectThenClose(std::string line, std::string reply) {
  steps_.push_back({std::move(line), std::move(reply), true});
  return *this;
}

void FakeFtpServer::Start() {
  // Port 0 means there is no listening socket. The failure is recorded and no thread starts, so
  // the destructor has nothing to join.
  if (listener_.Port() == 0) {
    Fail("cannot listen on 127.0.0.1");
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

std::vector<std::string> FakeFtpServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> FakeFtpServer::Failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

bool FakeFtpServer::ScriptDone() const {
  std::lock_guard lock(mutex_);
  return nextStep_ >= steps_.size();
}

void FakeFtpServer::Fail(const std::string& failure) {
  std::lock_guard lock(mutex_);
  failures_.push_back(failure);
}

bool FakeFtpServer::SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection
    // closed by the client an error result instead of a signal that would end the test process.
    const ssize_t now = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (now <= 0) return false;
    sent += static_cast<std::size_t>(now);
  }
  return true;
}

void FakeFtpServer::Serve() {
  int fd = -1;
  while (!stop_ && fd < 0) {
    pollfd waiting{listener_.Fd(), POLLIN, 0};
    if (poll(&waiting, 1, kPollMilliseconds) > 0) fd = listener_.Accept();
  }
  if (fd < 0) return;
  std::string buffered;
  bool open = true;
  // Takes the steps that await no line (a greeting) at once.
  const auto sendUnprompted = [&] {
    for (;;) {
      Step step;
      {
        std::lock_guard lock(mutex_);
        if (nextStep_ >= steps_.size() || !steps_[nextStep_].expected.empty()) return;
        // The step is copied out and counted as taken under the lock; sending happens after the
        // lock is released, so a slow client does not block the test's queries.
        step = steps_[nextStep_++];
      }
      SendAll(fd, step.reply);
      if (step.closeAfter) open = false;
    }
  };
  sendUnprompted();
  while (!stop_ && open) {
    // One read may bring several lines or only part of one. From "USER a\r\nPA" the line "USER a"
    // is taken, and "PA" waits in the buffer for its rest.
    const std::size_t end = buffered.find("\r\n");
    if (end != std::string::npos) {
      const std::string line = buffered.substr(0, end);
      buffered.erase(0, end + 2);
      Step step;
      bool expected = false;
      {
        std::lock_guard lock(mutex_);
        received_.push_back(line);
        // On a mismatch the position does not move, so the failure text can name the line that was
        // due, and the connection ends without a reply.
        if (nextStep_ < steps_.size() && steps_[nextStep_].expected == line) {
          step = steps_[nextStep_++];
          expected = true;
        } else {
          failures_.push_back("unexpected \"" + line + "\"" +
                              (nextStep_ < steps_.size() ? " where \"" + steps_[nextStep_].expected + "\" was due"
                                                         : " after the script's end"));
        }
      }
      if (!expected) {
        open = false;
        break;
      }
      SendAll(fd, step.reply);
      if (step.closeAfter) open = false;
      sendUnprompted();
      continue;
    }
    pollfd reading{fd, POLLIN, 0};
    if (poll(&reading, 1, kPollMilliseconds) <= 0) continue;
    char chunk[4096];
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) {
      clientClosed_ = true;
      break;
    }
    buffered.append(chunk, static_cast<std::size_t>(got));
  }
  if (!open) shutdown(fd, SHUT_RDWR);
  close(fd);
}

}  // namespace hgtest
