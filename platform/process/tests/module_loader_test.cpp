#include <gtest/gtest.h>

#include <string>

#include "platform/base/last_error.h"
#include "platform/process/module_loader.h"

using namespace platform;

namespace {

// The disc layer loads its libraries this way when a disc is first used.
TEST(ModuleLoader, ASystemLibraryLoadsByItsFileNameAndNeverByAPath) {
  const HMODULE library = LoadSystemLibrary("libz.so.1");
  ASSERT_NE(library, nullptr);
  const auto version = reinterpret_cast<const char* (*)()>(GetProcAddress(library, "zlibVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_FALSE(std::string(version()).empty());

  EXPECT_EQ(LoadSystemLibrary("libharrowgleam-missing.so.9"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadSystemLibrary("/lib/x86_64-linux-gnu/libz.so.1"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

}  // namespace
