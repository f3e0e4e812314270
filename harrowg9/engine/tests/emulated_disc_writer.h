#pragma once
// Disc tests on both back ends: the registered disc writer server (which shares the test
// program's platform state) and the kit, both answering from emulated recorders.
#include <gtest/gtest.h>

#include "hgtest/test_root.h"
#include "platform/com/com_types.h"
#include "platform/process/module_loader.h"

namespace harrowg9::test {

inline void RegisterDiscWriterServer() {
  platform::HMODULE server = platform::LoadLibrary(hgtest::BinPath("falkwren.so"));
  ASSERT_NE(server, nullptr);
  auto registerServer =
      reinterpret_cast<platform::DllRegisterServerFunction>(platform::GetProcAddress(server, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), platform::S_OK);
}

}  // namespace harrowg9::test
