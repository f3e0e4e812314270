// The control connection's side of its data connections: opening them ("PASV" or a listener and
// "PORT"), the local download file, the progress the data sockets report, the files they put
// into the retry queue, and a transfer that stops moving.
#include <algorithm>

#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/transfer_sub_steps.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/base/files.h"
#include "platform/base/file_attributes.h"
#include "platform/kernel/serving_wait.h"

namespace harrowg9 {

namespace {

// These marks go into a node's lastReplyCode in place of a server code. FTP reply codes begin with
// 1 to 5, so a 9xx value cannot be mistaken for one.
constexpr int kReplyMarkRenameFailed = 903;
constexpr int kReplyMarkReceiveError = 904;

// Serves sent messages and due timers once; posted messages (this thread's socket notifications
// among them) stay queued for the loop.
void ServeTimersAndSends() {
  platform::SleepServing(0);
}

}  // namespace

// Only sends the request; the data connection itself comes later, once the answer (227 or 200) has
// been read. False means that nothing was sent: the own address could not be read or no port could
// be opened for listening. True does not say that the command got through, as the result of
// SendCommand is not looked at.
bool CControlSocket::OpenDataConnection() {
  if (m_passive) {
    m_passiveHost.clear();
    SendCommand("PASV");
    return true;
  }
  std::string localAddress;
  platform::UINT localPort = 0;
  // The local address of the control connection is one this machine already uses to reach the
  // server, so it is the address offered for the data connection too.
  if (!GetSockName(localAddress, localPort)) return false;
  m_listener = MakeDataSocket<CDataSocket>();
  // The listener must be up before "PORT" goes out, because the command carries its port number.
  m_listenerPort = m_listener->ListenForData(localAddress);
  if (m_listenerPort == 0) {
    m_listener.reset();
    return false;
  }
  std::string argument = localAddress;
  std::replace(argument.begin(), argument.end(), '.', ',');
  argument += "," + std::to_string(m_listenerPort >> 8) + "," + std::to_string(m_listenerPort & 0xFF);
  SendCommand("PORT", argument);
  return true;
}

bool CControlSocket::ReadPassiveAddress(const std::string& text) {
  return ParsePassiveReply(text, m_passiveHost, m_passivePort);
}

void CControlSocket::ExpectDataConnection(DataSocketBase& socket) {
  if (!m_passive && m_listener) m_listener->HandTo(&socket);
}

// A refused connect shows in the server's answer to the command (425).
void CControlSocket::ConnectDataSocket(DataSocketBase& socket) {
  if (m_passive) socket.Connect(m_passiveHost.c_str(), m_passivePort);
}

bool CControlSocket::StartListing(const std::string& argument) {
  m_listSocket = MakeDataSocket<CListSocket>(this, m_listingFormat);
  if (m_passive && !m_listSocket->Create()) {
    m_listSocket.reset();
    return false;
  }
  // In active mode the listener is handed over before "LIST" goes out, since the server may
  // connect as soon as it reads the command.
  ExpectDataConnection(*m_listSocket);
  SendCommand("LIST", argument);
  // SendCommand serves the thread, so a tick may have let the list socket go meanwhile; hence the
  // second check.
  if (m_listSocket) ConnectDataSocket(*m_listSocket);
  return true;
}

void CControlSocket::TakeListing() {
  if (!m_listSocket) return;
  m_listSocket->ParseListing();
  m_listingFormat = m_listSocket->ListingFormat();
  // Walks to the end of the chain, so that the new entries are added behind those no step has
  // taken yet. With an empty chain, tail is m_listedEntries itself.
  FtpFileItem** tail = &m_listedEntries;
  while (*tail) tail = &(*tail)->next;
  *tail = m_listSocket->TakeEntries();
}

void CControlSocket::CloseListingSockets() {
  m_listSocket.reset();
  m_listener.reset();
  m_listenerPort = 0;
}

void CControlSocket::OnDataConnectionEnded() {
  const CallScope scope(*this);
  ProcessReply();
}

int CControlSocket::OpenDownloadTarget() {
  FtpTransferNode* node = m_currentNode;
  FtpFileItem* item = node->currentFile;
  std::string local = node->targetPath;
  if (m_downloadTemp) local += kTemporarySuffix;
  ConvertPathSlashes(local, 0);
  // Has to be asked before the open: OPEN_ALWAYS creates a missing file, after which every path
  // would look as if it had existed.
  const bool existed = GetPathKind(local) != PATH_MISSING;
  // Not emptied yet: the download socket does that when the first data arrives.
  const platform::FileHandle file = platform::CreateFile(local, platform::GENERIC_WRITE, platform::FILE_SHARE_READ,
                                                         platform::OPEN_ALWAYS, platform::FILE_ATTRIBUTE_NORMAL);
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  // Recorded at the first open only. A later open of the same item would find the file made by the
  // first one and wrongly mark it as not created here.
  if (item->altName.empty()) {
    item->altName = local;
    item->localCreated = existed ? 0 : 1;
  }
  m_retrSocket->TakeFile(this, local, file);
  return 1;
}

void CControlSocket::ShowFileProgressStart() {
  if (m_currentNode && m_currentNode->currentFile) ShowFileProgress(m_currentNode->currentFile->name, 0);
}

void CControlSocket::ShowFileProgressDone(const std::string& statusText) { ShowFileProgress(statusText, 100); }

void CControlSocket::ShowFileProgress(const std::string& statusText, int filePercent) {
  CDoubleProgress* progress = Progress();
  if (progress == nullptr || m_currentNode == nullptr || m_currentNode->currentFile == nullptr) return;
  m_context->currentFileSize = m_currentNode->currentFile->size;
  ++m_context->currentFileNumber;
  progress->SetStatusText(statusText, 0);
  const unsigned files = m_context->fileCount;
  // Counts the files before this one: for the third of 4 files, (3 - 1) * 100 / 4 = 50.
  const int total = files ? static_cast<int>((m_context->currentFileNumber - 1) * 100 / files) : 0;
  progress->SetFileProgress(m_context->currentFileNumber, filePercent, total, "");
}

int CControlSocket::OnDownloadProgress(std::int64_t received) {
  const CallScope scope(*this);
  // The context is cleared when the session ends; the 0 then tells the data socket to stop.
  return m_context ? ReportDataProgress(received, m_context->currentFileSize) : 0;
}

int CControlSocket::OnUploadProgress(std::int64_t sent, std::int64_t total) {
  const CallScope scope(*this);
  if (m_context == nullptr) return 0;
  m_context->bytesSent = sent;
  return ReportDataProgress(sent, total);
}

int CControlSocket::ReportDataProgress(std::int64_t done, std::int64_t size) {
  NoteDataActivity();
  int percent = 100;
  std::string text;
  if (size > 0) {
    // Capped, because more bytes can arrive than the size known for the file.
    percent = static_cast<int>(std::min<std::int64_t>(done * 100 / size, 100));
    text = std::to_string(done) + "/" + std::to_string(size);
  }
  CDoubleProgress* progress = Progress();
  const unsigned files = m_context->fileCount;
  if (progress && files != 0) {
    const unsigned number = m_context->currentFileNumber;
    const unsigned index = number > files ? files : (number == 0 ? 0 : number - 1);
    // Finished files plus this file's share, both rounded down: file 2 of 4 at 50 percent gives 1
    // * 100 / 4 + 50 / 4 = 25 + 12 = 37.
    const int overall = static_cast<int>(index * 100 / files + static_cast<unsigned>(percent) / files);
    progress->SetFileProgress(number, percent, overall, text);
  }
  if (progress && progress->IsCancelled()) {
    m_cancelled = 1;
    AbortOrQuit();
    return 0;
  }
  // Lets timers and the progress window run during a long transfer. A cancel that comes in here is
  // noticed at the next report.
  ServeTimersAndSends();
  return 1;
}

void CControlSocket::RequeueAfterReceiveError() { RequeueAfterLocalFailure(kReplyMarkReceiveError); }

void CControlSocket::RequeueAfterRenameFailure() { RequeueAfterLocalFailure(kReplyMarkRenameFailed); }

void CControlSocket::RequeueAfterLocalFailure(int mark) {
  FtpTransferNode* node = m_currentNode;
  if (node == nullptr || node->currentFile == nullptr || m_fileRequeued) return;
  // Result and mark are set before the append, because the retry queue gets a copy of the node as
  // it stands then. m_fileRequeued keeps a second failure report from queueing the same file
  // twice.
  node->fileResult = 2;
  node->lastReplyCode = mark;
  AppendTransferNodes(node, 0, 0);
  TaskLogLine(LoadText(kTextFailDownload) + platform::ToDisplayPath(node->currentFile->name));
  m_fileRequeued = true;
}

bool CControlSocket::IsInDataTransfer() const {
  return (m_operation == kOpDownloading && m_subStep == kDownloadData) ||
         (m_operation == kOpUploading && m_subStep == kUploadData);
}

// Nothing moved for the transfer time-out: the data connection is closed, and the server's
// answer to the broken transfer ends the step as worth a retry. A server that does not answer
// either ends the session at the next time-out.
void CControlSocket::EndDataTransferOnTimeOut() {
  // Logged first, since NoteDataActivity below restarts the count of seconds shown here.
  TaskLogLine(FormatText("No data moved for %lld s: the transfer is broken off", SecondsSinceActivity()));
  m_dataTimedOut = true;
  if (m_retrSocket) m_retrSocket->FinishDownload();
  if (m_storSocket) m_storSocket->FinishUpload();
  m_listener.reset();
  m_listenerPort = 0;
  // Gives the server a full time-out to answer the broken transfer; without it the time already
  // run out would still count against it.
  NoteDataActivity();
}

}  // namespace harrowg9
