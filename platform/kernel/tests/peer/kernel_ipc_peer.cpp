// The other process of the kernel-object and endpoint tests. Modes:
//   hold-mutex NAME READY     takes the mutex, sets the event READY, then waits to be killed
//   hold-mapping NAME READY   creates the mapping, writes "left behind" in it, sets READY, waits
//   endpoint CLASS READY      answers WM_COPYDATA for CLASS until a request with dwData 99
//   send-as-nobody CLASS EXPECT  becomes user nobody (no other groups) and sends "/Quit" to CLASS;
//                             exits 0 when EXPECT holds: "absent" (no such class in nobody's
//                             reach) or the answer as a number
//   stuck GRACE-MS MARKER READY  watches SIGTERM, then never serves its loop again; a forced
//                             exit makes MARKER first and ends with status 4
#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include "platform/base/last_error.h"
#include "platform/kernel/endpoint.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/shared_memory.h"
#include "platform/kernel/termination_watch.h"

using namespace platform;

namespace {

constexpr uid_t kNobody = 65534;

void Signal(const char* readyName) {
  HANDLE ready = CreateEvent(FALSE, FALSE, readyName);
  SetEvent(ready);
  CloseHandle(ready);
}

[[noreturn]] void WaitToBeKilled() {
  for (;;) pause();
}

int HoldMutex(const char* name, const char* readyName) {
  HANDLE mutex = CreateMutex(FALSE, name);
  if (!mutex || WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) return 2;
  Signal(readyName);
  WaitToBeKilled();
}

int HoldMapping(const char* name, const char* readyName) {
  HANDLE mapping = CreateFileMapping(4096, name);
  void* view = mapping ? MapViewOfFile(mapping) : nullptr;
  if (!view) return 2;
  std::strcpy(static_cast<char*>(view), "left behind");
  Signal(readyName);
  WaitToBeKilled();
}

// The answer tells the test what arrived: dwData, the byte count and the NULs among the bytes.
int AnswerEndpoint(const char* className, const char* readyName) {
  std::promise<void> quit;
  auto endpoint = Endpoint::Open(className, [&](WPARAM, const COPYDATASTRUCT& data) -> LRESULT {
    if (data.dwData == 99) {
      quit.set_value();
      return 1;
    }
    const char* bytes = static_cast<const char*>(data.lpData);
    LRESULT nuls = 0;
    for (DWORD i = 0; i < data.cbData; ++i) nuls += bytes[i] == '\0';
    return static_cast<LRESULT>(data.dwData) * 1000000 + data.cbData * 100 + nuls;
  });
  if (!endpoint) return 2;
  Signal(readyName);
  quit.get_future().wait();
  return 0;
}

int SendAsNobody(const char* className, const std::string& expect) {
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return 3;
  const HWND window = FindWindow(className);
  if (!window) return expect == "absent" ? 0 : 4;
  const char text[] = "/Quit";
  COPYDATASTRUCT data;
  data.cbData = sizeof text;
  data.lpData = text;
  const LRESULT result = SendCopyData(window, 0, data, 5000);
  return expect != "absent" && GetLastError() == ERROR_SUCCESS && result == std::stoll(expect) ? 0 : 1;
}

}  // namespace

// A main thread that is stuck (in a blocking open, say) and never answers SIGTERM itself.
int StayStuck(const char* graceMs, const char* marker, const char* readyName) {
  TerminationPolicy policy;
  policy.onRequest = [] {};
  policy.beforeForcedExit = [marker] { close(open(marker, O_CREAT | O_WRONLY | O_CLOEXEC, 0600)); };
  policy.forcedExitCode = 4;
  policy.grace = std::chrono::milliseconds(std::stoi(graceMs));
  const TerminationWatch watch(std::move(policy));
  Signal(readyName);
  WaitToBeKilled();
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "hold-mutex" && argc == 4) return HoldMutex(argv[2], argv[3]);
  if (mode == "hold-mapping" && argc == 4) return HoldMapping(argv[2], argv[3]);
  if (mode == "endpoint" && argc == 4) return AnswerEndpoint(argv[2], argv[3]);
  if (mode == "send-as-nobody" && argc == 4) return SendAsNobody(argv[2], argv[3]);
  if (mode == "stuck" && argc == 5) return StayStuck(argv[2], argv[3], argv[4]);
  return 64;
}
