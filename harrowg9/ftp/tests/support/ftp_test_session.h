#pragma once
// One connection's test set-up: the scripted server, the run's settings pages (short waits and
// time-outs), a progress object whose display records what it shows, a task log and the run
// thread that drives it all.
#include <memory>
#include <string>
#include <vector>

#include "common/task_log.h"
#include "fake_ftp_server.h"
#include "ftp_test_plans.h"
#include "ftp_test_run_thread.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/ftp/ftp_run_context.h"
#include "harrowg9/runner/double_progress.h"
#include "recording_display.h"

namespace hgtest {

class FtpTestSession {
 public:
  FtpTestSession();
  ~FtpTestSession();

  FakeFtpServer server;
  harrowg9::CConfigFTP3 transfer{0, 0};
  harrowg9::CConfigFTP4 connection{0, 0};  // the profile's defaults: ASCII by extension
  std::shared_ptr<ProgressRecord> shown = std::make_shared<ProgressRecord>();
  std::shared_ptr<harrowg9::CDoubleProgress> progress;
  std::string taskLogPath;
  std::unique_ptr<CLog> taskLog;
  harrowg9::FtpRunContext context;
  FtpLogin login;

  // Starts the server and the run thread (the connection made by `factory`, or a plain one),
  // hands `work` over once the connection is ready, and waits for the thread's end.
  bool Run(FtpTestRunThread::Work work = {}, FtpTestRunThread::ConnectionFactory factory = {},
           FtpTestRunThread::Work onEveryTick = {});
  // The same against a server of the test's own on that port.
  bool RunOn(unsigned short port, FtpTestRunThread::Work work, FtpTestRunThread::ConnectionFactory factory = {},
             FtpTestRunThread::Work onEveryTick = {});
  // How many retry chains the run thread hands to a new connection.
  int retryChains = 0;

  // What the run left behind.
  std::vector<ReceivedMessage> messages;
  int connectResult = -1;
  bool wasReady = false;
  // The task log's lines.
  std::vector<std::string> TaskLogLines() const;
  // The server's lines, and its complaints, as test failures.
  void ExpectServerKeptToScript() const;
  // The run thread heard UM_TRANSFER_FINISHED with that value, and nothing else.
  void ExpectOnlyFinished(unsigned long long value) const;
  // The connection's server label for the scripted server: "127.0.0.1:<port>".
  std::string ServerLabel() const;
};

// True when the lines hold this one.
bool HasLine(const std::vector<std::string>& lines, const std::string& line);
// True when one of the lines starts with `start` (what follows it varies, a time taken).
bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start);

}  // namespace hgtest
