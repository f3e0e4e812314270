#pragma once
// Real backup sets for the restore wizard's tests: three sessions of an incremental task that
// keeps every version (a.txt changes in the second, c.txt arrives in the third), each archive
// named after its own start second.
#include <ctime>
#include <map>
#include <string>

#include "harrowg9/engine/tests/restore_run_fixture.h"

namespace harrowg9::test {

// The restored bytes of every file, without times.
inline std::map<std::string, std::string> BytesOf(const Tree& tree) {
  std::map<std::string, std::string> bytes;
  for (const auto& [name, item] : tree) bytes[name] = item.bytes;
  return bytes;
}

class RestoreSetTest : public RestoreRunTest {
 protected:
  void MakeThreeSessions() {
    WriteTask("T", TypeAndVersions(1, 5));
    RunInNewSecond();
    WriteSource("a.txt", "changed\n");
    RunInNewSecond();
    WriteSource("c.txt", "third\n");
    RunInNewSecond();
    tree_.LoadAllTasks();
    taskItem_ = tree_.FindTaskItem("T");
  }

  platform::HTREEITEM taskItem_ = 0;

 private:
  void RunInNewSecond() {
    const std::time_t last = lastRun_;
    ASSERT_TRUE(hgtest::WaitUntil([last] { return std::time(nullptr) != last; }));
    lastRun_ = std::time(nullptr);
    Run("T");
  }

  std::time_t lastRun_ = 0;
};

}  // namespace harrowg9::test
