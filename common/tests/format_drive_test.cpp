#include "common/format_drive.h"

#include "platform/base/last_error.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDrive, IsNeverDoneAndSaysWhy) {
  EXPECT_EQ(FormatDriveWithLabel(0, 4, platform::TRUE, "BACKUP"), 0);
  EXPECT_EQ(platform::GetLastError(), platform::ERROR_NOT_SUPPORTED);
}

}  // namespace
