/*
 * Sets up everything one connection test needs, runs it to its end and keeps the results for
 * checking. The constructor fills the settings pages and points the run context at the session's
 * own progress, log and pages, so the session must outlive the run. Run starts the scripted server
 * and passes its port to RunOn, which drives a local run thread and copies its messages and
 * results out before that thread object goes. The Expect methods then turn these into test
 * failures.
 */
#include "ftp_test_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harrowg9/core/message_numbers.h"
#include "hgtest/test_root.h"

namespace hgtest {

using namespace harrowg9;

FtpTestSession::FtpTestSession() {
  transfer.m_nTransferWait = 0;
  transfer.m_nTransferTimeout = 20;
  connection.m_nConnectRetry = 0;
  connection.m_nConnectWait = 0;
  connection.m_nConnectTimeout = 20;
  taskLogPath = MakeTempDir("log") + "/task.log";
  taskLog = std::make_unique<CLog>(taskLogPath, 0, platform::FALSE);
  // The factory is global, so the destructor takes it out again. The lambda holds its own
  // shared_ptr to the record, which keeps the record alive for as long as a display uses it.
  harrowg9::SetProgressDisplayFactory([record = shown](const harrowg9::ProgressDisplaySetup&) {
    return std::make_unique<RecordingDisplay>(record);
  });
  progress = std::make_shared<harrowg9::CDoubleProgress>();
  progress->Create();
  context.progress = progress.get();
  context.taskLog = taskLog.get();
  context.transferPage = &transfer;
  context.connectionPage = &connection;
}

FtpTestSession::~FtpTestSession() { harrowg9::SetProgressDisplayFactory({}); }

bool FtpTestSession::Run(FtpTestRunThread::Work work, FtpTestRunThread::ConnectionFactory factory,
                         FtpTestRunThread::Work onEveryTick) {
  server.Start();
  return RunOn(server.Port(), std::move(work), std::move(factory), std::move(onEveryTick));
}

bool FtpTestSession::RunOn(unsigned short port, FtpTestRunThread::Work work,
                           FtpTestRunThread::ConnectionFactory factory, FtpTestRunThread::Work onEveryTick) {
  // Logon type 0 goes straight to the server. With any other type the test server plays the
  // firewall, so its port goes there and login.port keeps its value, 21 by default.
  if (login.logonType == 0) {
    login.port = port;
  } else {
    login.firewallPort = port;
  }
  FtpTestRunThread thread(context, login, std::move(factory));
  thread.WhenReady(std::move(work));
  thread.OnEveryTick(std::move(onEveryTick));
  thread.RetryChains(retryChains);
  if (!thread.CreateThread()) return false;
  const bool ended = thread.WaitForEnd();
  messages = thread.Messages();
  connectResult = thread.ConnectResult();
  wasReady = thread.WasReady();
  return ended;
}

std::vector<std::string> FtpTestSession::TaskLogLines() const {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(taskLogPath)) return lines;
  const std::string text = ReadFile(taskLogPath);
  std::size_t start = 0;
  // Only text closed by CRLF counts as a line: "a\r\nb" gives just "a".
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

void FtpTestSession::ExpectServerKeptToScript() const {
  // The client's last line may still be on its way to the server.
  const bool done = WaitUntil([this] { return server.ScriptDone() || !server.Failures().empty(); });
  for (const std::string& failure : server.Failures()) ADD_FAILURE() << "server: " << failure;
  EXPECT_TRUE(done && server.ScriptDone()) << "the script was not played to its end";
}

void FtpTestSession::ExpectOnlyFinished(unsigned long long value) const {
  // ASSERT leaves the method here, which keeps messages[0] from being read when the list is empty.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, UM_TRANSFER_FINISHED);
  EXPECT_EQ(messages[0].wParam, value);
}

std::string FtpTestSession::ServerLabel() const { return "127.0.0.1:" + std::to_string(server.Port()); }

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  // rfind with position 0 can match only at the beginning, so this is a prefix test that does not
  // search the rest of the line.
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

}  // namespace hgtest
