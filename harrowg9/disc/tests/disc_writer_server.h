#pragma once
// The disc writer server as the disc tests need it: registered in the test root, or taken away
// to see what the program does without it.
#include <gtest/gtest.h>

#include "hgtest/test_root.h"
#include "platform/com/com_types.h"
#include "platform/process/module_loader.h"

namespace harrowg9 {

// Calls the server's "DllRegisterServer" or "DllUnregisterServer".
inline void CallServerExport(const char* name) {
  platform::HMODULE server = platform::LoadLibrary(hgtest::BinPath("falkwren.so"));
  ASSERT_NE(server, nullptr);
  auto call = reinterpret_cast<platform::DllRegisterServerFunction>(platform::GetProcAddress(server, name));
  ASSERT_NE(call, nullptr);
  ASSERT_EQ(call(), platform::S_OK);
}

}  // namespace harrowg9
