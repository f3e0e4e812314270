/*
 * Exercises AsyncSocket over real loopback connections, with the test thread as the message thread
 * that owns the sockets. Small subclasses record what their On* handlers see, and handlers run
 * only while something dispatches the thread's messages: PumpUntil, DrainQueue or ConnectWait. The
 * serving waits are tested mostly against raw descriptors, some driven from a second std::thread
 * because the wait occupies the test thread. Checks that something did not happen drain the queue
 * first, since a notification still queued would go unseen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hgtest/loopback_listener.h"
#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/net/async_socket.h"

namespace platform {
namespace {

// Bounds a broken test rather than timing a good one; the waits expected to succeed use the same
// 20 seconds, as 20000 ms.
constexpr auto kWatchdog = std::chrono::seconds(20);

// Dispatches the test thread's messages until `done` holds; false when the watchdog ran out.
bool PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // Asked after the queue is emptied and before the deadline is looked at, so a condition met by
    // the last messages still counts.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The bounded wait lets `done` and the deadline be looked at again even if no message comes.
    WaitMessageTimeout(1000);
  }
}

// Dispatches what is queued now and returns without waiting for more.
void DrainQueue() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Keeps the notifications in order as text, such as "connect 0" or "write", so a test can compare
// the whole sequence at once.
class RecordingSocket : public AsyncSocket {
 public:
  std::vector<std::string> events;
  std::string received;

 protected:
  void OnConnect(int error) override { events.push_back("connect " + std::to_string(error)); }
  void OnSend(int) override { events.push_back("write"); }
  void OnReceive(int) override {
    events.push_back("read");
    char buffer[4096];
    // Reads until Receive gives 0 or an error, so one "read" event may stand for several buffers
    // of data.
    int got = 0;
    while ((got = Receive(buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(got));
  }
  void OnClose(int error) override { events.push_back("close " + std::to_string(error)); }
};

// Accepts connections as the given type, so a test chooses the handlers of the accepted end.
// `accepted` holds only the latest one: a further connection would replace and destroy it.
template <typename Connection>
class Listener : public AsyncSocket {
 public:
  std::unique_ptr<Connection> accepted;
  UINT port = 0;

  bool Open() {
    std::string address;
    // Port 0 lets the system choose a free port, and GetSockName then tells which one clients must
    // connect to.
    return Create(0, "127.0.0.1") && Listen() && GetSockName(address, port);
  }

 protected:
  void OnAccept(int) override {
    auto connection = std::make_unique<Connection>();
    // Ownership passes to `accepted` only on success; after a failed Accept the new socket is
    // destroyed here and the earlier one stays.
    if (Accept(*connection)) accepted = std::move(connection);
  }
};

TEST(AsyncSocket, NotificationsComeInConnectWriteReadCloseOrder) {
  Listener<RecordingSocket> listener;
  ASSERT_TRUE(listener.Open());
  RecordingSocket client;
  ASSERT_TRUE(client.Create());
  EXPECT_FALSE(client.Connect("127.0.0.1", listener.port));
  EXPECT_EQ(GetLastError(), WSAEWOULDBLOCK);
  // Two client events are the connect and the first write; waiting for both keeps them from mixing
  // with the read that follows.
  ASSERT_TRUE(PumpUntil([&] { return listener.accepted && client.events.size() >= 2; }));
  ASSERT_TRUE(PumpUntil([&] { return !listener.accepted->events.empty(); }));
  EXPECT_EQ(listener.accepted->events, (std::vector<std::string>{"write"}));

  ASSERT_EQ(listener.accepted->Send("hello", 5), 5);
  // Closing straight after the send lets data and end of stream arrive together, the case where
  // the read must still come before the close.
  listener.accepted->Close();
  ASSERT_TRUE(PumpUntil([&] { return !client.events.empty() && client.events.back().rfind("close", 0) == 0; }));
  EXPECT_EQ(client.events, (std::vector<std::string>{"connect 0", "write", "read", "close 0"}));
  EXPECT_EQ(client.received, "hello");
  char byte = 0;
  EXPECT_EQ(client.Receive(&byte, 1), 0);  // end of stream
}

TEST(AsyncSocket, ConnectToClosedPortReportsRefusal) {
  UINT port = 0;
  {
    Listener<RecordingSocket> gone;
    ASSERT_TRUE(gone.Open());
    // The listener is destroyed at the end of this block, leaving a port number on which nobody
    // listens, so connecting there is refused.
    port = gone.port;
  }
  RecordingSocket notified;
  ASSERT_TRUE(notified.Create());
  EXPECT_FALSE(notified.Connect("127.0.0.1", port));
  ASSERT_TRUE(PumpUntil([&] { return !notified.events.empty(); }));
  EXPECT_EQ(notified.events, (std::vector<std::string>{"connect " + std::to_string(WSAECONNREFUSED)}));

  RecordingSocket waited;
  ASSERT_TRUE(waited.Create());
  EXPECT_FALSE(waited.ConnectWait("127.0.0.1", port, 20000));
  EXPECT_EQ(GetLastError(), WSAECONNREFUSED);
  // An FD_CONNECT posted by mistake would still be queued; dispatching it first gives the check
  // below something to catch.
  DrainQueue();
  EXPECT_TRUE(waited.events.empty());  // the wait took the FD_CONNECT
}

// The expected byte at a stream offset, so sender and receiver agree without sharing a buffer:
// offsets 0, 1 and 2 give 3, 10 and 17, and offset 37 wraps from 262 to 6. The pattern repeats
// after 256 bytes.
unsigned char PatternByte(size_t index) { return static_cast<unsigned char>((index * 7 + 3) & 0xFF); }

// Sends far more than the socket buffers hold, going on after each would-block from FD_WRITE.
class BulkSender : public AsyncSocket {
 public:
  size_t total = 0;
  // Kept between OnSend calls; the next chunk is rebuilt from this offset.
  size_t sent = 0;
  int wouldBlocks = 0;

 protected:
  void OnSend(int) override {
    std::vector<unsigned char> chunk;
    while (sent < total) {
      const size_t length = std::min<size_t>(256 * 1024, total - sent);
      chunk.resize(length);
      for (size_t i = 0; i < length; ++i) chunk[i] = PatternByte(sent + i);
      const int done = Send(chunk.data(), static_cast<int>(length));
      // Leaves the loop until the next FD_WRITE. Trying again here would spin, since the receiver
      // shares this thread and cannot read until the handler returns.
      if (done == SOCKET_ERROR) {
        if (GetLastError() == WSAEWOULDBLOCK) ++wouldBlocks;
        return;
      }
      // A send may take only part of the chunk: if 100000 of 262144 bytes went, the next chunk
      // starts at offset 100000.
      sent += static_cast<size_t>(done);
    }
  }
};

class CheckingReceiver : public AsyncSocket {
 public:
  size_t received = 0;
  // SIZE_MAX means no mismatch so far; the first bad offset is kept and later ones are ignored.
  size_t firstMismatch = SIZE_MAX;

 protected:
  void OnReceive(int) override {
    unsigned char buffer[65536];
    int got = 0;
    while ((got = Receive(buffer, sizeof buffer)) > 0) {
      for (int i = 0; i < got; ++i) {
        if (buffer[i] != PatternByte(received + i) && firstMismatch == SIZE_MAX) firstMismatch = received + i;
      }
      // Moved on only after the whole buffer is checked, because the loop above uses it as the
      // offset of buffer[0].
      received += static_cast<size_t>(got);
    }
  }
};

TEST(AsyncSocket, LargeSendContinuesAfterWouldBlock) {
  constexpr size_t kTotal = 32u * 1024 * 1024;
  Listener<CheckingReceiver> listener;
  ASSERT_TRUE(listener.Open());
  BulkSender sender;
  // Must be set before connecting: the FD_WRITE that follows the connect starts the transfer, and
  // with a total of 0 OnSend would send nothing.
  sender.total = kTotal;
  ASSERT_TRUE(sender.Create());
  ASSERT_TRUE(sender.ConnectWait("127.0.0.1", listener.port, 20000));
  ASSERT_TRUE(PumpUntil([&] { return listener.accepted && listener.accepted->received == kTotal; }));
  EXPECT_EQ(sender.sent, kTotal);
  EXPECT_GE(sender.wouldBlocks, 1);
  EXPECT_EQ(listener.accepted->firstMismatch, SIZE_MAX);
}

// A target of the test thread with a message posted to it and a 10 ms timer, so a test sees which
// of the thread's messages a wait served.
struct ThreadObserver {
  ThreadObserver() {
    target = CreateMessageTarget([this](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
      if (message == WM_TIMER) ++ticks;
      if (message == WM_APP) ++posted;
      return 0;
    });
    // Stays queued during a serving wait and is dispatched by a pumping one, so `posted` tells the
    // two kinds apart while `ticks` shows that either serves timers.
    PostMessage(target, WM_APP, 0, 0);
    SetTimer(target, 1, 10);
  }
  // The target's callback holds `this`, so the target goes with the observer; copying is barred
  // for the same reason.
  ~ThreadObserver() { DestroyMessageTarget(target); }
  ThreadObserver(const ThreadObserver&) = delete;
  ThreadObserver& operator=(const ThreadObserver&) = delete;

  HWND target = 0;
  int posted = 0;
  int ticks = 0;
};

// A listener with backlog 0 that never accepts: once one connection waits in its queue, further
// handshakes are dropped, so a connect can only time out or be given up.
TEST(AsyncSocket, ConnectWaitTimesOutAndKeepsThreadPumping) {
  hgtest::LoopbackListener listener(0);
  ASSERT_TRUE(listener.FillAcceptQueue());

  ThreadObserver observer;

  RecordingSocket client;
  ASSERT_TRUE(client.Create());
  // Clears the last error so that a value left by an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_FALSE(client.ConnectWait("127.0.0.1", listener.Port(), 300));
  EXPECT_EQ(GetLastError(), WSAETIMEDOUT);
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(observer.posted, 1);
  EXPECT_GE(observer.ticks, 1);

  // A connect that is given up (a cancel nothing posts) ends as interrupted, not timed out.
  RecordingSocket givenUp;
  ASSERT_TRUE(givenUp.Create());
  const int ticksBefore = observer.ticks;
  // With no time limit, only the callback can end this wait. It turns true after a new tick, which
  // in turn needs the wait to dispatch the timer.
  EXPECT_FALSE(givenUp.ConnectWait("127.0.0.1", listener.Port(), INFINITE, [&] { return observer.ticks > ticksBefore; }));
  EXPECT_EQ(GetLastError(), WSAEINTR);
  EXPECT_FALSE(givenUp.IsOpen());
}

// A plain peer on 127.0.0.1 and the connection it accepted from `client`.
struct RawPeer {
  hgtest::LoopbackListener listener;
  int connectionFd = -1;

  ~RawPeer() {
    if (connectionFd >= 0) close(connectionFd);
  }
  bool Accept(AsyncSocket& client) {
    // One thread is enough: the kernel completes the handshake while the connection waits in the
    // listener's queue, so ConnectWait returns before Accept is called.
    if (listener.Port() == 0 || !client.Create() || !client.ConnectWait("127.0.0.1", listener.Port(), 20000))
      return false;
    connectionFd = listener.Accept();
    return connectionFd >= 0;
  }
};

TEST(AsyncSocket, SendWaitToAPeerThatReadsNothingTimesOutServingTimersNotPosts) {
  RawPeer peer;
  RecordingSocket client;
  ASSERT_TRUE(peer.Accept(client));
  ThreadObserver observer;

  // Meant to exceed what the socket buffers of both ends hold, so the send stalls with part of the
  // data gone.
  const std::string bytes(64u * 1024 * 1024, 'x');
  SetLastError(0);
  EXPECT_EQ(client.SendWait(bytes.data(), static_cast<int>(bytes.size()), 300), SOCKET_ERROR);
  EXPECT_EQ(GetLastError(), WSAETIMEDOUT);
  EXPECT_GE(observer.ticks, 1);
  EXPECT_EQ(observer.posted, 0);
  DrainQueue();
  // The posted message was held back, not lost: the count goes from 0 to 1 once the queue is
  // dispatched.
  EXPECT_EQ(observer.posted, 1);
}

TEST(AsyncSocket, SendWaitHandsEverythingToASlowReader) {
  RawPeer peer;
  RecordingSocket client;
  ASSERT_TRUE(peer.Accept(client));
  const std::string bytes(16u * 1024 * 1024, 'y');
  std::size_t received = 0;
  // Reads with plain recv on its own thread while SendWait holds the test thread. It stops at the
  // full count, since the client stays open and no end of stream would come. `received` is read
  // here only after the join.
  std::thread reader([&] {
    char buffer[4096];
    ssize_t got = 0;
    while (received < bytes.size() && (got = recv(peer.connectionFd, buffer, sizeof buffer, 0)) > 0)
      received += static_cast<std::size_t>(got);
  });
  // EXPECT, not ASSERT: returning before the join would destroy a running std::thread and end the
  // program.
  EXPECT_EQ(client.SendWait(bytes.data(), static_cast<int>(bytes.size()), INFINITE), static_cast<int>(bytes.size()));
  reader.join();
  EXPECT_EQ(received, bytes.size());
}

TEST(AsyncSocket, ReceiveWaitTakesLateBytesThenTheEndAndPostsNoRead) {
  RawPeer peer;
  RecordingSocket client;
  ASSERT_TRUE(peer.Accept(client));
  // Clears notifications left from connecting, so what is recorded later belongs to the wait.
  DrainQueue();
  client.events.clear();
  std::thread writer([&] {
    EXPECT_EQ(send(peer.connectionFd, "late", 4, 0), 4);
    close(peer.connectionFd);
    // Marks the descriptor as closed so that ~RawPeer does not close it a second time.
    peer.connectionFd = -1;
  });
  std::string received;
  char buffer[16];
  int got = 0;
  while ((got = client.ReceiveWait(buffer, sizeof buffer, 20000)) > 0) received.append(buffer, static_cast<size_t>(got));
  writer.join();
  EXPECT_EQ(got, 0);
  EXPECT_EQ(received, "late");
  DrainQueue();
  // Counts only "read", as a close may properly be recorded here.
  EXPECT_EQ(std::count(client.events.begin(), client.events.end(), "read"), 0);
}

TEST(AsyncSocket, ReceiveWaitFromASilentPeerTimesOut) {
  RawPeer peer;
  RecordingSocket client;
  ASSERT_TRUE(peer.Accept(client));
  char byte = 0;
  SetLastError(0);
  EXPECT_EQ(client.ReceiveWait(&byte, 1, 200), SOCKET_ERROR);
  EXPECT_EQ(GetLastError(), WSAETIMEDOUT);
  // Unlike a ConnectWait that times out, a ReceiveWait that does leaves the socket open.
  EXPECT_TRUE(client.IsOpen());
}

TEST(AsyncSocket, AcceptWaitTakesTheConnectionThatComes) {
  Listener<RecordingSocket> listener;
  ASSERT_TRUE(listener.Open());
  std::thread connector([&] {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(listener.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(send(fd, "hi", 2, 0), 2);
    close(fd);
  });
  RecordingSocket accepted;
  EXPECT_TRUE(listener.AcceptWait(accepted, 20000));
  connector.join();
  char buffer[4] = {};
  // The connector was joined first, so both bytes are already sent; closing its end afterwards
  // does not discard them.
  EXPECT_EQ(accepted.ReceiveWait(buffer, sizeof buffer, 20000), 2);
  EXPECT_EQ(std::string(buffer, 2), "hi");
  EXPECT_FALSE(listener.accepted);  // the wait took it, not OnAccept
}

// Reads once and deletes itself; the FD_CLOSE queued behind the FD_READ must find nothing.
class SelfDeletingSocket : public AsyncSocket {
 public:
  SelfDeletingSocket(bool& deleted, int& closeCalls) : deleted_(deleted), closeCalls_(closeCalls) {}
  ~SelfDeletingSocket() override { deleted_ = true; }

 protected:
  void OnReceive(int) override {
    char buffer[16];
    Receive(buffer, sizeof buffer);
    // Must be the last statement, as no member may be touched afterwards.
    delete this;
  }
  void OnClose(int) override { ++closeCalls_; }

 private:
  bool& deleted_;
  int& closeCalls_;
};

TEST(AsyncSocket, SocketMayDeleteItselfInsideItsNotification) {
  Listener<RecordingSocket> listener;
  ASSERT_TRUE(listener.Open());
  bool deleted = false;
  int closeCalls = 0;
  // Not held by a smart pointer, because the handler deletes it. The two flags live in the test,
  // so they can be read after the object is gone.
  auto* client = new SelfDeletingSocket(deleted, closeCalls);
  ASSERT_TRUE(client->Create());
  ASSERT_TRUE(client->ConnectWait("127.0.0.1", listener.port, 20000));
  ASSERT_TRUE(PumpUntil([&] { return listener.accepted != nullptr; }));
  ASSERT_EQ(listener.accepted->Send("x", 1), 1);
  listener.accepted->Close();
  ASSERT_TRUE(PumpUntil([&] { return deleted; }));
  // Gives an FD_CLOSE still queued for the deleted socket its chance to be dispatched before the
  // count is checked.
  DrainQueue();
  EXPECT_EQ(closeCalls, 0);
}

}  // namespace
}  // namespace platform
