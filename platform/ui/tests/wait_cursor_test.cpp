/*
 * Checks that nested busy scopes reach the handler as one true and one false, and that a scope
 * opened after the handler is removed adds no call.
 */
#include "platform/ui/wait_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(WaitCursor, NestedScopesShowItOnce) {
  std::vector<bool> calls;
  SetWaitCursorHandler([&](bool busy) { calls.push_back(busy); });
  {
    WaitCursor outer;
    { WaitCursor inner; }
    EXPECT_EQ(calls, std::vector<bool>{true});
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  SetWaitCursorHandler(nullptr);
  { WaitCursor headless; }
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace platform
