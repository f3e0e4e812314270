#include "platform/process/library_function.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstddef>
#include <string>

#include "platform/process/module_loader.h"

using namespace platform;

namespace {

int lookups = 0;

void* CountedLookup(const char* name) {
  ++lookups;
  static const HMODULE zlib = LoadSystemLibrary("libz.so.1");
  static const HMODULE libc = LoadSystemLibrary("libc.so.6");
  void* entry = GetProcAddress(zlib, name);
  return entry != nullptr ? entry : GetProcAddress(libc, name);
}

// The mail, printer, disc and GIO layers call their libraries this way.
TEST(LibraryFunction, IsLookedUpAtItsFirstCallOnlyWithFixedOrVariableArguments) {
  const LibraryFunction<decltype(&::crc32)> checksum{CountedLookup, "crc32"};
  // (glibc declares its own functions noexcept, which the libraries' functions are not.)
  const LibraryFunction<int (*)(char*, std::size_t, const char*, ...)> format{CountedLookup, "snprintf"};
  EXPECT_EQ(lookups, 0);

  const auto* bytes = reinterpret_cast<const Bytef*>("123456789");
  EXPECT_EQ(checksum(0, bytes, 9), 0xCBF43926u);
  EXPECT_EQ(checksum(0, bytes, 9), 0xCBF43926u);
  char text[32];
  EXPECT_EQ(format(text, sizeof text, "%s-%d", "run", 7), 5);
  EXPECT_EQ(std::string(text), "run-7");
  EXPECT_EQ(format(text, sizeof text, "%d", 42), 2);
  EXPECT_EQ(lookups, 2);
}

}  // namespace
