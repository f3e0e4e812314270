// Where a service child finds its five folders: the per-user mirror under HKLM, which only a
// start that may write the machine's store leaves, and, when it runs as the user it works for
// (as the system scheduler starts it), that user's own settings for what the mirror lacks.
#include <gtest/gtest.h>

#include <string>

#include "common/registry_helpers.h"
#include "harrowg9/core/core_settings.h"
#include "harrowg9/core/folder_settings.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

using FolderSettingsTest = ProcessStateTest;

TEST_F(FolderSettingsTest, AServiceChildOfItsOwnUserFallsBackToThatUsersSettings) {
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");
  std::string me;
  platform::GetUserName(me);
  ASSERT_TRUE(WriteSettingText(settings::kBackupSetPath, "C:\\Own\\Sets"));
  ASSERT_TRUE(WriteSettingText(settings::kLogFolderPath, "C:\\Own\\Logs"));
  ServiceChildFlag = 1;
  const struct {
    const char* what;
    std::string user;
    const char* mirroredSets;  // null: no mirror
    std::string sets;
    std::string logs;
  } cases[] = {
      {"no mirror: the user's own", me, nullptr, "C:\\Own\\Sets", "C:\\Own\\Logs"},
      {"the mirror first", me, "C:\\Mirror\\Sets", "C:\\Mirror\\Sets", "C:\\Own\\Logs"},
      {"a child for another user reads no settings of ours", "someone-else", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AssignUserName(c.user);
    if (c.mirroredSets) WriteProductMachineString(c.user, settings::kBackupSetPath.key, c.mirroredSets);
    EXPECT_EQ(LoadFolderSettings(), 1);
    EXPECT_EQ(GetProcessFolder(ProcessFolder::BackupSetPath), c.sets);
    EXPECT_EQ(GetProcessFolder(ProcessFolder::LogFolderPath), c.logs);
  }
}

}  // namespace
}  // namespace harrowg9
