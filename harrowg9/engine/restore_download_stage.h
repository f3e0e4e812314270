#pragma once
// The download stage of a restore from an FTP server: the restore thread drives the control
// connection from a 100 ms thread timer and fetches what the restore needs first: the ZIP
// archive (restored afterwards like a local one, and deleted at the end for kind 99), the
// system-state file, the files of a plain-copy backup straight to their places, or the folder
// the remote-server browser asked for (kind 98). Failed transfers are retried after "Wait"
// seconds at most "Retry" times, then offered in the transfer report. The end is one
// UM_TRANSFER_FINISHED to the thread (OnRestoreTransferFinished).
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/ftp/ftp_run_context.h"
#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace platform {
class MessageThread;
}

namespace harrowg9 {

struct CRestoreJob;
struct FtpRetryRequest;

struct RestoreFtpSession {
  RestoreFtpSession() = default;
  RestoreFtpSession(const RestoreFtpSession&) = delete;
  RestoreFtpSession& operator=(const RestoreFtpSession&) = delete;
  // Ends the connection and frees a node that never resumed.
  ~RestoreFtpSession();

  FtpRunContext context;  // its controlSocket is the connection, owned
  // 1: connected, the work is to be queued; 2: reconnected, the pending node resumes; 0: running.
  int state = 1;
  FtpTransferNode* pendingNode = nullptr;  // owned until resumed
  platform::UINT_PTR timerId = 0;
  // The archive (or system-state file) being downloaded where no file was before: a download
  // that fails, however it ends, leaves nothing under its name.
  std::string newLocalFile;
};

// UM_START_UPLOAD on the restore thread.
void OnStartRestoreDownload(CRestoreJob& job, platform::MessageThread& restoreThread,
                            std::unique_ptr<RestoreFtpSession>& session);
std::unique_ptr<RestoreFtpSession> OpenRestoreFtpSession(CRestoreJob& job, platform::MessageThread& restoreThread);
// 1 when a connection is being made.
int ConnectRestoreFtp(CRestoreJob& job, RestoreFtpSession& session);
// WM_TIMER of the restore thread.
void OnRestoreTimer(CRestoreJob& job, RestoreFtpSession& session);
// One download node: the file `name` from `remoteFolder` into `localFolder`; keeps the remote
// tree unless `flag` is set.
FtpTransferNode* MakeRestoreDownloadNode(const std::string& name, std::string remoteFolder,
                                         const std::string& localFolder, int flag);
// The files of both lists (in step) as nodes, one per remote folder run; null when empty.
FtpTransferNode* BuildRestoreDownloadNodes(const std::vector<std::string>& remotePaths,
                                           const std::vector<std::string>& localPaths, int flag);
// UM_RETRY_UPLOAD.
void OnRestoreRetryDownload(CRestoreJob& job, RestoreFtpSession& session, std::unique_ptr<FtpRetryRequest> request);
void AskRestoreTransferRetry(CRestoreJob& job, RestoreFtpSession& session, FtpTransferNode* failed);
// Kind 98: tells the browser that asked for the download how it went, once.
void TellBrowser(CRestoreJob& job, int succeeded);
// UM_TRANSFER_FINISHED: ends the session (`session` is reset) and goes on with the restore.
void OnRestoreTransferFinished(CRestoreJob& job, std::unique_ptr<RestoreFtpSession>& session, int succeeded);
// UM_UPLOAD_SCRIPT_UPDATE: the server password typed at the prompt goes into the task script.
void SaveRestoreServerPassword(const CRestoreJob& job, const std::string& password);

}  // namespace harrowg9
