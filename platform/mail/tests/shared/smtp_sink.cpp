/*
 * Runs a Python SMTP server as a child process and talks to it through one temporary folder. Start
 * makes the certificates if TLS is asked for, launches the script and waits for the file that
 * holds its port. From then on the other methods look only at the numbered files the script leaves
 * in that folder, so Start has to succeed first.
 */
#include "platform/mail/tests/shared/smtp_sink.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "hgtest/peer_process.h"
#include "hgtest/test_root.h"

namespace hgtest {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSystemPython = "/usr/bin/python3";

}  // namespace

SmtpSink::SmtpSink(SmtpSinkOptions options) : options_(std::move(options)) {}

// Waits for the child after the signal, so that no zombie process is left behind.
SmtpSink::~SmtpSink() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool SmtpSink::MakeCertificates() {
  if (!HaveProgram("openssl")) return false;
  const std::string in = "cd " + ShellQuote(folder_) + " && ";
  const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
  return RunShell(in + "openssl req -x509" + key + " -keyout ca.key -out ca.pem -subj /CN=SinkCA 2>/dev/null") == 0 &&
         RunShell(in + "openssl req -x509" + key + " -keyout other-ca.key -out other-ca.pem -subj /CN=OtherCA 2>/dev/null") == 0 &&
         RunShell(in + "openssl req" + key + " -keyout server.key -out server.csr -subj /CN=127.0.0.1 2>/dev/null") == 0 &&
         RunShell(in + "printf 'subjectAltName=IP:127.0.0.1,DNS:localhost' > san.ext && "
                       "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
                       "-extfile san.ext -out server.pem 2>/dev/null") == 0;
}

bool SmtpSink::Start() {
  if (RunShell(std::string(kSystemPython) + " -c 'import aiosmtpd' 2>/dev/null") != 0) {
    PeerMissing("python3-aiosmtpd");
    return false;
  }
  folder_ = MakeTempDir("smtp-sink");
  if ((options_.starttls || options_.implicitTls) && !MakeCertificates()) return false;
  const std::string portFile = folder_ + "/port";
  std::vector<std::string> arguments = {kSystemPython, HG_SMTP_SINK_SCRIPT, folder_, portFile};
  const std::string cert = folder_ + "/server.pem";
  const std::string key = folder_ + "/server.key";
  if (options_.starttls) arguments.insert(arguments.end(), {"--starttls", cert, key});
  if (options_.implicitTls) arguments.insert(arguments.end(), {"--tls", cert, key});
  if (!options_.user.empty()) arguments.insert(arguments.end(), {"--auth", options_.user, options_.password});
  for (const std::string& address : options_.refused) arguments.insert(arguments.end(), {"--refuse", address});
  if (options_.stall) arguments.push_back("--stall");

  // pid_ is set before the wait below, so a sink that never reports a port is still stopped by the
  // destructor.
  pid_ = SpawnPeer(arguments, folder_ + "/output.txt");
  if (pid_ <= 0) return false;
  if (!WaitUntil([&] { return fs::exists(portFile); })) return false;
  port_ = std::stoi(ReadFile(portFile));
  return true;
}

// Counts upwards from 1.eml and stops at the first number missing.
int SmtpSink::Count() const {
  int n = 0;
  while (fs::exists(MessagePath(n + 1))) ++n;
  return n;
}

std::string SmtpSink::MessagePath(int n) const { return folder_ + "/" + std::to_string(n) + ".eml"; }

// Each address ends with a line break: "a@x\nb@y\n" gives two entries, and text after the last
// break is left out.
std::vector<std::string> SmtpSink::Recipients(int n) const {
  std::vector<std::string> recipients;
  const std::string text = ReadFile(folder_ + "/" + std::to_string(n) + ".rcpt");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    recipients.push_back(text.substr(start, end - start));
  return recipients;
}

bool SmtpSink::WaitForMessages(int n) const {
  return WaitUntil([&] { return Count() >= n; });
}

// The message path is sys.argv[1], which a snippet may use to write files beside it.
std::string SmtpSink::Inspect(int n, const std::string& python) const {
  const std::string script = folder_ + "/inspect.py";
  WriteFile(script,
            "import email, email.policy, sys\n"
            "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n" +
                python + "\n");
  return ShellOutput(std::string(kSystemPython) + " " + ShellQuote(script) + " " + ShellQuote(MessagePath(n)));
}

}  // namespace hgtest
