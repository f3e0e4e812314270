// The frame's preset, first-start and File Open commands without a display: the scripts the
// presets write, a preset that exists opening in the wizard, and archives opened into the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/shell_folders.h"
#include "controls/tests/sheet_test_support.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/shell/main_frame.h"
#include "harrowg9/shell/task_runner.h"
#include "harrowg9/shell/tests/test_clock.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/views/tests/task_tree_fixture.h"
#include "harrowg9/wizards/add_wizard_start.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"

namespace harrowg9 {
namespace {

// Answers 0 and launches nothing, so opening and importing can be tested without a backup
// starting.
class NoRuns : public TaskRunner {
 public:
  int RunTaskScript(const std::string&, int, platform::HWND, int, PendingRunToken) override { return 0; }
};

// Drives a real CMainFrame through its window procedure, with a headless window, scripted answers
// for dialogs and task files in a folder of the test. Most checks look at the tree, the script
// files and the questions that were asked.
class TaskImportCommands : public test::TaskTreeTest {
 protected:
  void SetUp() override {
    test::TaskTreeTest::SetUp();
    // Both folders lie below the test's own folder, and the presets depend on them: the first
    // becomes the start of each target path, the second appears in the exclusions of "My
    // Documents".
    SetProcessFolder(ProcessFolder::BackupFolderPath, folder_ + "\\MyBackup");
    SetProcessFolder(ProcessFolder::TempPath, folder_ + "\\Temp");
    // A failed assertion in SetUp keeps the test body from running on a frame without a window.
    ASSERT_TRUE(frame_.Create(CreateHeadlessFrameWindow));
    frame_.SetActiveRunCount([] { return 0; });
  }
  void TearDown() override {
    // The flag is process-wide; clearing it here also covers tests that fail halfway, as TearDown
    // runs for them too.
    FirstRunFlag = 0;
    test::TaskTreeTest::TearDown();
  }
  // The script's job as the program loads it.
  std::unique_ptr<CTaskJob> Load(const std::string& task) {
    auto job = std::make_unique<CTaskJob>();
    job->Reset();
    job->CreatePages();
    std::string target;
    EXPECT_EQ(LoadTaskScript(MakeTaskScriptPath(task), target, *job, nullptr), 1) << task;
    job->m_strTargetPath = target;
    return job;
  }

  NoRuns runner_;
  TestClock clock_;
  // Declared after the runner and the clock it refers to, so it is built after them and destroyed
  // before them.
  CMainFrame frame_{runner_, clock_};
};

// Sends the first-start message with the flag off, then on, and compares each preset's script with
// the table below. The names collected on the way must then be exactly the tasks in the tree, and
// a repeated message must not add nodes.
TEST_F(TaskImportCommands, TheFirstStartWritesThePresetsOfThisSystemOnce) {
  // With the flag at 0 the message must do nothing, even though its parameter is the same 1 that
  // is used below.
  frame_.WindowProc(UM_FIRST_RUN, 1, 0);
  EXPECT_TRUE(frame_.TreeView().GetTaskNames().empty()) << "not the first start";

  FirstRunFlag = 1;
  EXPECT_EQ(frame_.WindowProc(UM_FIRST_RUN, 1, 0), 1);
  // May be empty where the system has no such folder; the expected source list then simply ends
  // after the start menu entry.
  std::string startup = GetSpecialFolderPathString(platform::CSIDL_STARTUP);
  // The all-users desktop, the recent documents and Send To have no folder here.
  const std::string settings =
      "\"<COMMON_STARTMENU>\\*.*\" \"<COMMON_STARTUP>\\*.*\" \"<DESKTOPDIRECTORY>\\*.*\" "
      "\"<STARTMENU>\\*.*\" " +
      (startup.empty() ? std::string() : "\"" + startup + "\\*.*\" ");
  // The kinds are the numbers the frame uses for its presets and have gaps. Sources are a list of
  // quoted patterns, each followed by a space, including the last one. Only "My Documents" leaves
  // out subfolders.
  const struct {
    int kind;
    const char* name;
    std::string sources;
    int subfolders;
  } presets[] = {
      {3, "My Settings", settings, 1},
      {4, "My Documents", "\"<DOCUMENTS>\\*.*\" ", 0},
      {5, "My Photos", "\"<PICTURES>\\*.*\" ", 1},
      {6, "My Music", "\"<MUSIC>\\*.*\" ", 1},
      {9, "My Videos", "\"<VIDEO>\\*.*\" ", 1},
  };
  std::vector<std::string> names;
  for (const auto& preset : presets) {
    SCOPED_TRACE(preset.name);
    names.push_back(preset.name);
    const std::unique_ptr<CTaskJob> job = Load(preset.name);
    EXPECT_EQ(job->m_nSourceKind, preset.kind);
    EXPECT_EQ(job->m_strSources, preset.sources);
    EXPECT_EQ(job->m_bIncludeSubfolders, preset.subfolders);
    // For "My Music" this is the test folder followed by \MyBackup\My Music.zip.
    EXPECT_EQ(job->m_strTargetPath, folder_ + "\\MyBackup\\" + preset.name + ".zip");
    EXPECT_EQ(job->m_pAdvanced->m_bOpenFileBackup, preset.kind == 10 ? 1 : 0);
    // Only the documents preset is checked for a filter: its mode is 1 and its exclusions include
    // the temporary folder set in SetUp.
    if (preset.kind == 4) {
      EXPECT_EQ(job->m_pCompressFilter->m_nFilterMode, 1);
      EXPECT_NE(job->m_pCompressFilter->m_strExclude.find("\"" + folder_ + "\\Temp\\*.*\""), std::string::npos);
    }
  }
  // Never the system state, nor the two presets of older systems; nor those whose sources this
  // system does not have (favourites, Outlook, the registry, and mail while no client keeps any).
  for (const char* missing : {"My System State", "My Outlook Express Contacts", "My Favorites", "My Outlook Folders",
                              "My Registry", "My WinMail"})
    EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(MakeTaskScriptPath(missing)))) << missing;
  std::vector<std::string> listed = frame_.TreeView().GetTaskNames();
  // Both lists are sorted because the order in the tree is not what is being tested, only that the
  // names match with none missing or extra.
  std::sort(listed.begin(), listed.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listed, names);
  EXPECT_TRUE(prompter_->Asked().empty());

  // Written once more over themselves, they stay one node each.
  frame_.WindowProc(UM_FIRST_RUN, 1, 0);
  EXPECT_EQ(frame_.TreeView().GetTaskNames().size(), names.size());
}

// The system's mail preset backs up the desktop mail client's folder once there is one.
TEST_F(TaskImportCommands, TheMailPresetIsMadeWhereAMailClientKeepsMail) {
  // An existing mail folder is what makes the difference: in the test above, without one, "My
  // WinMail" must not be written.
  std::filesystem::create_directories(platform::HomeFolder() + "/.thunderbird");
  FirstRunFlag = 1;
  frame_.WindowProc(UM_FIRST_RUN, 1, 0);
  const std::unique_ptr<CTaskJob> job = Load("My WinMail");
  // The script keeps the macro and not the folder behind it; the path is filled in only when the
  // macro is expanded, as the next check does.
  EXPECT_EQ(job->m_strSources, "\"<LOCAL_WINDOWS_MAIL>\\*.*\" ");
  EXPECT_EQ(ExpandPathMacros("<LOCAL_WINDOWS_MAIL>\\*.*"),
            platform::ToWindowsPath(platform::HomeFolder() + "/.thunderbird") + "\\*.*");
}

// A preset whose kind of source this system does not have says so in one message and makes
// nothing: no wizard, no script, no node.
TEST_F(TaskImportCommands, APresetOfASourceThisSystemLacksSaysSo) {
  Journal journal;
  int wizards = 0;
  // The callback would run for a sheet that gets shown, so a count of 0 at the end means that no
  // wizard was opened.
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet&) { ++wizards; });
  for (const auto& [command, name] :
       {std::pair{ID_PRESET_REGISTRY, "My Registry"}, std::pair{ID_PRESET_OUTLOOK_FOLDERS, "My Outlook Folders"}}) {
    // The answer is queued before the command, tied to the expected message text. If it is no
    // longer pending afterwards, the box did appear.
    prompter_->AnswerMessageBox(platform::IDOK,
                                std::string(name) + ": this kind of source does not exist on this system.");
    frame_.WindowProc(platform::WM_COMMAND, command, 0);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u) << name;
    EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(MakeTaskScriptPath(name)))) << name;
  }
  EXPECT_EQ(wizards, 0);
  EXPECT_TRUE(frame_.TreeView().GetTaskNames().empty());
}

// Sends the same preset command before and after the task exists. Both times one wizard opens on
// "My Documents"; the second time the tree must keep the same names, without a duplicate.
TEST_F(TaskImportCommands, APresetThatExistsOpensInTheWizardInsteadOfASecondOne) {
  Journal journal;
  std::vector<std::string> opened;
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
    // Notes the task name only if the first page is the start page, so a sheet of another kind
    // would leave the list short and fail the size check.
    if (auto* start = dynamic_cast<CAddWizardStart*>(sheet.GetPage(0))) opened.push_back(start->m_strTaskName);
  });
  // Not there yet: the new-task wizard opens on the preset, and closed unfinished writes nothing.
  frame_.WindowProc(platform::WM_COMMAND, ID_PRESET_DOCUMENTS, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "My Documents");
  EXPECT_FALSE(std::filesystem::exists(platform::ToPosixPath(MakeTaskScriptPath("My Documents"))));

  // Creates the task directly, without a wizard; 4 is the kind of "My Documents", as in the table
  // of the first-start test.
  frame_.CreatePresetTask(0, 4, "", "", "", "", 1);
  const auto before = frame_.TreeView().GetTaskNames();
  frame_.WindowProc(platform::WM_COMMAND, ID_PRESET_DOCUMENTS, 0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "My Documents");
  EXPECT_EQ(frame_.TreeView().GetTaskNames(), before);
}

// Opens archives in four ways: a list of several files, a single path, the File Open dialog and
// the window message. The returned or selected item must belong to the last file, and a last file
// that cannot be read must leave the selection alone.
TEST_F(TaskImportCommands, OpeningSeveralArchivesSelectsTheLastAndAFailingLastSelectsNone) {
  for (const char* tool : {"zip", "tar", "arj"})
    if (!hgtest::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
  const std::string archives = posixFolder_ + "/Archives";
  std::filesystem::create_directories(archives);
  hgtest::WriteFile(archives + "/a.txt", "alpha\n");
  // The commands are chained, so a failing one stops the rest. The copies four.zip and five.tar
  // are kept for the dialog part, where they must not have been opened before.
  hgtest::ShellOutput("cd " + hgtest::ShellQuote(archives) +
                      " && zip -q one.zip a.txt && tar cf two.tar a.txt && arj a -y three.arj a.txt >/dev/null"
                      " && cp one.zip four.zip && cp two.tar five.tar");
  // Has the extension of an archive but not the content, so it fails on reading and not because it
  // is missing.
  hgtest::WriteFile(archives + "/broken.arj", "no archive");
  const std::string folder = platform::ToWindowsPath(archives);
  // Archives join the task of the selection.
  WriteTask("Daily", {"d.zif"});
  frame_.TreeView().LoadAllTasks();
  const platform::HTREEITEM daily = frame_.TreeView().FindTaskItem("Daily");
  frame_.TreeView().SelectItem(daily);
  // Builds the buffer of a multiple selection: the folder, then each file name, each ended by a
  // NUL, with one more NUL at the end. The std::string carries its length, so the NULs inside it
  // are kept.
  const auto names = [&](const char* last) {
    return folder + std::string(1, '\0') + "one.zip" + '\0' + "two.tar" + '\0' + last + '\0' + '\0';
  };

  const platform::HTREEITEM third = frame_.OpenArchiveFiles(names("three.arj"), true);
  ASSERT_NE(third, 0u);
  EXPECT_EQ(frame_.TreeView().GetSelectedItem(), third);
  EXPECT_EQ(frame_.GetLastOpenFolder(), folder);

  // Puts the selection back to the task first, so that the check below can tell an untouched
  // selection from one moved by the two good archives. The result is 0 although those two come
  // before the broken one.
  frame_.TreeView().SelectItem(daily);
  EXPECT_EQ(frame_.OpenArchiveFiles(names("broken.arj"), true), 0u);
  EXPECT_EQ(frame_.TreeView().GetSelectedItem(), daily);
  EXPECT_TRUE(prompter_->Asked().empty()) << "quiet";

  // One file: opened and selected, its folder remembered.
  const platform::HTREEITEM one = frame_.OpenArchiveFiles(folder + "\\two.tar", true);
  EXPECT_NE(one, 0u);
  EXPECT_EQ(frame_.TreeView().GetSelectedItem(), one);
  EXPECT_EQ(frame_.GetLastOpenFolder(), folder);

  // File Open offers the archive types from the file type chosen last and keeps the new choice.
  prompter_->AnswerFileDialog({folder + "\\four.zip", folder + "\\five.tar"}, 10);
  frame_.WindowProc(platform::WM_COMMAND, ID_FILE_OPEN, 0);
  const auto first = std::get<platform::FileDialogRequest>(prompter_->Asked().back().request);
  EXPECT_EQ(first.filterIndex, 1);
  EXPECT_EQ(first.initialFolder, folder);
  EXPECT_NE(first.filter.find("Archives (.zip;jar;.tar;.z;.gz;.taz;.tgz;.arj;.lzh;.cab)|"), std::string::npos);
  EXPECT_TRUE(first.flags & platform::OFN_ALLOWMULTISELECT);
  const HTREEITEM opened = frame_.TreeView().GetSelectedItem();
  ASSERT_NE(opened, 0u);
  const std::shared_ptr<CCatalogItem> record = frame_.TreeView().GetRecord(opened);
  ASSERT_TRUE(record);
  ASSERT_TRUE(record->m_pArchiveListing);
  // Of the two files chosen the selected record lists five.tar, the last one. The assertions above
  // protect the pointers used here.
  EXPECT_EQ(record->m_pArchiveListing->archivePath, folder + "\\five.tar");
  // Even a cancelled dialog is recorded with its request, which is enough to see the file type it
  // offered.
  prompter_->CancelFileDialog();
  frame_.WindowProc(platform::WM_COMMAND, ID_FILE_OPEN, 0);
  EXPECT_EQ(std::get<platform::FileDialogRequest>(prompter_->Asked().back().request).filterIndex, 10);

  // The message opens the archive it names with the flags it carries.
  frame_.TreeView().SelectItem(daily);
  const std::string path = folder + "\\one.zip";
  // The message carries the address of the string, which is valid here because the procedure is
  // called directly and returns before the string goes away.
  EXPECT_EQ(frame_.WindowProc(UM_OPEN_ARCHIVE_FILE, reinterpret_cast<platform::WPARAM>(&path), kOpenSelectItem), 1);
  EXPECT_NE(frame_.TreeView().GetSelectedItem(), daily);
}

TEST_F(TaskImportCommands, ATemplateOpensTheWizardOnItsTaskAndAnInvalidOneIsRefused) {
  const std::string invalid = posixFolder_ + "/Empty.hgt";
  // A template that announces no inputs is the invalid case; the later one announces one input and
  // supplies it as INPUT0.
  hgtest::WriteFile(invalid, "[HGM]\nINPUT NUMBER=0\n");
  prompter_->AnswerFileDialog({platform::ToWindowsPath(invalid)});
  prompter_->AnswerMessageBox(platform::IDOK, "Invalid Template File!");
  frame_.WindowProc(platform::WM_COMMAND, ID_MORE_TEMPLATES, 0);
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);

  Journal journal;
  std::vector<std::string> opened;
  ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, [&](CMySheet& sheet) {
    if (auto* start = dynamic_cast<CAddWizardStart*>(sheet.GetPage(0))) opened.push_back(start->m_strTaskName);
  });
  const std::string letters = posixFolder_ + "/Letters.hgt";
  hgtest::WriteFile(letters, "[HGM]\nINPUT NUMBER=1\nINPUT0=C:\\Letters\n");
  prompter_->AnswerFileDialog({platform::ToWindowsPath(letters)});
  frame_.WindowProc(platform::WM_COMMAND, ID_MORE_TEMPLATES, 0);
  // Compares the whole list, so a second wizard would fail as well as a wrong name.
  EXPECT_EQ(opened, std::vector<std::string>{"Letters"});
  const auto request = std::get<platform::FileDialogRequest>(prompter_->Asked().back().request);
  EXPECT_EQ(request.filter, "Task Template File (*.hgt)|*.hgt|");
}

// Packs a task into an export file, removes its script and its backup set, and imports it again. A
// cancelled dialog must leave the tree without the task; a chosen file must bring back the task
// together with its catalog.
TEST_F(TaskImportCommands, ImportTaskAsksForTheExportFileAndBringsTheTaskIntoTheTree) {
  if (!hgtest::HaveProgram("zip")) GTEST_SKIP() << "zip is not installed";
  WriteTask("Docs", {"d.zif"});
  const std::string exportFile = posixFolder_ + "/Docs.hgx";
  // The container is a zip with the program's own password, and -j drops the folders so that the
  // files lie side by side. As zip -q is silent, "made" is printed only when it succeeded; empty
  // output means that it failed.
  ASSERT_NE(hgtest::ShellOutput("zip -q -j -P " + std::string(kTaskContainerPassword) + " " + hgtest::ShellQuote(exportFile) +
                                " " + hgtest::ShellQuote(posixFolder_ + "/Scripts/Docs.hgs") + " " +
                                hgtest::ShellQuote(posixFolder_ + "/Scripts/Docs.hgj") + " " +
                                hgtest::ShellQuote(posixFolder_ + "/Sets/Docs/d.zif") + " && echo made"),
            "");
  // Without its set folder and script the task is no longer known to the tree when it loads, so
  // finding it later proves the import.
  std::filesystem::remove_all(posixFolder_ + "/Sets/Docs");
  std::filesystem::remove(posixFolder_ + "/Scripts/Docs.hgs");
  frame_.TreeView().LoadAllTasks();

  prompter_->CancelFileDialog();
  frame_.WindowProc(platform::WM_COMMAND, ID_IMPORT_TASK, 0);
  EXPECT_EQ(frame_.TreeView().FindTaskItem("Docs"), 0u);

  prompter_->AnswerFileDialog({platform::ToWindowsPath(exportFile)});
  frame_.WindowProc(platform::WM_COMMAND, ID_IMPORT_TASK, 0);
  const std::vector<platform::ScriptedPrompter::Question> asked = prompter_->Asked();
  // The cancelled dialog is counted too, so the request that was answered is at index 1.
  ASSERT_EQ(asked.size(), 2u);
  const auto& request = std::get<platform::FileDialogRequest>(asked[1].request);
  EXPECT_EQ(request.title, "Get Folder or Files");
  EXPECT_EQ(request.filter, "Task Export File|*.hgx|All Files (*.*)|*.*|");
  const platform::HTREEITEM item = frame_.TreeView().FindTaskItem("Docs");
  ASSERT_NE(item, 0u);
  EXPECT_NE(frame_.TreeView().FindCatalogItemByPath(item, "d.zif"), 0u);
}

}  // namespace
}  // namespace harrowg9
