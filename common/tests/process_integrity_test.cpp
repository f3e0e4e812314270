// The mandatory level of a process follows its effective user: root is high, anyone else
// medium; a process that is gone has none.
#include <gtest/gtest.h>

#include "common/process_privileges.h"
#include "hgtest/test_root.h"
#include "platform/process/process.h"

TEST(ProcessIntegrityLevel, RootIsHighAnyoneElseMediumAndAGoneProcessHasNone) {
  platform::DWORD level = 0;
  ASSERT_EQ(GetProcessIntegrityLevel(platform::GetCurrentProcessId(), level), 0u);
  const bool root = hgtest::ShellOutput("id -u") == "0\n";
  EXPECT_EQ(level, root ? kHighIntegrityLevel : kMediumIntegrityLevel);

  platform::DWORD untouched = 7;
  EXPECT_NE(GetProcessIntegrityLevel(0x7FFFFFFF, untouched), 0u);
  EXPECT_EQ(untouched, 7u);
}
