#include "platform/kernel/endpoint.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/base/state_root.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr HWND kFirstEndpointWindow = 0x7F000000u;

// A request and its answer on the wire; both ends run on this machine, so fields are native.
constexpr std::uint32_t kRequestMagic = 0x44434748;  // "HGCD"
constexpr std::uint32_t kReplyMagic = 0x52434748;    // "HGCR"

struct RequestHeader {
  std::uint32_t magic;
  std::uint32_t cbData;
  std::uint64_t wParam;
  std::uint64_t dwData;
};
static_assert(sizeof(RequestHeader) == 24);

enum ReplyStatus : std::uint32_t { kHandled = 0, kRefused = 1, kBadRequest = 2, kReceiverGone = 3 };

struct ReplyRecord {
  std::uint32_t magic;
  std::uint32_t status;
  std::int64_t result;
};
static_assert(sizeof(ReplyRecord) == 16);

// What one connection's request may read in one round of the server: a peer that sends much
// is read in turns with the others.
constexpr std::size_t kReadPerRound = 65536;

// Requests are read side by side, each within this time from its connection: a peer that
// connects and sends nothing, or sends slowly, is dropped, and holds nobody else's request up
// meanwhile. Our own senders send a whole request at once.
constexpr auto kRequestDeadline = std::chrono::seconds(2);
// Connections of one user being read at once; more are closed at once, so no user can take all
// the server's descriptors.
constexpr std::size_t kConnectionsPerUser = 8;
// After the process ran out of descriptors, the server rests this long before it accepts again.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);

// Class names are matched without regard to letter case.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The folder a class's socket lives in, open for the calls made relative to it, and the
// socket's name there.
class ClassPlace {
 public:
  explicit ClassPlace(std::string_view className) {
    const bool machine = ScopeOfWindowClass(className) == ObjectScope::Machine;
    const std::string folder = machine ? MachineRuntimeDir() : SessionRuntimeDir();
    if (folder.empty()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return;
    }
    for (const char c : Lowered(className))
      name_ += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0) {
      SetLastErrorFromErrno(errno);
      return;
    }
    // A path too long for an address goes through the folder's descriptor.
    std::string path = folder + "/" + SocketName();
    if (path.size() >= sizeof(address_.sun_path)) path = "/proc/self/fd/" + std::to_string(folder_) + "/" + SocketName();
    address_.sun_family = AF_UNIX;
    std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
    length_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  }
  ~ClassPlace() {
    if (folder_ >= 0) close(folder_);
  }
  ClassPlace(const ClassPlace&) = delete;
  ClassPlace& operator=(const ClassPlace&) = delete;

  bool Valid() const { return folder_ >= 0; }
  int Folder() const { return folder_; }
  // Hands the folder's descriptor over; the address is no longer usable afterwards.
  int TakeFolder() { return std::exchange(folder_, -1); }
  std::string SocketName() const { return name_ + ".sock"; }
  std::string LockName() const { return name_ + ".lock"; }
  const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Length() const { return length_; }

 private:
  std::string name_;
  int folder_ = -1;
  sockaddr_un address_{};
  socklen_t length_ = 0;
};

// The peer's user, as the kernel tells it; false when it cannot be read.
bool PeerUser(int socket, uid_t& uid) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  uid = credentials.uid;
  return true;
}

bool IsOwnUserOrRoot(uid_t uid) { return uid == geteuid() || uid == 0; }

bool SendAll(int socket, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Reads exactly `size` bytes within the time-out; INFINITE waits as long as it takes.
bool ReceiveAll(int socket, void* data, std::size_t size, DWORD timeoutMilliseconds,
                bool& timedOut) {
  timedOut = false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    if (timeoutMilliseconds != INFINITE) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd ready{socket, POLLIN, 0};
      const int polled = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
      if (polled < 0 && errno == EINTR) continue;
      if (polled == 0) {
        timedOut = true;
        return false;
      }
    }
    const ssize_t got = recv(socket, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) timedOut = true;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Connects to the class's endpoint and checks who answers; -1 with the last error set.
int ConnectToClass(std::string_view className) {
  ClassPlace place(className);
  if (!place.Valid()) return -1;
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    SetLastErrorFromErrno(errno);
    return -1;
  }
  if (connect(socket, place.Address(), place.Length()) != 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    close(socket);
    return -1;
  }
  uid_t peer = 0;
  if (!PeerUser(socket, peer) || !IsOwnUserOrRoot(peer)) {
    SetLastError(ERROR_ACCESS_DENIED);
    close(socket);
    return -1;
  }
  return socket;
}

// Window handles given out by FindWindow: one per class, stable for the process's life.
class EndpointWindows {
 public:
  // Never destroyed: a static object's destructor may still look a window up at exit.
  static EndpointWindows& Instance() {
    static EndpointWindows* windows = new EndpointWindows;
    return *windows;
  }
  HWND HandleOf(std::string_view name) {
    const std::string className = Lowered(name);
    std::lock_guard guard(lock_);
    for (std::size_t i = 0; i < classes_.size(); ++i) {
      if (classes_[i] == className) return kFirstEndpointWindow + static_cast<HWND>(i);
    }
    classes_.emplace_back(className);
    return kFirstEndpointWindow + static_cast<HWND>(classes_.size() - 1);
  }
  bool ClassOf(HWND window, std::string& className) {
    std::lock_guard guard(lock_);
    if (window < kFirstEndpointWindow || window - kFirstEndpointWindow >= classes_.size())
      return false;
    className = classes_[window - kFirstEndpointWindow];
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> classes_;
};

}  // namespace

ObjectScope ScopeOfWindowClass(std::string_view className) {
  return Lowered(className) == "hgmscheduler9s" ? ObjectScope::Machine : ObjectScope::Session;
}

std::unique_ptr<Endpoint> Endpoint::Open(std::string_view className, CopyDataHandler handler, EndpointAccess access,
                                         DWORD largestRequest) {
  ClassPlace place(className);
  if (!place.Valid()) return nullptr;
  // The lock is the class's ownership: its holder may replace a socket file left by one who died.
  const int lock = openat(place.Folder(), place.LockName().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock < 0) {
    SetLastErrorFromErrno(errno);
    return nullptr;
  }
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    SetLastError(errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
    close(lock);
    return nullptr;
  }
  const std::string socketName = place.SocketName();
  unlinkat(place.Folder(), socketName.c_str(), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const mode_t mode = access == EndpointAccess::kEveryLocalUser ? 0666 : 0600;
  if (listener < 0 || bind(listener, place.Address(), place.Length()) != 0 ||
      fchmodat(place.Folder(), socketName.c_str(), mode, 0) != 0 || listen(listener, SOMAXCONN) != 0) {
    SetLastErrorFromErrno(errno);
    if (listener >= 0) close(listener);
    unlinkat(place.Folder(), socketName.c_str(), 0);
    close(lock);
    return nullptr;
  }
  const int wake = eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    SetLastErrorFromErrno(errno);
    close(listener);
    unlinkat(place.Folder(), socketName.c_str(), 0);
    close(lock);
    return nullptr;
  }
  return std::unique_ptr<Endpoint>(
      new Endpoint(place.TakeFolder(), socketName, lock, listener, wake, std::move(handler), access, largestRequest));
}

Endpoint::Endpoint(int folder, std::string socketName, int lock, int listener, int wake, CopyDataHandler handler,
                   EndpointAccess access, DWORD largestRequest)
    : folder_(folder),
      socketName_(std::move(socketName)),
      lock_(lock),
      listener_(listener),
      wake_(wake),
      handler_(std::move(handler)),
      access_(access),
      largestRequest_(largestRequest) {
  server_ = std::thread([this] {
    Serve();
    serverEnded_.Set();
  });
}

Endpoint::~Endpoint() {
  const std::uint64_t one = 1;
  while (write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  // A handler that closes its own endpoint cannot wait for itself.
  if (server_.get_id() == std::this_thread::get_id()) {
    server_.detach();
  } else {
    WaitServing(serverEnded_, INFINITE);
    server_.join();
  }
  close(listener_);
  close(wake_);
  // The name goes before the lock that owns it.
  unlinkat(folder_, socketName_.c_str(), 0);
  close(lock_);
  close(folder_);
}

namespace {

// One accepted connection whose request is being read.
struct Connection {
  explicit Connection(int socket) : socket(socket) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(socket); }

  int socket;
  uid_t peer = 0;
  // A request of a peer the endpoint does not answer is still read to its end (and dropped),
  // so that the refusal reaches the sender instead of a broken connection.
  bool trusted = false;
  Clock::time_point deadline;
  RequestHeader header{};
  std::size_t headerBytes = 0;
  std::uint32_t dataLeft = 0;
  std::vector<char> data;  // what came of the request's data; a refused request's is dropped
};

enum class Progress { kMore, kComplete, kBadRequest, kGone };

// Reads what the connection has without waiting, up to a round's share; a request announced
// larger than `largest` is refused on its header.
Progress ReadAvailable(Connection& connection, DWORD largest) {
  char piece[kReadPerRound];
  for (std::size_t read = 0; read < kReadPerRound;) {
    const bool inHeader = connection.headerBytes < sizeof connection.header;
    if (!inHeader && connection.dataLeft == 0) return Progress::kComplete;
    char* const into = inHeader ? reinterpret_cast<char*>(&connection.header) + connection.headerBytes : piece;
    const std::size_t wanted = inHeader ? sizeof connection.header - connection.headerBytes
                                        : std::min<std::size_t>(connection.dataLeft, sizeof piece);
    const ssize_t got = recv(connection.socket, into, wanted, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::kMore;
    if (got <= 0) return Progress::kGone;
    read += static_cast<std::size_t>(got);
    if (!inHeader) {
      // The buffer grows with what arrives, not with what the header claims.
      if (connection.trusted) connection.data.insert(connection.data.end(), piece, piece + got);
      connection.dataLeft -= static_cast<std::uint32_t>(got);
      continue;
    }
    connection.headerBytes += static_cast<std::size_t>(got);
    if (connection.headerBytes < sizeof connection.header) continue;
    if (connection.header.magic != kRequestMagic || connection.header.cbData > largest) return Progress::kBadRequest;
    connection.dataLeft = connection.header.cbData;
  }
  return connection.headerBytes == sizeof connection.header && connection.dataLeft == 0 ? Progress::kComplete
                                                                                        : Progress::kMore;
}

// The handler's answer to a whole request, or the refusal of an untrusted peer's.
ReplyRecord Answer(const CopyDataHandler& handler, const Connection& connection) {
  ReplyRecord reply{kReplyMagic, kHandled, 0};
  if (!connection.trusted) {
    reply.status = kRefused;
    return reply;
  }
  COPYDATASTRUCT copy;
  copy.dwData = static_cast<std::uintptr_t>(connection.header.dwData);
  copy.cbData = connection.header.cbData;
  copy.lpData = connection.data.empty() ? nullptr : connection.data.data();
  copy.senderUserId = connection.peer;
  try {
    const std::optional<LRESULT> result = handler(static_cast<WPARAM>(connection.header.wParam), copy);
    if (result) {
      reply.result = *result;
    } else {
      reply.status = kReceiverGone;
    }
  } catch (...) {
    reply.status = kBadRequest;
  }
  return reply;
}

void Reply(const Connection& connection, ReplyRecord reply) {
  // Sixteen bytes on a fresh connection always fit; a peer never waits for them in vain.
  while (send(connection.socket, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
}

}  // namespace

void Endpoint::Serve() {
  std::list<Connection> connections;
  Clock::time_point acceptFrom{};
  for (;;) {
    const Clock::time_point before = Clock::now();
    const bool accepting = before >= acceptFrom;
    std::vector<pollfd> watched = {{wake_, POLLIN, 0}, {listener_, static_cast<short>(accepting ? POLLIN : 0), 0}};
    Clock::time_point wakeAt = accepting ? Clock::time_point::max() : acceptFrom;
    for (const Connection& connection : connections) {
      watched.push_back({connection.socket, POLLIN, 0});
      wakeAt = std::min(wakeAt, connection.deadline);
    }
    const int timeout =
        wakeAt == Clock::time_point::max()
            ? -1
            : static_cast<int>(std::max<long long>(
                  0, std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - before).count() + 1));
    if (poll(watched.data(), watched.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents != 0) return;
    const Clock::time_point now = Clock::now();

    // Each connection as the poll found it: one whose request is whole is answered at once,
    // one that said nothing in its time is dropped.
    auto next = connections.begin();
    for (std::size_t i = 2; i < watched.size(); ++i) {
      const auto connection = next++;
      Progress progress = Progress::kMore;
      if (watched[i].revents != 0) {
        progress = ReadAvailable(*connection, largestRequest_);
      } else if (now >= connection->deadline) {
        progress = Progress::kGone;
      }
      if (progress == Progress::kMore) continue;
      if (progress == Progress::kComplete) {
        Reply(*connection, Answer(handler_, *connection));
      } else if (progress == Progress::kBadRequest) {
        Reply(*connection, {kReplyMagic, kBadRequest, 0});
      }
      connections.erase(connection);
    }

    if ((watched[1].revents & POLLIN) == 0) continue;
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EMFILE || errno == ENFILE) acceptFrom = now + kAcceptRest;
      continue;
    }
    Connection& accepted = connections.emplace_back(socket);
    const auto sameUser = [&](const Connection& other) { return other.peer == accepted.peer; };
    if (!PeerUser(socket, accepted.peer) ||
        static_cast<std::size_t>(std::count_if(connections.begin(), connections.end(), sameUser)) > kConnectionsPerUser) {
      connections.pop_back();
      continue;
    }
    accepted.trusted = access_ == EndpointAccess::kEveryLocalUser || IsOwnUserOrRoot(accepted.peer);
    accepted.deadline = now + kRequestDeadline;
  }
}

HWND FindWindow(std::string_view className) {
  const int socket = ConnectToClass(className);
  if (socket < 0) return 0;
  close(socket);
  return EndpointWindows::Instance().HandleOf(className);
}

bool IsEndpointWindow(HWND window) {
  std::string className;
  return EndpointWindows::Instance().ClassOf(window, className);
}

LRESULT SendCopyData(HWND target, WPARAM sender, const COPYDATASTRUCT& data,
                     DWORD timeoutMilliseconds) {
  std::string className;
  if (!EndpointWindows::Instance().ClassOf(target, className)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if ((data.cbData > 0 && !data.lpData) || data.cbData > kLargestCopyData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int socket = ConnectToClass(className);
  if (socket < 0) return 0;

  const RequestHeader header{kRequestMagic, data.cbData, static_cast<std::uint64_t>(sender),
                             static_cast<std::uint64_t>(data.dwData)};
  ReplyRecord reply{};
  bool timedOut = false;
  // A receiver that refused the request on its header may have answered before the data was
  // all sent: its answer is read all the same.
  if (SendAll(socket, &header, sizeof header)) SendAll(socket, data.lpData, data.cbData);
  const bool answered =
      ReceiveAll(socket, &reply, sizeof reply, timeoutMilliseconds, timedOut) && reply.magic == kReplyMagic;
  close(socket);
  if (!answered) {
    SetLastError(timedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (reply.status) {
    case kHandled:
      SetLastError(ERROR_SUCCESS);
      return static_cast<LRESULT>(reply.result);
    case kRefused:
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    case kReceiverGone:
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

}  // namespace platform
