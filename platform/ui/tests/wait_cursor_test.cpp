#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/wait_cursor.h"

namespace platform {
namespace {

TEST(WaitCursor, NestedScopesShowItOnceAndNoOwnerShowsNothing) {
  std::vector<bool> calls;
  SetWaitCursorHandler([&](bool busy) { calls.push_back(busy); });
  {
    WaitCursor outer(7);
    WaitCursor headless(0);
    { WaitCursor inner(7); }
    EXPECT_EQ(calls, std::vector<bool>{true});
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  { WaitCursor headless(0); }
  EXPECT_EQ(calls.size(), 2u);
  SetWaitCursorHandler(nullptr);
}

}  // namespace
}  // namespace platform
