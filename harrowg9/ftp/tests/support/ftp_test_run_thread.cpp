/*
 * Drives one connection from a message loop and records what it posts back. InitInstance connects
 * and starts a timer; each tick lets the connection process replies, and the first tick that finds
 * it ready and idle hands over the work. Messages from the connection are copied into a list, then
 * either end the thread or, for a retry request, move its node chain to a fresh connection. The
 * message list is guarded by a mutex and the result fields are atomic, as another thread may read
 * them while the loop runs.
 */
#include "ftp_test_run_thread.h"

#include <utility>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/ftp/ftp_retry_request.h"
#include "platform/kernel/owned_payload.h"
#include "platform/kernel/timers.h"

namespace hgtest {

using namespace harrowg9;

namespace {

constexpr platform::DWORD kEndDeadlineMilliseconds = 60000;

}  // namespace

FtpTestRunThread::FtpTestRunThread(FtpRunContext& context, FtpLogin login, ConnectionFactory factory)
    : context_(context), login_(std::move(login)), factory_(std::move(factory)) {
  if (!factory_) factory_ = [](FtpRunContext* runContext) { return new CControlSocket(runContext); };
  context_.runThread = this;
  OnMessage(platform::WM_TIMER, [this](platform::WPARAM, platform::LPARAM) { OnTick(); });
  OnMessage(UM_RETRY_UPLOAD, [this](platform::WPARAM wParam, platform::LPARAM) {
    ReceivedMessage received;
    received.message = UM_RETRY_UPLOAD;
    auto request = platform::TakeOwned<FtpRetryRequest>(wParam);
    if (request) {
      received.fromCloseSession = request->fromCloseSession;
      // Names are copied from currentFile onward, so items ahead of it in the list are not
      // reported. The copying comes before the chain is given away below.
      for (const FtpTransferNode* node = request->nodes; node; node = node->next) {
        ReceivedNode summary{node->lastReplyCode, {}};
        for (const FtpFileItem* item = node->currentFile; item; item = item->next) summary.files.push_back(item->name);
        received.nodes.push_back(std::move(summary));
      }
    }
    Record(std::move(received));
    // With RetryChains(1) the first request that carries nodes reconnects and brings the count to
    // 0, so a second one falls through to EndConnection.
    if (request && request->nodes && retriesLeft_ > 0) {
      --retriesLeft_;
      // The exchange takes the chain out of the request, so that request and new connection do not
      // both hold it.
      RetryOnNewConnection(std::exchange(request->nodes, nullptr));
      return;
    }
    EndConnection();
  });
  OnMessage(UM_TRANSFER_FINISHED, [this](platform::WPARAM wParam, platform::LPARAM) {
    ReceivedMessage received;
    received.message = UM_TRANSFER_FINISHED;
    received.wParam = wParam;
    Record(std::move(received));
    EndConnection();
  });
  // Both messages carry an owned string in wParam. They are recorded without ending the
  // connection.
  for (const platform::UINT message : {UM_UPLOAD_SCRIPT_UPDATE, UM_FTP_LOGON_SETTINGS}) {
    OnMessage(message, [this, message](platform::WPARAM wParam, platform::LPARAM) {
      ReceivedMessage received;
      received.message = message;
      if (auto password = platform::TakeOwned<std::string>(wParam)) received.password = *password;
      Record(std::move(received));
    });
  }
}

FtpTestRunThread::~FtpTestRunThread() = default;

platform::BOOL FtpTestRunThread::InitInstance() {
  // A result of 0 from ConnectToServer counts as failure. Connect has then already posted the quit
  // message, so no timer is needed.
  if (!Connect()) return platform::TRUE;
  platform::SetTimer(0, 0, tickMilliseconds_);
  return platform::TRUE;
}

bool FtpTestRunThread::Connect() {
  connection_ = factory_(&context_);
  context_.controlSocket = connection_;
  connectResult_ = connection_->ConnectToServer(login_.sitePath, login_.port, login_.user, login_.password,
                                                login_.siteLabel, login_.firewallHost, login_.firewallUser,
                                                login_.firewallPassword, login_.firewallPort, login_.logonType,
                                                login_.passive);
  if (connectResult_ != 0) return true;
  EndConnection();
  return false;
}

// The old connection ends and a new one takes the chain once it is ready.
void FtpTestRunThread::RetryOnNewConnection(FtpTransferNode* chain) {
  ++context_.retryCount;
  DestroyControlSocket(connection_);
  connection_ = nullptr;
  pendingChain_ = chain;
  // This replaces the test's own work: the new connection resumes the chain instead of starting
  // the plan again. Taking the pointer with exchange leaves pendingChain_ null once it is handed
  // over.
  work_ = [this](CControlSocket& connection) { connection.StartTransferList(std::exchange(pendingChain_, nullptr)); };
  // Without this reset OnTick would take the new connection for one that already has its work.
  wasReady_ = false;
  Connect();
}

int FtpTestRunThread::ExitInstance() {
  if (connection_) DestroyControlSocket(connection_);
  connection_ = nullptr;
  // Frees a chain that was never handed over, for example when the reconnect failed; after a
  // hand-over the pointer is null here.
  FreeFtpTransferNodes(std::exchange(pendingChain_, nullptr));
  return MessageThread::ExitInstance();
}

void FtpTestRunThread::OnTick() {
  ++ticks_;
  if (connection_ == nullptr) return;
  connection_->ProcessReply();
  // connection_ is tested again before and after the callback, because EndConnection clears it and
  // may be called from within either step.
  if (connection_ && onTick_) onTick_(*connection_);
  if (!connection_ || connection_->Operation() != kOpReady || connection_->IsBusy() || wasReady_) return;
  // Set before the work runs, so later ticks that find the connection ready and idle do not hand
  // the work over twice.
  wasReady_ = true;
  if (!work_) {
    EndConnection();
    return;
  }
  work_(*connection_);
}

void FtpTestRunThread::EndConnection() {
  DestroyControlSocket(connection_);
  connection_ = nullptr;
  context_.controlSocket = nullptr;
  platform::PostQuitMessage(0);
}

void FtpTestRunThread::Record(ReceivedMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

std::vector<ReceivedMessage> FtpTestRunThread::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool FtpTestRunThread::WaitForEnd() { return WaitForExit(kEndDeadlineMilliseconds) != platform::FALSE; }

}  // namespace hgtest
