#pragma once
// The control connection of one FTP upload or download. A run thread creates it on its
// FtpRunContext, calls ConnectToServer and from then on drives it: every reply that arrives and
// every tick of the run thread's timer ends in ProcessReply, which reads at most one reply and
// hands it to the step of the operation in progress. A step sends one command and returns; the
// connection answers the run thread only with posted thread messages (UM_RETRY_UPLOAD,
// UM_TRANSFER_FINISHED, UM_UPLOAD_SCRIPT_UPDATE, UM_FTP_LOGON_SETTINGS).
//
// Everything runs on the run thread. Sends, prompts and the data connections' progress reports
// serve the thread (timers and sent messages), so a tick can arrive in the middle of a step (it
// runs no nested ProcessReply) or of a data notification (a data socket let go there is deleted
// once that notification returns).
// The run thread ends a connection with DestroyControlSocket, which waits for a call of the
// connection that is still on the stack to return.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/ftp/data_socket.h"
#include "harrowg9/ftp/ftp_reply_assembler.h"
#include "harrowg9/ftp/ftp_run_context.h"
#include "harrowg9/ftp/list_socket.h"
#include "harrowg9/ftp/retr_socket.h"
#include "harrowg9/ftp/stor_socket.h"
#include "harrowg9/ftp/transfer_plan.h"
#include "platform/net/async_socket.h"

namespace harrowg9 {

class CDoubleProgress;

// Operation codes of a connection.
enum FtpOperation : int {
  kOpNotConnected = 0,
  kOpLoggingIn = 1,
  kOpReady = 2,
  kOpStartFolder = 3,
  kOpAborting = 9,
  kOpProbingFeatures = 11,
  kOpBetweenSteps = 12,
  kOpDownloadFolder = 13,
  kOpListing = 14,
  kOpDownloading = 15,
  kOpUploading = 16,
  kOpUploadFolder = 17,
  kOpMakingFolder = 18,
};

// Logon types: how the server is reached through a firewall or proxy.
inline constexpr int kLastLogonType = 8;

// The last state of each prompt's "Save" box, offered again at the next prompt of any run.
inline std::atomic<int> SaveServerPasswordChoice{0};
inline std::atomic<int> SaveFirewallPasswordChoice{0};

class CControlSocket : public platform::AsyncSocket {
 public:
  explicit CControlSocket(FtpRunContext* context);
  ~CControlSocket() override;

  // 1 when connected and the login has started, else 0.
  int ConnectToServer(std::string sitePath, int port, std::string user, std::string password,
                      std::string siteLabel, std::string firewallHost, std::string firewallUser,
                      std::string firewallPassword, int firewallPort, int logonType, int passive);

  // Reads at most one reply and acts on it.
  void ProcessReply();
  // The code of the next reply (0: none waiting); `text` gets the reply without its code.
  int ReadReply(std::string& text);
  // The bytes sent, or SOCKET_ERROR when the line could not be sent within the transfer time-out.
  int SendCommand(const std::string& command, const std::string& argument = {});
  void SetOperation(int code);
  // Ends the operation in progress and frees the plan and the retry queue; with `stamp` the
  // connection becomes ready.
  void EndOperation(int stamp);
  // Puts the reply in front of the list; it is handled next as if the server had sent it, and
  // not logged again.
  void InjectReply(const std::string& text, int code);
  // Ends the session and hands the work left to the run thread, which decides about a retry;
  // `why` (the server closed the connection, no answer for so long) goes into the log line.
  // Once only.
  void CloseSession(const std::string& why = {});
  // Cancel: "ABOR" while a transfer runs, nothing while ready, "QUIT" while logging in. 0 when
  // nothing needed aborting.
  int AbortOrQuit();
  // 1 when the run was, or is now, cancelled.
  int CheckCancel();
  int IsCancelFlagSet() const { return m_cancelled; }
  // A copy of the node (and, with `allNodes`, the ones after it) at the end of the retry queue.
  void AppendTransferNodes(const FtpTransferNode* node, int allNodes, int allItems);

  // The plan of a ready connection; each starts the driver and returns its result.
  int QueueUpload(FtpUploadFolder* first);
  int StartTransferList(FtpTransferNode* first);
  int QueueDownloadKeepTree(std::string remoteFolder, std::string localFolder);
  int QueueDownloadFlat(std::string remoteFolder, std::string localFolder);

  // Called by the data connections. Data moved: the transfer time-out starts again.
  void NoteDataActivity();
  // The data connection has nothing more to move: the step looks at it now, as at a tick.
  void OnDataConnectionEnded();
  // Opens the local file of the current download for the download socket; 0 when it cannot be
  // created.
  int OpenDownloadTarget();
  // Progress of the data in flight; 0 when the run was cancelled and the transfer must stop.
  int OnDownloadProgress(std::int64_t received);
  int OnUploadProgress(std::int64_t sent, std::int64_t total);
  // The download failed on the local side (904: receiving, 903: naming the finished file): the
  // file goes to the retry queue with that mark and the step ends without another verdict.
  void RequeueAfterReceiveError();
  void RequeueAfterRenameFailure();

  int Operation() const { return m_operation; }
  int SubStep() const { return m_subStep; }
  // True while one of the connection's calls is on the stack (a tick inside a send or prompt).
  bool IsBusy() const { return m_callDepth > 0; }

 protected:
  void OnReceive(int errorCode) override;
  void OnClose(int errorCode) override;

  // The transfer-list driver: evaluates the step that ended, picks the next node and file and
  // starts the next operation.
  int AdvanceTransferList();
  int FinishDownloadFile();
  int FinishUploadFile();
  void CancelTransfer();
  void StartLogin();

  // Login and the feature probe.
  void Login(int code);
  void StartFeatureProbe();
  void OnFeatureProbeReply(const std::string& text, int code);
  void OnStartFolderReply(const std::string& text, int code);

  // The transfer steps. Each ends its step by setting the node's fileResult and calling the
  // driver.
  virtual void OnUploadReply(const std::string& text, int code);
  virtual void OnDownloadReply(const std::string& text, int code);
  virtual void OnListingReply(const std::string& text, int code);
  virtual void OnFolderChangeReply(const std::string& text, int code);
  void ExpandListedFolder();
  void ScanLocalFolder();
  int DecideExistingDownload(int pathKind);
  int DecideExistingUpload(const FtpFileItem& remoteEntry);
  void FinishStoredFile();
  void ShowFileProgressStart();
  void ShowFileProgressDone(const std::string& statusText);
  void DeleteDataSockets();
  void CloseListingSockets();
  // The user's Cancel, or the program told to end: the progress window says so.
  bool CancelRequested();

  CDoubleProgress* Progress() const;
  void TaskLogLine(const std::string& text);
  bool IsOnline() const { return m_remoteKind == kRemoteKindOnline; }

  // Settings and login.
  std::string m_remoteFolder;
  std::string m_user;
  std::string m_password;
  std::string m_hostText;  // host, and ":port" when the port is not 21
  std::string m_firewallUser;
  std::string m_firewallPassword;
  std::string m_firewallHost;
  std::string m_account;  // always empty; sent with "ACCT"
  std::string m_siteLabel;
  FtpRunContext* m_context = nullptr;  // cleared when the session ends
  std::string m_serverLabel;
  int m_port = 21;
  int m_firewallPort = 21;
  int m_logonType = 0;
  int m_passive = 0;
  std::int64_t m_lastOperationTime = 0;
  int m_transferMode = 2;
  int m_transferTimeout = 30;
  int m_transferWait = 10;
  int m_suppressNextReplyLog = 0;

  // Data connections, owned.
  DataSocketPtr<CDataSocket> m_listener;
  DataSocketPtr<CListSocket> m_listSocket;
  DataSocketPtr<CRetrSocket> m_retrSocket;
  DataSocketPtr<CStorSocket> m_storSocket;
  platform::UINT m_listenerPort = 0;
  // The address of the last 227 answer.
  std::string m_passiveHost;
  platform::UINT m_passivePort = 0;
  // The entries of the last listing, owned until a step takes them.
  FtpFileItem* m_listedEntries = nullptr;
  int m_listingFormat = 0;  // FtpListingFormat, carried from one listing to the next

  int m_cancelled = 0;
  int m_abortSent = 0;
  int m_resumeAllowed = 1;
  int m_keepServerTime = 0;
  int m_keepLocalTime = 0;
  int m_folderKnown = 0;
  int m_downloadRetryLimit = 60;
  int m_uploadRetryLimit = 60;
  int m_connectAttempts = 0;
  int m_connectRetryLimit = 7;
  int m_connectTimeout = 10;
  int m_connectWait = 3;
  std::string m_extensionList;

  // The plan: the node in progress, the first node of the adopted plan, the retry queue.
  FtpTransferNode* m_currentNode = nullptr;
  FtpTransferNode* m_firstNode = nullptr;
  FtpTransferNode* m_retryTail = nullptr;
  FtpTransferNode* m_retryHead = nullptr;

  std::deque<std::string> m_replies;
  FtpReplyAssembler m_assembler;
  int m_sizeSupported = 0;
  int m_mdtmSupported = 0;
  int m_operation = kOpNotConnected;
  int m_subStep = 0;
  int m_peerClosed = 0;
  int m_uploadTemp = 0;
  int m_downloadTemp = 0;
  int m_connectPort = 21;
  std::string m_connectHost;

  // Transfer steps.
  std::string m_currentRemoteFolder;  // the last "PWD" answer
  std::string m_startFolder;          // the folder entered after login; relative targets start there
  std::string m_walkedFolder;         // the upload folder being entered
  std::vector<std::string> m_pendingFolders;  // still to be created below it
  unsigned m_fileCounter = 0;
  // The plan's files were all counted when it was handed over (upload folders), so the driver
  // does not count a node again when it reaches it.
  bool m_wholePlanCounted = false;

  // Typed passwords waiting to be handed to the run thread once logged in.
  int m_serverPasswordToSave = 0;
  int m_firewallPasswordToSave = 0;
  // The firewall wanted a password that nobody could give: none was saved, and no user is there.
  bool m_firewallPasswordUnasked = false;

 private:
  friend void DestroyControlSocket(CControlSocket* socket);
  // Counts the connection's calls on the stack; the last one out deletes a connection whose
  // destruction was asked for meanwhile.
  class CallScope {
   public:
    explicit CallScope(CControlSocket& socket) : socket_(socket) { ++socket_.m_callDepth; }
    ~CallScope() {
      if (--socket_.m_callDepth == 0 && socket_.m_deletePending) delete &socket_;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    CControlSocket& socket_;
  };

  // Connects to the host and port settled by ConnectToServer and starts the login; 1 when
  // connected.
  int ConnectAndStartLogin();
  // Logging in, probing the features or entering the start folder.
  bool IsLoggingIn() const;
  void RetryLostLogin();
  // The current upload's temporary copy on the server, when the file gives up on it: deleted
  // with "DELE", on this connection or, when that is gone, on one new connection.
  void DiscardPartialUpload();
  bool HoldsPartialUpload() const;
  // The code of the server's answer to "DELE" of `name` (relative to the current folder) on
  // this connection, with the reply in `answer`; 0 when none came.
  int DeleteOnThisConnection(const std::string& name, std::string& answer);
  // The same for an absolute `path` on a new connection of the same login.
  int DeleteOnNewConnection(const std::string& path, std::string& answer);
  // A wait of that many seconds; none (0 or less) waits for ever.
  static platform::DWORD SecondsAsWait(int seconds);
  // Waits serving the thread; false when the user cancelled meanwhile.
  bool WaitSecondsUnlessCancelled(int seconds);
  bool IsAwaitingServer() const;
  bool ReplyTimedOut() const;
  // Whole seconds since the server last answered or data last moved.
  long long SecondsSinceActivity() const;
  void EndOnTimeOut();
  // A tick of a cancelled run: the step in progress ends now, whatever the server does.
  void ActOnCancelAtTick();
  void AppendChain(FtpTransferNode* chain);
  FtpTransferNode* TakeRetryQueue();
  int QueueFolderDownload(std::string remoteFolder, std::string localFolder, int keepTree);
  void StopForCancel();
  void AnnounceNodeFiles(const FtpTransferNode& node);
  void EndOfList();
  void NextFile();
  int RetryFile(bool download);
  bool StartDownloadFile();
  bool StartUploadFile();
  bool ContinueUploadFolderWalk();
  // "I" or "A", by the transfer mode and the item's ASCII flag.
  std::string TransferType(const FtpFileItem& item) const;
  bool AskServerPassword(bool always);
  bool AskFirewallPassword();
  bool AskPassword(bool firewall, const std::string& user, std::string& password, int& toSave,
                   std::atomic<int>& saveChoice);
  void FailLogin();
  // "Fail Connect: " with the server's label, the host and port tried and what happened.
  void LogFailedConnect(const std::string& what);
  void LoggedIn();
  void LoginThroughFirewall();
  void HandOverFirewallPassword();
  void PostToRunThread(platform::UINT message, platform::WPARAM wParam);
  void PostPasswordToRunThread(platform::UINT message, const std::string& password);
  void PostRetryRequest(FtpTransferNode* chain, int fromCloseSession);

  // Data connections and the steps that use them.
  bool OpenDataConnection();
  bool ReadPassiveAddress(const std::string& text);
  bool IsDataConnectionReply(int code) const { return code == (m_passive ? 227 : 200); }
  // Readies a new data socket for the command that is about to go out (active mode).
  void ExpectDataConnection(DataSocketBase& socket);
  // Connects it to the server's address once that command is out (passive mode).
  void ConnectDataSocket(DataSocketBase& socket);
  bool StartListing(const std::string& argument);
  void TakeListing();
  // The answer to a "LIST" a step waits for: false while its entries are still coming (a 226
  // before them waits), true once they are the last listing's (none after a refusal).
  bool TakeFinishedListing(const std::string& text, int code);
  bool IsInDataTransfer() const;
  int ReportDataProgress(std::int64_t done, std::int64_t size);
  void ShowFileProgress(const std::string& statusText, int filePercent);
  void RequeueAfterLocalFailure(int mark);
  void AnnounceFolderFiles(const std::string& statusText);
  void EndDataTransferOnTimeOut();
  void EndStep(int fileResult);
  void OnDownloadDataReply(const std::string& text, int code);
  void FailDownloadFile();
  void StartDownloadData();
  void StartDownloadSocket();
  void FinishDownloadedFile();
  void OnUploadQueryReply(const std::string& text, int code);
  void OnUploadDataReply(const std::string& text, int code);
  void StartUploadTransfer();
  void ContinueAfterUploadDecision();
  bool StartUploadSocket(bool append);
  // After the server's 226: the bytes it holds are compared with the local file's.
  void CheckStoredSize();
  void OnStoredSizeReply(const std::string& text, int code);
  // `stored`: the size the server gives, or -1 when it holds no such file.
  void CompareStoredSize(std::int64_t stored);
  void RenameStoredCopy();
  void OnRenameToReply(int code);
  void SendFileTimeOrFinish(const std::string& remoteName);
  // Upload names of the current item.
  std::string LocalPathOfCurrent() const;
  std::string FinalRemoteName() const;
  std::string QueryName() const;
  void SettleStoredName();
  // " (the server answered "...")" after a refusal (a 4xx or 5xx reply was the last), else empty.
  std::string ServerRefusal() const;

  int m_remoteKind = kRemoteKindFtp;
  std::string m_lastCommandShown;
  std::string m_lastReply;  // the last reply read, code and text
  std::chrono::steady_clock::time_point m_lastActivity{};
  bool m_inProcessReply = false;
  int m_callDepth = 0;
  bool m_deletePending = false;

  // Set when the data connection was closed for lack of progress; the server's answer to the
  // broken transfer then ends the step as one worth a retry.
  bool m_dataTimedOut = false;
  // Set when the data connection put the file into the retry queue itself.
  bool m_fileRequeued = false;
  // The upload in progress replaces a file that is on the server: it goes under the temporary
  // name first, so that the copy there stays whole until the new one is.
  bool m_replacingServerCopy = false;
  // The server refused to rename over the old copy, which was then deleted first.
  bool m_oldCopyDeleted = false;
  // A reconnect's login was lost: the next tick connects again.
  bool m_loginRetryDue = false;
};

// Deletes the connection now, or as soon as its call that is on the stack returns.
void DestroyControlSocket(CControlSocket* socket);

}  // namespace harrowg9
