/*
 * Gives task tests a known starting state and helpers to build jobs, paths and byte images. SetUp
 * clears the settings store and points the script and backup set folders into a new temporary
 * folder, which Path and PosixPath then name files in. Questions asked during a test go to
 * prompter_, where the test queues answers beforehand and inspects what was asked.
 */
#pragma once
// A settings store of its own, folder settings below the test's folder, a scripted prompter and
// a job built as the job builders build it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/tasks/task_job.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NameSettingsStore();
    // Cleared here as well as in TearDown, so settings left by a run that ended early do not reach
    // this test.
    platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey);
    folder_ = platform::ToWindowsPath(hgtest::MakeTempDir("task"));
    SetProcessFolder(ProcessFolder::ScriptFolderPath, folder_ + "\\Scripts");
    SetProcessFolder(ProcessFolder::BackupSetPath, folder_ + "\\Sets");
    // The flag is global, and a test that sets it may stop at a failed assertion before it resets
    // it.
    UnattendedFlag = 0;
  }
  void TearDown() override { platform::RegDeleteTree(platform::HKEY_CURRENT_USER, kSettingsStoreKey); }

  // CreatePages has to run before a test touches the job's pages, such as m_pCompress or m_pFTP1.
  static std::unique_ptr<CTaskJob> NewJob() {
    auto job = std::make_unique<CTaskJob>();
    job->Reset();
    job->CreatePages();
    return job;
  }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  std::string PosixPath(const std::string& name) const { return platform::ToPosixPath(Path(name)); }

  std::shared_ptr<platform::ScriptedPrompter> prompter_ = std::make_shared<platform::ScriptedPrompter>();
  // Must stay declared after prompter_, from which it is initialized.
  platform::ScopedPrompter scopedPrompter_{prompter_};
  std::string folder_;
};

// Little-endian writes into a byte image, for records built by hand.
inline void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  // The image must already reach offset + 4, as nothing here grows it. 0x00050002 is stored as 02
  // 00 05 00.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
// Writes no closing zero; the text ends where the zero-filled image goes on.
inline void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, const std::string& text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace harrowg9
