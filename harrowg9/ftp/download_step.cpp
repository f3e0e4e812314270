// Operation 15: one remote file into the local file system. Its size and time are asked for when
// the plan does not know them, a partial local copy is continued with "REST", and the file comes
// with "RETR" over a data connection.
#include "common/path_creation.h"
#include "common/path_queries.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/local_file_times.h"
#include "harrowg9/ftp/mdtm_time.h"
#include "harrowg9/ftp/transfer_sub_steps.h"
#include "platform/base/file_operations.h"

namespace harrowg9 {

namespace {

constexpr int kReplyMarkTargetNotOpened = 902;

bool IsRetryableDownloadReply(int code) { return code == 425 || code == 426 || code == 450 || code == 451; }

}  // namespace

void CControlSocket::OnDownloadReply(const std::string& text, int code) {
  FtpTransferNode* node = m_currentNode;
  if (node == nullptr || node->currentFile == nullptr) return;
  FtpFileItem* item = node->currentFile;
  if (m_subStep == kDownloadData) return OnDownloadDataReply(text, code);
  if (code == 0) return;
  switch (m_subStep) {
    case kDownloadTypeAnswer:
      if (code != 200) return FailDownloadFile();
      if (m_sizeSupported && item->size == 0 && item->time == 0) {
        m_subStep = kDownloadSizeAnswer;
        SendCommand("SIZE", item->name);
        return;
      }
      return StartDownloadData();
    case kDownloadSizeAnswer:
      // A refused "SIZE" (as in ASCII mode) leaves the size unknown; the file comes all the same.
      if (code == 213) item->size = ParseSizeReply(text);
      if (m_mdtmSupported) {
        m_subStep = kDownloadTimeAnswer;
        SendCommand("MDTM", item->name);
        return;
      }
      return StartDownloadData();
    case kDownloadTimeAnswer:
      if (code == 213) {
        const std::int64_t time = ParseMdtmTime(text);
        item->time = time > 0 ? time : 0;
      }
      return StartDownloadData();
    case kDownloadDataConnection:
      if (!IsDataConnectionReply(code) || (m_passive && !ReadPassiveAddress(text))) return EndStep(2);
      if (node->resume) {
        m_subStep = kDownloadRestAnswer;
        SendCommand("REST", std::to_string(node->resumeOffset));
        return;
      }
      return StartDownloadSocket();
    case kDownloadRestAnswer:
      if (code != 350) return EndStep(5);
      return StartDownloadSocket();
    default:
      return;
  }
}

void CControlSocket::OnDownloadDataReply(const std::string& text, int code) {
  switch (code) {
    case 0:
    case 125:
    case 150:
      return;
    case 226:
    case 250:
      // The answer can overtake the last data: it waits until the data has ended.
      if (m_retrSocket && !m_retrSocket->HasFinished() && !m_dataTimedOut) {
        if (!ReplyTimedOut()) {
          InjectReply(text, code);
          return;
        }
        EndDataTransferOnTimeOut();
      }
      if (m_dataTimedOut) return EndStep(3);
      if (m_fileRequeued) return EndStep(2);  // the local copy failed: it is not the file
      return FinishDownloadedFile();
    default:
      if (m_retrSocket) {
        m_retrSocket->ReadArrivedData();
        m_retrSocket->FinishDownload();
      }
      return EndStep(m_dataTimedOut || IsRetryableDownloadReply(code) ? 3 : 2);
  }
}

void CControlSocket::FailDownloadFile() {
  const std::string text = LoadText(kTextFailDownload) + m_currentNode->currentFile->name;
  ShowFileProgressDone(text);
  EndStep(2);
}

void CControlSocket::StartDownloadData() {
  ShowFileProgressStart();
  m_subStep = kDownloadDataConnection;
  if (!OpenDataConnection()) EndStep(2);
}

void CControlSocket::StartDownloadSocket() {
  FtpTransferNode* node = m_currentNode;
  m_retrSocket = MakeDataSocket<CRetrSocket>(m_context);
  if (m_passive && !m_retrSocket->Create()) return EndStep(2);
  if (!OpenDownloadTarget()) {
    node->lastReplyCode = kReplyMarkTargetNotOpened;
    return EndStep(2);
  }
  if (node->resume) m_retrSocket->SetStartOffset(node->resumeOffset);
  m_retrSocket->SetTextMode(TransferType(*node->currentFile) == "A");
  ExpectDataConnection(*m_retrSocket);
  m_subStep = kDownloadData;
  SendCommand("RETR", node->currentFile->name);
  if (m_retrSocket) ConnectDataSocket(*m_retrSocket);
}

// The server confirmed the whole file: a temporary copy only now takes the file's name, so a
// broken transfer never leaves a partial file under it.
void CControlSocket::FinishDownloadedFile() {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem* item = node->currentFile;
  // An empty remote file: no data replaced the local file's earlier content.
  if (m_retrSocket && m_retrSocket->BytesReceived() == 0 && !node->resume) CreateEmptyFile(m_retrSocket->FileName());
  if (m_downloadTemp && m_retrSocket) {
    const std::string& written = m_retrSocket->FileName();
    const std::string final = ConvertedPathSlashes(node->targetPath, 0);
    if (written != final && !platform::MoveFileEx(written, final, platform::MOVEFILE_REPLACE_EXISTING)) {
      RequeueAfterRenameFailure();
      return EndStep(2);
    }
  }
  if (item->time != 0 && m_keepServerTime) SetFileWriteTimeFromTimeT(node->targetPath, item->time);
  EndStep(0);
}

int CControlSocket::DecideExistingDownload(int) {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem* item = node->currentFile;
  node->resume = 0;
  if (item->altName.empty()) return m_context && m_context->overwritePolicy == kSkipEveryExistingFile ? 0 : 1;
  if (m_transferMode == 0 || (m_transferMode == 2 && item->ascii == 1)) return 1;
  if (!m_resumeAllowed || item->size == 0) return 1;  // an unknown size tells nothing about the copy
  platform::ULONGLONG partial = 0;
  if (GetPathKindAndSize64(item->altName, &partial) != PATH_FILE) partial = 0;
  const auto partialSize = static_cast<std::int64_t>(partial);
  if (partial != 0 && partialSize < item->size) {
    // The offset is the size of the file the download appends to.
    node->resume = 1;
    node->resumeOffset = partialSize;
    return 1;
  }
  if (partialSize != item->size) return 1;
  // A complete copy under the temporary name only needs its final name.
  const std::string final = ConvertedPathSlashes(node->targetPath, 0);
  if (item->altName != final && !platform::MoveFileEx(item->altName, final, platform::MOVEFILE_REPLACE_EXISTING))
    return 1;
  return 0;
}

}  // namespace harrowg9
