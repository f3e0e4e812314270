/*
 * Checks that errno values turn into the Win32 codes that callers compare against, and that the
 * last error set by one thread is not seen by another.
 */
#include "platform/base/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace platform {
namespace {

TEST(LastError, MapsErrnoToTheCodesCallersBranchOn) {
  const struct {
    int errnoValue;
    DWORD expected;
  } cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_ACCESS_DENIED},  {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.errnoValue), c.expected) << c.errnoValue;
}

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  std::thread other([] {
    // A new thread starts at ERROR_SUCCESS, although its creator has just set another code.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    SetLastError(ERROR_DISK_FULL);
  });
  other.join();
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace platform
