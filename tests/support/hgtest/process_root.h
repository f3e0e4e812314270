#pragma once
// The state root a test process runs under: a fresh HARROWGLEAM_ROOT with HOME and the XDG
// folders inside it, removed again when the object goes (unless HG_KEEP_TEST_ROOT is set). Both
// test mains make one before anything else runs; a child process started by a test keeps its
// parent's root.
#include <string>

namespace hgtest {

class ProcessRoot {
 public:
  ProcessRoot();
  ~ProcessRoot();
  ProcessRoot(const ProcessRoot&) = delete;
  ProcessRoot& operator=(const ProcessRoot&) = delete;

 private:
  std::string root_;
  bool own_ = false;
};

}  // namespace hgtest
