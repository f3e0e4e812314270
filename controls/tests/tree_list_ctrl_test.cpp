// The wrapper: what views and pages send through it reaches a control window and reads back.
#include "controls/tree_list_class.h"
#include "controls/tree_list_ctrl.h"
#include "platform/kernel/window_handles.h"
#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// A control behind a window handle, as the wrapper finds it.
class TreeListWrapper : public ::testing::Test {
 protected:
  // The window comes first because the control is built with its handle. The callback looks
  // `control_` up at each message, so nothing may be sent to the window before the control exists.
  TreeListWrapper()
      : window_(CreateMessageTarget([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
          return control_->TreeListWndProc(message, wParam, lParam);
        })),
        control_(std::make_unique<TreeList>(window_, kChildId, kTreeStyle, parent_, measurer_)) {
    tree.Attach(window_);
  }
  // The window goes while the control is still there, since its callback would otherwise reach a
  // destroyed object.
  ~TreeListWrapper() override {
    DestroyMessageTarget(window_);
    control_.reset();
  }

  const TreeListState& State() const { return control_->State(); }

  // Members are built in the order they are declared: the control needs the three above it, and it
  // must not outlive the measurer and the parent.
  FixedMeasurer measurer_;
  RecordingParent parent_;
  HWND window_;
  std::unique_ptr<TreeList> control_;
  CTreeListCtrl tree;
};

TEST_F(TreeListWrapper, InsertColumnTurnsWidthFormatAndMinimumIntoTheColumnRecord) {
  control_->Resize(400, 300);
  // A positive width makes a fixed column of weight 0, and a negative one gives the weight, -2
  // becoming 2. A minimum passed as 0x8000 ends up as 16 and not enforced, while 30 is stored and
  // enforced.
  EXPECT_EQ(tree.InsertColumn(0, "Backup", 0, 300, 0x8000), 0);
  EXPECT_EQ(tree.InsertColumn(1, "Status", LVCFMT_CENTER | TLCFMT_MARKER, -2, 0x8000), 1);
  EXPECT_EQ(tree.InsertColumn(2, nullptr, -1, 50, 30), 2);
  const TreeListColumn& fixed = State().columns[0];
  EXPECT_EQ(fixed.weight, 0);
  EXPECT_EQ(fixed.minWidth, 16);
  EXPECT_FALSE(fixed.enforceMin);
  const TreeListColumn& weighted = State().columns[1];
  EXPECT_EQ(weighted.weight, 2);
  EXPECT_EQ(weighted.align, ColumnAlign::Centre);
  EXPECT_TRUE(weighted.marker);
  EXPECT_EQ(State().columns[2].minWidth, 30);
  EXPECT_TRUE(State().columns[2].enforceMin);
  EXPECT_EQ(tree.SendMessage(TLM_GETCOLUMNWIDTH, 0, 0), 300);

  char caption[16] = {};
  LVCOLUMN read;
  read.mask = LVCF_TEXT;
  read.pszText = caption;
  read.cchTextMax = sizeof caption;
  ASSERT_TRUE(tree.SendMessage(TLM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&read)));
  EXPECT_STREQ(caption, "Status");
}

TEST_F(TreeListWrapper, ItemsAndCellsAreFilledAndReadThroughTheWindow) {
  tree.InsertColumn(0, "Task", 0, 200, 0x8000);
  tree.InsertColumn(1, "Type", 0, 80, 0x8000);
  tree.InsertColumn(2, "Files", 0, 80, 0x8000);
  const HTREEITEM task = tree.InsertItem("task", 13, 13);
  const HTREEITEM session =
      tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_CHILDREN, "session", 17, 17, 0, 0, 42, task, TVI_LAST);
  ASSERT_NE(session, 0u);
  EXPECT_EQ(tree.SetItem(session, 1, TVIF_TEXT, " Full", 0, 0, 0, 0, 0), 0);
  EXPECT_STREQ(tree.GetItemText(session, 1), " Full");
  EXPECT_STREQ(tree.GetItemText(session, 0), "session");
  // A cell never set reads empty and exists from then on.
  EXPECT_EQ(State().cells[2][session], nullptr);
  EXPECT_STREQ(tree.GetItemText(session, 2), "");
  EXPECT_NE(State().cells[2][session], nullptr);
  EXPECT_EQ(tree.GetItemText(session, 5), nullptr);
  EXPECT_EQ(tree.GetItemText(999, 0), nullptr);
  tree.SetItem(session, 2, TVIF_TEXT, LPSTR_TEXTCALLBACK, 0, 0, 0, 0, 0);
  // Compared as a pointer, because the callback marker is not the address of a string and must not
  // be read as one.
  EXPECT_EQ(tree.GetItemText(session, 2), LPSTR_TEXTCALLBACK);

  // Success is 0 here and an unknown item -1, unlike SetItemData, which answers true.
  EXPECT_EQ(tree.SetItemState(session, 0, 1u << 8, TVIS_OVERLAYMASK), 0);
  EXPECT_EQ(State().items[session]->state & TVIS_OVERLAYMASK, 1u << 8);
  EXPECT_EQ(tree.SetItemState(999, 0, 0, 0), -1);

  EXPECT_EQ(tree.GetItemData(session), 42);
  EXPECT_TRUE(tree.SetItemData(session, 43));
  EXPECT_EQ(tree.GetItemData(session), 43);
  EXPECT_EQ(tree.GetRootItem(), task);
  EXPECT_EQ(tree.GetChildItem(task), session);
  EXPECT_EQ(tree.GetNextSiblingItem(session), 0u);
  // The session takes row 1, below its task, only once the task is expanded.
  EXPECT_TRUE(tree.Expand(task, TVE_EXPAND));
  EXPECT_EQ(tree.SendMessage(TLM_GETITEMATROW, 0, 1), static_cast<LRESULT>(session));
  EXPECT_TRUE(tree.SendMessage(TLM_SELECTCELL, 0, static_cast<LPARAM>(session)));
  EXPECT_EQ(tree.GetSelectedItem(), session);
  EXPECT_EQ(tree.SetExtendedStyle(0, TLS_EX_GRIDLINES), static_cast<DWORD>(TLS_EX_GRIDLINES));

  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetRootItem(), 0u);
  // One notice for the task and one for its child.
  EXPECT_EQ(parent_.Of(TVN_DELETEITEM).size(), 2u);
}

TEST(TreeListClass, RegistersOnceAndAnswersOneEveryTime) {
  EXPECT_EQ(RegisterTreeListClass(), 1);
  EXPECT_TRUE(IsTreeListClassRegistered());
  // A repeated call answers 1 as well, so a caller need not know whether the class is registered
  // already.
  EXPECT_EQ(RegisterTreeListClass(), 1);
}

}  // namespace
}  // namespace harrowg9
