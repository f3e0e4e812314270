#include "platform/process/library_function.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstddef>
#include <string>

using namespace platform;

namespace {

const SystemLibrary zlib{"libz.so.1"};
const SystemLibrary libc{"libc.so.6"};
const SystemLibrary missing{"libharrowgleam-missing.so.9"};

// The mail, printer, disc and GIO layers call their libraries this way.
TEST(LibraryFunction, CallsWithFixedOrVariableArgumentsReachTheLibrary) {
  const LibraryFunction<decltype(&::crc32)> checksum{zlib, "crc32"};
  // (glibc declares its own functions noexcept, which the libraries' functions are not.)
  const LibraryFunction<int (*)(char*, std::size_t, const char*, ...)> format{libc, "snprintf"};

  const auto* bytes = reinterpret_cast<const Bytef*>("123456789");
  EXPECT_EQ(checksum(0, bytes, 9), 0xCBF43926u);
  EXPECT_EQ(checksum(0, bytes, 9), 0xCBF43926u);
  char text[32];
  EXPECT_EQ(format(text, sizeof text, "%s-%d", "run", 7), 5);
  EXPECT_EQ(std::string(text), "run-7");
}

// The layers check Loaded before their first call and fail that call's service with a clear error.
TEST(LibraryFunction, AMissingLibraryIsNotLoadedAndHasNoEntries) {
  EXPECT_TRUE(zlib.Loaded());
  EXPECT_FALSE(missing.Loaded());
  EXPECT_EQ(missing.Entry("crc32"), nullptr);
  EXPECT_EQ(zlib.Entry("no_such_function"), nullptr);
}

}  // namespace
