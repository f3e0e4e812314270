#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "peer_process.h"
#include "platform/base/last_error.h"
#include "platform/kernel/endpoint.h"

using namespace platform;
using kerneltest::kPatience;
using kerneltest::Peer;

namespace {

using Handle = std::unique_ptr<KernelObject, HandleCloser>;

COPYDATASTRUCT Record(std::uintptr_t dwData, const std::string& bytes) {
  COPYDATASTRUCT data;
  data.dwData = dwData;
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.empty() ? nullptr : bytes.data();
  return data;
}

TEST(Endpoint, RoundTripBetweenProcessesReturnsTheReceiversResult) {
  Handle ready(kerneltest::ReadyEvent("Local\\endpoint-ready"));
  Peer receiver({"endpoint", "Harrowgleam9", "Local\\endpoint-ready"});
  ASSERT_TRUE(receiver.Started());
  ASSERT_EQ(WaitForSingleObject(ready.get(), kPatience), WAIT_OBJECT_0);

  const HWND window = FindWindow("Harrowgleam9");
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(IsEndpointWindow(window));
  EXPECT_EQ(FindWindow("HARROWGLEAM9"), window);  // class names ignore letter case

  // The receiver answers dwData * 1000000 + byte count * 100 + NULs among the bytes: the count
  // is exact, with NULs inside and none added at the end.
  const std::string withNuls("/B \0\"C:\\x.hgs\"\0", 15);
  EXPECT_EQ(SendCopyData(window, 7, Record(3, withNuls)), 3 * 1000000 + 15 * 100 + 2);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(SendCopyData(window, 7, Record(0, "")), 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const std::string large(200000, 'x');
  EXPECT_EQ(SendCopyData(window, 7, Record(1, large)), 1000000 + 200000LL * 100);

  EXPECT_EQ(SendCopyData(window, 7, Record(99, "")), 1);
  EXPECT_EQ(receiver.ExitCode(), 0);
  EXPECT_EQ(FindWindow("Harrowgleam9"), 0u);
  EXPECT_EQ(SendCopyData(window, 7, Record(3, "late")), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(Endpoint, OneOwnerPerClassAndHandlerOffTheCallersThread) {
  std::thread::id handlerThread;
  auto endpoint = Endpoint::Open("HGMScheduler9", [&](WPARAM sender, const COPYDATASTRUCT& data) {
    handlerThread = std::this_thread::get_id();
    return static_cast<LRESULT>(sender + data.cbData);
  });
  ASSERT_TRUE(endpoint);
  const auto unused = [](WPARAM, const COPYDATASTRUCT&) { return LRESULT{0}; };
  EXPECT_FALSE(Endpoint::Open("hgmscheduler9", unused));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

  const HWND window = FindWindow("HGMScheduler9");
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SendCopyData(window, 40, Record(0, "/Tray")), 45);
  EXPECT_NE(handlerThread, std::this_thread::get_id());

  COPYDATASTRUCT countedWithoutData;
  countedWithoutData.cbData = 4;
  EXPECT_EQ(SendCopyData(window, 0, countedWithoutData), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SendCopyData(12345, 0, Record(0, "x")), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(IsEndpointWindow(12345));

  endpoint.reset();
  EXPECT_EQ(FindWindow("HGMScheduler9"), 0u);
}

TEST(Endpoint, RefusesAPeerOfAnotherUser) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the sending process as user nobody";
  }
  std::atomic<int> handled{0};
  // A machine-wide class, so that a process of another user finds it at all.
  auto endpoint = Endpoint::Open("HGMScheduler9S", [&](WPARAM, const COPYDATASTRUCT&) {
    ++handled;
    return LRESULT{1};
  });
  ASSERT_TRUE(endpoint);
  Peer stranger({"send-as-nobody", "HGMScheduler9S"});
  ASSERT_TRUE(stranger.Started());
  EXPECT_EQ(stranger.ExitCode(), 0) << "3: could not become nobody, 4: not found, 1: not refused";
  EXPECT_EQ(handled.load(), 0);
}

}  // namespace
