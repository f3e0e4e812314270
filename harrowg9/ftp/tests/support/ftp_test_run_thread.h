#pragma once
// Stands in for a backup or restore run thread: it makes the connection, connects, ticks (every
// 100 ms unless told otherwise) calling ProcessReply, hands the connection its work once it is ready, and takes the
// four messages a connection posts (freeing what they carry). UM_TRANSFER_FINISHED ends the
// connection and the thread; so does UM_RETRY_UPLOAD, unless the thread may still retry: then,
// as a run does, it counts the retry, connects anew and hands the request's chain over.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "harrowg9/ftp/control_socket.h"
#include "platform/kernel/message_thread.h"

namespace hgtest {

// The arguments of ConnectToServer.
struct FtpLogin {
  std::string sitePath = "127.0.0.1";
  int port = 21;
  std::string user = "ann";
  std::string password = "pw";
  std::string siteLabel = "site";
  std::string firewallHost = "127.0.0.1";
  std::string firewallUser = "fw";
  std::string firewallPassword = "fwpw";
  int firewallPort = 21;
  int logonType = 0;
  int passive = 0;
};

// One node of a retry request as the run thread received it.
struct ReceivedNode {
  int lastReplyCode = 0;
  std::vector<std::string> files;
};

struct ReceivedMessage {
  unsigned message = 0;
  unsigned long long wParam = 0;   // UM_TRANSFER_FINISHED's value
  std::string password;            // the password messages' text
  int fromCloseSession = -1;       // UM_RETRY_UPLOAD's flag
  std::vector<ReceivedNode> nodes;  // UM_RETRY_UPLOAD's chain
};

class FtpTestRunThread : public platform::MessageThread {
 public:
  using ConnectionFactory = std::function<harrowg9::CControlSocket*(harrowg9::FtpRunContext*)>;
  using Work = std::function<void(harrowg9::CControlSocket&)>;

  // The context must outlive the thread; its runThread is set here.
  FtpTestRunThread(harrowg9::FtpRunContext& context, FtpLogin login, ConnectionFactory factory = {});
  ~FtpTestRunThread() override;

  // What the thread hands the connection the first time it is ready; without it the thread ends
  // the connection then.
  void WhenReady(Work work) { work_ = std::move(work); }
  // Runs on the run thread after every tick's ProcessReply.
  void OnEveryTick(Work work) { onTick_ = std::move(work); }
  // How many retry chains are handed to a new connection.
  void RetryChains(int times) { retriesLeft_ = times; }
  // Before CreateThread.
  void TickEvery(platform::UINT milliseconds) { tickMilliseconds_ = milliseconds; }

  // Waits for the thread's end (generous deadline); false when it did not end.
  bool WaitForEnd();

  int ConnectResult() const { return connectResult_.load(); }
  bool WasReady() const { return wasReady_.load(); }
  int Ticks() const { return ticks_.load(); }
  std::vector<ReceivedMessage> Messages() const;

  // What a run thread does on UM_TRANSFER_FINISHED: ends the connection (now, or once its call
  // on the stack returns) and the thread. Run thread only.
  void EndConnection();

 protected:
  platform::BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  void OnTick();
  void Record(ReceivedMessage message);
  // False when the connection could not be made.
  bool Connect();
  void RetryOnNewConnection(harrowg9::FtpTransferNode* chain);

  harrowg9::FtpRunContext& context_;
  FtpLogin login_;
  ConnectionFactory factory_;
  Work work_;
  Work onTick_;
  harrowg9::CControlSocket* connection_ = nullptr;
  std::atomic<int> connectResult_{-1};
  std::atomic<bool> wasReady_{false};
  std::atomic<int> ticks_{0};
  int retriesLeft_ = 0;
  platform::UINT tickMilliseconds_ = 100;
  harrowg9::FtpTransferNode* pendingChain_ = nullptr;  // waits for the new connection to be ready
  mutable std::mutex mutex_;
  std::vector<ReceivedMessage> messages_;
};

}  // namespace hgtest
