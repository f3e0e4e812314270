/*
 * Checks the text loaders, the restore point call and the path helpers against fixed expected
 * values. The ids used must exist in the string table linked into the test. The restore point test
 * replaces the prompter for its own scope, so its message box is answered by script.
 */
#include "common/resource_strings.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/restore_point.h"
#include "common/shell_folders.h"
#include "platform/ui/scripted_prompter.h"

namespace {

TEST(ResourceStrings, LoadsCopiesFromAnyThread) {
  EXPECT_EQ(LoadResString(57344), "Harrowgleam 9");
  EXPECT_EQ(LoadResStringW(57344), u"Harrowgleam 9");
  EXPECT_EQ(LoadStringResource(1), "");
  // Each thread keeps its own text however the loads interleave.
  std::vector<std::thread> threads;
  // One slot per thread, so the failure counts need no lock; they are read only after every join.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      const platform::UINT id = t % 2 ? 65492 : 57344;
      const std::string expected = t % 2 ? "bytes" : "Harrowgleam 9";
      for (int i = 0; i < 2000; ++i)
        if (LoadResString(id) != expected) ++wrong[t];
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(ResourceStrings, FormatsWithArguments) {
  EXPECT_EQ(FormatText("%s of %u", "one", 2u), "one of 2");
  EXPECT_EQ(FormatText("plain"), "plain");
  EXPECT_EQ(FormatResourceString(44120), "System Restore is not present.");
}

TEST(ResourceStrings, RestorePointsAreNotPresent) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "System Restore is not present.");
  EXPECT_EQ(CreateSystemRestorePoint(false), 0);
  EXPECT_EQ(CreateSystemRestorePoint(true), 0);
  // Both calls return 0, but between them they ask one question, covered by the one scripted
  // answer.
  EXPECT_EQ(prompter->Asked().size(), 1u);
}

TEST(ShellFolders, ModuleFolderAndDisplayNames) {
  const std::string folder = GetModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  EXPECT_EQ(folder[1], ':');
  // A trailing backslash is dropped before the last part is taken. A drive root or a bare server
  // and share has no such part and comes back whole.
  EXPECT_EQ(GetDisplayNameText("C:\\Users\\ann\\Documents\\"), "Documents");
  EXPECT_EQ(GetDisplayNameText("C:\\"), "C:\\");
  EXPECT_EQ(GetDisplayNameText("\\\\nas\\backup"), "\\\\nas\\backup");
  EXPECT_EQ(GetDisplayNameText("\\\\nas\\backup\\set"), "set");
}

}  // namespace
