/*
 * Listens on a loopback port the kernel picks, then either accepts connections or blocks its own
 * queue with one that it holds open until destruction.
 */
#include "hgtest/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hgtest/test_root.h"

namespace hgtest {

namespace {

sockaddr_in LoopbackAddress(unsigned short port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

}  // namespace

LoopbackListener::LoopbackListener(int backlog) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the kernel choose, so getsockname must read the real port back. If any
  // step fails, port_ stays 0.
  if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, backlog) == 0 &&
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  if (fillerFd_ >= 0) close(fillerFd_);
  if (fd_ >= 0) close(fd_);
}

int LoopbackListener::Accept() { return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

bool LoopbackListener::FillAcceptQueue() {
  fillerFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = LoopbackAddress(port_);
  if (connect(fillerFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
  // Full once it holds more connections nobody accepted than its backlog.
  return WaitUntil([this] {
    tcp_info info{};
    socklen_t size = sizeof info;
    // For a listening socket Linux reports the queue length in tcpi_unacked and the backlog in
    // tcpi_sacked. With backlog 0, the one filler connection gives 1 > 0, which is full.
    return getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_unacked > info.tcpi_sacked;
  });
}

}  // namespace hgtest
