// The transfer-list driver: after each step it evaluates the step's outcome, decides the next
// node and file of the plan and starts the operation that works on it.
#include <utility>

#include "common/path_creation.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/task_log_lines.h"
#include "common/text_compare.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/transfer_report.h"
#include "harrowg9/ftp/upload_item_time.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"
#include "platform/base/file_attributes.h"

namespace harrowg9 {

namespace {

// The extension of the path's file name from its last "."; empty when it has none.
std::string ExtensionOf(const std::string& path) {
  // A dot in a folder name must not count: in "C:\v1.2\readme" the last dot is at 5 but the name
  // starts at 8, so the extension is empty. The result keeps its dot, as in ".txt".
  const std::size_t nameStart = path.find_last_of('\\') == std::string::npos ? 0 : path.find_last_of('\\') + 1;
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos || dot < nameStart ? std::string() : path.substr(dot);
}

}  // namespace

// Mode 1 is binary for every file, mode 2 goes by the item's ascii flag, and other modes give "A".
std::string CControlSocket::TransferType(const FtpFileItem& item) const {
  return m_transferMode == 1 || (m_transferMode == 2 && item.ascii == 0) ? "I" : "A";
}

// Runs once per finished step. The switch judges the operation that just ended, then the common
// part clears the step's state and picks the next action. Each pass either sends a command and
// returns, to be entered again when that step ends, or settles something locally and loops. The
// return value is always 0.
int CControlSocket::AdvanceTransferList() {
  // Keeps the start of the chain, since m_currentNode moves along it.
  if (m_firstNode == nullptr) m_firstNode = m_currentNode;
  m_subStep = 0;
  while (m_currentNode) {
    if (m_context == nullptr) return 0;  // the session ended under the step
    if (CheckCancel()) {
      StopForCancel();
      return 0;
    }
    FtpTransferNode* node = m_currentNode;
    switch (m_operation) {
      case kOpUploading:
        // A 0 here means that the same file was restarted or the connection was stopped, so
        // nothing further may be started.
        if (!FinishUploadFile()) return 0;
        break;
      case kOpMakingFolder:
        if (node->fileResult == 0) {
          // The new folder is entered next; that result goes back to the folder walk, which then
          // creates the next pending name or ends.
          SetOperation(kOpUploadFolder);
          SendCommand("CWD", m_walkedFolder);
          return 0;
        }
        TaskLogLine(LoadText(kTextFailMkd) + platform::ToDisplayPath(node->sourceFolder));
        node->skip = 1;
        break;
      case kOpUploadFolder:
        if (ContinueUploadFolderWalk()) return 0;
        break;
      case kOpDownloadFolder:
        if (node->fileResult != 0) {
          TaskLogLine(LoadText(kTextFailCwd) + platform::ToDisplayPath(node->sourceFolder));
          // Only marks the node: the step state is still cleared below before the skip branch
          // leaves the node.
          node->skip = 1;
        } else if (m_currentRemoteFolder != node->sourceFolder) {
          // The server's own spelling of the folder is adopted, or the comparison further down
          // would differ again and send "CWD" without end. The base moves along when it was the
          // same folder, so that relative paths are still cut at the right place.
          if (node->sourceFolder == node->baseSourceFolder) node->baseSourceFolder = m_currentRemoteFolder;
          node->sourceFolder = m_currentRemoteFolder;
        }
        break;
      case kOpDownloading:
        if (!FinishDownloadFile()) return 0;
        break;
      case kOpListing:
        ExpandListedFolder();
        break;
      default:
        break;
    }

    // Everything from here to the next cancel check belongs to one step and must be cleared only
    // after the switch has read it. With kOpBetweenSteps set, another pass of the loop judges
    // nothing twice.
    SetOperation(kOpBetweenSteps);
    DeleteDataSockets();
    m_listenerPort = 0;
    node->fileResult = 0;
    node->resumeOffset = 0;
    node->resume = 0;
    node->renameOnly = 0;
    m_dataTimedOut = m_fileRequeued = m_replacingServerCopy = m_oldCopyDeleted = false;
    // The member is emptied as it is freed, so the entries cannot be freed a second time.
    FreeFtpFileItems(std::exchange(m_listedEntries, nullptr));
    if (CheckCancel()) {
      StopForCancel();
      return 0;
    }

    // The node is queued with its remaining files and left. When it was the last one,
    // m_currentNode becomes null and the loop ends.
    if (node->skip) {
      node->skip = 0;
      AppendTransferNodes(node, 0, 1);
      m_currentNode = node->next;
      continue;
    }
    // A node whose folder is already the current one sends no "CWD".
    if (node->isDownload && node->sourceFolder != m_currentRemoteFolder) {
      SetOperation(kOpDownloadFolder);
      SendCommand("CWD", EnsureTrailingChar(node->sourceFolder, '/'));
      return 0;
    }
    if (!node->isDownload && node->targetFolder != m_currentRemoteFolder) {
      SetOperation(kOpUploadFolder);
      // A relative target lies below the folder the connection started in; walking absolute
      // folders, every missing folder is created where it belongs.
      const std::string& start = m_startFolder.empty() ? std::string("/") : m_startFolder;
      m_walkedFolder = EnsureTrailingChar(
          node->targetFolder.rfind('/', 0) == 0 ? node->targetFolder : JoinRemotePath(start, node->targetFolder, '/'),
          '/');
      // Names left from another node's walk would otherwise be created below this target.
      m_pendingFolders.clear();
      SendCommand("CWD", m_walkedFolder);
      return 0;
    }
    if (node->needsListing) {
      // A remote listing needs the connection, so it ends this call; a local scan is done at once
      // and its files are taken up in the same pass.
      if (node->isDownload) {
        SetOperation(kOpListing);
        SendCommand("TYPE", "A");
        return 0;
      }
      ScanLocalFolder();
    }
    // The node has no file left. The next one is announced and goes through the whole pass, as it
    // may need another folder or direction.
    if (node->currentFile == nullptr) {
      m_currentNode = node->next;
      if (m_currentNode == nullptr) {
        EndOfList();
        return 0;
      }
      AnnounceNodeFiles(*m_currentNode);
      continue;
    }
    if (node->isDownload ? StartDownloadFile() : StartUploadFile()) return 0;
  }
  // The last node was skipped.
  EndOfList();
  return 0;
}

// Entry for whoever finishes a step: stores the verdict and runs the driver. A file already
// requeued gets 11, so a result of 3, for example, moves on to the next file and starts no retry.
// Without a current node nothing happens.
void CControlSocket::EndStep(int fileResult) {
  if (m_currentNode == nullptr) return;
  // A file the data connection already put into the retry queue gets no second verdict.
  m_currentNode->fileResult = m_fileRequeued ? 11 : fileResult;
  AdvanceTransferList();
}

void CControlSocket::StopForCancel() {
  if (m_context) {
    // The remaining plan is handed back first, before the operation ends and the connection
    // closes.
    CancelTransfer();
    EndOperation(1);
  }
  Close();
}

// Adds a node's files to the running total when the driver reaches it: 3 files announced earlier
// and 2 here show 5. A plan counted as a whole is left out, or its files would count twice.
void CControlSocket::AnnounceNodeFiles(const FtpTransferNode& node) {
  CDoubleProgress* progress = Progress();
  if (progress == nullptr || m_wholePlanCounted) return;
  m_fileCounter += CountFileItems(node.currentFile);
  m_context->fileCount = m_fileCounter;
  if (m_fileCounter == 0) return;
  progress->SetOverallBarDisabled(0);
  progress->ResetProgress();
  progress->SetTotalFiles(m_fileCounter);
  progress->SetStatusText(LoadText(kTextStartingTransfer), 0);
}

// True when a command went out; false when the driver goes on (the walk failed, or ended).
bool CControlSocket::ContinueUploadFolderWalk() {
  // Walks up until a folder exists, then creates downwards. For "/a/b/c/" with only "/a" present,
  // two refusals store "c" and then "b" while the walk shrinks to "/a/b/" and "/a/". Once "/a/" is
  // entered, "b" is taken from the back, made and entered, then "c".
  FtpTransferNode* node = m_currentNode;
  if (node->fileResult == 6) {
    // The folder is missing: its parent is tried, and the name waits to be created.
    const std::size_t last = m_walkedFolder.rfind('/');
    // Drops the trailing slash, so that the next rfind gives the slash before the last name.
    m_walkedFolder.erase(last == std::string::npos ? 0 : last);
    const std::size_t parent = m_walkedFolder.rfind('/');
    // At "/" the erase leaves nothing: even the root was refused, so there is no parent to try.
    if (m_walkedFolder.empty() || parent == std::string::npos) {
      TaskLogLine(LoadText(kTextFailCwd) + platform::ToDisplayPath(node->targetFolder));
      node->skip = 1;
      return false;
    }
    node->fileResult = 0;
    m_pendingFolders.push_back(m_walkedFolder.substr(parent + 1));
    m_walkedFolder.erase(parent + 1);
    SetOperation(kOpUploadFolder);
    SendCommand("CWD", m_walkedFolder);
    return true;
  }
  // Other failures are not cured by creating folders, so the node is abandoned.
  if (node->fileResult != 0) {
    TaskLogLine(LoadText(kTextFailCwd) + platform::ToDisplayPath(node->targetFolder));
    node->skip = 1;
    return false;
  }
  while (!m_pendingFolders.empty()) {
    const std::string name = std::move(m_pendingFolders.back());
    m_pendingFolders.pop_back();
    // A doubled slash in the target leaves an empty name, for which there is no folder to make.
    if (name.empty()) continue;
    SetOperation(kOpMakingFolder);
    // The walk is extended before "MKD" goes out, because after success the driver sends "CWD"
    // with this path.
    m_walkedFolder = JoinRemotePath(m_walkedFolder, name, '/');
    SendCommand("MKD", name);
    return true;
  }
  // Taking over the folder as the server reports it keeps the driver from seeing a difference and
  // starting the walk again.
  if (m_currentRemoteFolder != node->targetFolder) node->targetFolder = m_currentRemoteFolder;
  return false;
}

// True when the file's first command went out; false when the file was settled here.
bool CControlSocket::StartDownloadFile() {
  FtpTransferNode* node = m_currentNode;
  FtpFileItem* item = node->currentFile;
  std::string localFolder = node->targetFolder;
  if (node->keepTree) {
    // The part of the source folder beyond its base is kept below the target: base "/pub" and
    // source "/pub/a/b" leave "/a/b" for the local side.
    const std::string relative = ConvertedPathSlashes(
        node->sourceFolder.substr(CommonPrefixLength(node->baseSourceFolder, node->sourceFolder)), 0);
    localFolder = JoinRemotePath(node->targetFolder, relative, '\\');
  }
  CreateDirectoryTree(localFolder);  // a failure shows when the file is opened
  node->targetPath = JoinRemotePath(localFolder, item->name, '\\');
  const int kind = GetPathKind(node->targetPath);
  // A partial copy under a temporary name counts as something there too: it may be resumed.
  const bool partialLeft = !item->altName.empty() && GetPathKind(item->altName) == PATH_FILE;
  // The decision is asked for only when something is there; 0 means that the file is skipped.
  if ((kind != PATH_MISSING || partialLeft) && DecideExistingDownload(kind) == 0) {
    const std::string text = LoadText(kTextSkipDownload) + item->name;
    TaskLogLine(text);
    ShowFileProgressDone(text);
    // The operation is still kOpBetweenSteps, so no Finish method will run for this file and it
    // must be passed here.
    NextFile();
    return false;
  }
  // With no extension list the item keeps the ascii flag it came with.
  if (m_transferMode == 2 && !m_extensionList.empty())
    item->ascii = IsAsciiExtension(m_extensionList, ExtensionOf(node->targetPath));
  SetOperation(kOpDownloading);
  SendCommand("TYPE", TransferType(*item));
  return true;
}

bool CControlSocket::StartUploadFile() {
  FtpTransferNode* node = m_currentNode;
  FtpFileItem* item = node->currentFile;
  // Set before the local lookup on purpose: if the file is not found, the driver's next pass
  // enters FinishUploadFile, which reads result 11 and moves on.
  SetOperation(kOpUploading);
  // A time of 0 means that the item has not been looked up yet. Items with a time keep their size
  // and ascii flag and cost no search.
  if (item->time == 0) {
    const std::string local = LocalPathOfCurrent();
    platform::WIN32_FIND_DATA data;
    const platform::FindHandle search = FindFirstFileLongPath(local, &data);
    const bool found = search != platform::INVALID_FIND_HANDLE &&
                       !(data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY);
    // Closed before the result is judged, so a folder of that name, which counts as not found,
    // leaks no handle.
    if (search != platform::INVALID_FIND_HANDLE) platform::FindClose(search);
    if (!found) {
      TaskLogLine(FormatResourceString(kTextFolderMissing, platform::ToDisplayPath(local).c_str()));
      AppendTransferNodes(node, 0, 0);
      node->fileResult = 11;
      return false;
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    item->size = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    item->time = UploadItemTime(data.ftLastWriteTime);
    if (m_transferMode == 2) item->ascii = IsAsciiExtension(m_extensionList, ExtensionOf(local));
  }
  SendCommand("Type", TransferType(*item));  // servers take commands in any case
  return true;
}

// Only the cursor moves; passed items stay linked from firstFile and are freed with the node. The
// target path belonged to the file just left.
void CControlSocket::NextFile() {
  FtpTransferNode* node = m_currentNode;
  if (node->currentFile) node->currentFile = node->currentFile->next;
  node->targetPath.clear();
}

// Runs at most once per session, since it clears m_context at the end and does nothing without
// one. Files queued on the way go back as a retry request; with none, the run thread is told that
// the transfer finished.
void CControlSocket::EndOfList() {
  if (m_context == nullptr) return;
  FtpTransferNode* retry = TakeRetryQueue();
  TaskLogLine(LoadText(kTextDisconnect) + m_serverLabel);
  EndOperation(0);
  SetOperation(kOpNotConnected);
  if (CDoubleProgress* progress = Progress()) progress->LogDisconnected(m_siteLabel);
  if (retry) {
    PostRetryRequest(retry, 0);
  } else {
    PostToRunThread(UM_TRANSFER_FINISHED, 1);
  }
  m_context = nullptr;
}

// Judges the download that just ended. 1 lets the driver go on; 0 comes only from RetryFile, when
// the file was restarted or the wait was cancelled.
int CControlSocket::FinishDownloadFile() {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem* item = node->currentFile;
  if (item == nullptr) return 1;
  switch (node->fileResult) {
    case 0:
      if (m_context)
        LogAndShow(m_context->taskLog, m_context->logWindow,
                   LoadText(kTextDownloaded) + platform::ToDisplayPath(item->name), kRunLogBlack);
      NextFile();
      return 1;
    // The server refused to resume. The cursor stays where it is, so the same file is started
    // again, now with resuming switched off in both the connection and its context.
    case 5:
      SetOperation(kOpBetweenSteps);
      m_resumeAllowed = 0;
      if (m_context) m_context->allowResume = 0;
      return 1;
    case 3:
      return RetryFile(true);
    case 11:
      NextFile();
      return 1;
    // Results such as 2 are not retried on this connection: the file is logged, queued and passed.
    default:
      TaskLogLine(LoadText(kTextFailDownload) + platform::ToDisplayPath(item->name));
      AppendTransferNodes(node, 0, 0);
      NextFile();
      return 1;
  }
}

int CControlSocket::FinishUploadFile() {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem* item = node->currentFile;
  if (item == nullptr) return 1;
  // Each file is named by its place on the server: the local file may be a working copy that is
  // gone by the time anyone reads the log.
  switch (node->fileResult) {
    case 0:
      if (m_context && m_context->logEveryFile == 1)
        LogAndShow(m_context->taskLog, m_context->logWindow, LoadText(kTextUploaded) + UploadServerPath(*node, *item),
                   kRunLogBlack);
      NextFile();
      return 1;
    // As with a refused resume on download, the cursor stays and the file starts again without
    // resuming.
    case 10:
      SetOperation(kOpBetweenSteps);
      m_resumeAllowed = 0;
      if (m_context) m_context->allowResume = 0;
      return 1;
    case 9:
      return RetryFile(false);
    case 11:
      NextFile();
      return 1;
    default:
      TaskLogLine(LoadText(kTextFailUpload) + UploadServerPath(*node, *item) + ServerRefusal());
      AppendTransferNodes(node, 0, 0);
      NextFile();
      return 1;
  }
}

// Adds the server's words to a failure line only when the last reply was a refusal: "550 Denied"
// is quoted, "226 Done" or no reply gives an empty text.
std::string CControlSocket::ServerRefusal() const {
  if (m_lastReply.empty() || (m_lastReply[0] != '4' && m_lastReply[0] != '5')) return {};
  return " (" + FormatText(LoadText(kTextServerAnswered), m_lastReply.c_str()) + ")";
}

// 0 when the same file is started again; 1 when the retries are used up and the driver goes on.
int CControlSocket::RetryFile(bool download) {
  FtpTransferNode* node = m_currentNode;
  const FtpFileItem& item = *node->currentFile;
  const int limit = download ? m_downloadRetryLimit : m_uploadRetryLimit;
  // Counted before the comparison, so a limit of 3 allows three retries and the fourth failure
  // gives up. Without a context the count is put over the limit at once.
  const int retries = m_context ? ++m_context->retryCount : limit + 1;
  if (retries <= limit) {
    TaskLogLine(download ? "Wait...Retrying download..." : "Wait...Retrying upload...");
    if (CDoubleProgress* progress = Progress()) progress->LogStatus(download ? "Wait and retry download" : "Wait and retry upload");
    if (!WaitSecondsUnlessCancelled(m_transferWait)) {
      // The file is handed back with the rest of the plan as cancelled.
      m_cancelled = 1;
      StopForCancel();
      return 0;
    }
    // The same file starts again, so its number is taken back, but never below 0.
    if (m_context && m_context->progress && m_context->currentFileNumber > 0) --m_context->currentFileNumber;
    // Returning 0 bypasses the driver's clearing, so the old sockets and flags are cleared here.
    // The resume fields, renameOnly and m_replacingServerCopy are left as they are for the new
    // attempt.
    DeleteDataSockets();
    m_listenerPort = 0;
    node->fileResult = 0;
    m_dataTimedOut = m_fileRequeued = m_oldCopyDeleted = false;
    SetOperation(download ? kOpDownloading : kOpUploading);
    SendCommand("TYPE", TransferType(item));
    return 0;
  }
  TaskLogLine(download ? FormatText("No more retries, %s download failed...", platform::ToDisplayPath(item.name).c_str())
                       : FormatText("No more retries, %s upload failed...", UploadServerPath(*node, item).c_str()) +
                             ServerRefusal());
  if (CDoubleProgress* progress = Progress()) progress->LogError(LoadText(kTextRetryLimit));
  AppendTransferNodes(node, 0, 0);
  DiscardPartialUpload();
  NextFile();
  return 1;
}

// Hands everything unfinished back to the run thread, together with files queued earlier. Nothing
// is posted when neither exists.
void CControlSocket::CancelTransfer() {
  if (m_currentNode == nullptr && m_retryHead == nullptr) return;
  TaskLogLine(LoadText(kTextUserCancels));
  DiscardPartialUpload();
  // Must come before the copy, so that the copies carry the cancel mark too.
  MarkNodesReplyCode(m_currentNode, kReplyMarkCancelled);
  // Copies are sent because the connection still holds the original chain; they begin at the
  // current file, so finished files are not handed back.
  if (m_currentNode) AppendChain(CopyTransferNodes(m_currentNode, 1, 1));
  PostRetryRequest(TakeRetryQueue(), 1);
}

}  // namespace harrowg9
