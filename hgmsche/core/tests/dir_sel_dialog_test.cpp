/*
 * Runs the folder dialog against a prompter that gives scripted answers, and checks the result
 * code, the path kept and the request the prompter received.
 */
#include "hgmsche/core/dir_sel_dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/scripted_prompter.h"

namespace hgmsche {
namespace {

TEST(DirSelDialog, ChosenFolderIsKeptWholeAndCancelLeavesNothing) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>([](const std::string& m) { ADD_FAILURE() << m; });
  const platform::ScopedPrompter scoped(prompter);
  // This makes 311 characters, well past the classic Windows path limit of 260, so a path cut on
  // the way would fail the comparison.
  const std::string deep = "C:\\" + std::string(300, 'd') + "\\Backups";
  prompter->AnswerFolder(deep);
  prompter->CancelFolder();

  CDirSelDialog chosen(0);
  EXPECT_EQ(chosen.DoModal(), 1);
  EXPECT_EQ(chosen.m_strPath, deep);
  CDirSelDialog cancelled(0);
  EXPECT_EQ(cancelled.DoModal(), 2);
  EXPECT_TRUE(cancelled.m_strPath.empty());

  const auto asked = prompter->Asked();
  ASSERT_EQ(asked.size(), 2u);
  const auto& request = std::get<platform::FolderPickRequest>(asked[0].request);
  EXPECT_EQ(request.title, "Select a Folder");
  EXPECT_TRUE(request.startFolder.empty());
}

}  // namespace
}  // namespace hgmsche
