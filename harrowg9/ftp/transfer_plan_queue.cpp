// How a ready connection takes over a plan: upload folders, a ready-made chain, or a remote
// folder to download.
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/runner/double_progress.h"

namespace harrowg9 {

namespace {

// Needed before the first file starts: the bar is enabled and reset before the new total is set.
void ShowPlanStart(CDoubleProgress& progress, unsigned files, platform::UINT statusText) {
  progress.SetOverallBarDisabled(0);
  progress.ResetProgress();
  progress.SetTotalFiles(files);
  progress.SetStatusText(LoadText(statusText), 0);
}

}  // namespace

// Turns each upload folder into one node, in the same order, and starts the driver. The items are
// not copied: they pass to the nodes, and only the folder records are freed afterwards.
int CControlSocket::QueueUpload(FtpUploadFolder* first) {
  const CallScope scope(*this);
  m_fileCounter = 0;
  if (m_context) m_context->currentFileNumber = m_context->fileCount = 0;
  // Starts at m_currentNode itself, so the first node built becomes the current one.
  FtpTransferNode** link = &m_currentNode;
  for (const FtpUploadFolder* folder = first; folder; folder = folder->next) {
    auto* node = FtpTransferNode::Clear(new FtpTransferNode);
    node->targetFolder = node->baseTargetFolder = folder->remoteFolder;
    node->currentFile = node->firstFile = folder->files;
    *link = node;
    link = &node->next;
    if (Progress()) m_fileCounter += CountFileItems(folder->files);
  }
  if (m_context) m_context->fileCount = m_fileCounter;
  // All folders are counted already, say 3 and 2 files as 5; the flag keeps the driver from adding
  // them again node by node.
  m_wholePlanCounted = true;
  if (CDoubleProgress* progress = Progress()) ShowPlanStart(*progress, m_fileCounter, kTextStartingUpload);
  FreeFtpUploadFolders(first);
  return AdvanceTransferList();
}

// Takes over a ready chain, for example one handed back for a retry. Only the first node is
// counted here; the driver adds each later node when it gets there. A null chain goes straight to
// the end of the list.
int CControlSocket::StartTransferList(FtpTransferNode* first) {
  const CallScope scope(*this);
  m_currentNode = first;
  m_wholePlanCounted = false;
  if (CDoubleProgress* progress = Progress()) {
    m_fileCounter = first ? CountFileItems(first->currentFile) : 0;
    m_context->currentFileNumber = 0;
    m_context->fileCount = m_fileCounter;
    if (m_fileCounter != 0) ShowPlanStart(*progress, m_fileCounter, kTextStartingTransfer);
  }
  return AdvanceTransferList();
}

int CControlSocket::QueueDownloadKeepTree(std::string remoteFolder, std::string localFolder) {
  return QueueFolderDownload(std::move(remoteFolder), std::move(localFolder), 1);
}

int CControlSocket::QueueDownloadFlat(std::string remoteFolder, std::string localFolder) {
  return QueueFolderDownload(std::move(remoteFolder), std::move(localFolder), 0);
}

// Starts with a single node without files. The driver lists its folder first, so the file total
// begins at 0 and no status text is set yet.
int CControlSocket::QueueFolderDownload(std::string remoteFolder, std::string localFolder, int keepTree) {
  const CallScope scope(*this);
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->isDownload = 1;
  node->needsListing = 1;
  node->keepTree = keepTree;
  // As the top of the tree, the node is its own base; the paths of sub-folders are measured from
  // here.
  node->sourceFolder = node->baseSourceFolder = std::move(remoteFolder);
  node->targetFolder = node->baseTargetFolder = std::move(localFolder);
  m_currentNode = node;
  m_wholePlanCounted = false;
  if (CDoubleProgress* progress = Progress()) {
    progress->SetOverallBarDisabled(0);
    progress->ResetProgress();
    m_context->currentFileNumber = m_context->fileCount = 0;
    m_fileCounter = 0;
  }
  return AdvanceTransferList();
}

}  // namespace harrowg9
