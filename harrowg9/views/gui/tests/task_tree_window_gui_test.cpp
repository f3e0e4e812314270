// The task tree as a user meets it: its window in a frame under a display, driven with real
// clicks and keys (xdotool), read back from the screen (tesseract, pixel probes); the batch and
// comment dialogs; files handed to the window's drop target.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "controls/gui/control_windows.h"
#include "controls/gui/task_dialog_window.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/setting.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/task_schedule.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/gui/batch_backup_dialog.h"
#include "harrowg9/views/gui/comment_dialog.h"
#include "harrowg9/views/gui/task_tree_drop_target.h"
#include "harrowg9/views/gui/task_tree_window.h"
#include "harrowg9/views/task_tree_view.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "hgtest/test_root.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/gui/wx_prompter.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// Black text on white, whatever the item's colours (a selected item has light text on its
// highlight): the text is the less common side of the middle grey.
wxImage DarkOnLight(const wxImage& picture) {
  wxImage grey = picture.ConvertToGreyscale();
  unsigned char* data = grey.GetData();
  const int pixels = grey.GetWidth() * grey.GetHeight();
  int lowest = 255;
  int highest = 0;
  for (int i = 0; i < pixels; ++i) {
    lowest = std::min<int>(lowest, data[i * 3]);
    highest = std::max<int>(highest, data[i * 3]);
  }
  const int middle = (lowest + highest) / 2;
  int dark = 0;
  for (int i = 0; i < pixels; ++i) dark += data[i * 3] < middle ? 1 : 0;
  const bool textIsDark = dark * 2 < pixels;
  for (int i = 0; i < pixels; ++i) {
    const bool text = (data[i * 3] < middle) == textIsDark;
    data[i * 3] = data[i * 3 + 1] = data[i * 3 + 2] = text ? 0 : 255;
  }
  constexpr int kMargin = 6;
  return grey.Size(grey.GetSize() + wxSize(2 * kMargin, 2 * kMargin), wxPoint(kMargin, kMargin), 255, 255, 255);
}

std::string StoredComment(const std::string& catalogPath) {
  const test::ListingPointer listing(new ArchiveListing, DeleteArchiveListing);
  if (ReadZif(catalogPath, *listing, true, true, false) == nullptr) return "(unreadable)";
  return listing->comment;
}

class RecordingPanes : public StatusPaneSink {
 public:
  void SetStatusPaneText(int index, const std::string& text) override { texts[index] = text; }
  std::string GetStatusPaneText(int index) const override {
    const auto found = texts.find(index);
    return found == texts.end() ? std::string() : found->second;
  }
  std::map<int, std::string> texts;
};

class TaskTreeWindowTest : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    InstallControlWindows();
    frame_ = new wxFrame(nullptr, wxID_ANY, "Task Tree Test", wxPoint(40, 40), wxSize(360, 300));
    frameHandle_ = platform::WindowHandleOf(frame_);
    platform::SetWindowMessageHandler(frame_, platform::WM_COMMAND, [this](platform::WPARAM id, platform::LPARAM) {
      commands_.push_back(id);
      return platform::LRESULT{0};
    });
    tree_ = std::make_unique<CharrowgleamTreeView>(frameHandle_);
    tree_->SetOutputs({.statusPanes = &panes_});
  }
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    hgtest::RunEventsUntil([] { return wxTopLevelWindows.empty(); });
    tree_.reset();
    test::TaskTreeTest::TearDown();
  }

  // The tree loaded and shown, its start-up selection made.
  void Show() {
    tree_->LoadAllTasks();
    tree_->SelectItem(tree_->ActiveSetItem());
    window_ = new TaskTreeWindow(frame_, *tree_, frameHandle_);
    PressKeysInMenus();
    frame_->Show();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window_->IsShownOnScreen(); }));
  }
  // What the window shows under an item (0: the top level).
  std::vector<std::string> Shown(const wxTreeItemId& parent) const {
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = window_->GetFirstChild(parent, cookie); item.IsOk();
         item = window_->GetNextChild(parent, cookie))
      texts.push_back(window_->GetItemText(item).utf8_string());
    return texts;
  }
  HTREEITEM Task(const std::string& name) const { return tree_->FindTaskItem(name); }
  wxTreeItemId ItemOf(HTREEITEM node) const { return window_->ItemOf(node); }
  wxPoint LabelCentre(HTREEITEM node) const {
    wxRect rect;
    EXPECT_TRUE(window_->GetBoundingRect(ItemOf(node), rect, true));
    return window_->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
  }
  bool Exists(const std::string& relative) const { return fs::exists(posixFolder_ + "/" + relative); }
  // Right-clicks the node and presses the keys as soon as the menu is open. The menu runs its
  // own loop inside the click's handling, so the keys must close it.
  void ChooseFromMenu(HTREEITEM node, const std::string& keys) {
    menuKeys_ = keys;
    menuOpened_ = false;
    ASSERT_TRUE(hgtest::Xdotool("mousemove 0 0"));  // a move to where the pointer is would never end
    ASSERT_TRUE(hgtest::MouseAt(LabelCentre(node), "click 3"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened_; }));
  }
  void PressKeysInMenus() {
    window_->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      event.Skip();
      if (menuOpened_ || menuKeys_.empty()) return;
      menuOpened_ = true;
      window_->CallAfter([keys = menuKeys_] { hgtest::Xdotool("key " + keys); });
    });
  }

  platform::ScopedPrompter wxPrompter_{std::make_shared<platform::WxPrompter>()};
  RecordingPanes panes_;
  wxFrame* frame_ = nullptr;
  platform::HWND frameHandle_ = 0;
  TaskTreeWindow* window_ = nullptr;
  std::unique_ptr<CharrowgleamTreeView> tree_;
  std::vector<platform::WPARAM> commands_;
  std::string menuKeys_;
  bool menuOpened_ = false;
};

}  // namespace

// Two tasks sorted, the remembered task selected, its catalogs below it; the names read from
// the screen inside their items, the catalog's picture drawn; selections fill the six panes.
TEST_F(TaskTreeWindowTest, ShowsTheTasksSortedAndFollowsTheSelection) {
  WriteTask("Weekly", {"w1.zif"});
  WriteTask("Daily", {"d1.zif"});
  WriteSettingText(settings::kActiveSet, "weekly");
  Show();
  EXPECT_EQ(Shown(window_->GetRootItem()), (std::vector<std::string>{"Daily", "Weekly"}));
  EXPECT_EQ(window_->GetSelection(), ItemOf(Task("Weekly")));
  window_->Expand(ItemOf(Task("Weekly")));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window_->IsExpanded(ItemOf(Task("Weekly"))); }));
  EXPECT_EQ(Shown(ItemOf(Task("Weekly"))), std::vector<std::string>{"w1.zif"});

  wxImage screen;
  ASSERT_TRUE(hgtest::CaptureScreen(*window_, screen));
  const std::string shot = hgtest::Root() + "/task_tree.png";
  ASSERT_TRUE(hgtest::SaveScreenshot(*window_, shot));
  std::printf("screenshot: %s\n", shot.c_str());
  for (const char* name : {"Daily", "Weekly"}) {
    wxRect rect;
    ASSERT_TRUE(window_->GetBoundingRect(ItemOf(Task(name)), rect, true));
    const std::string read = hgtest::ReadText(DarkOnLight(screen.GetSubImage(rect.Intersect(wxRect(screen.GetSize())))));
    EXPECT_NE(read.find(name), std::string::npos) << name << " read as: " << read;
  }
  const HTREEITEM catalog = tree_->Nodes().Children(Task("Weekly")).front();
  wxRect label;
  ASSERT_TRUE(window_->GetBoundingRect(ItemOf(catalog), label, true));
  const wxImage icon = screen.GetSubImage(wxRect(label.x - 18, label.y, 16, label.height));
  const wxColour background = window_->GetBackgroundColour();
  int drawn = 0;
  for (int y = 0; y < icon.GetHeight(); ++y)
    for (int x = 0; x < icon.GetWidth(); ++x)
      if (icon.GetRed(x, y) != background.Red() || icon.GetBlue(x, y) != background.Blue()) ++drawn;
  EXPECT_GT(drawn, 40) << "the catalog's picture";

  ASSERT_TRUE(hgtest::MouseAt(LabelCentre(catalog)));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree_->GetSelectedItem() == catalog; }));
  // With no run going, the pane names the task the selection belongs to.
  EXPECT_EQ(panes_.texts[1], "Weekly");
  EXPECT_EQ(panes_.texts[3], "1 Files");
  ASSERT_TRUE(hgtest::MouseAt(LabelCentre(Task("Daily"))));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree_->GetSelectedItem() == Task("Daily"); }));
  EXPECT_EQ(panes_.texts[1], "Daily");
  EXPECT_EQ(panes_.texts[3], "0 Files        ");
  EXPECT_EQ(panes_.texts[6], "0%          ");

  frame_->Destroy();
  frame_ = nullptr;
  ASSERT_TRUE(hgtest::RunEventsUntil([] { return wxTopLevelWindows.empty(); }));
  EXPECT_EQ(ReadSettingText(settings::kActiveSet), "Daily");
}

// A run's catalog with folder paths opens into its folders, and only while the setting allows.
TEST_F(TaskTreeWindowTest, ExpandingACatalogShowsItsFolders) {
  WriteTask("Docs", {});
  WriteSetting(settings::kShowTreeSubDirectories, 1);
  Show();
  auto listing = test::MakeListing(MakeBackupSetFilePath("Docs", "run.zif"), {{"docs\\a.txt"}, {"docs\\sub\\b.txt"}, {"c.txt"}});
  const HTREEITEM catalog = tree_->AddCatalogItems(*listing, Task("Docs"));
  ASSERT_NE(catalog, 0u);
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ItemOf(catalog).IsOk(); }));
  window_->Expand(ItemOf(Task("Docs")));
  EXPECT_TRUE(window_->ItemHasChildren(ItemOf(catalog)));
  window_->Expand(ItemOf(catalog));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window_->IsExpanded(ItemOf(catalog)); }));
  EXPECT_EQ(Shown(ItemOf(catalog)), std::vector<std::string>{"docs"});
  EXPECT_EQ(panes_.texts[0], "");  // 65061 shown while expanding, then the old text again

  WriteSetting(settings::kShowTreeSubDirectories, 0);
  auto other = test::MakeListing(MakeBackupSetFilePath("Docs", "two.zif"), {{"docs\\a.txt"}});
  const HTREEITEM plain = tree_->AddCatalogItems(*other, Task("Docs"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ItemOf(plain).IsOk(); }));
  EXPECT_FALSE(window_->ItemHasChildren(ItemOf(plain)));
}

// While a run of the task that is not selected is registered, a direct reset is refused with
// 65367 and its context menu's "Reset Task" is greyed; its catalogs stay and the selection too.
TEST_F(TaskTreeWindowTest, ContextMenuGreysResetWhileTheRightClickedTaskRuns) {
  WriteTask("Alpha", {"a.zif"});
  WriteTask("Beta", {"b1.zif", "b2.zif"});
  Show();
  ASSERT_EQ(tree_->GetSelectedItem(), Task("Alpha"));

  CCatalogItem* beta = tree_->GetRecord(Task("Beta")).get();
  ASSERT_EQ(platform::SendMessage(tree_->GetSafeHwnd(), UM_TASK_STARTING, reinterpret_cast<platform::WPARAM>(beta), kRunBackup), 1);
  {
    hgtest::DialogAnswerer answerer;
    answerer.Press({platform::IDOK});
    EXPECT_EQ(tree_->ResetTask(Task("Beta"), true), 0);
    ASSERT_EQ(answerer.Dialogs().size(), 1u);
    EXPECT_NE(answerer.Dialogs()[0].texts.find("Sets/Beta' cannot be"), std::string::npos) << answerer.Dialogs()[0].texts;
  }
  ChooseFromMenu(Task("Beta"), "t Escape");  // greyed: "t" chooses nothing
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree_->CurrentItem() == Task("Alpha"); }));
  EXPECT_TRUE(Exists("Sets/Beta/b1.zif"));
  EXPECT_EQ(tree_->GetSelectedItem(), Task("Alpha"));
}

// The empty area's menu sends its commands to the main frame; Shift+F10 opens the menu from the
// keyboard; a double click on a task asks for the task wizard, on a catalog does nothing.
TEST_F(TaskTreeWindowTest, EmptyAreaMenuKeyboardAndDoubleClick) {
  WriteTask("Docs", {"a.zif"});
  Show();
  menuKeys_ = "k";  // "Batch Bac&kup..."
  menuOpened_ = false;
  ASSERT_TRUE(hgtest::Xdotool("mousemove 0 0"));
  ASSERT_TRUE(hgtest::MouseAt(window_->ClientToScreen(wxPoint(200, 200)), "click 3"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened_ && !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_BATCH_BACKUP});

  commands_.clear();
  menuKeys_ = "n";  // "&New Task..."
  menuOpened_ = false;
  window_->SetFocus();
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == window_; }));
  ASSERT_TRUE(hgtest::Xdotool("key shift+F10"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return menuOpened_ && !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_NEW_TASK});

  // A double click on a task's label has the main window edit the task.
  menuKeys_.clear();
  commands_.clear();
  ASSERT_TRUE(hgtest::Xdotool("mousemove 0 0"));
  ASSERT_TRUE(hgtest::MouseAt(LabelCentre(Task("Docs")), "click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_EDIT_TASK});
}

// Close stores the ticks (a script only when its flag changes) and runs nothing; Backup starts
// the ticked tasks in tree order, counting them as pending only when unattended.
TEST_F(TaskTreeWindowTest, BatchDialogStoresTicksAndRunsTheTickedTasks) {
  for (const char* name : {"Cee", "Alpha", "Bee"}) WriteTask(name, {});
  Show();
  const std::string beeScript = platform::ToPosixPath(MakeTaskScriptPath("Bee"));
  const auto beeWritten = fs::last_write_time(beeScript);
  std::vector<std::string> started;
  std::vector<bool> counted;
  tree_->SetTaskStarter([&](const std::string& script, PendingRunToken token) {
    started.push_back(script);
    counted.push_back(token.IsCounted());
    return 1;
  });
  // Ticked as a user does: the list focused, Space on the first row and on the third.
  const auto tick = [](wxDialog& dialog) {
    auto* list = dynamic_cast<wxCheckListBox*>(platform::FindDesignedControl(dialog, 47945));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "Alpha");
    list->SetSelection(0);
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle().utf8_string()));
    list->SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return wxWindow::FindFocus() == list; }));
    ASSERT_TRUE(hgtest::Xdotool("key --delay 60 space Down Down space"));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return list->IsChecked(0) && list->IsChecked(2); }));
    EXPECT_FALSE(list->IsChecked(1));
  };
  {
    hgtest::ModalScript script([&](wxDialog& dialog) {
      tick(dialog);
      ASSERT_TRUE(hgtest::PressControl(dialog, 3));
    });
    CBatchBackupDlg dialog(frame_, *tree_);
    EXPECT_EQ(dialog.ShowModal(), platform::IDCANCEL);
  }
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(IsTaskScript(MakeTaskScriptPath("Alpha")), 1);
  EXPECT_EQ(IsTaskScript(MakeTaskScriptPath("Bee")), 0);
  EXPECT_EQ(IsTaskScript(MakeTaskScriptPath("Cee")), 1);
  EXPECT_EQ(fs::last_write_time(beeScript), beeWritten);

  UnattendedFlag = 1;
  {
    hgtest::ModalScript script([&](wxDialog& dialog) {
      auto* list = dynamic_cast<wxCheckListBox*>(platform::FindDesignedControl(dialog, 47945));
      EXPECT_TRUE(list->IsChecked(0));
      EXPECT_FALSE(list->IsChecked(1));
      ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
    });
    CBatchBackupDlg dialog(frame_, *tree_);
    ASSERT_EQ(dialog.ShowModal(), platform::IDOK);
    EXPECT_EQ(tree_->RunBatchBackup(), 2);
  }
  EXPECT_EQ(started, (std::vector<std::string>{MakeTaskScriptPath("Alpha"), MakeTaskScriptPath("Cee")}));
  EXPECT_EQ(counted, (std::vector<bool>{true, true}));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<platform::WPARAM>{ID_START_EXIT_TIMER});
}

// Enter in the comment makes a new line; Set Comment writes the catalog's comment, Close alone
// keeps it. The dialog reads the record it holds also after the node was replaced.
TEST_F(TaskTreeWindowTest, CommentDialogSetsTheCatalogsComment) {
  WriteTask("Docs", {"a.zif"});
  Show();
  const HTREEITEM catalog = tree_->Nodes().Children(Task("Docs")).front();
  const std::shared_ptr<CCatalogItem> record = tree_->GetRecord(catalog);
  const std::string path = record->m_strCatalogPath;
  tree_->RefreshTaskByScript("Docs");  // the node is replaced; the dialog keeps its record
  ASSERT_FALSE(tree_->Nodes().Exists(catalog));
  {
    hgtest::ModalScript script(
        [&](wxDialog& dialog) {
          ASSERT_TRUE(hgtest::FocusTopLevel("Comment"));
          ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'line one'"));
          ASSERT_TRUE(hgtest::Xdotool("key Return"));
          ASSERT_TRUE(hgtest::Xdotool("type --delay 20 'two'"));
          auto* text = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, 1182));
          ASSERT_TRUE(hgtest::RunEventsUntil([&] { return text->GetValue() == "line one\ntwo"; }));
          EXPECT_TRUE(dialog.IsShown());
          ASSERT_TRUE(hgtest::PressControl(dialog, 1184));
          ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
        });
    CCommentDlg dialog(frame_, record);
    dialog.ShowModal();
  }
  EXPECT_EQ(StoredComment(path), "line one\ntwo");

  {
    hgtest::ModalScript script([&](wxDialog& dialog) {
      auto* text = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, 1182));
      EXPECT_EQ(text->GetValue(), "line one\ntwo");
      text->ChangeValue("changed");
      ASSERT_TRUE(hgtest::PressControl(dialog, platform::IDOK));
    });
    CCommentDlg dialog(frame_, record);
    dialog.ShowModal();
  }
  EXPECT_EQ(StoredComment(path), "line one\ntwo");
}

// Files handed to the drop target join the sources of the task under the point; a hover in the
// top margin scrolls one line per drag event once 200 ms have passed.
TEST_F(TaskTreeWindowTest, DropsAddSourcesAndHoverScrolls) {
  for (int i = 0; i < 30; ++i) WriteTask("Task " + std::to_string(100 + i), {});
  Show();
  const std::string data = posixFolder_ + "/data";
  hgtest::WriteFile(data + "/folder/x.txt", "x");
  hgtest::WriteFile(data + "/file.txt", "f");
  fs::create_symlink(data + "/file.txt", data + "/link.txt");
  TaskTreeDropTarget& target = window_->DropTarget();
  wxRect rect;
  ASSERT_TRUE(window_->GetBoundingRect(ItemOf(Task("Task 101")), rect, true));
  const wxPoint on = rect.GetPosition() + wxPoint(3, rect.height / 2);
  wxArrayString files;
  for (const char* name : {"/folder", "/file.txt", "/file.txt", "/link.txt"}) files.Add(wxString::FromUTF8(data + name));
  {
    hgtest::DialogAnswerer answerer;
    answerer.Press({platform::IDNO});
    EXPECT_EQ(target.OnEnter(on.x, on.y, wxDragCopy), wxDragCopy);
    EXPECT_TRUE(target.OnDropFiles(on.x, on.y, files));
  }
  std::string sources;
  ASSERT_EQ(AddFilesToTaskScript(MakeTaskScriptPath("Task 101"), sources), 1);
  const std::string folder = platform::ToWindowsPath(data + "/folder");
  const std::string file = platform::ToWindowsPath(data + "/file.txt");
  EXPECT_EQ(sources, "\"C:\\Data\" \"" + folder + "\\*.*\" \"" + file + "\"");
  EXPECT_FALSE(target.OnDropFiles(-5, -5, files));

  std::uint64_t now = 5000;
  target.SetClock([&] { return now; });
  window_->ScrollTo(ItemOf(Task("Task 120")));
  const auto firstVisible = [&] { return window_->GetItemText(window_->GetFirstVisibleItem()).utf8_string(); };
  const std::string before = firstVisible();
  ASSERT_NE(before, "Task 100");
  target.OnEnter(40, 50, wxDragCopy);
  target.OnDragOver(40, 5, wxDragCopy);
  now += 100;
  target.OnDragOver(41, 5, wxDragCopy);
  EXPECT_EQ(firstVisible(), before);
  now += 150;
  target.OnDragOver(42, 5, wxDragCopy);
  const std::string once = firstVisible();
  EXPECT_NE(once, before);
  target.OnDragOver(42, 5, wxDragCopy);
  EXPECT_NE(firstVisible(), once);
  target.OnLeave();
}

}  // namespace harrowg9
