#pragma once
// A plain listening socket on 127.0.0.1 (an ephemeral port), for tests of network code that
// need a peer of their own or one that never answers.
namespace hgtest {

class LoopbackListener {
 public:
  explicit LoopbackListener(int backlog = 1);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int Fd() const { return fd_; }
  // 0 when it could not listen.
  unsigned short Port() const { return port_; }
  // Waits for one connection; its descriptor (the caller closes it), or -1.
  int Accept();
  // For a listener with backlog 0: puts one connection nobody accepts into its queue, after
  // which further handshakes are dropped and a connect can only time out. False when the queue
  // did not fill.
  bool FillAcceptQueue();

 private:
  int fd_ = -1;
  int fillerFd_ = -1;
  unsigned short port_ = 0;
};

}  // namespace hgtest
