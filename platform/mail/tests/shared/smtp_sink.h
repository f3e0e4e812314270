#pragma once
// An aiosmtpd sink on 127.0.0.1 and a random port for one test; stopped when destroyed. Each
// message it takes is kept as a file; Python's email package reads them back for checks.
#include <string>
#include <vector>

namespace hgtest {

struct SmtpSinkOptions {
  bool starttls = false;     // with a certificate for "localhost" made by the test (openssl)
  bool implicitTls = false;
  std::string user;          // AUTH required when set
  std::string password;
  std::vector<std::string> refused;  // RCPT answered 550
  bool stall = false;        // takes the connection and never answers
};

class SmtpSink {
 public:
  explicit SmtpSink(SmtpSinkOptions options = {});
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // False (and the test skips or fails as for a missing peer) when the sink could not start.
  bool Start();
  int Port() const { return port_; }
  // The CA file that signed the sink's certificate, and another that did not.
  std::string CaFile() const { return folder_ + "/ca.pem"; }
  std::string OtherCaFile() const { return folder_ + "/other-ca.pem"; }

  // How many messages were taken; the path of message n (1-based) and its envelope recipients.
  int Count() const;
  std::string MessagePath(int n) const;
  std::vector<std::string> Recipients(int n) const;
  // Waits until n messages were taken.
  bool WaitForMessages(int n) const;

  // Runs a Python snippet with `m` = the parsed message n (email.policy.default) and returns its
  // printed output.
  std::string Inspect(int n, const std::string& python) const;

 private:
  bool MakeCertificates();

  SmtpSinkOptions options_;
  std::string folder_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace hgtest
