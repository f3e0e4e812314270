// A temporary copy that will not be completed goes from the server: otherwise every failed run
// leaves one more partial archive there. Best effort: a refusal is logged with the server's
// words and nothing else changes, and only the temporary name is ever deleted, never the final
// one, which may hold the last good copy.
#include <utility>

#include "common/resource_strings.h"
#include "common/text_compare.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/remote_ftp_client.h"
#include "harrowg9/ftp/transfer_sub_steps.h"
#include "platform/net/socket_errors.h"

namespace harrowg9 {

namespace {

constexpr std::size_t kAnswerBufferSize = 4096;

// What a server answers to an "ABOR" sent just before: not the answer to the "DELE".
bool IsAbortReply(int code) { return code == 225 || code == 226 || code == 426; }

}  // namespace

bool CControlSocket::HoldsPartialUpload() const {
  if (m_currentNode == nullptr || m_currentNode->isDownload || m_currentNode->currentFile == nullptr) return false;
  const std::string& stored = m_currentNode->currentFile->altName;
  return EndsWithIgnoringCase(stored, kTemporarySuffix) && !EqualsIgnoringCase(stored, FinalRemoteName());
}

void CControlSocket::DiscardPartialUpload() {
  if (!HoldsPartialUpload()) return;
  const CallScope scope(*this);
  const std::string name = m_currentNode->currentFile->altName;
  const std::string path = JoinRemotePath(m_currentRemoteFolder.empty() ? "/" : m_currentRemoteFolder, name, '/');
  std::string answer;
  int code = DeleteOnThisConnection(name, answer);
  if (code == 0) code = DeleteOnNewConnection(path, answer);
  if (code >= 200 && code <= 299) return;
  TaskLogLine(code == 0 ? FormatText("The partial copy %s stays on the server: no connection to delete it", path.c_str())
                        : FormatText("The partial copy %s stays on the server (%s)", path.c_str(),
                                     FormatText(LoadText(kTextServerAnswered), answer.c_str()).c_str()));
}

int CControlSocket::DeleteOnThisConnection(const std::string& name, std::string& answer) {
  DeleteDataSockets();
  if (!IsOpen() || SendCommand("DELE", name) == platform::SOCKET_ERROR) return 0;
  // Ticks meanwhile leave the replies to this exchange.
  const bool outer = std::exchange(m_inProcessReply, true);
  int code = 0;
  for (;;) {
    std::string text;
    code = ReadReply(text);
    if (code == 0) {
      char buffer[kAnswerBufferSize];
      const int received = ReceiveWait(buffer, static_cast<int>(sizeof buffer), SecondsAsWait(m_transferTimeout));
      if (received <= 0) break;
      m_assembler.Add(std::string_view(buffer, static_cast<std::size_t>(received)), m_replies);
      continue;
    }
    if (code >= 200 && !IsAbortReply(code)) {
      answer = m_lastReply;
      break;
    }
  }
  m_inProcessReply = outer;
  return code;
}

// Only a direct login can be made again here; through a firewall the copy stays.
int CControlSocket::DeleteOnNewConnection(const std::string& path, std::string& answer) {
  if (m_logonType != 0) return 0;
  RemoteFtpClient client(SecondsAsWait(m_transferTimeout));
  if (!client.Open({m_connectHost, m_user, m_password, m_connectPort, m_passive})) return 0;
  client.Remove(path);
  answer = client.LastReply();
  const int code = client.LastReplyCode();
  client.Close();
  return code;
}

}  // namespace harrowg9
