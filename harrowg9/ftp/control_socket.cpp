/*
 * Drives one FTP control connection, from the connect through login and transfers to the end of
 * the session. Received bytes are put together into whole replies and queued; ProcessReply takes
 * one and passes it on by the current operation. The files to transfer are a chain of nodes owned
 * by the socket. When the session closes, the work left is copied out and posted to the run
 * thread, and the context is let go. The socket may be told to go while one of its own calls runs,
 * so it is destroyed through DestroyControlSocket.
 */
#include "harrowg9/ftp/control_socket.h"

#include <ctime>
#include <utility>

#include "common/resource_strings.h"
#include "common/task_log.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/task_log_lines.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/ftp/ftp_retry_request.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/run_connection.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/last_error.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/owned_payload.h"
#include "platform/net/socket_errors.h"

namespace harrowg9 {

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStandardPort = 21;
constexpr std::size_t kReceiveSize = 8192;

}  // namespace

// Seconds to milliseconds, 30 giving 30000; zero or less means waiting without a limit.
platform::DWORD CControlSocket::SecondsAsWait(int seconds) {
  return seconds > 0 ? static_cast<platform::DWORD>(seconds) * 1000 : platform::INFINITE;
}

// Deletes the socket at once when none of its calls is running. Otherwise it is only marked,
// because the running call would return into freed memory.
void DestroyControlSocket(CControlSocket* socket) {
  if (socket == nullptr) return;
  if (socket->m_callDepth == 0) {
    delete socket;
    return;
  }
  // The run thread frees the context with the connection: the call still running must not
  // reach it.
  socket->m_context = nullptr;
  // Also makes ProcessReply return before it touches a reply.
  socket->m_deletePending = true;
}

CControlSocket::CControlSocket(FtpRunContext* context) : m_context(context) {
  if (context) {
    m_remoteKind = context->remoteKind;
    if (const CConfigFTP3* transfer = context->transferPage) {
      m_transferWait = transfer->m_nTransferWait;
      // One retry setting serves both directions.
      m_downloadRetryLimit = m_uploadRetryLimit = transfer->m_nTransferRetry;
      m_transferTimeout = transfer->m_nTransferTimeout;
      m_keepServerTime = transfer->m_bKeepServerTime;
      m_keepLocalTime = transfer->m_bKeepLocalTime;
      m_uploadTemp = transfer->m_bUploadTemp;
      m_downloadTemp = transfer->m_bDownloadTemp;
    }
    if (const CConfigFTP4* connection = context->connectionPage) {
      m_connectRetryLimit = connection->m_nConnectRetry;
      m_connectWait = connection->m_nConnectWait;
      m_connectTimeout = connection->m_nConnectTimeout;
      m_transferMode = connection->m_nTransferMode;
      m_extensionList = connection->m_strAsciiExtensions;
    }
  }
  // Mode 2 goes by the list of extensions; with an empty list there is nothing to go by, so mode 0
  // is used.
  if (m_transferMode == 2 && m_extensionList.empty()) m_transferMode = 0;
  m_lastOperationTime = std::time(nullptr);
}

CControlSocket::~CControlSocket() {
  DeleteDataSockets();
  FreeFtpFileItems(m_listedEntries);
  // The first node leads the whole chain, the current one included, so only one of the two may be
  // freed. The current node counts only when no first one is set.
  FreeFtpTransferNodes(m_firstNode ? m_firstNode : m_currentNode);
  FreeFtpTransferNodes(m_retryHead);
}

CDoubleProgress* CControlSocket::Progress() const { return m_context ? m_context->progress : nullptr; }

void CControlSocket::TaskLogLine(const std::string& text) {
  if (m_context) LogLine(m_context->taskLog, m_context->logWindow, text);
}

// Keeps the site's data in members and connects. Logon type 0 goes straight to the site; the other
// types go to the firewall's host and port, while the texts shown still name the site. A type out
// of range returns 0 before anything is connected.
int CControlSocket::ConnectToServer(std::string sitePath, int port, std::string user, std::string password,
                                    std::string siteLabel, std::string firewallHost, std::string firewallUser,
                                    std::string firewallPassword, int firewallPort, int logonType, int passive) {
  const CallScope scope(*this);
  SitePath site = SplitSitePath(std::move(sitePath));
  m_remoteFolder = std::move(site.folder);
  if (logonType < 0 || logonType > kLastLogonType) return 0;
  // Has to come before the moves further down, which leave firewallHost without its text.
  m_connectHost = logonType == 0 ? site.host : firewallHost;
  m_connectPort = logonType == 0 ? port : firewallPort;
  m_hostText = site.host;
  // Port 2121 is shown as "host:2121"; port 21 is left out.
  if (port != kStandardPort) m_hostText += ":" + std::to_string(port);
  m_serverLabel = IsOnline() ? LoadText(kTextBackupServer) : m_hostText;
  m_port = port;
  m_user = std::move(user);
  m_password = std::move(password);
  m_account.clear();
  m_firewallHost = std::move(firewallHost);
  m_firewallUser = std::move(firewallUser);
  m_firewallPassword = std::move(firewallPassword);
  m_passive = passive;
  m_firewallPort = firewallPort;
  m_siteLabel = std::move(siteLabel);
  m_logonType = logonType;

  return ConnectAndStartLogin();
}

// Connects with the data already in the members, so a lost login can be retried without the
// caller. Returns 1 once the login has been started, which does not mean that the server has
// accepted it.
int CControlSocket::ConnectAndStartLogin() {
  if (CDoubleProgress* progress = Progress()) progress->LogConnecting(m_serverLabel, m_port, m_user, m_siteLabel);
  bool created = Create() != platform::FALSE;
  // A cancel ends the connect and the wait between attempts at once, with no failure to log.
  bool cancelled = false;
  const auto cancelRequested = [this] { return CancelRequested(); };
  while (created && !ConnectWait(m_connectHost.c_str(), static_cast<platform::UINT>(m_connectPort),
                                 SecondsAsWait(m_connectTimeout), cancelRequested)) {
    // A connect that ran out of time is tried again, after the connection's wait; anything else
    // (a refusal, an unknown host, the thread asked to end) fails at once.
    const bool timedOut = platform::GetLastError() == platform::WSAETIMEDOUT;
    if (cancelRequested()) {
      cancelled = true;
      break;
    }
    // The first attempt is not counted as a retry: with a limit of 3 there are at most four
    // connects.
    if (!timedOut || ++m_connectAttempts > m_connectRetryLimit) {
      created = false;
      break;
    }
    if (!WaitSecondsUnlessCancelled(m_connectWait)) {
      cancelled = true;
      break;
    }
    created = Create() != platform::FALSE;
  }
  if (cancelled) {
    Close();
    m_connectAttempts = 0;
    return 0;
  }
  if (!created) {
    // Read before the log calls, which could change the last error.
    const std::string why = platform::SocketErrorText(platform::GetLastError());
    if (CDoubleProgress* progress = Progress()) {
      progress->LogConnectFailed(m_siteLabel);
      progress->LogError(why);
    }
    LogFailedConnect(why);
    Close();
    m_connectAttempts = 0;
    return 0;
  }
  m_connectAttempts = 0;
  // Starts the silence clock afresh, so that time spent connecting does not count against the
  // server's first reply.
  m_lastActivity = Clock::now();
  StartLogin();
  return 1;
}

bool CControlSocket::WaitSecondsUnlessCancelled(int seconds) {
  return harrowg9::WaitSecondsUnlessCancelled(seconds, Progress());
}

// Takes the oldest queued reply and returns its code, with the rest in `text`. "226 Done" gives
// 226 and "Done". 0 means that no reply was waiting, and the callers rely on that.
int CControlSocket::ReadReply(std::string& text) {
  text.clear();
  if (m_replies.empty()) return 0;
  const std::string reply = std::move(m_replies.front());
  m_replies.pop_front();
  const std::string codeText = reply.substr(0, 3);
  // The fourth character only parts the code from the text, so a reply of four characters or fewer
  // has no text.
  if (reply.size() > 4) text = reply.substr(4);
  // Kept for the log as one line: the lines of a multi-line reply joined by blanks.
  m_lastReply.clear();
  for (const char c : reply) {
    const bool lineEnd = c == '\r' || c == '\n';
    if (!lineEnd) {
      m_lastReply += c;
    } else if (!m_lastReply.empty() && m_lastReply.back() != ' ') {
      m_lastReply += ' ';
    }
  }
  while (!m_lastReply.empty() && m_lastReply.back() == ' ') m_lastReply.pop_back();
  const int code = std::atoi(codeText.c_str());
  if (m_suppressNextReplyLog) {
    // Holds for one reply only: it is set for an injected reply, which the server never sent.
    m_suppressNextReplyLog = 0;
  } else if (CDoubleProgress* progress = Progress()) {
    // The online server's replies never show the user's name.
    const bool hideUser = IsOnline() && text.size() >= 4 && EqualsIgnoringCase(text.substr(0, 4), "USER");
    progress->LogServerReply(codeText + ";" + m_siteLabel, hideUser ? text.substr(0, 4) : text);
  }
  return code;
}

int CControlSocket::SendCommand(const std::string& command, const std::string& argument) {
  std::string line = argument.empty() ? command : command + " " + argument;
  // Only the shown text is masked, not the line sent. The shown text is also kept for the time-out
  // message, so the password must not get into it.
  if (command == "PASS") {
    m_lastCommandShown = "PASS ********";
  } else if (IsOnline() && (command == "USER" || command == "Site" || command == "Open")) {
    m_lastCommandShown = command;
  } else {
    m_lastCommandShown = line;
  }
  if (CDoubleProgress* progress = Progress()) progress->LogClientCommand(command + ";" + m_siteLabel, m_lastCommandShown);
  line += "\r\n";
  const int sent = SendWait(line.data(), static_cast<int>(line.size()), SecondsAsWait(m_transferTimeout));
  // The reply's time limit counts from the last command that went out.
  if (sent != platform::SOCKET_ERROR) m_lastActivity = Clock::now();
  return sent;
}

void CControlSocket::SetOperation(int code) {
  m_operation = code;
  m_subStep = 0;
}

void CControlSocket::DeleteDataSockets() {
  m_retrSocket.reset();
  m_storSocket.reset();
  m_listSocket.reset();
  m_listener.reset();
}

// Clears all that belongs to one operation. With `stamp` the connection is ready for the next one;
// without it the operation's code is left for the caller to set. The plan and the retry queue are
// freed here, so what is still needed must be taken out before.
void CControlSocket::EndOperation(int stamp) {
  if (stamp) {
    SetOperation(kOpReady);
    m_lastOperationTime = std::time(nullptr);
  }
  DeleteDataSockets();
  m_listenerPort = 0;
  FreeFtpFileItems(std::exchange(m_listedEntries, nullptr));
  m_dataTimedOut = m_fileRequeued = m_replacingServerCopy = m_oldCopyDeleted = false;
  FreeFtpTransferNodes(m_firstNode ? m_firstNode : m_currentNode);
  m_firstNode = m_currentNode = nullptr;
  FreeFtpTransferNodes(m_retryHead);
  m_retryHead = m_retryTail = nullptr;
  m_subStep = 0;
  m_connectAttempts = 0;
  m_cancelled = 0;
}

void CControlSocket::InjectReply(const std::string& text, int code) {
  char codeText[16];
  std::snprintf(codeText, sizeof codeText, "%03d", code);
  // Put at the front, so it is read before replies already waiting. The code is padded to three
  // digits because ReadReply cuts off exactly three.
  m_replies.push_front(std::string(codeText) + " " + text);
  m_suppressNextReplyLog = 1;
}

// Takes over the chain and hangs it behind the retry queue. The tail is then walked to the chain's
// last node, since the next chain is linked there.
void CControlSocket::AppendChain(FtpTransferNode* chain) {
  if (chain == nullptr) return;
  if (m_retryHead == nullptr) {
    m_retryHead = chain;
  } else {
    m_retryTail->next = chain;
  }
  m_retryTail = chain;
  while (m_retryTail->next) m_retryTail = m_retryTail->next;
}

void CControlSocket::AppendTransferNodes(const FtpTransferNode* node, int allNodes, int allItems) {
  AppendChain(CopyTransferNodes(node, allNodes, allItems));
}

// The queue becomes the caller's. Emptying the members keeps EndOperation from freeing it.
FtpTransferNode* CControlSocket::TakeRetryQueue() {
  FtpTransferNode* queue = m_retryHead;
  m_retryHead = m_retryTail = nullptr;
  return queue;
}

// Ends the session and tells the run thread what is left. The order matters: the rest of the plan
// is copied, the queue taken and the state read before EndOperation clears them. The context goes
// last, as the messages are posted through it, and without it a second call does nothing.
void CControlSocket::CloseSession(const std::string& why) {
  if (m_context == nullptr) return;
  // The work left goes back to the run thread, which retries it as the task's settings say, asks
  // the user, or gives it up; with none left it is told whether the plan was done.
  if (m_currentNode) AppendChain(CopyTransferNodes(m_currentNode, 1, 1));
  // A file the run thread will not try again leaves no partial copy behind.
  if (m_cancelled || CancelRequested() || m_context->retryCount >= m_uploadRetryLimit) DiscardPartialUpload();
  // With the queue taken and the plan's presence noted, the clean-up below can free the rest.
  FtpTransferNode* retry = TakeRetryQueue();
  const int finished = m_firstNode ? 1 : 0;
  // Lost (a reason is given; a refused login gives none) while a reconnect logs in: the run
  // thread keeps its plan until the connection is ready, so the login is retried here, counted
  // as the transfer's own retries are.
  const bool reconnectLost = !why.empty() && IsLoggingIn() && m_context->retryCount > 0;
  TaskLogLine(LoadText(kTextDisconnect) + m_serverLabel + (why.empty() ? std::string() : " (" + why + ")"));
  EndOperation(0);
  SetOperation(kOpNotConnected);
  CDoubleProgress* progress = Progress();
  if (progress) progress->LogDisconnected(m_siteLabel);
  if (reconnectLost) {
    // With an upload limit of 3 and a count of 1 the login is retried as 2 and then 3; the next
    // loss makes 4 and gives up. The context is kept on this path, because the retry started by
    // the next ProcessReply needs it.
    if (++m_context->retryCount <= m_uploadRetryLimit) {
      m_loginRetryDue = true;
      return;
    }
    if (progress) progress->LogError(LoadText(kTextRetryLimit));
  }
  if (retry) {
    PostRetryRequest(retry, 1);
  } else {
    PostToRunThread(UM_TRANSFER_FINISHED, static_cast<platform::WPARAM>(finished));
  }
  m_context = nullptr;
}

// Stops what the connection is doing. Once the folder is known, a running operation gets "ABOR"
// and the session stays open for the answer; before that, "QUIT" is sent and the session closes. 0
// means that the connection was ready and there was nothing to stop.
int CControlSocket::AbortOrQuit() {
  if (m_operation == kOpNotConnected) return 1;
  if (m_folderKnown) {
    if (m_operation == kOpReady) return 0;
    // Set before the command goes out, so that the next reply is read as the answer to it.
    SetOperation(kOpAborting);
    SendCommand("ABOR");
    m_cancelled = 1;
    m_abortSent = 1;
    return 1;
  }
  SendCommand("QUIT");
  CloseSession();
  return 1;
}

bool CControlSocket::CancelRequested() {
  CDoubleProgress* progress = Progress();
  return progress && progress->IsCancelled();
}

// Tells whether the operation is cancelled, and on the first sight of a cancel stops it.
// m_cancelled then keeps a second "ABOR" or "QUIT" from being sent.
int CControlSocket::CheckCancel() {
  if (m_cancelled) return 1;
  if (CancelRequested() && m_operation != kOpAborting) {
    AbortOrQuit();
    m_cancelled = 1;
    return 1;
  }
  return 0;
}

void CControlSocket::NoteDataActivity() { m_lastActivity = Clock::now(); }

// In these three states the server owes no reply, so its silence is no time-out.
bool CControlSocket::IsAwaitingServer() const {
  return m_operation != kOpNotConnected && m_operation != kOpReady && m_operation != kOpBetweenSteps;
}

bool CControlSocket::ReplyTimedOut() const {
  // A limit of 0 switches the check off.
  return m_transferTimeout > 0 && IsAwaitingServer() &&
         Clock::now() - m_lastActivity > std::chrono::seconds(m_transferTimeout);
}

long long CControlSocket::SecondsSinceActivity() const {
  return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - m_lastActivity).count();
}

// A server that stays silent would hold the run for ever: the connection ends as on a 421.
void CControlSocket::EndOnTimeOut() {
  const long long silence = SecondsSinceActivity();
  const std::string text =
      LoadText(kTextFailCommand) + m_lastCommandShown + FormatText(" (the server stopped answering for %lld s)", silence);
  TaskLogLine(text);
  if (CDoubleProgress* progress = Progress()) progress->LogError(text);
  CloseSession(FormatText("no answer for %lld s", silence));
}

// Acts on a cancel when no reply is waiting, since a silent server would never bring ProcessReply
// to the point of noticing it.
void CControlSocket::ActOnCancelAtTick() {
  switch (m_operation) {
    case kOpLoggingIn:
    case kOpProbingFeatures:
    case kOpStartFolder:
      CheckCancel();  // "QUIT", and the session ends
      return;
    case kOpDownloadFolder:
    case kOpListing:
    case kOpDownloading:
    case kOpUploading:
    case kOpUploadFolder:
    case kOpMakingFolder:
      // The driver hands the plan back as cancelled without waiting for the server's answer.
      if (m_currentNode) AdvanceTransferList();
      return;
    default:
      return;  // ready: the run thread hands over no more work; aborting: the answer ends it
  }
}

// Takes the next reply and moves the current operation on. It also runs with no reply queued, and
// then the code is 0 and it looks for a cancel or a time-out. A lost login comes before all else,
// and 421 is handled before the operations because it ends the session in any of them.
void CControlSocket::ProcessReply() {
  const CallScope scope(*this);
  // A handler can lead back here while it runs; a second pass would change the operation under the
  // first.
  if (m_inProcessReply || m_deletePending) return;
  m_inProcessReply = true;
  // Clears the flag on every return. It is declared after the scope object, so it is undone first,
  // while the call still counts as running.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{m_inProcessReply};

  if (m_loginRetryDue) return RetryLostLogin();
  std::string text;
  const int code = ReadReply(text);
  if (code == 0 && !m_cancelled && CancelRequested()) return ActOnCancelAtTick();
  if (code == 0 && ReplyTimedOut()) {
    // Silence during a data transfer first ends only that transfer. If the server stays silent
    // after that, the flag is set and the whole connection ends.
    if (IsInDataTransfer() && !m_dataTimedOut) {
      EndDataTransferOnTimeOut();
    } else {
      EndOnTimeOut();
    }
    return;
  }
  if (m_currentNode) {
    // Noted on a pass without a reply too, and the code is then 0.
    m_currentNode->lastReplyCode = code;
    m_currentNode->lastOperation = m_operation;
    m_currentNode->lastSubStep = m_subStep;
  }
  if (code == 421) {
    // A server that turns the login away ("421 Too many users") refused it.
    if (m_operation == kOpLoggingIn) return FailLogin();
    CloseSession(FormatText(LoadText(kTextServerAnswered), m_lastReply.c_str()));
    return;
  }
  switch (m_operation) {
    case kOpLoggingIn:
      if (code) Login(code);
      break;
    case kOpStartFolder:
      OnStartFolderReply(text, code);
      break;
    case kOpAborting:
      // The first three are the good answers to "ABOR" or to the transfer it ended; 500 comes from
      // a server that does not know the command. Another code, such as 426 for the broken
      // transfer, leaves the operation waiting for the next reply.
      if (code == 225 || code == 226 || code == 250 || code == 500) {
        CancelTransfer();
        EndOperation(1);
      }
      break;
    case kOpProbingFeatures:
      if (code) OnFeatureProbeReply(text, code);
      break;
    case kOpDownloadFolder:
    case kOpUploadFolder:
      if (code) OnFolderChangeReply(text, code);
      break;
    case kOpListing:
      // Called with code 0 as well, unlike the login and folder steps, so the handler must cope
      // with a pass that brought no reply.
      OnListingReply(text, code);
      break;
    case kOpDownloading:
      OnDownloadReply(text, code);
      break;
    case kOpUploading:
      OnUploadReply(text, code);
      break;
    case kOpMakingFolder:
      if (code && m_subStep == 0 && m_currentNode) {
        // 257 is FTP's answer for a folder made. Any other marks the node, and the list moves on
        // all the same.
        if (code != 257) m_currentNode->fileResult = 7;
        AdvanceTransferList();
      }
      break;
    default:
      break;
  }
}

bool CControlSocket::IsLoggingIn() const {
  return m_operation == kOpLoggingIn || m_operation == kOpProbingFeatures || m_operation == kOpStartFolder;
}

// After the transfer's wait, on a new socket; a cancel, or a connect that fails, ends the session.
void CControlSocket::RetryLostLogin() {
  m_loginRetryDue = false;
  if (!WaitSecondsUnlessCancelled(m_transferWait)) return CloseSession();
  // Replies and half a reply from the lost connection must not be read as answers to the new
  // login. With the folder unknown again, a cancel sends "QUIT" and not "ABOR".
  Close();
  m_replies.clear();
  m_assembler = FtpReplyAssembler();
  m_folderKnown = 0;
  if (!ConnectAndStartLogin()) CloseSession();
}

void CControlSocket::OnReceive(int) {
  const CallScope scope(*this);
  char buffer[kReceiveSize];
  // One read may bring part of a reply or several at once. The assembler keeps the unfinished part
  // and queues the whole ones; ProcessReply runs even when nothing was received.
  const int received = Receive(buffer, static_cast<int>(sizeof buffer));
  if (received > 0) {
    m_assembler.Add(std::string_view(buffer, static_cast<std::size_t>(received)), m_replies);
    m_lastActivity = Clock::now();
  }
  ProcessReply();
}

void CControlSocket::OnClose(int) {
  const CallScope scope(*this);
  // A session already closed from this side is not closed a second time, so the run thread gets no
  // second message.
  if (m_operation != kOpNotConnected) CloseSession("the server closed the connection");
  m_peerClosed = 1;
}

void CControlSocket::PostToRunThread(platform::UINT message, platform::WPARAM wParam) {
  if (m_context && m_context->runThread) m_context->runThread->PostThreadMessage(message, wParam, 0);
}

void CControlSocket::PostPasswordToRunThread(platform::UINT message, const std::string& password) {
  if (!m_context || !m_context->runThread) return;
  auto copy = std::make_unique<std::string>(password);
  // The address serves as the message's key and must be read before the move empties the pointer.
  // The copy belongs to the payload from then on.
  const auto key = static_cast<platform::WPARAM>(reinterpret_cast<std::uintptr_t>(copy.get()));
  platform::PostThreadOwnedMessage(m_context->runThread->ThreadId(), message, key, 0,
                                   platform::OwnedPayload(std::move(copy)));
}

void CControlSocket::PostRetryRequest(FtpTransferNode* chain, int fromCloseSession) {
  auto request = std::make_unique<FtpRetryRequest>();
  // The chain goes into the request before the run thread is looked for, so it has an owner on the
  // early return as well.
  request->firstNode = request->nodes = chain;
  request->fromCloseSession = fromCloseSession;
  if (!m_context || !m_context->runThread) return;  // the request frees the chain
  const auto key = static_cast<platform::WPARAM>(reinterpret_cast<std::uintptr_t>(request.get()));
  platform::PostThreadOwnedMessage(m_context->runThread->ThreadId(), UM_RETRY_UPLOAD, key, 0,
                                   platform::OwnedPayload(std::move(request)));
}

}  // namespace harrowg9
