#pragma once
// The upload stage of a backup to an FTP server or the online service: the backup was made in
// the run's working folder, and the run thread now drives the control connection from a 100 ms
// thread timer: it connects, queues the archive (or the plain copies, one transfer node per
// remote folder in scan order), and retries failed transfers after "Wait" seconds at most
// "Retry" times, then offers them in the transfer report. Every end goes through one
// UM_TRANSFER_FINISHED to the run thread, whose handler ends the stage (EndUploadState).
#include <memory>
#include <string>

#include "harrowg9/ftp/ftp_run_context.h"
#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace platform {
class MessageThread;
}

namespace harrowg9 {

class CTaskJob;
struct FtpRetryRequest;

struct FtpUploadState {
  FtpUploadState() = default;
  FtpUploadState(const FtpUploadState&) = delete;
  FtpUploadState& operator=(const FtpUploadState&) = delete;
  // Ends the connection and frees a list that never started.
  ~FtpUploadState();

  FtpRunContext context;  // its controlSocket is the connection, owned
  // 1: the uploads are to be queued; 2: the list to start is to be started; 0: nothing to do.
  int step = 1;
  FtpTransferNode* listToStart = nullptr;  // owned until it is started
  platform::UINT_PTR timerId = 0;
};

// UM_START_UPLOAD: the state, connecting; none (the run ends as failed, "Failed to connect the
// remote server.") when no connection could be started.
void OnStartUpload(CTaskJob& job, platform::MessageThread& runThread, std::unique_ptr<FtpUploadState>& state);
// `runThread` is the calling thread, which gets the connection's messages.
std::unique_ptr<FtpUploadState> StartUploadState(CTaskJob& job, platform::MessageThread& runThread);
// A new connection for the state; 1 while it is being made, 0 when none was started.
int ConnectUploadServer(CTaskJob& job, FtpUploadState& state);
// WM_TIMER of the run thread.
void OnUploadTimer(CTaskJob& job, FtpUploadState& state);
int QueueSingleUpload(CControlSocket& connection, const std::string& localFile, std::string remoteFolder);
// 1 when a transfer list was started, 0 when there was nothing to send.
int QueueCopiesUpload(CTaskJob& job, CControlSocket& connection);
// UM_RETRY_UPLOAD.
void OnRetryUpload(CTaskJob& job, FtpUploadState& state, std::unique_ptr<FtpRetryRequest> request);
void AskRetryFailedUploads(CTaskJob& job, FtpUploadState& state, std::unique_ptr<FtpRetryRequest> request);
// UM_FTP_LOGON_SETTINGS: the typed firewall password is kept.
void OnFirewallPasswordEntered(std::unique_ptr<std::string> password);
// The end of the stage: the timer stops and the state goes.
void EndUploadState(std::unique_ptr<FtpUploadState>& state);

}  // namespace harrowg9
