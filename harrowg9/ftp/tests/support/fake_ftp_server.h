#pragma once
// A scripted FTP server on 127.0.0.1 for the control connection's tests. It greets, then reads
// command lines one by one: each must equal the next expected line, and is answered with that
// step's canned bytes. A line nobody expected (a wrong one, or any after the script's end) is a
// failure. Steps can also close the connection or leave a command unanswered.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hgtest/loopback_listener.h"

namespace hgtest {

class FakeFtpServer {
 public:
  FakeFtpServer();
  ~FakeFtpServer();
  FakeFtpServer(const FakeFtpServer&) = delete;
  FakeFtpServer& operator=(const FakeFtpServer&) = delete;

  // Script, before Start. Replies are raw bytes: give each line its CR LF.
  FakeFtpServer& Greet(std::string bytes);
  FakeFtpServer& Expect(std::string line, std::string reply);
  // Answers the line, then closes the connection.
  FakeFtpServer& ExpectThenClose(std::string line, std::string reply = {});
  // Greets, then closes at once.
  FakeFtpServer& GreetThenClose(std::string bytes);

  // Listens on 127.0.0.1 (an ephemeral port) and serves one connection on its own thread.
  void Start();
  unsigned short Port() const { return listener_.Port(); }

  // Every line received, in order.
  std::vector<std::string> Received() const;
  // Mismatches and unexpected lines; empty when the client kept to the script.
  std::vector<std::string> Failures() const;
  // True once every step of the script was taken.
  bool ScriptDone() const;
  // True once the client closed its end.
  bool ClientClosed() const { return clientClosed_.load(); }

 private:
  struct Step {
    std::string expected;  // empty: no line awaited (a greeting)
    std::string reply;
    bool closeAfter = false;
  };

  void Serve();
  bool SendAll(int fd, const std::string& bytes);
  void Fail(const std::string& failure);

  std::vector<Step> steps_;
  LoopbackListener listener_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> clientClosed_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::vector<std::string> failures_;
  std::size_t nextStep_ = 0;
};

}  // namespace hgtest
