// Operation 16: one local file to the server. The step asks whether the file is there already
// ("SIZE", or "LIST" on servers without it), then overwrites, resumes, skips or only renames an
// earlier temporary copy, sends the file with "STOR" or "APPE", renames a temporary copy when it
// is complete and can give the remote file the local time with "MDTM".
#include <utility>

#include "common/path_queries.h"
#include "common/text_compare.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/local_file_times.h"
#include "harrowg9/ftp/transfer_sub_steps.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"

namespace harrowg9 {

namespace {

bool IsRetryableUploadReply(int code) {
  return code == 425 || code == 426 || code == 450 || code == 451 || code == 452 || code == 550;
}

// The text after the last "\".
std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string CControlSocket::LocalPathOfCurrent() const {
  const FtpFileItem& item = *m_currentNode->currentFile;
  return IsAbsoluteLocalPath(item.name) ? item.name : JoinRemotePath(m_currentNode->sourceFolder, item.name, '\\');
}

std::string CControlSocket::FinalRemoteName() const {
  const std::string& name = m_currentNode->currentFile->name;
  return IsAbsoluteLocalPath(name) ? FileNamePart(name) : name;
}

// The name asked about is the one the upload stores under: a partial copy from an earlier
// attempt is the file a resumed upload appends to.
std::string CControlSocket::QueryName() const {
  const FtpFileItem& item = *m_currentNode->currentFile;
  if (!item.altName.empty()) return item.altName;
  return IsAbsoluteLocalPath(item.name) ? FileNamePart(item.name) : ConvertedPathSlashes(item.name, 1);
}

void CControlSocket::SettleStoredName() {
  FtpFileItem& item = *m_currentNode->currentFile;
  if (!m_uploadTemp) {
    item.altName = FinalRemoteName();
  } else if (item.altName.empty()) {
    item.altName = FinalRemoteName() + kTemporarySuffix;
  }
}

void CControlSocket::OnUploadReply(const std::string& text, int code) {
  FtpTransferNode* node = m_currentNode;
  if (node == nullptr || node->currentFile == nullptr) return;
  if (m_subStep == kUploadData) return OnUploadDataReply(text, code);
  if (m_subStep == kUploadQueryAnswer) return OnUploadQueryReply(text, code);
  if (code == 0) return;
  const FtpFileItem& item = *node->currentFile;
  switch (m_subStep) {
    case kUploadTypeAnswer:
      if (code != 200) return EndStep(4);
      ShowFileProgressStart();
      m_subStep = kUploadQueryConnection;
      if (!OpenDataConnection()) EndStep(4);
      return;
    case kUploadQueryConnection:
      if (!IsDataConnectionReply(code) || (m_passive && !ReadPassiveAddress(text))) return EndStep(4);
      m_subStep = kUploadQueryAnswer;
      if (m_sizeSupported) {
        SendCommand("SIZE", QueryName());
      } else if (!StartListing(JoinRemotePath(m_currentRemoteFolder, QueryName(), '/'))) {
        EndStep(4);
      }
      return;
    case kUploadTypeForData:
      if (code != 200) return EndStep(8);
      m_subStep = kUploadDataConnection;
      if (!OpenDataConnection()) EndStep(8);
      return;
    case kUploadDataConnection:
      if (!IsDataConnectionReply(code) || (m_passive && !ReadPassiveAddress(text))) return EndStep(8);
      if (node->resume) {
        m_subStep = kUploadRestAnswer;
        SendCommand("REST", std::to_string(node->resumeOffset));
        if (CDoubleProgress* progress = Progress()) progress->LogStatus(LoadText(kTextAutoResume));
        return;
      }
      if (!StartUploadSocket(false)) EndStep(8);
      return;
    case kUploadRestAnswer:
      if (code != 350) return EndStep(10);
      if (!StartUploadSocket(true)) EndStep(8);
      return;
    case kUploadDeleteAnswer:
      m_subStep = kUploadRenameFromAnswer;
      SendCommand("RNFR", item.altName);
      return;
    case kUploadRenameFromAnswer:
      if (code != 350) return EndStep(8);
      m_subStep = kUploadRenameToAnswer;
      SendCommand("RNTO", FinalRemoteName());
      return;
    case kUploadRenameToAnswer:
      if (code != 250) return EndStep(8);
      return SendFileTimeOrFinish(FinalRemoteName());
    case kUploadFileTimeAnswer:
      if (code == 550) TaskLogLine(LoadText(kTextFileTimeFailed) + platform::ToDisplayPath(FinalRemoteName()));
      return EndStep(0);  // the file is on the server either way
    default:
      return;
  }
}

// Is the file on the server already? "SIZE" answers 213 when it is; a listing shows it, and an
// empty listing or any refusal means it is not.
void CControlSocket::OnUploadQueryReply(const std::string& text, int code) {
  const bool listing = !m_sizeSupported;
  if (code == 0) {
    if (listing && m_listSocket && m_listSocket->HasFinished()) {
      TakeListing();
      CloseListingSockets();
    }
    return;
  }
  if (code == 125 || code == 150) return;
  if (!listing && code == 213) {
    FtpFileItem entry;
    entry.size = ParseSizeReply(text);
    if (DecideExistingUpload(entry)) ContinueAfterUploadDecision();
    return;
  }
  if (listing && (code == 226 || code == 250)) {
    if (m_listSocket && !m_listSocket->HasFinished() && !ReplyTimedOut()) {
      InjectReply(text, code);
      return;
    }
    TakeListing();
    CloseListingSockets();
    FtpFileItem* entries = std::exchange(m_listedEntries, nullptr);
    if (entries) {
      const int goOn = DecideExistingUpload(*entries);
      FreeFtpFileItems(entries);
      if (goOn) ContinueAfterUploadDecision();
      return;
    }
  }
  FreeFtpFileItems(std::exchange(m_listedEntries, nullptr));
  CloseListingSockets();
  StartUploadTransfer();
}

void CControlSocket::StartUploadTransfer() {
  m_subStep = kUploadTypeForData;
  SendCommand("TYPE", TransferType(*m_currentNode->currentFile));
}

void CControlSocket::ContinueAfterUploadDecision() {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem& item = *node->currentFile;
  if (!node->renameOnly) return StartUploadTransfer();
  if (EqualsIgnoringCase(item.altName, FinalRemoteName())) return SendFileTimeOrFinish(FinalRemoteName());
  node->renameOnly = 0;
  m_subStep = kUploadRenameFromAnswer;
  SendCommand("RNFR", item.altName);
}

bool CControlSocket::StartUploadSocket(bool append) {
  FtpTransferNode* node = m_currentNode;
  m_storSocket = MakeDataSocket<CStorSocket>(m_context);
  if (m_passive && !m_storSocket->Create()) return false;
  const int ascii = TransferType(*node->currentFile) == "A" ? 1 : 0;
  m_storSocket->Prepare(this, LocalPathOfCurrent(), ascii, append ? node->resumeOffset : 0);
  ExpectDataConnection(*m_storSocket);
  SettleStoredName();
  m_subStep = kUploadData;
  SendCommand(append ? "APPE" : "STOR", node->currentFile->altName);
  if (m_storSocket) ConnectDataSocket(*m_storSocket);
  return true;
}

void CControlSocket::OnUploadDataReply(const std::string&, int code) {
  switch (code) {
    case 0:
      if (CDoubleProgress* progress = Progress(); progress && progress->IsCancelled()) {
        AdvanceTransferList();
        return;
      }
      if (m_storSocket) m_storSocket->IsUploadComplete();
      return;
    case 110:
    case 125:
    case 150:
      return;
    case 226:
    case 250: {
      if (m_dataTimedOut) return EndStep(9);
      if (!m_storSocket) return FinishStoredFile();
      m_storSocket->IsUploadComplete();
      const CStorSocket::Outcome outcome = m_storSocket->Result();
      if (outcome == CStorSocket::kAllSent) return FinishStoredFile();
      m_storSocket->FinishUpload();
      // A file that could not be read is no case for a retry; a send cut short is.
      return EndStep(outcome == CStorSocket::kLocalReadFailed ? 8 : 9);
    }
    default:
      if (m_storSocket) m_storSocket->FinishUpload();
      return EndStep(m_dataTimedOut || IsRetryableUploadReply(code) ? 9 : 8);
  }
}

void CControlSocket::FinishStoredFile() {
  if (m_uploadTemp) {
    // An older copy goes before the new one takes its name.
    m_subStep = kUploadDeleteAnswer;
    SendCommand("DELE", FinalRemoteName());
    return;
  }
  SendFileTimeOrFinish(FinalRemoteName());
}

void CControlSocket::SendFileTimeOrFinish(const std::string& remoteName) {
  if (m_keepLocalTime && m_mdtmSupported) {
    const std::string time = FormatFileWriteTime(LocalPathOfCurrent());
    if (!time.empty()) {
      m_subStep = kUploadFileTimeAnswer;
      SendCommand("MDTM", time + " " + remoteName);
      return;
    }
  }
  EndStep(0);
}

int CControlSocket::DecideExistingUpload(const FtpFileItem& remoteEntry) {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem& item = *node->currentFile;
  node->resume = 0;
  if (!item.altName.empty()) {
    // An earlier attempt stored the file under that name.
    if (m_transferMode == 0 || (m_transferMode == 2 && item.ascii == 1)) return 1;
    platform::ULONGLONG localSize = 0;
    if (GetPathKindAndSize64(LocalPathOfCurrent(), &localSize) != PATH_FILE) return 1;
    const auto local = static_cast<std::int64_t>(localSize);
    if (item.size == 0 || local == remoteEntry.size) {
      node->renameOnly = 1;
    } else if (remoteEntry.size != 0 && local > remoteEntry.size && m_resumeAllowed) {
      node->resume = 1;
      node->resumeOffset = remoteEntry.size;
    }
    return 1;
  }
  if (remoteEntry.isFolder) {
    node->lastReplyCode = kReplyMarkFolderCollision;
    AppendTransferNodes(node, 0, 0);
    TaskLogLine(LoadText(kTextFolderCollision) + platform::ToDisplayPath(LocalPathOfCurrent()));
    EndStep(11);
    return 0;
  }
  if (m_context && m_context->overwritePolicy == kSkipEveryExistingFile) {
    TaskLogLine(LoadText(kTextSkipUpload) + platform::ToDisplayPath(LocalPathOfCurrent()));
    EndStep(11);
    return 0;
  }
  return 1;
}

}  // namespace harrowg9
