/*
 * Wraps a non-blocking IPv4 TCP descriptor and reports its events through the thread's message
 * queue. The descriptor watch calls OnDescriptorReady during the thread's wait, which updates the
 * state and posts to a private message target; HandleNotification later calls the matching handler
 * from there. The calls ending in Wait keep serving messages while they block, so a handler may
 * close or even delete the socket under them. They hold a copy of the shared alive_ flag and look
 * at it before touching a member again.
 */
#include "platform/net/async_socket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace platform {

namespace {

// Only the socket's own private target receives this number, so it cannot clash with others.
constexpr UINT kSocketNotifyMessage = WM_USER + 1;

// How often a connect that may be given up asks whether it is.
constexpr auto kGiveUpLookInterval = std::chrono::milliseconds(10);

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailWithErrno(int errnoValue) { return FailWith(SocketErrorFromErrno(errnoValue)); }

bool ResolveIPv4(const char* host, UINT port, sockaddr_in& address) {
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // No host means every local interface, which is what Create needs when only a port is given.
  if (!host || !*host) {
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  // A dotted address is taken directly; only a name goes on to getaddrinfo, which can block the
  // thread.
  if (inet_pton(AF_INET, host, &address.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// Reading SO_ERROR also clears it, so the value has to be used from this one call.
DWORD PendingSocketError(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  return SocketErrorFromErrno(error);
}

}  // namespace

AsyncSocket::AsyncSocket() = default;

// The flag falls first, so that a wait still on the stack sees that its socket is gone.
AsyncSocket::~AsyncSocket() {
  *alive_ = false;
  Close();
}

BOOL AsyncSocket::Create(UINT port, const char* address) {
  if (fd_ >= 0) return FailWith(WSAEINVAL);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return FailWithErrno(errno);
  // With neither port nor address the socket stays unbound, and the system picks both when it
  // connects.
  if (port != 0 || (address && *address)) {
    sockaddr_in local{};
    if (!ResolveIPv4(address, port, local)) {
      close(fd);
      return FailWith(WSAHOST_NOT_FOUND);
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      // Saved because close may change errno.
      const int error = errno;
      close(fd);
      return FailWithErrno(error);
    }
  }
  return Attach(fd, State::kCreated);
}

// Takes over fd: on failure it is closed here and the caller must not use it again. The watch
// starts with no events, since the state they depend on is set only afterwards.
BOOL AsyncSocket::Attach(int fd, State state) {
  target_ = CreateMessageTarget([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == kSocketNotifyMessage) HandleNotification(static_cast<LONG>(wParam), static_cast<DWORD>(lParam));
    return 0;
  });
  if (target_ == 0 || !watch_.Start(fd, 0, [this](short revents) { OnDescriptorReady(revents); })) {
    DestroyMessageTarget(target_);
    target_ = 0;
    close(fd);
    return FailWith(WSAENOBUFS);
  }
  fd_ = fd;
  state_ = state;
  // Clears what an earlier connection left, as the object can be used again after Close.
  readPending_ = acceptPending_ = writeWanted_ = closeNotified_ = false;
  UpdateInterest();
  return TRUE;
}

// FALSE with WSAEWOULDBLOCK means the connect is under way, and its result arrives as FD_CONNECT.
BOOL AsyncSocket::Connect(const char* host, UINT port) {
  if (state_ != State::kCreated) return FailWith(state_ == State::kConnected ? WSAEISCONN : WSAEINVAL);
  sockaddr_in remote{};
  if (!ResolveIPv4(host, port, remote)) return FailWith(WSAHOST_NOT_FOUND);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0) {
    state_ = State::kConnected;
    // ConnectWait reports an immediate success through its return value, so OnConnect is not
    // called for it as well.
    if (!waitingForConnect_) Notify(FD_CONNECT, 0);
    Notify(FD_WRITE, 0);
    UpdateInterest();
    return TRUE;
  }
  const int error = errno;
  if (error != EINPROGRESS) return FailWithErrno(error);
  state_ = State::kConnecting;
  UpdateInterest();
  return FailWith(WSAEWOULDBLOCK);
}

// Connects while serving the thread's messages. The deadline starts after Connect has returned, so
// a slow name lookup is not counted. Timing out, giving up or WM_QUIT closes the socket, and a new
// attempt then needs Create.
BOOL AsyncSocket::ConnectWait(const char* host, UINT port, DWORD milliseconds, const std::function<bool()>& giveUp) {
  using Clock = std::chrono::steady_clock;
  const auto alive = alive_;
  waitingForConnect_ = true;
  connectDone_ = false;
  if (Connect(host, port)) {
    waitingForConnect_ = false;
    return TRUE;
  }
  if (GetLastError() != WSAEWOULDBLOCK) {
    waitingForConnect_ = false;
    return FALSE;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  const auto stop = [&](DWORD error) {
    // Cleared before Close, which would otherwise record a connect result; the error is set last
    // so that Close cannot overwrite it.
    waitingForConnect_ = false;
    Close();
    return FailWith(error);
  };
  while (!connectDone_) {
    MSG msg;
    // Stops as soon as the result is in, leaving later messages queued for the caller's own loop.
    while (!connectDone_ && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Posted again so that the outer message loop sees the quit too.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return stop(WSAEINTR);
      }
      DispatchMessage(&msg);
      if (!*alive) return FailWith(WSAENOTSOCK);  // a handler deleted this socket
    }
    // Comes before the give-up and deadline checks, so a connect that has just finished is not
    // thrown away.
    if (connectDone_) break;
    if (giveUp && giveUp()) return stop(WSAEINTR);
    auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return stop(WSAETIMEDOUT);
    if (giveUp) left = std::min<Clock::duration>(left, kGiveUpLookInterval);
    // Rounded up: 0.4 ms left becomes 1 ms, where rounding down to 0 would make the loop spin.
    WaitMessageTimeout(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  waitingForConnect_ = false;
  return connectError_ == 0 ? TRUE : FailWith(connectError_);
}

BOOL AsyncSocket::Listen(int backlog) {
  if (state_ != State::kCreated) return FailWith(WSAEINVAL);
  if (listen(fd_, backlog) != 0) return FailWithErrno(errno);
  state_ = State::kListening;
  UpdateInterest();
  return TRUE;
}

// The connection object must not hold a descriptor yet.
BOOL AsyncSocket::Accept(AsyncSocket& connection) {
  if (state_ != State::kListening || connection.fd_ >= 0) return FailWith(WSAEINVAL);
  // Re-arms FD_ACCEPT even when accept4 then fails; until Accept is called, further clients raise
  // no new notification.
  acceptPending_ = false;
  UpdateInterest();
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return FailWithErrno(errno);
  if (!connection.Attach(fd, State::kConnected)) return FALSE;
  // A new connection can be written to at once, and its owner learns this as it would after a
  // connect.
  connection.Notify(FD_WRITE, 0);
  return TRUE;
}

// May take fewer bytes than given. When the send buffer is full it fails with WSAEWOULDBLOCK and
// asks for one FD_WRITE once there is room.
int AsyncSocket::Send(const void* data, int length) {
  if (state_ != State::kConnected) {
    SetLastError(WSAENOTCONN);
    return SOCKET_ERROR;
  }
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the process.
  const ssize_t sent = send(fd_, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent >= 0) return static_cast<int>(sent);
  const int error = errno;
  if (error == EAGAIN || error == EWOULDBLOCK) {
    writeWanted_ = true;
    UpdateInterest();
  }
  SetLastError(SocketErrorFromErrno(error));
  return SOCKET_ERROR;
}

// Returns length once all bytes are handed over, else SOCKET_ERROR, by which time some of them may
// already have been sent. The limit covers the whole call and not each piece.
int AsyncSocket::SendWait(const void* data, int length, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  const auto* bytes = static_cast<const char*>(data);
  int sent = 0;
  while (sent < length) {
    const int now = Send(bytes + sent, length - sent);
    if (now >= 0) {
      sent += now;
      continue;
    }
    if (GetLastError() != WSAEWOULDBLOCK) return SOCKET_ERROR;
    DWORD wait = INFINITE;
    if (milliseconds != INFINITE) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        SetLastError(WSAETIMEDOUT);
        return SOCKET_ERROR;
      }
      wait = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    const auto alive = alive_;
    WaitSignal writable;
    writableSignal_ = &writable;
    // The result is not needed: after a timeout or a Close the next Send and the deadline check
    // settle what happens.
    WaitServing(writable, wait);
    if (!*alive) {  // a message served meanwhile deleted this socket
      SetLastError(WSAENOTSOCK);
      return SOCKET_ERROR;
    }
    // The signal lives on this stack frame, so the pointer must not outlast it.
    writableSignal_ = nullptr;
  }
  return sent;
}

// Returns 0 when the peer has ended its side, and WSAEWOULDBLOCK when nothing has arrived yet.
int AsyncSocket::Receive(void* buffer, int length) {
  if (state_ != State::kConnected) {
    SetLastError(WSAENOTCONN);
    return SOCKET_ERROR;
  }
  readPending_ = false;  // a read re-arms FD_READ
  UpdateInterest();
  const ssize_t got = recv(fd_, buffer, static_cast<size_t>(length), MSG_DONTWAIT);
  if (got >= 0) return static_cast<int>(got);
  SetLastError(SocketErrorFromErrno(errno));
  return SOCKET_ERROR;
}

// Both callers try Receive or Accept first. That clears the pending flag, without which
// UpdateInterest would leave POLLIN out and new data would not end the wait.
BOOL AsyncSocket::WaitReadable(DWORD milliseconds) {
  const auto alive = alive_;
  WaitSignal readable;
  readableSignal_ = &readable;
  UpdateInterest();
  const DWORD result = WaitServing(readable, milliseconds);
  if (!*alive) return FailWith(WSAENOTSOCK);  // a message served meanwhile deleted this socket
  readableSignal_ = nullptr;
  UpdateInterest();
  if (result != WAIT_OBJECT_0) return FailWith(WSAETIMEDOUT);
  // Close sets the signal too, so a wake-up alone does not prove there is something to read.
  return fd_ >= 0 ? TRUE : FailWith(WSAENOTSOCK);
}

// Returns as soon as some bytes are there and does not fill the buffer. It reads before it looks
// at the clock, so a limit of 0 still takes what has already arrived.
int AsyncSocket::ReceiveWait(void* buffer, int length, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const int got = Receive(buffer, length);
    if (got >= 0 || GetLastError() != WSAEWOULDBLOCK) return got;
    DWORD wait = INFINITE;
    if (milliseconds != INFINITE) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) {
        SetLastError(WSAETIMEDOUT);
        return SOCKET_ERROR;
      }
      wait = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    if (!WaitReadable(wait)) return SOCKET_ERROR;
  }
}

BOOL AsyncSocket::AcceptWait(AsyncSocket& connection, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // The pending queue is tried before each wait, so a client that is already there is taken
    // without waiting.
    if (Accept(connection)) return TRUE;
    if (GetLastError() != WSAEWOULDBLOCK) return FALSE;
    DWORD wait = INFINITE;
    if (milliseconds != INFINITE) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return FailWith(WSAETIMEDOUT);
      wait = static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    if (!WaitReadable(wait)) return FALSE;
  }
}

// The arguments are written only on success. After binding to port 0 this tells which port the
// system chose.
BOOL AsyncSocket::GetSockName(std::string& address, UINT& port) const {
  if (fd_ < 0) return FailWith(WSAENOTSOCK);
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return FailWithErrno(errno);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
  address = text;
  port = ntohs(local.sin_port);
  return TRUE;
}

// May be called again without effect. The watch stops before the descriptor is closed, since the
// system may hand the same number to another file at once.
void AsyncSocket::Close() {
  if (fd_ < 0) return;
  watch_.Stop();
  DestroyMessageTarget(target_);  // drops the notifications still queued
  target_ = 0;
  close(fd_);
  fd_ = -1;
  state_ = State::kClosed;
  // The FD_CONNECT that would have ended ConnectWait was dropped with the target, so its result is
  // set here.
  if (waitingForConnect_) {
    connectDone_ = true;
    connectError_ = WSAENOTSOCK;
  }
  if (writableSignal_) writableSignal_->Set();
  if (readableSignal_) readableSignal_->Set();
}

// Has to run after every change to the state or the flags it reads. The poll events report a
// condition for as long as it lasts, so one that has been announced but not handled is left out,
// or each wait would return at once.
void AsyncSocket::UpdateInterest() {
  short events = 0;
  switch (state_) {
    case State::kConnecting:
      events = POLLOUT;
      break;
    case State::kListening:
      events = acceptPending_ ? 0 : POLLIN;
      break;
    case State::kConnected:
      if (!closeNotified_) events = static_cast<short>((readPending_ ? 0 : POLLIN) | POLLRDHUP);
      // Asked for only after a full send buffer, because a socket is writable nearly all the time.
      if (writeWanted_) events = static_cast<short>(events | POLLOUT);
      break;
    default:
      break;
  }
  watch_.Change(events);
}

// Runs inside the thread's wait: it only records state and queues notifications.
void AsyncSocket::OnDescriptorReady(short revents) {
  switch (state_) {
    case State::kConnecting:
      OnConnectReady(revents);
      break;
    case State::kListening:
      // A waiting AcceptWait is woken instead of posting FD_ACCEPT, so the client is not announced
      // twice.
      if ((revents & POLLIN) && readableSignal_) {
        readableSignal_->Set();
      } else if ((revents & POLLIN) && !acceptPending_) {
        acceptPending_ = true;
        Notify(FD_ACCEPT, 0);
      }
      break;
    case State::kConnected:
      OnConnectedReady(revents);
      break;
    default:
      break;
  }
  UpdateInterest();
}

void AsyncSocket::OnConnectReady(short revents) {
  if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
  // A failed connect makes the descriptor ready as well; only the pending error tells the two
  // apart.
  const DWORD error = PendingSocketError(fd_);
  if (error != 0) {
    state_ = State::kCreated;  // unusable until closed, as after any failed connect
    Notify(FD_CONNECT, error);
    return;
  }
  state_ = State::kConnected;
  Notify(FD_CONNECT, 0);
  Notify(FD_WRITE, 0);
}

void AsyncSocket::OnConnectedReady(short revents) {
  const bool peerGone = (revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  if (readableSignal_ && (revents & POLLIN || peerGone)) {
    // A waiting receive takes the bytes (or the end) itself.
    readableSignal_->Set();
    // Taken out so that the same bytes do not raise an FD_READ too.
    revents = static_cast<short>(revents & ~POLLIN);
  }
  if ((revents & POLLIN) && !readPending_ && !closeNotified_) {
    // At the end of the stream only data still unread deserves an FD_READ before FD_CLOSE.
    int unread = 1;
    // If the peer sent 100 bytes and closed, unread is 100 and FD_READ goes ahead of FD_CLOSE;
    // with nothing left it is 0 and only FD_CLOSE follows.
    if (peerGone && ioctl(fd_, FIONREAD, &unread) != 0) unread = 0;
    if (unread > 0) {
      readPending_ = true;
      Notify(FD_READ, 0);
    }
  }
  if ((revents & POLLOUT) && writeWanted_) {
    // One FD_WRITE for each full buffer; the next Send that would block asks again.
    writeWanted_ = false;
    if (writableSignal_) {
      writableSignal_->Set();
    } else {
      Notify(FD_WRITE, 0);
    }
  }
  if (peerGone && !closeNotified_) {
    // Set once for each connection. No FD_READ is posted after it, so a handler has to read on by
    // itself until the data ends.
    closeNotified_ = true;
    Notify(FD_CLOSE, (revents & POLLERR) ? PendingSocketError(fd_) : 0);
  }
}

// Only queues the event; the handler runs later, when the thread dispatches the message.
void AsyncSocket::Notify(LONG event, DWORD error) {
  PostMessage(target_, kSocketNotifyMessage, static_cast<WPARAM>(event), static_cast<LPARAM>(error));
}

// Each branch ends with the handler call: the handler may delete this socket.
void AsyncSocket::HandleNotification(LONG event, DWORD error) {
  const int code = static_cast<int>(error);
  switch (event) {
    case FD_CONNECT:
      // ConnectWait picks the result up from these members, so OnConnect is not called.
      if (waitingForConnect_) {
        connectDone_ = true;
        connectError_ = error;
        return;
      }
      OnConnect(code);
      return;
    case FD_ACCEPT:
      OnAccept(code);
      return;
    case FD_READ:
      OnReceive(code);
      return;
    case FD_WRITE:
      OnSend(code);
      return;
    case FD_CLOSE:
      OnClose(code);
      return;
    default:
      return;
  }
}

}  // namespace platform
