// The file list's item commands over a listed ZIP backup: open (a program with the archive's
// other files beside it), preview by click and by keys at rest, copy into a remembered folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/path_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/views/tests/list_view_fixture.h"
#include "platform/base/path_map.h"
#include "platform/kernel/message_loop.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

namespace fs = std::filesystem;

// Reports itself as shown, so the view has a pane to preview into, and keeps the paths it is given
// in order for the tests to read.
class RecordingPreview : public ListPreviewPane {
 public:
  bool IsShown() const override { return true; }
  void SetPreviewFile(const std::string& path) override { files.push_back(path); }
  void ClosePreview() override { ++closes; }
  std::vector<std::string> files;
  int closes = 0;
};

// The program lies at the top and two files lie in folders, so opening it also shows whether the
// folders are made again beside it.
const std::vector<test::Member> kFiles = {{"setup.exe", "MZ program"},
                                          {"readme.txt", "read me\n"},
                                          {"data/lib.dat", "library"},
                                          {"docs/a.txt", "letter a"},
                                          {"b.txt", "bee"}};

class ListViewCommandsTest : public test::ListedBackupTest {
 protected:
  void SetUp() override {
    test::ListedBackupTest::SetUp();
    ListBackupOf(kFiles);
    // ListBackupOf may skip or fail before it creates the view, and that ends only ListBackupOf,
    // not SetUp. view_ is null then.
    if (view_) view_->SetPreviewPane(&preview_);
  }
  int RowOf(const std::string& name) const {
    // Compares the name column, which holds no folder: "a.txt" finds the entry stored as
    // docs/a.txt. An unknown name fails the test without stopping it and gives -1.
    for (int row = 0; row < view_->RowCount(); ++row)
      if (view_->CellText(row, kColumnName) == name) return row;
    ADD_FAILURE() << name;
    return -1;
  }
  static void PumpUntil(const std::function<bool()>& done) {
    // Each round empties the message queue before asking done, so work that waits on a message can
    // happen between two checks. PM_REMOVE takes each message off the queue; without it the inner
    // loop would keep finding the same one.
    ASSERT_TRUE(hgtest::WaitUntil([&] {
      platform::MSG message;
      while (platform::PeekMessage(&message, 0, 0, 0, platform::PM_REMOVE)) platform::DispatchMessage(&message);
      return done();
    }));
  }

  RecordingPreview preview_;
};

TEST_F(ListViewCommandsTest, OpeningAProgramPutsEveryFileBesideItAndRunsItFromThere) {
  view_->SetSelection({RowOf("setup.exe")});
  view_->OnCommand(ID_LIST_OPEN);
  ASSERT_EQ(launcher_->launches.size(), 1u);
  // The last argument of the recorded launch is the file to run, and its parent is the folder the
  // command extracted into.
  const fs::path program = launcher_->launches[0].back();
  EXPECT_EQ(program.filename(), "setup.exe");
  const fs::path folder = program.parent_path();
  EXPECT_EQ(test::FilesBelow(folder.string()),
            (std::set<std::string>{"setup.exe", "readme.txt", "data/lib.dat", "docs/a.txt", "b.txt"}));
  EXPECT_EQ(hgtest::ReadFile(program.string()), "MZ program");
  // Every folder made for it goes when the program ends.
  const std::vector<std::string> temporary = TemporaryFolders();
  // The list of temporary folders holds Windows paths, so the folder is converted before it is
  // looked up.
  EXPECT_NE(std::find(temporary.begin(), temporary.end(), platform::ToWindowsPath(folder.string())), temporary.end());

  // A text file opens alone.
  view_->SetSelection({RowOf("a.txt")});
  view_->OnCommand(ID_LIST_OPEN);
  ASSERT_EQ(launcher_->launches.size(), 2u);
  const fs::path text = launcher_->launches[1].back();
  EXPECT_EQ(test::FilesBelow(text.parent_path().string()), std::set<std::string>{"a.txt"});
}

TEST_F(ListViewCommandsTest, ClicksPreviewWithoutModifiersAndKeysPreviewOnlyWhereTheyRest) {
  view_->SetSelection({RowOf("b.txt")});
  // The row is already selected, so the Shift key is the only difference from the click that
  // follows.
  view_->OnClick(RowOf("b.txt"), {.shift = true});
  EXPECT_TRUE(preview_.files.empty());
  view_->OnClick(RowOf("b.txt"), {});
  ASSERT_EQ(preview_.files.size(), 1u);
  EXPECT_EQ(GetFileNamePart(preview_.files[0]), "b.txt");
  // The preview gets a Windows path below the process's temporary folder, which ListBackupOf set
  // to Temp.
  EXPECT_NE(preview_.files[0].find("\\Temp\\Preview\\hgm"), std::string::npos) << preview_.files[0];

  preview_.files.clear();
  // Three keys arrive with no message dispatched in between, as when a key is held down. Only the
  // row where they stop, row 2, may be previewed, so one file is expected and not three.
  for (int row = 0; row < 3; ++row) {
    view_->SetSelection({row});
    EXPECT_TRUE(view_->OnKeyDown({}));
  }
  PumpUntil([&] { return !preview_.files.empty(); });
  ASSERT_EQ(preview_.files.size(), 1u);
  EXPECT_EQ(GetFileNamePart(preview_.files[0]), view_->CellText(2, kColumnName));
  // False tells the caller that a key with Ctrl was not taken as a preview key.
  EXPECT_FALSE(view_->OnKeyDown({.ctrl = true}));

  // Two rows: Preview does nothing.
  preview_.files.clear();
  view_->SetSelection({0, 1});
  view_->OnCommand(ID_LIST_PREVIEW);
  EXPECT_TRUE(preview_.files.empty());
  EXPECT_TRUE(view_->IsCommandEnabled(ID_LIST_PREVIEW));

  // With "No Preview" a click previews nothing and a double click shows the file in the pane.
  WriteSetting(settings::kNoPreview, 1);
  view_->SetSelection({RowOf("readme.txt")});
  view_->OnClick(RowOf("readme.txt"), {});
  EXPECT_TRUE(preview_.files.empty());
  // The double click reaches the pane in place of the shell, so nothing may have been launched.
  view_->OnDblClk();
  ASSERT_EQ(preview_.files.size(), 1u);
  EXPECT_TRUE(launcher_->launches.empty());
}

// Only the copy the preview shows stays: the one before goes with its folder.
TEST_F(ListViewCommandsTest, EachPreviewRemovesTheCopyShownBefore) {
  // Each preview replaces the one before: after the third, the folders of readme.txt and b.txt are
  // gone and a.txt can still be read.
  for (const char* name : {"readme.txt", "b.txt", "a.txt"}) {
    view_->SetSelection({RowOf(name)});
    view_->OnCommand(ID_LIST_PREVIEW);
  }
  ASSERT_EQ(preview_.files.size(), 3u);
  // The pane was given Windows paths; they must become host paths before the file system is asked
  // about them.
  const auto folderOf = [](const std::string& path) { return fs::path(platform::ToPosixPath(path)).parent_path(); };
  EXPECT_FALSE(fs::exists(folderOf(preview_.files[0])));
  EXPECT_FALSE(fs::exists(folderOf(preview_.files[1])));
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(preview_.files[2])), "letter a");
  EXPECT_TRUE(fs::exists(folderOf(preview_.files[2]).parent_path()));
}

TEST_F(ListViewCommandsTest, CopyExtractsIntoTheChosenFolderAndRemembersIt) {
  const std::string target = Windows("Copies");
  // Writing a file there makes the target folder exist before the command is asked to copy into
  // it.
  hgtest::WriteFile(posixFolder_ + "/Copies/.keep", "");
  view_->SetSelection({RowOf("a.txt")});
  // Both answers are queued before the command runs, because it asks its questions while OnCommand
  // is still executing.
  prompter_->AnswerFolder(target);
  prompter_->AnswerMessageBox(platform::IDOK, "The file \"" + posixFolder_ + "/Copies/a.txt\" is successfully copied. ");
  view_->OnCommand(ID_LIST_COPY);
  EXPECT_EQ(hgtest::ReadFile(posixFolder_ + "/Copies/a.txt"), "letter a");
  EXPECT_EQ(platform::GetProfileString("Copy", "Dir", ""), target);

  // The second copy is cancelled at the folder question. The question itself is enough to show
  // that it starts from the folder remembered by the first copy.
  prompter_->CancelFolder();
  view_->OnCommand(ID_LIST_COPY);
  const auto request = std::get<platform::FolderPickRequest>(prompter_->Asked().back().request);
  EXPECT_EQ(request.startFolder, target);
  EXPECT_EQ(request.title, "Get Folder or Files");
}

}  // namespace
}  // namespace harrowg9
