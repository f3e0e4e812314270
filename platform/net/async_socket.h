#pragma once
// A TCP socket owned by a message thread. Its notifications (FD_CONNECT, FD_ACCEPT, FD_READ,
// FD_WRITE, FD_CLOSE) are delivered as messages on that thread and reach the virtual On* handlers
// during dispatch, so a socket's code runs on its thread without locks. Calls never block, except
// ConnectWait, which keeps pumping the thread's messages while it waits.
//
// Notifications follow the readiness rules the transfer code expects: FD_READ is not repeated
// until Receive is called; FD_WRITE follows a successful connect or accept and, later, only a send
// that failed with WSAEWOULDBLOCK; FD_ACCEPT is not repeated until Accept is called; FD_CLOSE comes
// once, after the FD_READ of data that arrived with it.
//
// Deleting a socket is allowed anywhere on its thread, including inside its own handler (the
// handler must then return without touching the object): the notifications still queued for it
// are dropped.
#include <functional>
#include <memory>
#include <string>

#include "platform/base/win_types.h"
#include "platform/kernel/message_descriptor_watch.h"
#include "platform/kernel/serving_wait.h"
#include "platform/net/socket_errors.h"

namespace platform {

enum : LONG {
  FD_READ = 0x01,
  FD_WRITE = 0x02,
  FD_ACCEPT = 0x08,
  FD_CONNECT = 0x10,
  FD_CLOSE = 0x20,
};

constexpr int SOCKET_ERROR = -1;

class AsyncSocket {
 public:
  AsyncSocket();
  virtual ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // A TCP/IPv4 socket owned by the calling thread, bound to `address` (null: any) and `port`
  // (0: any) when either is given.
  BOOL Create(UINT port = 0, const char* address = nullptr);
  // Starts connecting: TRUE when connected at once, else FALSE with WSAEWOULDBLOCK while FD_CONNECT
  // is pending, or with the error.
  BOOL Connect(const char* host, UINT port);
  // Connects within `milliseconds`, dispatching the thread's messages meanwhile (FD_CONNECT is taken
  // by the wait, not passed to OnConnect). On time-out the socket is closed and the error is
  // WSAETIMEDOUT; a WM_QUIT that arrives is put back and the wait ends with WSAEINTR, as it does
  // once `giveUp` answers true (it is asked every few milliseconds: a cancel nothing posts).
  BOOL ConnectWait(const char* host, UINT port, DWORD milliseconds, const std::function<bool()>& giveUp = {});
  BOOL Listen(int backlog = 5);
  // Takes a waiting connection into `connection`, which becomes owned by the calling thread;
  // FALSE with WSAEWOULDBLOCK when none is waiting.
  BOOL Accept(AsyncSocket& connection);
  // Bytes sent (maybe fewer than asked), or SOCKET_ERROR (WSAEWOULDBLOCK: wait for FD_WRITE).
  int Send(const void* data, int length);
  // Sends all of `data` within `milliseconds` (INFINITE: no limit). While the peer takes no more,
  // the thread waits serving (serving_wait.h): sent messages and timers are served, posted
  // messages (this socket's notifications among them) stay queued. `length`, or SOCKET_ERROR
  // (WSAETIMEDOUT when the time ran out; part of the data may have gone).
  int SendWait(const void* data, int length, DWORD milliseconds);
  // Bytes received, 0 when the peer has closed, or SOCKET_ERROR (WSAEWOULDBLOCK: wait for FD_READ).
  int Receive(void* buffer, int length);
  // Receive that waits up to `milliseconds` (INFINITE: no limit) for bytes or the peer's close,
  // serving as SendWait does; no FD_READ is posted for what it takes. Bytes received, 0 when the
  // peer has closed, or SOCKET_ERROR (WSAETIMEDOUT when nothing came in time).
  int ReceiveWait(void* buffer, int length, DWORD milliseconds);
  // Accept that waits up to `milliseconds` for a connection, serving meanwhile; FALSE with
  // WSAETIMEDOUT when none came in time.
  BOOL AcceptWait(AsyncSocket& connection, DWORD milliseconds);
  BOOL GetSockName(std::string& address, UINT& port) const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 protected:
  virtual void OnConnect(int errorCode) {}
  virtual void OnAccept(int errorCode) {}
  virtual void OnReceive(int errorCode) {}
  virtual void OnSend(int errorCode) {}
  virtual void OnClose(int errorCode) {}

 private:
  enum class State { kClosed, kCreated, kConnecting, kConnected, kListening };

  BOOL Attach(int fd, State state);
  void OnDescriptorReady(short revents);
  void OnConnectReady(short revents);
  void OnConnectedReady(short revents);
  void Notify(LONG event, DWORD error);
  void HandleNotification(LONG event, DWORD error);
  void UpdateInterest();
  // Waits serving until the descriptor is readable (or the time passed the deadline in
  // milliseconds from now); FALSE with WSAETIMEDOUT, or WSAENOTSOCK when the socket went.
  BOOL WaitReadable(DWORD milliseconds);

  int fd_ = -1;
  State state_ = State::kClosed;
  HWND target_ = 0;
  DescriptorWatch watch_;
  bool readPending_ = false;
  bool acceptPending_ = false;
  bool writeWanted_ = false;
  bool closeNotified_ = false;
  bool waitingForConnect_ = false;
  bool connectDone_ = false;
  DWORD connectError_ = 0;
  // Set while SendWait waits; the descriptor's writability sets it instead of posting FD_WRITE.
  WaitSignal* writableSignal_ = nullptr;
  // Set while ReceiveWait or AcceptWait waits; readability (or the peer's end) sets it instead
  // of posting FD_READ or FD_ACCEPT.
  WaitSignal* readableSignal_ = nullptr;
  // Cleared by the destructor, so a wait that dispatched a handler deleting this socket notices.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
