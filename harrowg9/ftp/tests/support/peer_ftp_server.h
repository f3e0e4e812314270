#pragma once
// A real FTP server on 127.0.0.1 for the transfer tests: pyftpdlib (through pyftpdlib_peer.py,
// which can break or stall a transfer once) or vsftpd (from a generated configuration, running
// as root with a private folder). Each serves a folder of its own and shows it as "/pub"; the
// commands it received are read back from its log. The server is ended when the object goes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace hgtest {

struct PeerFaults {
  long long breakAfter = -1;  // the first transfer reaching that many bytes breaks with 426
  long long stallAfter = -1;  // the first transfer stops moving data after that many bytes
  bool renameOver = true;     // false: a rename onto a file that is there is refused
  int breakReply = 0;         // the code the break answers with, when not 426
  long long dropAfter = -1;   // the first transfer reaching that many bytes loses both connections
  bool dropNextLogin = false;  // ... and so does the first login after that
  bool refuseDelete = false;  // "DELE" is answered 550
};

class PeerFtpServer {
 public:
  enum Kind { kPyftpdlib, kVsftpd };

  explicit PeerFtpServer(Kind kind, PeerFaults faults = {});
  ~PeerFtpServer();
  PeerFtpServer(const PeerFtpServer&) = delete;
  PeerFtpServer& operator=(const PeerFtpServer&) = delete;

  // False when the peer is missing (skipped, or a failure under CI=true) or did not start.
  bool Start();

  const char* Name() const { return kind_ == kPyftpdlib ? "pyftpdlib" : "vsftpd"; }
  unsigned short Port() const { return port_; }
  // The login it takes.
  const char* User() const { return kind_ == kPyftpdlib ? "ann" : "anonymous"; }
  const char* Password() const { return kind_ == kPyftpdlib ? "pw" : ""; }
  // The folder it shows as "/pub", on disk.
  const std::string& PubFolder() const { return pub_; }
  // A folder below "/pub" the server may write into; its path on disk.
  std::string MakeFolder(const std::string& relative) const;
  // The command lines it received, in order.
  std::vector<std::string> Commands() const;

 private:
  bool StartPyftpdlib();
  bool StartVsftpd();
  bool Spawn(const std::vector<std::string>& arguments);

  Kind kind_;
  unsigned ownerUid_ = 0;  // of what the server writes
  unsigned ownerGid_ = 0;
  PeerFaults faults_;
  std::string folder_;
  std::string pub_;
  std::string log_;
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

}  // namespace hgtest
