/*
 * Compares the user name with the user database and checks the Windows version reported to
 * callers.
 */
#include <gtest/gtest.h>

#include <string>

#include <pwd.h>
#include <unistd.h>

#include "platform/process/os_version.h"
#include "platform/process/user_info.h"

using namespace platform;

namespace {

TEST(UserInfo, NameAdministratorAndVersion) {
  std::string name;
  EXPECT_TRUE(GetUserName(name));
  EXPECT_EQ(name, getpwuid(geteuid())->pw_name);
  if (geteuid() == 0) {
    EXPECT_TRUE(IsUserAnAdmin());
  }

  OSVERSIONINFO version;
  ASSERT_TRUE(GetVersionEx(version));
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(version.dwMajorVersion, 6u);
  EXPECT_EQ(version.dwMinorVersion, 1u);
  // The major version sits in the lowest byte and the minor in the next, so 6.1 packs as 0x0106; a
  // clear top bit marks the NT family.
  const DWORD packed = GetVersion();
  EXPECT_EQ(packed & 0xFF, 6u);
  EXPECT_EQ((packed >> 8) & 0xFF, 1u);
  EXPECT_EQ(packed & 0x80000000u, 0u);
}

}  // namespace
