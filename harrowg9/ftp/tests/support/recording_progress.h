/*
 * Implements the connection's progress interface by turning calls into text lines in one shared
 * list, in the order they arrive. Bar and per-file progress calls are accepted but leave no line.
 * A mutex guards the list and the two flags are atomic, so a test can read lines or request a
 * cancel while the connection is running.
 */
#pragma once
// A progress window that keeps what the connection shows, as lines a test reads back:
// "Send|USER;host|USER ann", "Receive|331;host|Password required", "Status|...", "Error|...",
// "Connecting|...", "Connected|...", "Connect Fail|...", "Disconnected|...", "Total|5",
// "StatusText|...". The cancel request is set by the test; any thread.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "harrowg9/ftp/ftp_progress.h"

namespace hgtest {

class RecordingProgress : public harrowg9::FtpProgress {
 public:
  void SetOverallBarDisabled(int) override {}
  void ResetProgress() override {}
  void SetTotalFiles(unsigned count) override { Add("Total|" + std::to_string(count)); }
  void SetStatusText(const std::string& text, int) override { Add("StatusText|" + text); }
  void SetFileProgress(unsigned long, int, int, const std::string&) override {}
  void LogConnecting(const std::string& host, int port, const std::string& user, const std::string& site) override {
    // Fields follow the parameter order, so host h, port 21, user ann and site s give
    // "Connecting|h|21|ann|s".
    Add("Connecting|" + host + "|" + std::to_string(port) + "|" + user + "|" + site);
  }
  void LogConnected(const std::string& host, int port, const std::string& user, const std::string& site) override {
    Add("Connected|" + host + "|" + std::to_string(port) + "|" + user + "|" + site);
  }
  void LogConnectFailed(const std::string& site) override { Add("Connect Fail|" + site); }
  void LogDisconnected(const std::string& site) override { Add("Disconnected|" + site); }
  void LogClientCommand(const std::string& commandAndSite, const std::string& line) override {
    Add("Send|" + commandAndSite + "|" + line);
  }
  void LogServerReply(const std::string& codeAndSite, const std::string& reply) override {
    Add("Receive|" + codeAndSite + "|" + reply);
  }
  void LogStatus(const std::string& text) override { Add("Status|" + text); }
  void LogError(const std::string& text) override { Add("Error|" + text); }
  int IsCancelled() override { return cancelled.load() ? 1 : 0; }
  // Counts calls instead of keeping a flag: two disables and one enable leave 1, and a balanced
  // run ends at 0.
  void DisableCancel() override { ++cancelDisabled; }
  void EnableCancel() override { --cancelDisabled; }

  // Returns a copy made under the lock, so callers can walk it while more lines are being added.
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // True when some line starts with `prefix`.
  bool Has(const std::string& prefix) const {
    // Lines takes the lock itself. Locking here as well would lock the same non-recursive mutex
    // twice on one thread.
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::atomic<bool> cancelled{false};
  std::atomic<int> cancelDisabled{0};

 private:
  void Add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace hgtest
