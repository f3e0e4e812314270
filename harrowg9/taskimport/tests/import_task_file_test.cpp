// Import Task on export files that Export Task made of tasks real runs left, and on hostile
// files made with other tools.
#include <filesystem>
#include <map>

#include "common/path_helpers.h"
#include "harrowg9/backupsets/export_task.h"
#include "harrowg9/backupsets/tests/catalog_command_fixture.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/taskimport/import_task_file.h"
#include "harrowg9/taskimport/unique_names.h"
#include "harrowg9/tasks/task_container.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9::test {
namespace {

// Button numbers that the queued answers return from the dialog about an existing task of the same
// name.
constexpr int kReplace = 100;
constexpr int kKeepBoth = 101;

// Gives the tests a task's whole life: export it, forget it, import it and compare the files on
// disk. Answers to dialogs are queued on the prompter before the import that will ask for them.
class ImportTaskFileTest : public CatalogCommandTest {
 protected:
  void SetUp() override {
    CatalogCommandTest::SetUp();
    std::filesystem::create_directories(Posix("Temp"));
    std::filesystem::create_directories(Posix("Exports"));
  }

  // The task's export file, made as the command makes it.
  std::string Export(const std::string& task) {
    // ExportTask's outcome is judged by the file it leaves, so a failed export shows up here and
    // not later as a puzzling import result.
    const std::string path = Windows("Exports\\" + task + ".hgx");
    ExportTask(0, task, path);
    EXPECT_TRUE(std::filesystem::exists(platform::ToPosixPath(path)));
    return path;
  }
  // The task gone from this machine: script, job file, catalogs, archive and tree item.
  void Forget(const std::string& task) {
    std::filesystem::remove(Posix("Scripts/" + task + ".hgs"));
    std::filesystem::remove(Posix("Scripts/" + task + ".hgj"));
    std::filesystem::remove_all(Posix("Sets/" + task));
    std::filesystem::remove(Posix("MyBackup/" + task + ".zip"));
    // Reloaded only after the files are gone, so that the tree is built from what is left on disk.
    tree_.LoadAllTasks();
  }
  // Every file below the test's folder but the exports, with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(posixFolder_)) {
      const std::string relative = std::filesystem::relative(entry.path(), posixFolder_).string();
      // Exports are left out so that making or changing an export file does not count as a change
      // to the tasks.
      if (relative.starts_with("Exports")) continue;
      // Folders are recorded with a marker in place of bytes, so even an empty folder left behind
      // by an import makes two snapshots differ.
      files[relative] = entry.is_regular_file() ? hgtest::ReadFile(entry.path()) : std::string("<folder>");
    }
    return files;
  }
  std::string CatalogOf(const std::string& task) {
    std::string names;
    std::string paths;
    EXPECT_EQ(ReadTaskScriptTexts(MakeJobFilePath(task), names, paths), 1);
    // The names are separated by bars and the first one is taken: "a.zif|b.zif|" gives "a.zif".
    return names.substr(0, names.find('|'));
  }
  std::vector<std::string> TaskNames() const { return tree_.GetTaskNames(); }
};

TEST_F(ImportTaskFileTest, ANewNameBringsScriptJobFileCatalogsAndArchiveAndATreeItem) {
  WriteTask("Docs");
  Run("Docs");
  // Archive, script and catalog name are read now because Forget deletes the files they come from.
  const std::string archive = hgtest::ReadFile(Posix("MyBackup/Docs.zip"));
  const std::string script = hgtest::ReadFile(Posix("Scripts/Docs.hgs"));
  const std::string catalog = CatalogOf("Docs");
  const std::string exportPath = Export("Docs");
  Forget("Docs");
  // Makes sure that the item found after the import was put there by the import.
  ASSERT_EQ(tree_.FindTaskItem("Docs"), 0u);
  // Listed after the export, so the comparison at the end covers only what the import itself
  // leaves in Temp.
  const std::vector<std::string> temporary = FilesIn("Temp");

  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 1);

  EXPECT_EQ(hgtest::ReadFile(Posix("Scripts/Docs.hgs")), script);
  EXPECT_TRUE(std::filesystem::exists(Posix("Scripts/Docs.hgj")));
  EXPECT_TRUE(std::filesystem::exists(Posix("Sets/Docs/" + catalog)));
  EXPECT_EQ(hgtest::ReadFile(Posix("MyBackup/Docs.zip")), archive);
  const HTREEITEM item = tree_.FindTaskItem("Docs");
  ASSERT_NE(item, 0u);
  EXPECT_NE(tree_.FindCatalogItemByPath(item, catalog), 0u);
  // With no task of that name present, the import has nothing to ask.
  EXPECT_TRUE(Boxes().empty());
  // Nothing of the import is left in the Temp Path.
  EXPECT_EQ(FilesIn("Temp"), temporary);
}

TEST_F(ImportTaskFileTest, KeepBothTakesTheFirstFreeNameAndPlacesTheArchiveBesideTheOld) {
  WriteTask("Docs");
  Run("Docs");
  const std::string exportPath = Export("Docs");
  // Occupies the name "Docs (2)" with a script that is never run, so it has no archive. The task
  // must therefore become "Docs (3)" while its archive becomes "Docs (2).zip": the two numbers are
  // found independently.
  WriteTask("Docs (2)");
  const std::string oldArchive = hgtest::ReadFile(Posix("MyBackup/Docs.zip"));
  const std::string catalog = CatalogOf("Docs");

  prompter_->AnswerTaskDialog({kKeepBoth, 0, false}, "rename to Docs (3)");
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 1);

  EXPECT_TRUE(std::filesystem::exists(Posix("Scripts/Docs (3).hgs")));
  EXPECT_TRUE(std::filesystem::exists(Posix("Scripts/Docs (3).hgj")));
  const std::string newArchive = Windows("MyBackup\\Docs (2).zip");
  // The bytes equal the old archive's because the task was not run again after the export.
  EXPECT_EQ(hgtest::ReadFile(Posix("MyBackup/Docs (2).zip")), oldArchive);
  EXPECT_EQ(hgtest::ReadFile(Posix("MyBackup/Docs.zip")), oldArchive);
  // The archive's new place is recorded twice, in the catalog and in the job file's list, and both
  // must follow the rename.
  EXPECT_EQ(CatalogArchivePath(MakeBackupSetFilePath("Docs (3)", catalog)), newArchive);
  EXPECT_EQ(Text3("Docs (3)"), newArchive + "|");
  // The task that was there keeps its own.
  EXPECT_EQ(Text3("Docs"), Windows("MyBackup\\Docs.zip") + "|");
  EXPECT_NE(tree_.FindTaskItem("Docs (3)"), 0u);
  EXPECT_NE(tree_.FindTaskItem("Docs"), 0u);
}

TEST_F(ImportTaskFileTest, PlainCopiesKeptBesideUnpackIntoANumberedFolder) {
  WriteTask("Docs", Changed(
                        [](CTaskJob& job) {
                          // Makes the run leave a folder of plain files instead of one archive, so
                          // the import has to choose a free folder name and unpack into it.
                          job.m_nArchiveFormat = 2;
                          job.m_pFolder->m_nFolderNames = 2;
                        },
                        1, Windows("Copies")));
  Run("Docs");
  // The job file's first path, without its closing bar, is the folder the run wrote.
  const std::string folder = Text3("Docs").substr(0, Text3("Docs").find('|'));
  const std::string catalog = CatalogOf("Docs");
  const std::string exportPath = Export("Docs");
  const std::vector<std::string> temporary = FilesIn("Temp");

  prompter_->AnswerTaskDialog({kKeepBoth, 0, false}, "rename to Docs (2)");
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 1);

  const std::string copy = folder + " (2)";
  EXPECT_EQ(Text3("Docs (2)"), copy + "|");
  EXPECT_EQ(CatalogArchivePath(MakeBackupSetFilePath("Docs (2)", catalog)), copy);
  const std::string posixCopy = platform::ToPosixPath(copy);
  const std::string posixOld = platform::ToPosixPath(folder);
  std::vector<std::string> copied;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(posixOld))
    if (entry.is_regular_file()) copied.push_back(std::filesystem::relative(entry.path(), posixOld));
  // Without this an empty folder would let the comparison below pass without checking a file.
  ASSERT_FALSE(copied.empty());
  for (const std::string& file : copied)
    EXPECT_EQ(hgtest::ReadFile(posixCopy + "/" + file), hgtest::ReadFile(posixOld + "/" + file)) << file;
  EXPECT_EQ(FilesIn("Temp"), temporary);
}

TEST_F(ImportTaskFileTest, ReplaceSwapsTheTaskAndARunningTaskIsLeftUntouched) {
  WriteTask("Docs");
  Run("Docs");
  const std::string exportPath = Export("Docs");
  // Changes the task after the export, so that the task on disk and the exported one differ when
  // the replacement is tried.
  WriteSource("c.txt", "more");
  Run("Docs");
  // The only bar is the last character, which means that the list holds a single path.
  ASSERT_EQ(Text3("Docs").find('|'), Text3("Docs").size() - 1) << "one archive, updated";
  const std::string imported = CatalogOf("Docs");

  // A run going: the task cannot be replaced, and nothing changes.
  std::shared_ptr<CCatalogItem> record = tree_.GetRecord(TaskItem("Docs"));
  ASSERT_TRUE(record);
  // The messages carry a bare pointer, so record must keep the item alive until the finishing
  // message has been sent.
  const auto param = reinterpret_cast<platform::WPARAM>(record.get());
  ASSERT_NE(platform::SendMessage(tree_.GetSafeHwnd(), UM_TASK_STARTING, param, kRunBackup), 0);
  // Taken after the starting message, so that only changes made by the import can show.
  const auto before = Snapshot();
  // The answers are queued in the order the questions come: first the choice to replace, then the
  // notice that the task is busy.
  prompter_->AnswerTaskDialog({kReplace, 0, false}, "There is already a task with the same name");
  prompter_->AnswerMessageBox(platform::IDOK, "cannot be replaced because it is busy");
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 0);
  EXPECT_EQ(Snapshot(), before);
  // Ends the pretended run; the replacement below needs the task to be idle.
  platform::SendMessage(tree_.GetSafeHwnd(), UM_TASK_FINISHED, param, 0);
  // Gives up the test's own hold on the old item before that item is replaced.
  record.reset();

  // Idle again: the imported task takes the place of the old one, and its registration ended.
  const HTREEITEM old = TaskItem("Docs");
  prompter_->AnswerTaskDialog({kReplace, 0, false});
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 1);
  EXPECT_EQ(FilesIn("Sets/Docs"), std::vector<std::string>{imported});
  EXPECT_NE(TaskItem("Docs"), 0u);
  // The old handle must be gone although a task named "Docs" is still found: the tree item was
  // replaced, not reused.
  EXPECT_FALSE(tree_.Nodes().Exists(old));
  EXPECT_TRUE(tree_.BusyList().empty());
  EXPECT_EQ(TaskNames(), std::vector<std::string>{"Docs"});
}

TEST_F(ImportTaskFileTest, CancelAndAServerTasksExportAndAFileThatIsNoArchive) {
  WriteTask("Docs");
  Run("Docs");
  // The task is first run locally and then rewritten as a server task, so a catalog exists while
  // the export offers only the script.
  WriteTask("Docs", Changed([](CTaskJob& job) {
    job.m_nRemoteKind = 1;
    job.m_pFTP1->m_strHost = "127.0.0.1";
  }));
  prompter_->AnswerMessageBox(platform::IDYES, "you can only export the task script");
  const std::string exportPath = Export("Docs");

  const auto before = Snapshot();
  prompter_->AnswerTaskDialog({platform::IDCANCEL, 0, false});
  // Cancelling returns 0 like a failure, and the snapshot shows that nothing was touched.
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 0);
  EXPECT_EQ(Snapshot(), before);

  Forget("Docs");
  // No answer is queued, since the name is free again. The script and one catalog arrive, but no
  // archive, because the export carried none.
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 1);
  EXPECT_TRUE(std::filesystem::exists(Posix("Scripts/Docs.hgs")));
  EXPECT_EQ(FilesIn("Sets/Docs").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Posix("MyBackup/Docs.zip")));

  hgtest::WriteFile(Posix("Exports/plain.hgx"), "no archive at all");
  // Boxes from the earlier steps are still counted, so the check compares with this number and not
  // with zero.
  const std::size_t asked = Boxes().size();
  const auto now = Snapshot();
  EXPECT_EQ(ImportTaskFile(tree_, 0, Windows("Exports\\plain.hgx")), 1);
  EXPECT_EQ(Snapshot(), now);
  EXPECT_EQ(Boxes().size(), asked);
}

// Export files whose members or backup paths point outside the places an import writes to.
TEST_F(ImportTaskFileTest, HostileExportsAreRefusedBeforeAnythingIsWritten) {
  if (!hgtest::HaveProgram("python3") || !hgtest::HaveProgram("zip")) GTEST_SKIP() << "python3 and zip are needed";
  WriteTask("Docs");
  Run("Docs");
  // Members named with folders, made with python's zipfile.
  for (const char* member : {"../x.hgs", "/etc/x.zif", "C:x.hgs", "sub\\\\..\\\\x.hgs"}) {
    SCOPED_TRACE(member);
    const std::string zip = Posix("Exports/hostile.hgx");
    std::filesystem::remove(zip);
    // The archive holds a valid script and job file besides the hostile member, so only that
    // member's name can cause the refusal.
    hgtest::ShellOutput("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                        "z.writestr('Docs.hgs', open(sys.argv[2],'rb').read()); "
                        "z.writestr('Docs.hgj', open(sys.argv[3],'rb').read()); z.writestr(sys.argv[4], 'x'); z.close()\" " +
                        hgtest::ShellQuote(zip) + " " + hgtest::ShellQuote(Posix("Scripts/Docs.hgs")) + " " +
                        hgtest::ShellQuote(Posix("Scripts/Docs.hgj")) + " " + hgtest::ShellQuote(member));
    // Called after the archive was built from the task's files. With the name free, the first box
    // must be the refusal and not the question about an existing task.
    Forget("Docs");
    const auto before = Snapshot();
    prompter_->AnswerMessageBox(platform::IDOK, "Invalid Task Export File");
    EXPECT_EQ(ImportTaskFile(tree_, 0, Windows("Exports\\hostile.hgx")), 0);
    EXPECT_EQ(Snapshot(), before);
    // An answer still waiting would mean that the refusal was never shown.
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
    // Restores the script and job file from which the next round builds its archive.
    WriteTask("Docs");
    Run("Docs");
  }
  // Backup paths of a foreign job file: the root, a relative path, the program's own folders.
  for (const std::string& text3 : {std::string("/|"), std::string("x\\Docs.zip|"), Windows("Scripts\\Docs.zip|"),
                                   Windows("MyBackup\\..\\Scripts\\Docs.zip|")}) {
    SCOPED_TRACE(text3);
    WriteTask("Docs");
    Run("Docs");
    // Plants the foreign path in the job file before the export, so that it travels inside an
    // otherwise ordinary export file.
    ASSERT_EQ(SetJobFileText3(MakeJobFilePath("Docs"), text3), 1);
    // The planted path leads to no backup, so the export asks whether to go on without it.
    prompter_->AnswerMessageBox(platform::IDYES, "It is missing backup file");
    const std::string exportPath = Export("Docs");
    // Adds the real archive to the export afterwards, under the container's password. The backup
    // member is then present, and the planted path is what remains to be refused.
    const std::string zipped = hgtest::ShellOutput("cd " + hgtest::ShellQuote(Posix("MyBackup")) + " && zip -q -P " +
                                                   kTaskContainerPassword + " " + hgtest::ShellQuote(platform::ToPosixPath(exportPath)) +
                                                   " Docs.zip && echo ok");
    ASSERT_NE(zipped.find("ok"), std::string::npos);
    Forget("Docs");
    const auto before = Snapshot();
    prompter_->AnswerMessageBox(platform::IDOK, "Invalid Task Export File");
    EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(prompter_->PendingAnswers(), 0u);
  }
}

// Runs that share one archive: it is placed once, and both catalogs point to it.
TEST_F(ImportTaskFileTest, AnArchiveSharedByTwoRunsIsPlacedOnce) {
  WriteTask("Docs", TypeAndVersions(0, 2));
  Run("Docs");
  WriteSource("c.txt", "more");
  Run("Docs");
  const std::string shared = Text3("Docs").substr(0, Text3("Docs").find('|'));
  // Sets the list by hand so that both entries surely name the same archive, whatever the two runs
  // left there.
  ASSERT_EQ(SetJobFileText3(MakeJobFilePath("Docs"), shared + "|" + shared + "|"), 1);
  const std::string archive = hgtest::ReadFile(platform::ToPosixPath(shared));
  const std::string exportPath = Export("Docs");
  const std::vector<std::string> backups = FilesIn("MyBackup");
  // Worked out before the import: afterwards this file exists, and the same call would give the
  // next number.
  const std::string placed = MakeUniqueFileName(shared);

  prompter_->AnswerTaskDialog({kKeepBoth, 0, false}, "rename to Docs (2)");
  EXPECT_EQ(ImportTaskFile(tree_, 0, exportPath), 1);
  EXPECT_EQ(Text3("Docs (2)"), placed + "|" + placed + "|");
  EXPECT_EQ(hgtest::ReadFile(platform::ToPosixPath(placed)), archive);
  // Exactly one more file than before shows that the shared archive was not placed a second time
  // under another number.
  EXPECT_EQ(FilesIn("MyBackup").size(), backups.size() + 1);
}

}  // namespace
}  // namespace harrowg9::test
