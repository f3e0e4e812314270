// Formatting a drive as the program's commands do: the drive number names the letter, the
// medium becomes FAT32 with the label, and a medium that could not be formatted is explained
// to the user with the disk service's reason.
#include "common/format_drive.h"

#include <gtest/gtest.h>

#include <memory>

#include "hgtest/disk_service_mock.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"
#include "platform/ui/scripted_prompter.h"

namespace {

TEST(FormatDrive, FormatsTheNumberedDriveOrTellsTheUserWhyNot) {
  hgtest::DiskServiceMock service;
  if (!service.Ready()) GTEST_SKIP() << "the emulated disk service did not start";
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  const std::string folder = hgtest::MakeTempDir("stick");
  const char letter = platform::DeclareVirtualDrive({.folder = folder, .type = platform::DRIVE_REMOVABLE});
  const platform::UINT number = static_cast<platform::UINT>(letter - 'A');
  service.AddMedium("sdk1", folder);

  EXPECT_EQ(FormatDriveWithLabel(0, number, platform::TRUE, "HGM 001"), 1);
  EXPECT_EQ(service.TakeCalls(), (std::vector<std::string>{
                                     "Unmount sdk1", "Format sdk1 vfat label=HGM 001 erase= interactive=True",
                                     "Mount sdk1"}));
  EXPECT_TRUE(prompter->Asked().empty());

  service.SetRefusing(true);
  prompter->AnswerMessageBox(platform::IDOK,
                             "The removable disk could not be formatted.\n\nNot authorized to perform operation");
  EXPECT_EQ(FormatDriveWithLabel(0, number, platform::FALSE, "HGM 001"), 2);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_ACCESS_DENIED);
  EXPECT_TRUE(service.TakeCalls().empty());
}

}  // namespace
