#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <variant>

#include <sys/stat.h>

#include "common/app_shortcuts.h"
#include "common/path_queries.h"
#include "common/picker_helpers.h"
#include "common/registry_helpers.h"
#include "common/shell_file_helpers.h"
#include "common/shell_open_helpers.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_launcher.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_trash.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/ui/scripted_prompter.h"

namespace {

// Records what the shell would start instead of starting it; refuses programs named "fail..."
// and the one named in `refused`.
class RecordingLauncher : public platform::ShellLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv, const std::string&) override {
    launched.push_back(argv);
    if (argv.empty()) return true;
    const std::string name = std::filesystem::path(argv[0]).filename();
    return name.find("fail") == std::string::npos && name != refused;
  }
  std::vector<std::vector<std::string>> launched;
  std::string refused;
};

class ShellHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    posix_ = hgtest::MakeTempDir("shell");
    folder_ = platform::ToWindowsPath(posix_);
  }
  std::string posix_;
  std::string folder_;
};

TEST_F(ShellHelpersTest, DeleteFolderTreeRemovesEverything) {
  hgtest::WriteFile(posix_ + "/tree/a.txt", "a");
  hgtest::WriteFile(posix_ + "/tree/sub/deeper/b.txt", "b");
  std::filesystem::create_directories(posix_ + "/outside");
  std::filesystem::create_directory_symlink(posix_ + "/outside", posix_ + "/tree/link");
  hgtest::WriteFile(posix_ + "/outside/kept.txt", "k");
  EXPECT_EQ(DeleteFolderTree(folder_ + "\\tree"), 1);
  EXPECT_EQ(GetPathKind(folder_ + "\\tree"), PATH_MISSING);
  EXPECT_EQ(hgtest::ReadFile(posix_ + "/outside/kept.txt"), "k");
  EXPECT_EQ(DeleteFolderTree(folder_ + "\\tree"), 0);
}

// A name that holds a character of the inside form's private range itself is reached through its
// escape like any other: the whole tree goes (the deletion used to stop at such a name).
TEST_F(ShellHelpersTest, DeleteFolderTreeRemovesNamesHoldingThePrivateRangeToo) {
  hgtest::WriteFile(posix_ + "/tree/a/x.txt", "a");
  hgtest::WriteFile(posix_ + "/tree/b/bad\uF05Cname", "b");
  hgtest::WriteFile(posix_ + "/tree/b/co\uF03Alon", "b");
  hgtest::WriteFile(posix_ + "/tree/z.txt", "z");
  EXPECT_EQ(DeleteFolderTree(folder_ + "\\tree"), 1);
  EXPECT_EQ(GetPathKind(folder_ + "\\tree"), PATH_MISSING);
}

TEST_F(ShellHelpersTest, DeletesAndRecycles) {
  hgtest::WriteFile(posix_ + "/gone.txt", "x");
  EXPECT_EQ(DeleteFileOrRecycle(folder_ + "\\gone.txt", false), 1);
  EXPECT_EQ(GetPathKind(folder_ + "\\gone.txt"), PATH_MISSING);

  // A link is deleted as itself: the read-only file it points to keeps its mode.
  const std::string outside = hgtest::MakeTempDir("outside") + "/kept.txt";
  hgtest::WriteFile(outside, "k");
  ASSERT_EQ(chmod(outside.c_str(), 0444), 0);
  std::filesystem::create_symlink(outside, posix_ + "/link.txt");
  EXPECT_EQ(DeleteFileOrRecycle(folder_ + "\\link.txt", false), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(posix_ + "/link.txt"));
  struct stat kept{};
  ASSERT_EQ(stat(outside.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0444u);

  hgtest::WriteFile(posix_ + "/bin/one.txt", "1");
  hgtest::WriteFile(posix_ + "/bin/two.txt", "2");
  EXPECT_EQ(RecycleFolderContents(folder_ + "\\bin", 0), 1);
  EXPECT_TRUE(IsFolderEmptyOrMissing(folder_ + "\\bin"));
  EXPECT_TRUE(std::filesystem::exists(platform::HomeTrashFolder() + "/files/one.txt"));
  hgtest::WriteFile(posix_ + "/silent/x", "x");
  EXPECT_EQ(DeletePathSilently(folder_ + "\\silent"), 0);
  EXPECT_EQ(GetPathKind(folder_ + "\\silent"), PATH_MISSING);
}

TEST_F(ShellHelpersTest, PickersGoThroughThePrompter) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerFolder("D:\\Backups");
  EXPECT_EQ(PickFolder(0, "Where?"), "D:\\Backups");
  prompter->CancelFolder();
  EXPECT_EQ(PickFolder(7, "Where?"), "");

  prompter->AnswerFileDialog({"C:\\bin\\tool.exe"});
  std::string program;
  EXPECT_EQ(SelectApplicationFile(program, kSelectProgramToRun), 1);
  EXPECT_EQ(program, "C:\\bin\\tool.exe");
  const auto request = std::get<platform::FileDialogRequest>(prompter->Asked().back().request);
  EXPECT_EQ(request.title, "Select Application");
  EXPECT_EQ(request.filter, "Programs (*.EXE *.COM *.PIF *.BAT)|*.exe;*.com;*.pif;*bat|All files (*.*)|*.*||");
  EXPECT_TRUE(request.flags & platform::OFN_FILEMUSTEXIST);

  platform::LOGFONT chosen;
  platform::SetFaceName(chosen, "Mono");
  prompter->AnswerFont(chosen);
  platform::LOGFONT font;
  EXPECT_EQ(ChooseFontDialog(0, font, true), 1);
  EXPECT_STREQ(font.lfFaceName, "Mono");
  EXPECT_TRUE(std::get<platform::FontPickRequest>(prompter->Asked().back().request).fixedPitchOnly);
  platform::LOGFONT copy;
  CopyLogFont(copy, font);
  EXPECT_STREQ(copy.lfFaceName, "Mono");
}

TEST_F(ShellHelpersTest, OpensAndPrintsThroughTheLauncher) {
  auto launcher = std::make_shared<RecordingLauncher>();
  auto previous = platform::SetShellLauncher(launcher);
  hgtest::WriteFile(posix_ + "/doc.txt", "text");
  EXPECT_EQ(OpenWithAssociatedProgram(folder_ + "\\doc.txt"), 1);
  EXPECT_EQ(OpenWithAssociatedProgram(""), 0);
  platform::SetShellLauncher(previous);

  EXPECT_GT(GetSmallIconIndexByName("x.txt"), 0);
  EXPECT_EQ(GetSmallIconIndexByName("C:\\other\\y.txt"), GetSmallIconIndexByName("x.txt"));
  EXPECT_EQ(SmallIconName(GetSmallIconIndex(folder_)), "folder");
  EXPECT_EQ(SmallIconName(0), "");
}

// The shell prints the document; when it cannot, the program the user picks is asked to print
// it (the "print" verb hands it the file); when that fails too, the user is told.
TEST_F(ShellHelpersTest, PrintFileWithShellFallsBackToAProgramThatPrints) {
  hgtest::WriteFile(posix_ + "/doc.txt", "text");
  for (const char* name : {"printer", "failing-printer"}) {
    hgtest::WriteFile(posix_ + "/" + name, "#!/bin/sh\n");
    std::filesystem::permissions(posix_ + "/" + name, std::filesystem::perms::owner_all);
  }
  const std::string document = folder_ + "\\doc.txt";
  const struct {
    const char* refused;  // what the launcher will not start
    const char* picked;   // the program the user picks; null: no question expected
    int result;
    std::vector<std::string> lastLaunch;
    bool told;
  } cases[] = {
      {"none", nullptr, 1, {"lp", "--", posix_ + "/doc.txt"}, false},
      {"lp", "printer", 1, {posix_ + "/printer", document}, false},
      {"lp", "failing-printer", 0, {posix_ + "/failing-printer", document}, true},
  };
  for (const auto& c : cases) {
    auto launcher = std::make_shared<RecordingLauncher>();
    launcher->refused = c.refused;
    auto previous = platform::SetShellLauncher(launcher);
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    platform::ScopedPrompter scope(prompter);
    if (c.picked) prompter->AnswerFileDialog({folder_ + "\\" + c.picked});
    if (c.told) prompter->AnswerMessageBox(platform::IDOK);

    EXPECT_EQ(PrintFileWithShell(document), c.result) << c.refused;
    ASSERT_FALSE(launcher->launched.empty());
    EXPECT_EQ(launcher->launched.back(), c.lastLaunch) << c.refused;
    const std::vector<platform::ScriptedPrompter::Question> asked = prompter->Asked();
    const bool told = std::any_of(asked.begin(), asked.end(), [](const auto& question) {
      return std::holds_alternative<platform::MessageBoxRequest>(question.request);
    });
    EXPECT_EQ(told, c.told) << c.refused;
    platform::SetShellLauncher(previous);
  }
}

TEST_F(ShellHelpersTest, DesktopShortcutLifeCycle) {
  std::filesystem::create_directories(platform::HomeFolder() + "/Desktop");
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path", folder_);
  hgtest::WriteFile(posix_ + "/Harrowg9", "");
  std::filesystem::permissions(posix_ + "/Harrowg9", std::filesystem::perms::owner_all);
  // A home without a desktop folder refuses the shortcut rather than putting it elsewhere.
  const std::string desktop = platform::SpecialFolderLocation(platform::CSIDL_DESKTOPDIRECTORY);
  std::filesystem::remove_all(desktop);
  EXPECT_EQ(CreateDesktopShortcut(), static_cast<int>(platform::ERROR_PATH_NOT_FOUND));

  std::filesystem::create_directories(desktop);
  EXPECT_FALSE(DesktopShortcutExists());
  EXPECT_EQ(DeleteDesktopShortcut(), PATH_MISSING);
  EXPECT_EQ(CreateDesktopShortcut(), 0);
  EXPECT_TRUE(DesktopShortcutExists());
  EXPECT_EQ(DeleteDesktopShortcut(), 0);
  EXPECT_FALSE(DesktopShortcutExists());

  std::string link;
  // A folder the shell could not find comes as an empty path: refused, not the drive's root.
  EXPECT_EQ(CreateAppShortcutIn("", InstalledProgramPath(), &link), static_cast<int>(platform::ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(CreateAppShortcutIn(folder_, InstalledProgramPath(), &link), 0);
  EXPECT_EQ(link, folder_ + "\\Harrowgleam 9.LNK");
  // A launcher of the installed program, shown with the program's theme icon, saying what it does
  // and found by a search for "backup".
  const std::string stored = hgtest::ReadFile(posix_ + "/Harrowgleam 9.desktop");
  for (const std::string& line :
       std::vector<std::string>{"Comment=Back up files and folders to archives, discs and servers, and restore them",
                                "Keywords=backup;restore;archive;zip;", "Exec=" + posix_ + "/Harrowg9", "Icon=harrowgleam9"})
    EXPECT_NE(stored.find(line + "\n"), std::string::npos) << line << "\n" << stored;
}

}  // namespace
