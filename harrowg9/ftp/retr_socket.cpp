/*
 * Streams a download from the data connection into a local file. The read and close notifications
 * and ReadArrivedData all pull blocks through ReceiveBlock, which starts the writer on the first
 * bytes, reports progress to the owner and ends through FinishDownload. TakeFile has to come
 * before any data, since the owner pointer is used without a check. m_finished keeps the ending
 * from running twice.
 */
#include "harrowg9/ftp/retr_socket.h"

#include <utility>

#include "common/path_creation.h"
#include "harrowg9/core/task_log_lines.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_run_context.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"

namespace harrowg9 {

namespace {

constexpr int kReceiveSize = 65536;
constexpr int kBlocksPerNotification = 16;

}  // namespace

std::string LfLineEnds::Take(const char* data, std::size_t length) {
  std::string text;
  // One byte more than the piece, because a CR held from the piece before may be added in front.
  text.reserve(length + 1);
  for (std::size_t i = 0; i < length; ++i) {
    // The pieces "a\r" and "\nb" give "a" and "\nb": the held CR is dropped when LF follows. In
    // "a\rb" the CR is put back before the b.
    if (heldCr_ && data[i] != '\n') text += '\r';
    heldCr_ = data[i] == '\r';
    if (!heldCr_) text += data[i];
  }
  return text;
}

std::string LfLineEnds::Finish() {
  const bool held = std::exchange(heldCr_, false);
  return held ? "\r" : "";
}

CRetrSocket::CRetrSocket(FtpRunContext* context) : m_buffer(kReceiveSize), m_context(context) {}

CRetrSocket::~CRetrSocket() { CloseLocalFile(); }

void CRetrSocket::TakeFile(CControlSocket* owner, std::string fileName, platform::FileHandle file) {
  m_owner = owner;
  m_fileName = std::move(fileName);
  m_handle = file;
}

void CRetrSocket::OnRelease() { CloseLocalFile(); }

// CFileEx on a handle it did not open leaves it open when deleted: close it here.
void CRetrSocket::CloseLocalFile() {
  if (m_file) {
    m_file->Close();
    m_file.reset();
  } else if (m_handle != platform::INVALID_FILE_HANDLE) {
    platform::CloseHandle(m_handle);
  }
  // Makes a second call harmless: FinishDownload, OnRelease and the destructor can each come here
  // for the same file.
  m_handle = platform::INVALID_FILE_HANDLE;
}

// A few blocks in a row while data is waiting, so each notification moves more than one.
void CRetrSocket::OnReceive(int) {
  const NotificationScope scope(*this);
  for (int block = 0; block < kBlocksPerNotification && !Released() && !m_finished; ++block)
    if (ReceiveBlock() != kReceived) return;
}

// The close can come before all the data was read: the rest is read first.
void CRetrSocket::OnClose(int) {
  const NotificationScope scope(*this);
  if (Released() || m_finished) return;
  m_peerClosed = 1;
  while (ReceiveBlock() == kReceived && !Released()) {
  }
}

void CRetrSocket::ReadArrivedData() {
  const NotificationScope scope(*this);
  while (!Released() && !m_finished && ReceiveBlock() == kReceived) {
  }
}

// The first data: only now is an earlier local file replaced, so a download the server refuses
// leaves it as it was.
void CRetrSocket::StartWriting() {
  // Counts the bytes of this connection alone; a resume offset is not included.
  m_received = 0;
  if (m_context && m_context->logEveryFile == 1)
    LogLine(m_context->taskLog, m_context->logWindow, LoadText(kTextSavingFile) + platform::ToDisplayPath(m_fileName));
  m_file = std::make_unique<CFileEx>(m_handle);
  m_file->m_strFileName = m_fileName;
  // A resume keeps the bytes before the offset and writes on from there. A fresh download is cut
  // to zero first, or a shorter new file would keep the old one's tail.
  if (m_startOffset != 0) {
    m_file->Seek(m_startOffset, platform::CFile::begin);
  } else {
    m_file->SetLength(0);
  }
}

CRetrSocket::ReceiveOutcome CRetrSocket::ReceiveBlock() {
  if (m_finished) return kEnded;
  const int received = Receive(m_buffer.data(), kReceiveSize);
  if (received > 0 && !m_file && m_handle != platform::INVALID_FILE_HANDLE) StartWriting();
  if (received == 0) {
    FinishDownload();
    m_owner->OnDataConnectionEnded();
    return kEnded;
  }
  if (received < 0) {
    const platform::DWORD error = platform::GetLastError();
    // Neither error ends the transfer: the file stays open and a later notification tries again.
    if (error == platform::WSAEWOULDBLOCK || error == platform::WSAENOTCONN) return kMoreToCome;
    FailReceiving();
    return kEnded;
  }
  m_received += received;
  // Once the cancel flag is set, bytes are still counted but no longer written.
  if (m_file && !m_owner->IsCancelFlagSet() && !WriteReceived(m_buffer.data(), static_cast<std::size_t>(received))) {
    FailReceiving();  // a full disk: the partial file is no use
    return kEnded;
  }
  // The owner may release this socket inside the call, so Released() is asked before anything more
  // is done.
  if (!m_owner->OnDownloadProgress(m_received)) {
    if (!Released()) FinishDownload();
    return kEnded;
  }
  return Released() ? kEnded : kReceived;
}

bool CRetrSocket::WriteReceived(const char* data, std::size_t length) {
  if (!m_textMode) return m_file->Write(data, static_cast<platform::UINT>(length));
  const std::string text = m_lineEnds.Take(data, length);
  return m_file->Write(text.data(), static_cast<platform::UINT>(text.size()));
}

void CRetrSocket::FailReceiving() {
  // Zero makes FinishDownload skip the held CR and leave an empty file in place of a partial one.
  // The file is closed before the owner queues it again.
  m_received = 0;
  FinishDownload();
  m_owner->RequeueAfterReceiveError();
}

void CRetrSocket::FinishDownload() {
  if (m_finished) return;
  // Set before the closing steps, so a nested call returns at once.
  m_finished = true;
  const bool wroteFile = m_file != nullptr;
  if (wroteFile && m_textMode && m_received != 0) {
    const std::string held = m_lineEnds.Finish();
    if (!held.empty()) m_file->Write(held.data(), static_cast<platform::UINT>(held.size()));
  }
  CloseLocalFile();
  // Has to follow CloseLocalFile, as our own handle would still be open on that name.
  if (wroteFile && m_received == 0) CreateEmptyFile(m_fileName);
  Close();
}

}  // namespace harrowg9
