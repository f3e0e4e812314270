/*
 * Sends a local file over the data connection, driven by write notifications. After Prepare, the
 * first OnSend opens the file, and each further one goes on from m_pending, a view into either the
 * converted text or the read buffer. Comparing m_sent with m_toSend decides when all is out:
 * OnSend then tells the owner, and IsUploadComplete records kAllSent and closes. Failures end
 * through Stop, which keeps the reason for Result.
 */
#include "harrowg9/ftp/stor_socket.h"

#include <algorithm>

#include "harrowg9/core/task_log_lines.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_run_context.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"

namespace harrowg9 {

namespace {

constexpr std::size_t kBufferSize = 65536;
// Must not exceed kBufferSize, since FillPending reads this much straight into m_buffer.
constexpr platform::UINT kReadPiece = 65535;
constexpr std::int64_t kLargestConvertedFile = 999999;

}  // namespace

std::string WithCrLfLineEnds(const std::string& text) {
  std::string converted;
  // The worst case, a text of bare line feeds, doubles in size.
  converted.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "a\nb\r\n" becomes "a\r\nb\r\n": the first LF gains a CR, the second already has one.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted += '\r';
    converted += text[i];
  }
  return converted;
}

CStorSocket::CStorSocket(FtpRunContext* context) : m_buffer(kBufferSize), m_context(context) {}

CStorSocket::~CStorSocket() = default;

void CStorSocket::Prepare(CControlSocket* owner, std::string fileName, int ascii, std::int64_t startOffset) {
  m_owner = owner;
  m_fileName = std::move(fileName);
  m_ascii = ascii;
  m_startOffset = startOffset;
}

void CStorSocket::OnRelease() { m_file.reset(); }

void CStorSocket::OnClose(int) {
  const NotificationScope scope(*this);
  m_peerClosed = 1;
}

bool CStorSocket::OpenLocalFile() {
  m_opened = true;
  m_sent = 0;
  if (m_context && m_context->logEveryFile == 1)
    LogLine(m_context->taskLog, m_context->logWindow, LoadText(kTextOpeningFile) + platform::ToDisplayPath(m_fileName));
  m_file = std::make_unique<platform::CFile>();
  if (!m_file->Open(m_fileName, platform::CFile::modeRead | platform::CFile::shareDenyNone)) return false;
  const auto length = static_cast<std::int64_t>(m_file->GetLength());
  m_toSend = length;
  // Judged by the length on disk, before added CRs make it grow, because the whole file is held in
  // memory for the conversion.
  m_converting = m_ascii != 0 && length <= kLargestConvertedFile;
  if (m_converting) {
    std::string whole(static_cast<std::size_t>(length), '\0');
    if (m_file->Read(whole.data(), static_cast<platform::UINT>(length)) != static_cast<platform::UINT>(length))
      return false;
    m_converted = WithCrLfLineEnds(whole);
    m_toSend = static_cast<std::int64_t>(m_converted.size());
  } else if (m_startOffset != 0) {
    if (m_file->Seek(m_startOffset, platform::CFile::begin) == platform::CFile::kBadPosition) return false;
    // Counting starts at the offset, so progress and the end test refer to the whole file: with
    // 1000 bytes and offset 400, 600 are sent.
    m_sent = m_startOffset;
  }
  return true;
}

bool CStorSocket::FillPending() {
  // A piece that was sent only in part goes out completely before more is read.
  if (m_pendingLength != 0) return true;
  if (m_converting) {
    m_pending = m_converted.data() + m_sent;
    // The whole rest comes into view at once; OnSend cuts it into pieces.
    m_pendingLength = static_cast<std::size_t>(m_toSend - m_sent);
    return true;
  }
  const auto want = static_cast<platform::UINT>(std::min<std::int64_t>(kReadPiece, m_toSend - m_sent));
  const platform::UINT got = m_file->Read(m_buffer.data(), want);
  m_pending = m_buffer.data();
  m_pendingLength = got;
  // m_toSend was fixed at opening, so reading nothing before reaching it counts as a failed read.
  return got != 0;
}

void CStorSocket::OnSend(int) {
  const NotificationScope scope(*this);
  if (Released() || m_fileName.empty() || m_outcome != kSending) return;
  if (!m_opened && !OpenLocalFile()) return Stop(kLocalReadFailed);
  // An empty file skips the loop and is reported as ended right away.
  while (m_file && m_sent < m_toSend) {
    if (!FillPending()) return Stop(kLocalReadFailed);
    const int piece = static_cast<int>(std::min<std::size_t>(m_pendingLength, kReadPiece));
    const int sent = Send(m_pending, piece);
    if (sent == platform::SOCKET_ERROR) {
      // When the socket is merely full, m_pending and m_pendingLength stay as they are, so no byte
      // is lost or repeated.
      if (platform::GetLastError() != platform::WSAEWOULDBLOCK) Stop(kSendFailed);
      return;  // the next write notification goes on
    }
    m_sent += sent;
    m_pending += sent;
    m_pendingLength -= static_cast<std::size_t>(sent);
    if (!m_owner->OnUploadProgress(m_sent, m_toSend)) {
      if (!Released()) Stop(kSendFailed);
      return;
    }
    if (Released()) return;
  }
  // Everything is out: the step closes the connection now rather than at the next tick.
  if (m_file && m_sent >= m_toSend) m_owner->OnDataConnectionEnded();
}

int CStorSocket::IsUploadComplete() {
  // Once finished, m_file is gone and further calls give 0; Result still tells kAllSent.
  if (!m_file || m_sent < m_toSend) return 0;
  m_outcome = kAllSent;
  FinishUpload();
  return 1;
}

void CStorSocket::Stop(Outcome outcome) {
  m_outcome = outcome;
  FinishUpload();
}

void CStorSocket::FinishUpload() {
  if (m_file) {
    m_file->Close();
    m_file.reset();
    // m_pending may point into this text, but with m_file gone the send loop no longer reads it.
    m_converted.clear();
    m_converted.shrink_to_fit();
  }
  Close();
}

}  // namespace harrowg9
