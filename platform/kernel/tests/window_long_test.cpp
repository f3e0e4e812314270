/*
 * Checks the user value a window keeps, from its zero start through two replacements to the
 * window's death, and the errors for a bad index and a dead window.
 */
#include "platform/kernel/window_long.h"

#include <gtest/gtest.h>

#include "platform/base/last_error.h"
#include "platform/kernel/window_handles.h"

namespace platform {
namespace {

TEST(WindowLong, KeepsTheUserDataUntilTheWindowDies) {
  const HWND window = CreateMessageTarget([](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  ASSERT_NE(window, 0u);
  EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 0);
  int value = 0;
  EXPECT_EQ(SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&value)), 0);
  EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&value));
  // A set hands back the value it replaced, here the address stored above.
  EXPECT_EQ(SetWindowLongPtr(window, GWLP_USERDATA, 7), reinterpret_cast<LONG_PTR>(&value));

  EXPECT_EQ(GetWindowLongPtr(window, -4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

  DestroyMessageTarget(window);
  EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SetWindowLongPtr(window, GWLP_USERDATA, 1), 0);
}

}  // namespace
}  // namespace platform
