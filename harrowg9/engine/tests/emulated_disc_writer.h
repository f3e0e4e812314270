#pragma once
// Disc tests on both back ends: the registered disc writer server (which shares the test
// program's platform state) and the kit, both answering from emulated recorders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/com/com_types.h"
#include "platform/process/module_loader.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9::test {

inline void RegisterDiscWriterServer() {
  platform::HMODULE server = platform::LoadLibrary(hgtest::BinPath("falkwren.so"));
  ASSERT_NE(server, nullptr);
  auto registerServer =
      reinterpret_cast<platform::DllRegisterServerFunction>(platform::GetProcAddress(server, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), platform::S_OK);
}

// The user swaps discs when asked for the next one: what the drive showed is kept first.
class DiscSwapper : public platform::ScriptedPrompter {
 public:
  std::function<void()> swap;
  int MessageBox(const platform::MessageBoxRequest& request) override {
    if (request.text.rfind("Please insert disk", 0) == 0) swap();
    return ScriptedPrompter::MessageBox(request);
  }
};

// The files of the disc in drive E:, by their path below the drive's root.
inline std::map<std::string, std::string> DiscFiles() {
  std::map<std::string, std::string> files;
  const std::string root = platform::ToPosixPath("E:\\");
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(root)] = hgtest::ReadFile(entry.path());
  }
  return files;
}

}  // namespace harrowg9::test
