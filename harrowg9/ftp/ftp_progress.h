#pragma once
// What the FTP connection shows of its work in the run's progress window: status text, the
// file bars and counter, and the detail list of transfer events. Cancel is read from it.
#include <string>

namespace harrowg9 {

class FtpProgress {
 public:
  virtual ~FtpProgress() = default;

  virtual void SetOverallBarDisabled(int disabled) = 0;
  virtual void ResetProgress() = 0;
  virtual void SetTotalFiles(unsigned count) = 0;
  virtual void SetStatusText(const std::string& text, int iconKind = 0) = 0;
  virtual void SetFileProgress(unsigned long fileNumber, int filePercent, int totalPercent,
                               const std::string& fileText) = 0;
  virtual void LogConnecting(const std::string& host, int port, const std::string& user, const std::string& site) = 0;
  virtual void LogConnected(const std::string& host, int port, const std::string& user, const std::string& site) = 0;
  virtual void LogConnectFailed(const std::string& site) = 0;
  virtual void LogDisconnected(const std::string& site) = 0;
  // "<command>;<site>" and the command line as shown.
  virtual void LogClientCommand(const std::string& commandAndSite, const std::string& line) = 0;
  // "<code>;<site>" and the reply, one detail line per line of it.
  virtual void LogServerReply(const std::string& codeAndSite, const std::string& reply) = 0;
  virtual void LogStatus(const std::string& text) = 0;
  virtual void LogError(const std::string& text) = 0;
  virtual int IsCancelled() = 0;
  virtual void DisableCancel() = 0;
  virtual void EnableCancel() = 0;
};

}  // namespace harrowg9
