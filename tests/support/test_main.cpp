// The main of every test program: gives the process its own state root and home, so nothing a
// test does reaches the real user's files, drives, trash or power.
#include <gtest/gtest.h>

#include "hgtest/process_root.h"

int main(int argc, char** argv) {
  const hgtest::ProcessRoot root;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
