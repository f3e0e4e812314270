// The steps that move data (upload, download, listing, entering a folder) and their progress
// reports. Until the data connections join, every step that needs one ends at once as a failed
// set-up (fileResult 4), so the driver moves the file to the retry queue and goes on.
#include "common/path_queries.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/runner/double_progress.h"

namespace harrowg9 {

namespace {

constexpr int kSetUpFailed = 4;

}  // namespace

void CControlSocket::EndStepAsFailedSetUp(int code) {
  if (code == 0 || m_currentNode == nullptr) return;
  m_currentNode->fileResult = kSetUpFailed;
  AdvanceTransferList();
}

void CControlSocket::OnUploadReply(const std::string&, int code) { EndStepAsFailedSetUp(code); }

void CControlSocket::OnDownloadReply(const std::string&, int code) { EndStepAsFailedSetUp(code); }

void CControlSocket::OnListingReply(const std::string&, int code) { EndStepAsFailedSetUp(code); }

void CControlSocket::OnFolderChangeReply(const std::string&, int code) { EndStepAsFailedSetUp(code); }

// A listing that failed abandons the node: its files go to the retry queue.
void CControlSocket::ExpandListedFolder() {
  if (m_currentNode->fileResult == kSetUpFailed) m_currentNode->skip = 1;
}

// No local folder is read yet: the node has no files.
void CControlSocket::ScanLocalFolder() { m_currentNode->needsListing = 0; }

int CControlSocket::DecideExistingDownload(int) {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem* item = node->currentFile;
  node->resume = 0;
  if (item->altName.empty()) return m_context && m_context->overwritePolicy == kSkipEveryExistingFile ? 0 : 1;
  if (m_transferMode == 0 || (m_transferMode == 2 && item->ascii == 1)) return 1;
  if (!m_resumeAllowed) return 1;
  platform::ULONGLONG partial = 0;
  if (GetPathKindAndSize64(item->altName, &partial) != PATH_FILE) partial = 0;
  if (partial != 0 && static_cast<std::int64_t>(partial) < item->size) {
    // The offset is the size of the file the download appends to.
    platform::ULONGLONG target = 0;
    if (GetPathKindAndSize64(node->targetPath, &target) != PATH_FILE) target = 0;
    node->resume = 1;
    node->resumeOffset = static_cast<std::int64_t>(target);
    return 1;
  }
  return static_cast<std::int64_t>(partial) == item->size ? 0 : 1;
}

void CControlSocket::ShowFileProgressDone(const std::string& statusText) {
  CDoubleProgress* progress = Progress();
  if (progress == nullptr || m_currentNode == nullptr || m_currentNode->currentFile == nullptr) return;
  m_context->currentFileSize = m_currentNode->currentFile->size;
  ++m_context->currentFileNumber;
  progress->SetStatusText(statusText, 0);
  const unsigned files = m_context->fileCount;
  const int total = files ? static_cast<int>((m_context->currentFileNumber - 1) * 100 / files) : 0;
  progress->SetFileProgress(m_context->currentFileNumber, 100, total, "");
}

}  // namespace harrowg9
