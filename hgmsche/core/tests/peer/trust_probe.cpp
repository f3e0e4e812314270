// What a local user can do towards the schedulers, for the end-to-end tests that run it as
// another user. Prints what happened on one line; exits 0 when it was delivered, else 1.
//   request CLASS add|edit|delete|check|clear OWNER PATH  a schedule request of owner key
//                       "Harrowgleam" + OWNER for the task script at the POSIX path (a path
//                       in the Windows form, "C:\...", is sent as it is): daily from today on,
//                       its task the quoted path; prints "answer N"
//   text CLASS TEXT     the bytes of TEXT by WM_COPYDATA; prints "answer N"
//   queue NAME          opens the shared-memory queue NAME as a client and writes a request to it;
//                       prints "written" or "queue error N"
//   flood CLASS N       sends requests of the largest size there is over N connections side by
//                       side, again and again until it is ended; prints "flooding" once all began
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/xqueue.h"
#include "hgmsche/core/script_ownership.h"
#include "hgmsche/core/sv_script.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/kernel/endpoint.h"
#include "records/schedule_request.h"

namespace {

std::vector<std::uint8_t> RequestBytes(std::int32_t command, const std::string& owner, const std::string& path) {
  ScheduleRequest request;
  request.command = command;
  request.ownerKey = hgmsche::MakeOwnerKey(owner);
  request.scriptPath = path.empty() || path.starts_with("C:\\") ? path : platform::ToWindowsPath(path);
  // Daily from the next whole minute: a schedule set after its start time would wait for the next
  // day.
  const std::time_t now = std::time(nullptr);
  std::tm start{};
  localtime_r(&now, &start);
  const std::time_t nextMinute = now - start.tm_sec + 60;
  localtime_r(&nextMinute, &start);
  request.startDate = static_cast<std::uint16_t>(start.tm_mday | (start.tm_mon + 1) << 5 | (start.tm_year - 80) << 9);
  request.startTime = static_cast<std::uint16_t>(start.tm_hour << 11 | start.tm_min << 5);
  request.scheduleType = hgmsche::kDaily;
  request.scheduleData[0] = 1;
  request.parameters = "\"" + request.scriptPath + "\"";
  request.wait = 1;
  std::vector<std::uint8_t> bytes(kScheduleRequestSize);
  SerializeScheduleRequest(
      request, std::span<std::uint8_t, kScheduleRequestSize>(bytes.data(), kScheduleRequestSize));
  return bytes;
}

int Send(const std::string& className, const void* data, std::size_t size) {
  const platform::HWND window = platform::FindWindow(className);
  if (window == 0) {
    std::printf("no window %s (error %u)\n", className.c_str(), static_cast<unsigned>(platform::GetLastError()));
    return 1;
  }
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(size);
  record.lpData = data;
  platform::SetLastError(platform::ERROR_SUCCESS);
  const platform::LRESULT answer = platform::SendCopyData(window, 0, record, 30000);
  const platform::DWORD error = platform::GetLastError();
  std::printf("answer %lld error %u\n", static_cast<long long>(answer), static_cast<unsigned>(error));
  return error == platform::ERROR_SUCCESS ? 0 : 1;
}

int Flood(const std::string& className, int connections) {
  const platform::HWND window = platform::FindWindow(className);
  if (window == 0) {
    std::printf("no window %s\n", className.c_str());
    return 1;
  }
  const std::vector<char> large(platform::kLargestCopyData);
  std::atomic<int> begun{0};
  std::vector<std::thread> senders;
  for (int n = 0; n < connections; ++n) {
    senders.emplace_back([&] {
      platform::COPYDATASTRUCT record;
      record.cbData = static_cast<platform::DWORD>(large.size());
      record.lpData = large.data();
      for (++begun;; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        platform::SendCopyData(window, 0, record, 30000);
    });
  }
  while (begun < connections) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::puts("flooding");
  std::fflush(stdout);
  for (std::thread& sender : senders) sender.join();
  return 0;
}

int WriteQueue(const std::string& name) {
  CXQueue queue;
  platform::DWORD result = queue.Open(name);
  if (result == XQ_DONE) {
    const std::vector<std::uint8_t> bytes = RequestBytes(kScheduleClearAll, "root", "");
    result = queue.Write(bytes.data(), static_cast<platform::DWORD>(bytes.size()), 100);
  }
  if (result == XQ_DONE) {
    std::puts("written");
    return 0;
  }
  std::printf("queue error %u\n", static_cast<unsigned>(result));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::map<std::string, std::int32_t> commands = {{"add", kScheduleAdd},
                                                        {"edit", kScheduleEdit},
                                                        {"delete", kScheduleDelete},
                                                        {"check", kScheduleCheck},
                                                        {"clear", kScheduleClearAll}};
  if (arguments.size() == 5 && arguments[0] == "request" && commands.contains(arguments[2])) {
    const std::vector<std::uint8_t> bytes = RequestBytes(commands.at(arguments[2]), arguments[3], arguments[4]);
    return Send(arguments[1], bytes.data(), bytes.size());
  }
  if (arguments.size() == 3 && arguments[0] == "text") return Send(arguments[1], arguments[2].data(), arguments[2].size());
  if (arguments.size() == 2 && arguments[0] == "queue") return WriteQueue(arguments[1]);
  if (arguments.size() == 3 && arguments[0] == "flood") return Flood(arguments[1], std::stoi(arguments[2]));
  std::fputs("usage: hg_trust_probe request CLASS add|edit|delete|check|clear OWNER PATH | text CLASS TEXT | queue NAME"
             " | flood CLASS N\n",
             stderr);
  return 2;
}
