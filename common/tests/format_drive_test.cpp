#include "common/format_drive.h"

#include <gtest/gtest.h>

#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/base/last_error.h"

namespace {

// Only a virtual drive takes a format, and only as a record with the new label; the real system
// drive, unknown drives and numbers past Z: are refused with the reason.
TEST(FormatDrive, VirtualDrivesTakeTheLabelAndEverythingElseIsRefusedWithWhy) {
  ASSERT_EQ(platform::DeclareVirtualDrive({.folder = hgtest::MakeTempDir("stick"), .type = platform::DRIVE_REMOVABLE,
                                           .label = "OLD"},
                                          'R'),
            'R');
  EXPECT_EQ(FormatDriveWithLabel(0, 'R' - 'A', platform::TRUE, "BACKUP"), 1);
  EXPECT_EQ(platform::FindDrive('R')->label, "BACKUP");
  EXPECT_EQ(platform::FindDrive('R')->formatRequests, 1u);

  const struct {
    platform::UINT drive;
    platform::DWORD error;
  } refusals[] = {{'C' - 'A', platform::ERROR_NOT_SUPPORTED}, {'Q' - 'A', platform::ERROR_INVALID_DRIVE},
                  {26, platform::ERROR_INVALID_DRIVE}};
  for (const auto& c : refusals) {
    EXPECT_EQ(FormatDriveWithLabel(0, c.drive, platform::FALSE, ""), 0) << c.drive;
    EXPECT_EQ(platform::GetLastError(), c.error) << c.drive;
  }
  platform::RemoveVirtualDrive('R');
}

}  // namespace
