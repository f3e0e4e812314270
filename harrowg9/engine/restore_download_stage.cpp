/*
 * Runs the FTP download stage as a small state machine on the restore thread.
 * OnStartRestoreDownload opens the session, whose connection is then pumped by OnRestoreTimer;
 * once it is ready, state 1 queues the work and state 2 resumes the node that failed. A failed
 * transfer comes to OnRestoreRetryDownload, which either reconnects or passes the node to
 * AskRestoreTransferRetry. Success and failure alike meet in OnRestoreTransferFinished, which
 * closes the session before it goes on with the restore or ends it. Transfer nodes are raw
 * pointers with one owner at a time, so each hand-over clears the pointer it takes from.
 */
#include "harrowg9/engine/restore_download_stage.h"

#include <utility>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/engine/restore_job.h"
#include "harrowg9/engine/transfer_give_up.h"
#include "harrowg9/ftp/control_socket.h"
#include "harrowg9/ftp/ftp_retry_request.h"
#include "harrowg9/ftp/ftp_text_helpers.h"
#include "harrowg9/ftp/ftp_texts.h"
#include "harrowg9/ftp/run_connection.h"
#include "harrowg9/ftp/transfer_report.h"
#include "harrowg9/runner/double_progress.h"
#include "harrowg9/tasks/remote_site_block.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "platform/base/file_operations.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kRemoteServerFailedStatus = 48368;
constexpr platform::UINT kRestoredSuccessfullyStatus = 48376;
constexpr platform::UINT kWaitAndRetryDownload = 44127;
constexpr platform::UINT kTimerMilliseconds = 100;
// The connection's pair of transfer flags, both set: files go flat into their local folder.
constexpr int kFlatDownload = 1;

// Posted rather than called, so the session is not destroyed while one of its own functions is
// still on the stack.
void FinishTransfer(const CRestoreJob& job, int succeeded) {
  platform::PostThreadMessage(job.restoreThread, UM_TRANSFER_FINISHED, succeeded, 0);
}

// The report is titled with the task's name, or with the archive's file name when the restore was
// not started from a task: task "Docs" gives "Restore - Docs".
void GiveUp(const CRestoreJob& job, FtpTransferNode* failed) {
  GiveUpFailedTransfers("Restore - " + (job.taskName.empty() ? GetFileNamePart(job.archivePath) : job.taskName),
                        nullptr, 0, failed);
}

// The failed node goes again on a new connection; without one the download ends as failed.
void Reconnect(CRestoreJob& job, RestoreFtpSession& session, FtpTransferNode* failed) {
  // The failed node is stored before connecting because success here only means that a connection
  // is under way; OnRestoreTimer starts the node later, when state 2 meets a ready connection. A
  // node still waiting from before is freed.
  FreeFtpTransferNodes(std::exchange(session.pendingNode, failed));
  session.state = 2;
  if (job.progress) job.progress->ResetProgress();
  if (ConnectRestoreFtp(job, session)) return;
  FreeFtpTransferNodes(std::exchange(session.pendingNode, nullptr));
  FinishTransfer(job, 0);
}

// One file into a local folder; remembered when it is new there.
FtpTransferNode* SingleFileNode(const CRestoreJob& job, RestoreFtpSession& session, const std::string& localFolder) {
  const std::string name = GetFileNamePart(job.archivePath);
  const std::string local = JoinPath(localFolder, name);
  // Must be looked up before the transfer creates the file. A file that was already there is not
  // remembered, so a failed download does not delete it.
  if (GetPathKind(local) == PATH_MISSING) session.newLocalFile = local;
  return MakeRestoreDownloadNode(name, job.remoteFolder, localFolder, kFlatDownload);
}

// The work of a ready connection; null when there is nothing to download.
FtpTransferNode* DownloadNodes(CRestoreJob& job, RestoreFtpSession& session) {
  // The ZIP test comes first, so a ZIP source goes to the destination folder whatever its location
  // kind.
  if (job.sourceKind == kSourceZip) return SingleFileNode(job, session, job.destination);
  if (job.locationKind == kRestoreSystemState) {
    // The system-state file goes back to the folder named in the first listing entry. An empty
    // listing gives null, which OnRestoreTimer turns into a failed transfer.
    const std::optional<ArchiveEntry> first = ListingEntryAt(job, 0);
    if (!first) return nullptr;
    return SingleFileNode(job, session, GetFolderPart(first->name.data()));
  }
  return BuildRestoreDownloadNodes(job.remoteFiles, job.localFiles, kFlatDownload);
}

}  // namespace

// Takes each pointer out of the session before destroying what it points to, so nothing called on
// the way finds a half-destroyed connection. The timer is not stopped here;
// OnRestoreTransferFinished does that before it resets the session.
RestoreFtpSession::~RestoreFtpSession() {
  if (context.controlSocket) DestroyControlSocket(std::exchange(context.controlSocket, nullptr));
  FreeFtpTransferNodes(std::exchange(pendingNode, nullptr));
}

// When no session can be opened the end is still posted as a failed transfer.
// OnRestoreTransferFinished therefore has to cope with a null session.
void OnStartRestoreDownload(CRestoreJob& job, platform::MessageThread& restoreThread,
                            std::unique_ptr<RestoreFtpSession>& session) {
  session = OpenRestoreFtpSession(job, restoreThread);
  if (session) return;
  SetRestoreStatus(job, LoadResString(kRemoteServerFailedStatus), kIconInformation);
  FinishTransfer(job, 0);
}

std::unique_ptr<RestoreFtpSession> OpenRestoreFtpSession(CRestoreJob& job, platform::MessageThread& restoreThread) {
  // All three settings pages are needed: the login for the connection, the other two because the
  // context keeps bare pointers to them. The job must outlive the session for the same reason.
  if (!job.ftpLogin || !job.ftpTransfer || !job.ftpConnection) return nullptr;
  auto session = std::make_unique<RestoreFtpSession>();
  FtpRunContext& context = session->context;
  context.runThread = &restoreThread;
  context.progress = job.progress.get();
  context.transferPage = job.ftpTransfer.get();
  context.connectionPage = job.ftpConnection.get();
  context.remoteKind = job.remoteKind == kRemoteKindOnline ? kRemoteKindOnline : kRemoteKindFtp;
  const int overwrite = job.extract ? job.extract->m_nOverwrite : 0;
  // A download knows two policies only: skipping existing files is kept as it is, and each other
  // choice, or no extract options, becomes overwriting.
  context.overwritePolicy = overwrite == kSkipEveryExistingFile ? kSkipEveryExistingFile : kOverwriteEveryFile;
  if (job.progress) {
    job.progress->ResetProgress();
    job.progress->ShowDetail(1);
  }
  if (!ConnectRestoreFtp(job, *session)) return nullptr;
  // Set only after the connection has begun, so the failure return above leaves no timer behind. A
  // timer without a window gets its id from the system, and that id is needed to stop it.
  session->timerId = platform::SetTimer(0, 0, kTimerMilliseconds);
  return session;
}

// Replaces the context's connection pointer without freeing an old one, so the caller must have
// destroyed the previous connection, as OnRestoreRetryDownload does. A stored password is used
// only when its save flag is set; otherwise an empty one is sent. If the socket is still
// kOpNotConnected after the attempt, it is destroyed and the pointer cleared, so the context does
// not keep a dead connection.
int ConnectRestoreFtp(CRestoreJob& job, RestoreFtpSession& session) {
  auto* connection = new CControlSocket(&session.context);
  session.context.controlSocket = connection;
  const CConfigFTP1& ftp = *job.ftpLogin;
  FtpSiteLogin login{ftp.m_strHost, ftp.m_nPort, ftp.m_strLogon, ftp.m_bSavePassword ? ftp.m_strPassword : "",
                     ftp.m_bPassive};
  ConnectWithFirewallSettings(*connection, login);
  if (connection->Operation() != kOpNotConnected) return 1;
  DestroyControlSocket(connection);
  session.context.controlSocket = nullptr;
  return 0;
}

void OnRestoreTimer(CRestoreJob& job, RestoreFtpSession& session) {
  CControlSocket* connection = session.context.controlSocket;
  if (connection == nullptr) return;
  connection->ProcessReply();
  // Read again because handling a reply can run code that changes or removes the connection.
  connection = session.context.controlSocket;
  // Until the connection is idle and ready, a tick does no more than process replies.
  if (connection == nullptr || connection->IsBusy() || connection->Operation() != kOpReady) return;
  if (session.state == 1) {
    // Cleared before the work is queued, so later ticks do not queue it a second time.
    session.state = 0;
    if (job.locationKind == kRestoreRemoteDownload) {
      // The browser's choice: the remote folder as a tree or into one folder.
      const std::string local = job.destination;
      if (job.keepSubFolders) {
        connection->QueueDownloadKeepTree(job.remoteFolder, local);
      } else {
        connection->QueueDownloadFlat(job.remoteFolder, local);
      }
      return;
    }
    if (FtpTransferNode* nodes = DownloadNodes(job, session)) {
      connection->StartTransferList(nodes);
    } else {
      FinishTransfer(job, 0);
    }
  } else if (session.state == 2) {
    session.state = 0;
    // The node leaves the session as it is handed to the connection, so the destructor cannot free
    // it too.
    if (FtpTransferNode* node = std::exchange(session.pendingNode, nullptr)) connection->StartTransferList(node);
  }
}

// Builds a node with one file, which is both the first and the current one, so the transfer begins
// there. The remote folder is taken by value because its slashes are converted in place. Node and
// file come from new and belong to the caller until handed on.
FtpTransferNode* MakeRestoreDownloadNode(const std::string& name, std::string remoteFolder,
                                         const std::string& localFolder, int flag) {
  auto* item = FtpFileItem::Clear(new FtpFileItem);
  item->name = name;
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->isDownload = 1;
  node->needsListing = 0;
  node->keepTree = flag ? 0 : 1;
  ConvertPathSlashes(remoteFolder, 1);
  node->sourceFolder = node->baseSourceFolder = remoteFolder;
  node->targetFolder = node->baseTargetFolder = localFolder;
  node->firstFile = node->currentFile = item;
  return node;
}

// Groups neighbouring files of one remote folder into a single node. Only the node built last is
// compared, so /a/x, /a/y, /b/z, /a/w give three nodes: x and y together, then z, then w. The
// target folder comes from the first file of a run, so the files of a run must share one local
// folder. Extra paths in the longer list are ignored.
FtpTransferNode* BuildRestoreDownloadNodes(const std::vector<std::string>& remotePaths,
                                           const std::vector<std::string>& localPaths, int flag) {
  FtpTransferNode* first = nullptr;
  FtpTransferNode* node = nullptr;
  FtpFileItem* lastItem = nullptr;
  for (std::size_t index = 0; index < remotePaths.size() && index < localPaths.size(); ++index) {
    const std::string remote = ConvertedPathSlashes(remotePaths[index], 1);
    const std::size_t slash = remote.rfind('/');
    // The folder keeps its closing slash: "/bk/a/x.txt" splits into "/bk/a/" and "x.txt". A path
    // without a slash is all name, with an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : remote.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? remote : remote.substr(slash + 1);
    if (node && EqualsIgnoringCase(node->sourceFolder, folder)) {
      auto* item = FtpFileItem::Clear(new FtpFileItem);
      item->name = name;
      // lastItem is the tail of the current node's file chain, so appending needs no walk and
      // keeps the order of the lists.
      lastItem->next = item;
      lastItem = item;
      continue;
    }
    FtpTransferNode* added = MakeRestoreDownloadNode(name, folder, GetFolderPart(localPaths[index]), flag);
    (node ? node->next : first) = added;
    node = added;
    lastItem = added->firstFile;
  }
  return first;
}

void OnRestoreRetryDownload(CRestoreJob& job, RestoreFtpSession& session, std::unique_ptr<FtpRetryRequest> request) {
  if (!request) return;
  // The node is taken out first, so destroying the request cannot free what is about to be
  // retried.
  FtpTransferNode* failed = std::exchange(request->nodes, nullptr);
  request.reset();
  if (session.context.controlSocket) DestroyControlSocket(std::exchange(session.context.controlSocket, nullptr));
  CDoubleProgress* progress = job.progress.get();
  // Cancelling is checked before the counter rises, so it does not use up a retry.
  if (progress && progress->IsCancelled()) return AskRestoreTransferRetry(job, session, failed);
  // With a limit of 3, counts 1, 2 and 3 reconnect and count 4 goes to the transfer report.
  if (++session.context.retryCount > job.ftpTransfer->m_nTransferRetry) {
    if (progress) progress->LogError(LoadText(kTextRetryLimit));
    return AskRestoreTransferRetry(job, session, failed);
  }
  if (progress) progress->LogStatus(LoadResString(kWaitAndRetryDownload));
  if (!WaitSecondsUnlessCancelled(job.ftpTransfer->m_nTransferWait, progress)) {
    return AskRestoreTransferRetry(job, session, failed);
  }
  Reconnect(job, session, failed);
}

void AskRestoreTransferRetry(CRestoreJob& job, RestoreFtpSession& session, FtpTransferNode* failed) {
  // Nobody to answer: the report's Close.
  const bool unattended = UnattendedFlag.load() != 0 || job.progress == nullptr;
  // The unattended test stands first so that no report is opened then. IDOK means another attempt;
  // other answers give the node up and end the download as failed.
  if (unattended || ShowTransferReport(job.mainWindow, failed) != platform::IDOK) {
    GiveUp(job, failed);
    return FinishTransfer(job, 0);
  }
  Reconnect(job, session, failed);
}

// Stops the timer first, since the session's destructor does not. The new file's name is copied
// out before the reset and the file deleted after it, when the connection can no longer hold it
// open.
void OnRestoreTransferFinished(CRestoreJob& job, std::unique_ptr<RestoreFtpSession>& session, int succeeded) {
  if (session && session->timerId != 0) platform::KillTimer(0, std::exchange(session->timerId, 0));
  const std::string newLocalFile = session ? session->newLocalFile : std::string();
  session.reset();
  if (!succeeded) {
    if (!newLocalFile.empty()) platform::DeleteFile(newLocalFile);
    if (job.progress) job.progress->ShowDetail(0);
    if (job.locationKind == kRestoreRemoteDownload) TellBrowser(job, 0);
    return PostRestoreDone(job, 0);
  }
  if (job.progress) job.progress->ResetProgress();
  if (job.locationKind == kRestoreDownloadFirst) {
    job.deleteArchiveAtEnd = 1;
    // Built the same way as the target in SingleFileNode, so the path now names the downloaded
    // copy and UM_START_RESTORE treats it as a local archive.
    job.archivePath = JoinPath(job.destination, GetFileNamePart(job.archivePath));
    platform::PostThreadMessage(job.restoreThread, UM_START_RESTORE, 0, 0);
    return;
  }
  if (job.progress) job.progress->ShowDetail(0);
  if (job.locationKind == kRestoreRemoteDownload) {
    TellBrowser(job, 1);
    return PostRestoreDone(job, 0);
  }
  // The files of a plain copy were downloaded straight to their final places, so the restore is
  // complete here. System state still has work to do and falls through to UM_START_RESTORE.
  if (job.sourceKind == kSourcePlainFolder && job.locationKind != kRestoreSystemState) {
    SetRestoreStatus(job, LoadResString(kRestoredSuccessfullyStatus), kIconInformation);
    job.result = 1;
    return PostRestoreDone(job, 0);
  }
  platform::PostThreadMessage(job.restoreThread, UM_START_RESTORE, 0, 0);
}

// Loads the script into a fresh task, changes the password on the page that matches the remote
// kind, and writes it back. If loading fails nothing is written, so a script that cannot be read
// is not replaced by an empty task.
void SaveRestoreServerPassword(const CRestoreJob& job, const std::string& password) {
  if (job.taskScript.empty()) return;
  CTaskJob task;
  task.Reset();
  task.CreatePages();
  std::string target;
  if (!LoadTaskScript(job.taskScript, target, task, nullptr)) return;
  // The rewriter receives nothing but the task, so the script's path has to travel in it.
  task.m_strScriptPath = job.taskScript;
  if (task.m_nRemoteKind == kRemoteKindOnline) {
    task.m_pOnline->m_strPassword = password;
    task.m_pOnline->m_bSavePassword = 1;
  } else {
    task.m_pFTP1->m_strPassword = password;
    // Set along with the password because ConnectRestoreFtp sends an empty password while this
    // flag is off.
    task.m_pFTP1->m_bSavePassword = 1;
  }
  UpdateTaskScriptAfterUpload(task);
}

void TellBrowser(CRestoreJob& job, int succeeded) {
  if (job.browserWindow == 0 || job.browserTold) return;
  // Set before the call because SendMessage waits for the browser's answer, and a second call in
  // the meantime must not tell it again.
  job.browserTold = true;
  platform::SendMessage(job.browserWindow, UM_REMOTE_DOWNLOAD_DONE, static_cast<platform::WPARAM>(succeeded), 0);
}

}  // namespace harrowg9
