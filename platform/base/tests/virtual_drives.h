#pragma once
// Test fixture: every test starts and ends with a fresh drive table (C: alone).
#include "platform/base/drive_table.h"
#include "platform/base/state_root.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace platform {

class VirtualDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove((MachineStateDir() + "/drives").c_str()); }
  void TearDown() override { std::remove((MachineStateDir() + "/drives").c_str()); }
};

}  // namespace platform
