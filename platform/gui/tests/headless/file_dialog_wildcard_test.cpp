// The system's filter texts as wx wildcards.
#include <gtest/gtest.h>

#include "platform/gui/file_dialog_window.h"

namespace platform {
namespace {

// The closing "||" is dropped while the pairs stay as they are: "Programs|*.exe;*.com||" becomes
// "Programs|*.exe;*.com", its two patterns still joined by a semicolon. An empty filter gives an
// empty wildcard.
TEST(FileDialogWildcard, FilterPairsBecomeWxWildcards) {
  const struct {
    const char* filter;
    const char* wildcard;
  } cases[] = {
      {"Task scripts (*.hgs)|*.hgs|All files (*.*)|*.*||", "Task scripts (*.hgs)|*.hgs|All files (*.*)|*.*"},
      {"Programs|*.exe;*.com||", "Programs|*.exe;*.com"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WxWildcard(c.filter), c.wildcard) << c.filter;
}

}  // namespace
}  // namespace platform
