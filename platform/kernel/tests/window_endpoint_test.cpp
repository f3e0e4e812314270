// Requests to a window's endpoint reach the window's procedure on the window's own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/base/last_error.h"
#include "platform/kernel/message_loop.h"
#include "platform/kernel/window_endpoint.h"
#include "platform/kernel/window_handles.h"

namespace platform {

// The test thread owns the window and a second thread sends. The handler runs while the test
// thread sits in WaitMessageTimeout, the call that lets the sender's request in.
TEST(WindowEndpointTest, RequestRunsOnTheWindowsThreadWithItsBytes) {
  const DWORD ownThread = GetCurrentThreadId();
  DWORD handledOn = 0;
  std::string received;
  const HWND window = CreateMessageTarget([&](HWND, UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    if (message != WM_COPYDATA) return 0;
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    handledOn = GetCurrentThreadId();
    received.assign(static_cast<const char*>(record->lpData), record->cbData);
    return 7;
  });
  std::unique_ptr<WindowEndpoint> endpoint = WindowEndpoint::Open("HGWindowEndpointTest", window);
  ASSERT_TRUE(endpoint);

  // Atomic because the sender writes it while this thread polls it. The start value -1 differs
  // from the handler's 7 and from the 0 of a failed send, so the loop ends once the send has
  // returned either.
  std::atomic<LRESULT> answer{-1};
  std::thread sender([&] {
    COPYDATASTRUCT record;
    const char bytes[] = {'/', 'Q', 'u', 'i', 't'};  // no terminator
    // Five bytes, so cbData alone tells the handler where the text ends.
    record.cbData = sizeof bytes;
    record.lpData = bytes;
    answer = SendCopyData(FindWindow("HGWindowEndpointTest"), 0, record, 10000);
  });
  while (answer == -1) WaitMessageTimeout(50);
  sender.join();

  EXPECT_EQ(answer, 7);
  EXPECT_EQ(handledOn, ownThread);
  EXPECT_EQ(received, "/Quit");
  // Closing the endpoint takes its name away while the window still lives.
  endpoint.reset();
  EXPECT_EQ(FindWindow("HGWindowEndpointTest"), 0u);
  DestroyMessageTarget(window);
}

TEST(WindowEndpointTest, RequestToAWindowThatIsGoneFailsAtTheSender) {
  // This handler would answer 1, so the 0 expected below shows that the answer did not come from
  // it.
  const HWND window = CreateMessageTarget([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
  std::unique_ptr<WindowEndpoint> endpoint = WindowEndpoint::Open("HGWindowEndpointGone", window);
  ASSERT_TRUE(endpoint);
  DestroyMessageTarget(window);  // the window closed; its endpoint is not shut yet

  const char bytes[] = "/Quit";
  COPYDATASTRUCT record;
  record.cbData = sizeof bytes;
  record.lpData = bytes;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SendCopyData(FindWindow("HGWindowEndpointGone"), 0, record, 10000), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace platform
