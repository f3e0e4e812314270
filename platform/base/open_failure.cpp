/*
 * Keeps one process-wide table of paths whose opening is to fail, each with its errno. Setting and
 * clearing change it under the mutex; the lookup reads the armed flag first and takes the mutex
 * only when that is set.
 */
#include "platform/base/open_failure.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/base/path_map.h"
#include "platform/base/state_root.h"

namespace platform {

namespace {

struct OpenFailures {
  std::atomic<bool> armed{false};  // spares every open the lock while no test asked
  std::mutex mutex;
  std::map<std::string, int> errors;  // POSIX path -> errno
};

OpenFailures& TestOpenFailures() {
  static OpenFailures failures;
  return failures;
}

}  // namespace

void SetOpenFailureForTests(std::string_view path, int error) {
  if (!IsUnderTestRoot()) return;
  // The lookup compares text exactly, so keys are kept in POSIX form: "C:\a.txt" is stored as
  // "/a.txt". A path that maps to nothing is dropped.
  const std::string posixPath = path.starts_with('/') ? std::string(path) : ToPosixPath(path);
  if (posixPath.empty()) return;
  OpenFailures& failures = TestOpenFailures();
  std::lock_guard lock(failures.mutex);
  failures.errors[posixPath] = error;
  failures.armed = true;
}

void ClearOpenFailuresForTests() {
  OpenFailures& failures = TestOpenFailures();
  std::lock_guard lock(failures.mutex);
  failures.errors.clear();
  failures.armed = false;
}

int OpenFailureForTests(const std::string& posixPath) {
  OpenFailures& failures = TestOpenFailures();
  if (!failures.armed.load()) return 0;
  std::lock_guard lock(failures.mutex);
  const auto found = failures.errors.find(posixPath);
  return found == failures.errors.end() ? 0 : found->second;
}

}  // namespace platform
