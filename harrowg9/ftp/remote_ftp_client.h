#pragma once
// A small synchronous FTP client for the remote-server browser: one control connection on the
// calling thread, each call a command and its answer. Every wait is limited by the time-out and
// serves the thread meanwhile (sent messages, timers, and on the main thread the windows'
// painting), so a dead or silent server ends the call with a failure, never a hang.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/ftp/ftp_reply_assembler.h"
#include "harrowg9/ftp/remote_list_model.h"
#include "platform/base/win_types.h"

namespace platform {
class AsyncSocket;
}

namespace harrowg9 {

struct RemoteServerLogin {
  std::string host;
  std::string user;
  std::string password;  // kept in memory only
  int port = 21;
  int passive = 0;
};

class RemoteFtpClient {
 public:
  explicit RemoteFtpClient(platform::DWORD timeoutMilliseconds = 30000);
  ~RemoteFtpClient();
  RemoteFtpClient(const RemoteFtpClient&) = delete;
  RemoteFtpClient& operator=(const RemoteFtpClient&) = delete;

  // Connects and logs in (greeting 220, "USER", and "PASS" when the server asks for it).
  bool Open(const RemoteServerLogin& login);
  // Says "QUIT" when connected and closes.
  void Close();
  bool IsOpen() const;

  // "PWD": the server's current folder.
  bool GetCurrentDirectory(std::string& folder);
  // "CWD", absolute or relative to the current folder.
  bool SetCurrentDirectory(const std::string& folder);
  // "LIST" of the current folder, parsed by the listing parsers: the entries in listing order
  // (names that could leave the folder are dropped by the parsers). The caller frees the chain.
  bool ListCurrentDirectory(FtpFileItem*& entries);
  // "RETR" in binary of a name in the current folder to a local file (Windows-form path). The
  // bytes go to a temporary file beside it, which replaces the file only when the whole
  // download arrived; otherwise an existing file stays as it was.
  bool GetFile(const std::string& remoteName, const std::string& localPath);
  bool Remove(const std::string& remoteName);           // "DELE"
  bool RemoveDirectory(const std::string& remoteName);  // "RMD"
  bool CreateDirectory(const std::string& remoteName);  // "MKD"
  bool Rename(const std::string& from, const std::string& to);  // "RNFR", "RNTO"

  // The server's last answer ("550 ..."); its code, or 0 when the connection failed.
  const std::string& LastReply() const { return lastReply_; }
  int LastReplyCode() const { return lastCode_; }

 private:
  bool Login(const RemoteServerLogin& login);
  // Sends a command line; false when the argument holds a line end or the send failed.
  bool Send(const std::string& command, const std::string& argument = {});
  // Reads the next final answer (1xx answers skipped unless `preliminary`); false when the
  // connection failed or timed out.
  bool ReadReply(bool preliminary = false);
  bool Command(const std::string& command, const std::string& argument = {});
  // Sends the data command with a data connection opened before it (passive) or accepted after
  // it (active) and hands every received block to `sink`; true when the server confirmed the
  // whole transfer.
  template <typename Sink>
  bool Transfer(const std::string& command, const std::string& argument, Sink&& sink);
  void Drop();

  platform::DWORD timeout_;
  int passive_ = 0;
  std::unique_ptr<platform::AsyncSocket> control_;
  FtpReplyAssembler assembler_;
  std::deque<std::string> pending_;  // answers received and not read yet
  std::string lastReply_;
  int lastCode_ = 0;
  int listingFormat_ = 0;
};

}  // namespace harrowg9
