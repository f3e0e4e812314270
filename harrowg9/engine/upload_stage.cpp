/*
 * Sends a finished backup to the remote server as a small state machine turned by the run thread's
 * timer. A new state has step 1, and the first tick that finds the connection ready clears the
 * step and queues the files. A retry request destroys the connection, parks the failed nodes in
 * listToStart and sets step 2, so a later ready tick starts them on the new connection. Node
 * chains are raw owning pointers passed on with std::exchange, which leaves null behind so that
 * two owners never hold the same chain.
 */
#include "harrowg9/engine/upload_stage.h"

#include <utility>

#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/engine/run_log.h"
#include "harrowg9/engine/run_questions.h"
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
#include "platform/kernel/message_loop.h"
#include "platform/kernel/message_thread.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/message_box.h"
#include "records/task_record.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kRemoteServerFailedText = 48368;
constexpr platform::UINT kTimerMilliseconds = 100;

// The message is posted, not handled on the spot: the handler that destroys the upload state runs
// only after the function that is still using that state has returned.
void FinishTransfer(const CTaskJob& job) {
  platform::PostThreadMessage(job.m_run.runThread, UM_TRANSFER_FINISHED, 0, 0);
}

// The failed files go again on a new connection; without one they are given up.
void Reconnect(CTaskJob& job, FtpUploadState& state, FtpTransferNode* failed) {
  // The failed chain takes its place before the list that was waiting there is freed. It then
  // stays in the state until a tick finds the new connection ready.
  FreeFtpTransferNodes(std::exchange(state.listToStart, failed));
  state.step = 2;
  if (CDoubleProgress* progress = JobProgress(job)) progress->ResetProgress();
  if (ConnectUploadServer(job, state)) return;
  FreeFtpTransferNodes(std::exchange(state.listToStart, nullptr));
  FinishTransfer(job);
}

// Consumes `failed`. For a task named Docs the program log's lines start with "Backup - Docs: Not
// transferred: ".
void GiveUp(CTaskJob& job, FtpTransferNode* failed) {
  GiveUpFailedTransfers("Backup - " + job.m_strTaskName, job.m_run.log.get(), job.m_run.logWindow, failed);
}

bool Unattended() { return UnattendedFlag.load() != 0; }

// Without a progress object nothing can have been cancelled, so the answer is false.
bool Cancelled(CTaskJob& job) {
  CDoubleProgress* progress = JobProgress(job);
  return progress != nullptr && progress->IsCancelled();
}

}  // namespace

// The connection was made with a pointer to `context`, so it must be destroyed while that member
// still exists. The exchange clears controlSocket before the destroy call runs.
FtpUploadState::~FtpUploadState() {
  if (context.controlSocket) DestroyControlSocket(std::exchange(context.controlSocket, nullptr));
  FreeFtpTransferNodes(std::exchange(listToStart, nullptr));
}

void OnStartUpload(CTaskJob& job, platform::MessageThread& runThread, std::unique_ptr<FtpUploadState>& state) {
  state = StartUploadState(job, runThread);
  // Nothing is posted on success: from here the timer drives the stage, and the finish message
  // comes later.
  if (state) return;
  // A connect the cancel ended did not fail: the run's end says it was cancelled.
  if (Cancelled(job)) return FinishTransfer(job);
  const std::string text = LoadResString(kRemoteServerFailedText);
  ReportRunFailure(text, &job);
  if (!job.m_bNoMessages) {
    const platform::HWND owner = RunMessageWindow(job);
    if (owner != 0) platform::SetForegroundWindow(owner);
    AskRunQuestion(owner, text, platform::MB_OK | platform::MB_ICONINFORMATION);
  }
  // Comes after the question, so the run does not end while the box is still open.
  FinishTransfer(job);
}

// The context borrows the job's log, pages and progress object as raw pointers, so the job must
// keep them in place for as long as the state lives.
std::unique_ptr<FtpUploadState> StartUploadState(CTaskJob& job, platform::MessageThread& runThread) {
  auto state = std::make_unique<FtpUploadState>();
  FtpRunContext& context = state->context;
  context.runThread = &runThread;
  context.progress = JobProgress(job);
  context.taskLog = job.m_run.log.get();
  context.logWindow = job.m_run.logWindow;
  context.logEveryFile = job.m_pLog && job.m_pLog->m_nLogLevel == 1 ? 1 : 0;
  context.transferPage = job.m_pFTP3.get();
  context.connectionPage = job.m_pFTP4.get();
  // A kind other than online is treated as FTP.
  context.remoteKind = job.m_nRemoteKind == kRemoteKindOnline ? kRemoteKindOnline : kRemoteKindFtp;
  if (CDoubleProgress* progress = context.progress) {
    progress->ResetProgress();
    progress->ShowDetail(1);
  }
  // The timer is set only after this succeeds, so a failed start has no timer to stop; returning
  // null destroys the state.
  if (!ConnectUploadServer(job, *state)) return nullptr;
  // With no window and no id given, the system picks the id, and the ticks arrive in the calling
  // thread's queue. The id is kept because KillTimer needs it.
  state->timerId = platform::SetTimer(0, 0, kTimerMilliseconds);
  return state;
}

// Overwrites context.controlSocket without looking at it, so an earlier connection must already be
// destroyed, as OnRetryUpload does before it leads here.
int ConnectUploadServer(CTaskJob& job, FtpUploadState& state) {
  auto* connection = new CControlSocket(&state.context);
  state.context.controlSocket = connection;
  FtpSiteLogin login;
  if (job.m_nRemoteKind == kRemoteKindOnline) {
    const CConfigOnlinePage& online = *job.m_pOnline;
    // The online service has no host setting: the host is derived from the logon name, and the
    // user name is then joined with that host.
    login.site = BuildOnlineHostName(online.m_strLogon);
    login.user = JoinUserAndHost(online.m_strLogon, login.site);
    if (online.m_bSavePassword) login.password = online.m_strPassword;
    login.passive = 1;
  } else {
    const CConfigFTP1& ftp = *job.m_pFTP1;
    login.site = ftp.m_strHost;
    login.port = ftp.m_nPort;
    login.user = ftp.m_strLogon;
    if (ftp.m_bSavePassword) login.password = ftp.m_strPassword;
    login.passive = ftp.m_bPassive;
  }
  ConnectWithFirewallSettings(*connection, login);
  // A connection still being made counts as started too. OnUploadTimer waits for kOpReady before
  // it sends anything.
  if (connection->Operation() != kOpNotConnected) return 1;
  DestroyControlSocket(connection);
  state.context.controlSocket = nullptr;
  return 0;
}

// Handles replies on each tick, but carries out a step only when the connection is idle and ready.
// One tick does at most one step.
void OnUploadTimer(CTaskJob& job, FtpUploadState& state) {
  CControlSocket* connection = state.context.controlSocket;
  if (connection == nullptr) return;
  connection->ProcessReply();
  // The reply may have ended the connection (a retry request is on its way), or a prompt of
  // the connection is still open below this tick.
  connection = state.context.controlSocket;
  if (connection == nullptr || connection->IsBusy() || connection->Operation() != kOpReady) return;
  // Step 0 is left out because a transfer may be running or the finish already posted. Clearing
  // the step below also keeps later ticks from posting the finish again.
  if (state.step != 0 && Cancelled(job)) {
    // Nothing more is started: what was still to go is given up, and the run ends as cancelled.
    state.step = 0;
    // At step 1 the list is still null, since the files have not been queued yet, so there is
    // nothing to name in the logs.
    if (FtpTransferNode* list = std::exchange(state.listToStart, nullptr)) GiveUp(job, list);
    return FinishTransfer(job);
  }
  if (state.step == 1) {
    // Cleared before the queueing, so that a later tick cannot queue the same files twice.
    state.step = 0;
    // A system state backup goes up as the single target file even when the format is plain
    // copies.
    const bool copies = job.m_nArchiveFormat == kPlainCopies && job.m_nSourceKind != kSourceKindSystemState;
    const int queued = copies ? QueueCopiesUpload(job, *connection)
                              : QueueSingleUpload(*connection, job.m_strTargetPath, job.m_run.remoteFolder);
    // With nothing queued no transfer will report its end, so the finish is posted here.
    if (!queued) FinishTransfer(job);
  } else if (state.step == 2) {
    state.step = 0;
    if (FtpTransferNode* list = std::exchange(state.listToStart, nullptr)) connection->StartTransferList(list);
  }
}

int QueueSingleUpload(CControlSocket& connection, const std::string& localFile, std::string remoteFolder) {
  auto* item = FtpFileItem::Clear(new FtpFileItem);
  item->name = localFile;
  platform::ULONGLONG size = 0;
  GetPathKindAndSize64(localFile, &size);
  item->size = static_cast<std::int64_t>(size);
  ConvertPathSlashes(remoteFolder, 1);
  // An empty remote folder stands for the server's root.
  if (remoteFolder.empty()) remoteFolder = "/";
  auto* folder = new FtpUploadFolder{remoteFolder, item, nullptr};
  connection.QueueUpload(folder);
  return 1;
}

// Builds a chain of folder nodes, each with its own chain of files. A path is compared with the
// current node only, so destinations a, A, b, a give three nodes: a with two files, b with one,
// and a again with one.
int QueueCopiesUpload(CTaskJob& job, CControlSocket& connection) {
  const TaskRunState& run = job.m_run;
  const bool shadow = job.m_pAdvanced && job.m_pAdvanced->m_bOpenFileBackup;
  FtpTransferNode* first = nullptr;
  FtpTransferNode* node = nullptr;
  FtpFileItem* lastItem = nullptr;
  for (std::size_t index = 0; index < run.filePaths.size(); ++index) {
    // A file without a shadow name is read from its own path: with three paths and two shadow
    // names, the third is sent from the original.
    const std::string& local = shadow && index < run.shadowNames.size() ? run.shadowNames[index] : run.filePaths[index];
    const std::string remote = ConvertedPathSlashes(index < run.destinations.size() ? run.destinations[index] : "", 1);
    if (node == nullptr || !EqualsIgnoringCase(node->targetFolder, remote)) {
      auto* added = FtpTransferNode::Clear(new FtpTransferNode);
      added->targetFolder = added->baseTargetFolder = remote;
      (node ? node->next : first) = added;
      node = added;
      // Makes the next item the new node's firstFile instead of linking it to the previous
      // folder's last file.
      lastItem = nullptr;
    }
    auto* item = FtpFileItem::Clear(new FtpFileItem);
    item->name = local;
    platform::ULONGLONG size = 0;
    // A missing file stays in the list, with the size that Clear gave it.
    if (GetPathKindAndSize64(local, &size) != PATH_MISSING) item->size = static_cast<std::int64_t>(size);
    (lastItem ? lastItem->next : node->firstFile) = item;
    if (!node->currentFile) node->currentFile = item;
    lastItem = item;
  }
  if (first == nullptr) return 0;
  connection.StartTransferList(first);
  return 1;
}

// The old connection goes first on every path, and ticks that find none do nothing. The failed
// nodes stay in the request until a branch takes them out.
void OnRetryUpload(CTaskJob& job, FtpUploadState& state, std::unique_ptr<FtpRetryRequest> request) {
  if (!request) return;
  if (state.context.controlSocket) DestroyControlSocket(std::exchange(state.context.controlSocket, nullptr));
  CDoubleProgress* progress = JobProgress(job);
  // After a cancel no try is counted and no wait is made.
  if (Cancelled(job)) return AskRetryFailedUploads(job, state, std::move(request));
  // With a limit of 3, requests one to three wait and reconnect, and the fourth is over the limit.
  // Nothing here sets the count back, so a failure after the user chose to go on leads straight to
  // the report again.
  if (++state.context.retryCount > job.m_pFTP3->m_nTransferRetry) {
    if (progress) progress->LogError(LoadResString(kTextRetryLimit));
    if (Unattended() || progress == nullptr) {
      GiveUp(job, std::exchange(request->nodes, nullptr));
      return FinishTransfer(job);
    }
    return AskRetryFailedUploads(job, state, std::move(request));
  }
  if (progress) progress->LogStatus("Wait and retry upload");
  LogJobLine(job, "Wait...Retrying upload...");
  // False means the wait was cut short: an attended run with a progress object then asks, another
  // gives the files up.
  if (!WaitSecondsUnlessCancelled(job.m_pFTP3->m_nTransferWait, progress)) {
    if (progress && !Unattended()) return AskRetryFailedUploads(job, state, std::move(request));
    GiveUp(job, std::exchange(request->nodes, nullptr));
    return FinishTransfer(job);
  }
  Reconnect(job, state, std::exchange(request->nodes, nullptr));
}

void AskRetryFailedUploads(CTaskJob& job, FtpUploadState& state, std::unique_ptr<FtpRetryRequest> request) {
  // The nodes are taken out first, so the chain outlives the request released on the next line.
  FtpTransferNode* failed = std::exchange(request->nodes, nullptr);
  request.reset();
  // The unattended check stands first so that no report window opens when nobody can answer it.
  if (Unattended() || ShowTransferReport(job.m_run.mainWindow, failed) != platform::IDOK) {
    GiveUp(job, failed);
    return FinishTransfer(job);
  }
  Reconnect(job, state, failed);
}

void OnFirewallPasswordEntered(std::unique_ptr<std::string> password) {
  if (password) SaveFirewallPassword(*password);
}

// The timer id is stored in the state, so the timer must be stopped before the reset. A second
// call finds no state and does nothing.
void EndUploadState(std::unique_ptr<FtpUploadState>& state) {
  if (!state) return;
  if (state->timerId != 0) platform::KillTimer(0, state->timerId);
  state.reset();
}

}  // namespace harrowg9
