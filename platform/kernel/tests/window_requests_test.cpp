/*
 * Sends title, repaint and foreground requests to a window without a screen and checks which
 * messages reach its procedure.
 */
#include "platform/kernel/window_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/messages.h"
#include "platform/kernel/window_target.h"

namespace platform {
namespace {

// A headless window that keeps a title and records the other requests.
class TitledTarget : public MessageTarget {
 public:
  std::string title;
  std::vector<UINT> requests;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Kept in order of arrival, text requests included, which is why the test looks at the end of
    // the list.
    requests.push_back(message);
    switch (message) {
      case WM_SETTEXT:
        title = reinterpret_cast<const char*>(lParam);
        return TRUE;
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(title.size());
      case WM_GETTEXT: {
        // wParam is the buffer size with room for the terminator. A title of 5 characters and a
        // size of 4 copy min(5, 3) = 3, put the zero at index 3 and return 3.
        const std::size_t copied = std::min(title.size(), static_cast<std::size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), title.data(), copied);
        reinterpret_cast<char*>(lParam)[copied] = '\0';
        return static_cast<LRESULT>(copied);
      }
      default:
        return 0;
    }
  }
};

TEST(WindowRequests, TitleRepaintAndFrontReachTheTarget) {
  TitledTarget window;
  EXPECT_TRUE(SetWindowText(window.Handle(), "Harrowgleam - Loading 'C:\\a.zip'"));
  EXPECT_EQ(GetWindowText(window.Handle()), "Harrowgleam - Loading 'C:\\a.zip'");
  EXPECT_TRUE(UpdateWindow(window.Handle()));
  EXPECT_TRUE(SetForegroundWindow(window.Handle()));
  EXPECT_EQ(window.requests.back(), static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(window.requests[window.requests.size() - 2], static_cast<UINT>(WM_PAINT));

  // Stands for a handle that no live target has.
  const HWND dead = window.Handle() + 1000;
  EXPECT_EQ(GetWindowText(dead), "");
  EXPECT_FALSE(UpdateWindow(dead));
}

}  // namespace
}  // namespace platform
