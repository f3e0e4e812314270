#pragma once
// The restore wizard's status page as a run's progress sees it. A restore started from the
// wizard shows its progress there: its progress object makes no window and hands each call on
// to the page, with the same arguments, and returns the page's answer.
#include <string>

namespace harrowg9 {

class RestoreStatusPage {
 public:
  virtual ~RestoreStatusPage() = default;
  virtual void SetOverallBarDisabled(int disabled) = 0;
  virtual void SetTotalFiles(unsigned count) = 0;
  virtual int IsCancelled() = 0;
  virtual void DisableCancel() = 0;
  virtual void EnableCancel() = 0;
  // A status line with an icon kind (1-3).
  virtual void AddStatusLine(const std::string& text, int iconKind) = 0;
  virtual void AddStatusText(const std::string& text) = 0;
  virtual void ResetProgress() = 0;
  virtual void ShowDetail(int flag) = 0;
  virtual int StepFileCount(unsigned every, const std::string& text) = 0;
  virtual void SetFileProgress(unsigned long fileNumber, int filePercent, int totalPercent, const std::string& text) = 0;
  virtual void LogConnecting(const std::string& host, int port, const std::string& user, const std::string& site) = 0;
  virtual void LogConnected(const std::string& host, int port, const std::string& user, const std::string& site) = 0;
  virtual void LogConnectFailed(const std::string& site) = 0;
  virtual void LogDisconnected(const std::string& site) = 0;
  virtual void LogClientCommand(const std::string& commandAndSite, const std::string& line) = 0;
  virtual void LogServerReply(const std::string& codeAndSite, const std::string& reply) = 0;
  virtual void LogStatus(const std::string& text) = 0;
  virtual void LogError(const std::string& text) = 0;
  // The run's end, on the run's thread: 1 when the files were restored. A window posts it on.
  virtual void OnRestoreDone(int /*result*/) {}
};

// A page that shows nothing and never cancels; pages that watch only part of a run start from it.
class SilentRestoreStatusPage : public RestoreStatusPage {
 public:
  void SetOverallBarDisabled(int) override {}
  void SetTotalFiles(unsigned) override {}
  int IsCancelled() override { return 0; }
  void DisableCancel() override {}
  void EnableCancel() override {}
  void AddStatusLine(const std::string&, int) override {}
  void AddStatusText(const std::string&) override {}
  void ResetProgress() override {}
  void ShowDetail(int) override {}
  int StepFileCount(unsigned, const std::string&) override { return 0; }
  void SetFileProgress(unsigned long, int, int, const std::string&) override {}
  void LogConnecting(const std::string&, int, const std::string&, const std::string&) override {}
  void LogConnected(const std::string&, int, const std::string&, const std::string&) override {}
  void LogConnectFailed(const std::string&) override {}
  void LogDisconnected(const std::string&) override {}
  void LogClientCommand(const std::string&, const std::string&) override {}
  void LogServerReply(const std::string&, const std::string&) override {}
  void LogStatus(const std::string&) override {}
  void LogError(const std::string&) override {}
};

}  // namespace harrowg9
