// Operation 16: one local file to the server. The step asks whether the file is there already
// ("SIZE", or "LIST" on servers without it), then overwrites, resumes, skips or only renames an
// earlier temporary copy, sends the file with "STOR" or "APPE", checks that the server holds all
// of it, renames a temporary copy when it is complete and can give the remote file the local time
// with "MDTM". A file that replaces one on the server always goes under the temporary name first:
// the old copy keeps its name until the new one is whole.
#include <utility>

#include "common/path_queries.h"
#include "common/resource_strings.h"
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

// "SIZE" not understood, though the feature list seemed to name it (inside another word).
bool IsUnknownCommandReply(int code) { return code == 500 || code == 502; }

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

// Settled by the first attempt and kept by the retries, which continue that copy.
void CControlSocket::SettleStoredName() {
  FtpFileItem& item = *m_currentNode->currentFile;
  if (!item.altName.empty()) return;
  item.altName = m_uploadTemp || m_replacingServerCopy ? FinalRemoteName() + kTemporarySuffix : FinalRemoteName();
}

void CControlSocket::OnUploadReply(const std::string& text, int code) {
  FtpTransferNode* node = m_currentNode;
  if (node == nullptr || node->currentFile == nullptr) return;
  if (m_subStep == kUploadData) return OnUploadDataReply(text, code);
  if (m_subStep == kUploadQueryAnswer) return OnUploadQueryReply(text, code);
  if (m_subStep == kUploadCheckListing || m_subStep == kUploadStoredSizeAnswer) return OnStoredSizeReply(text, code);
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
      return RenameStoredCopy();
    case kUploadRenameFromAnswer:
      if (code != 350) return EndStep(8);
      m_subStep = kUploadRenameToAnswer;
      SendCommand("RNTO", FinalRemoteName());
      return;
    case kUploadRenameToAnswer:
      return OnRenameToReply(code);
    case kUploadCheckConnection:
      if (!IsDataConnectionReply(code) || (m_passive && !ReadPassiveAddress(text))) return EndStep(9);
      m_subStep = kUploadCheckListing;
      if (!StartListing(JoinRemotePath(m_currentRemoteFolder, item.altName, '/'))) EndStep(9);
      return;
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
  if (!m_sizeSupported) {
    if (!TakeFinishedListing(text, code)) return;
    FtpFileItem* entries = std::exchange(m_listedEntries, nullptr);
    if (entries == nullptr) return StartUploadTransfer();
    const int goOn = DecideExistingUpload(*entries);
    FreeFtpFileItems(entries);
    if (goOn) ContinueAfterUploadDecision();
    return;
  }
  if (code == 0 || code == 125 || code == 150) return;
  if (IsUnknownCommandReply(code)) {
    // The listing tells instead: a file the upload replaces must be found.
    m_sizeSupported = 0;
    m_subStep = kUploadQueryConnection;
    if (!OpenDataConnection()) EndStep(4);
    return;
  }
  if (code == 213) {
    FtpFileItem entry;
    entry.size = ParseSizeReply(text);
    if (DecideExistingUpload(entry)) ContinueAfterUploadDecision();
    return;
  }
  CloseListingSockets();
  StartUploadTransfer();
}

bool CControlSocket::TakeFinishedListing(const std::string& text, int code) {
  if (code == 0) {
    if (m_listSocket && m_listSocket->HasFinished()) {
      TakeListing();
      CloseListingSockets();
    }
    return false;
  }
  if (code == 125 || code == 150) return false;
  const bool listed = code == 226 || code == 250;
  if (listed && m_listSocket && !m_listSocket->HasFinished() && !ReplyTimedOut()) {
    InjectReply(text, code);
    return false;
  }
  if (listed) {
    TakeListing();
  } else {
    FreeFtpFileItems(std::exchange(m_listedEntries, nullptr));
  }
  CloseListingSockets();
  return true;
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
  RenameStoredCopy();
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
      if (!m_storSocket) return CheckStoredSize();
      m_storSocket->IsUploadComplete();
      const CStorSocket::Outcome outcome = m_storSocket->Result();
      if (outcome == CStorSocket::kAllSent) return CheckStoredSize();
      m_storSocket->FinishUpload();
      // A file that could not be read is no case for a retry; a send cut short is.
      return EndStep(outcome == CStorSocket::kLocalReadFailed ? 8 : 9);
    }
    default:
      if (m_storSocket) m_storSocket->FinishUpload();
      return EndStep(m_dataTimedOut || IsRetryableUploadReply(code) ? 9 : 8);
  }
}

// A server that answers 226 may still hold less than was sent (a full disk, a quota): the
// copy counts only when its size is the local file's.
void CControlSocket::CheckStoredSize() {
  // Line ends change on the way in ASCII: only a binary copy keeps the local size.
  if (TransferType(*m_currentNode->currentFile) != "I") return FinishStoredFile();
  if (m_sizeSupported) {
    m_subStep = kUploadStoredSizeAnswer;
    SendCommand("SIZE", m_currentNode->currentFile->altName);
    return;
  }
  m_subStep = kUploadCheckConnection;
  if (!OpenDataConnection()) EndStep(9);
}

void CControlSocket::OnStoredSizeReply(const std::string& text, int code) {
  if (m_subStep == kUploadStoredSizeAnswer) {
    if (code == 0) return;
    if (IsUnknownCommandReply(code)) {
      m_sizeSupported = 0;
      return CheckStoredSize();
    }
    return CompareStoredSize(code == 213 ? ParseSizeReply(text) : -1);
  }
  if (!TakeFinishedListing(text, code)) return;
  FtpFileItem* entries = std::exchange(m_listedEntries, nullptr);
  const std::int64_t stored = entries && !entries->isFolder ? entries->size : -1;
  FreeFtpFileItems(entries);
  CompareStoredSize(stored);
}

void CControlSocket::CompareStoredSize(std::int64_t stored) {
  platform::ULONGLONG localSize = 0;
  GetPathKindAndSize64(LocalPathOfCurrent(), &localSize);
  const auto local = static_cast<std::int64_t>(localSize);
  if (stored == local) return FinishStoredFile();
  const FtpTransferNode& node = *m_currentNode;
  const std::string place = JoinRemotePath(m_currentRemoteFolder.empty() ? "/" : m_currentRemoteFolder,
                                           node.currentFile->altName, '/');
  TaskLogLine(stored < 0 ? FormatText("The server holds no file %s after its upload", place.c_str())
                         : FormatText("The server holds %lld of the %lld bytes sent to %s", static_cast<long long>(stored),
                                      static_cast<long long>(local), place.c_str()));
  EndStep(9);
}

void CControlSocket::FinishStoredFile() {
  if (m_currentNode->currentFile->altName != FinalRemoteName()) return RenameStoredCopy();
  SendFileTimeOrFinish(FinalRemoteName());
}

// The whole copy takes the final name over the old one, which stays until then.
void CControlSocket::RenameStoredCopy() {
  m_subStep = kUploadRenameFromAnswer;
  SendCommand("RNFR", m_currentNode->currentFile->altName);
}

void CControlSocket::OnRenameToReply(int code) {
  if (code == 250) return SendFileTimeOrFinish(FinalRemoteName());
  if (m_oldCopyDeleted) return EndStep(8);
  // A server that renames over no file: the old copy goes first.
  m_oldCopyDeleted = true;
  m_subStep = kUploadDeleteAnswer;
  SendCommand("DELE", FinalRemoteName());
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
  m_replacingServerCopy = true;
  return 1;
}

}  // namespace harrowg9
