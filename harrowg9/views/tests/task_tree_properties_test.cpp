// Properties on a node of the tree: the window gets the node's own record, and "Edit..." goes on
// to the task wizard for a task or to the comment of the catalog above any other node.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {
namespace {

// Loads one task with one catalog from disk into a tree whose two dialogs are replaced by
// callbacks that record the node they are given. The properties callback returns answer_, which
// decides whether ShowProperties stops there or goes on to editing. Editing ends either as a
// WM_COMMAND kept in commands_ or as a call kept in comments_, so the tests compare these lists.
class TaskTreePropertiesTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    frame_ = platform::CreateMessageTarget(
        [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
          if (message == platform::WM_COMMAND) commands_.push_back(wParam);
          return platform::LRESULT{0};
        });
    tree_ = std::make_unique<CharrowgleamTreeView>(frame_);
    TaskTreeOutputs outputs;
    // answer_ is read at each call, so a test can change it between two calls.
    outputs.propertiesDialog = [this](const std::shared_ptr<CCatalogItem>& node) {
      shown_.push_back(node);
      return answer_;
    };
    outputs.commentDialog = [this](const std::shared_ptr<CCatalogItem>& catalog) { comments_.push_back(catalog); };
    tree_->SetOutputs(std::move(outputs));
    // The files must exist before the tree loads.
    WriteTask("Docs", {"a.zif"});
    tree_->LoadAllTasks();
  }
  void TearDown() override {
    tree_.reset();
    platform::DestroyMessageTarget(frame_);
    test::TaskTreeTest::TearDown();
  }

  platform::HWND frame_ = 0;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  int answer_ = platform::IDOK;
  std::vector<std::shared_ptr<CCatalogItem>> shown_;
  std::vector<std::shared_ptr<CCatalogItem>> comments_;
  std::vector<platform::WPARAM> commands_;
};

TEST_F(TaskTreePropertiesTest, EditGoesToTheTaskWizardOrTheCatalogsComment) {
  const HTREEITEM task = tree_->FindTaskItem("Docs");
  const HTREEITEM catalog = tree_->Nodes().Children(task).front();

  // With IDOK both nodes are shown and nothing follows.
  tree_->ShowProperties(task);
  tree_->ShowProperties(catalog);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0], tree_->GetRecord(task));
  EXPECT_EQ(shown_[1], tree_->GetRecord(catalog));
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(comments_.empty());

  answer_ = kPropertiesEdit;
  tree_->ShowProperties(task);
  // The tree opens no wizard itself; it sends the frame the command.
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_EDIT_TASK});
  EXPECT_TRUE(comments_.empty());
  // The menu command takes its node from the current item.
  tree_->SetCurrentItem(catalog);
  EXPECT_TRUE(tree_->OnCommand(ID_TREE_PROPERTIES));
  ASSERT_EQ(comments_.size(), 1u);
  EXPECT_EQ(comments_[0], tree_->GetRecord(catalog));
  // Still the one command from the task: editing a catalog sends none.
  EXPECT_EQ(commands_.size(), 1u);
}

}  // namespace
}  // namespace harrowg9
