#pragma once
// Test fixture: every test starts and ends with no virtual drives or shares in the table.
#include "platform/base/drive_table.h"

#include <gtest/gtest.h>

namespace platform {

class VirtualDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveAllVirtual(); }
  void TearDown() override { RemoveAllVirtual(); }

 private:
  static void RemoveAllVirtual() {
    for (const DriveEntry& entry : ReadDriveTable()) {
      if (!entry.isVirtual) continue;
      if (entry.letter)
        RemoveVirtualDrive(entry.letter);
      else
        RemoveVirtualShare(entry.share);
    }
  }
};

}  // namespace platform
