// The names of a task's files, and the small classifiers, as one table each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <variant>

#include "harrowg9/tasks/engine_message_callback.h"
#include "harrowg9/tasks/task_paths.h"
#include "common/drives.h"
#include "platform/ui/message_box.h"
#include "platform/base/path_map.h"
#include "task_fixture.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

using TaskPathsTest = TaskTest;

// The folder in the given name is dropped and a script or job extension is removed in either case.
// Other dots belong to the name: "Weekly 2.1" keeps its ".1". A name with a character that file
// names cannot have gives an empty path.
TEST_F(TaskPathsTest, ScriptAndJobPathsFromANameOrAPath) {
  SetProcessFolder(ProcessFolder::ScriptFolderPath, "C:\\Scripts");
  SetProcessFolder(ProcessFolder::BackupSetPath, "C:\\Sets");
  struct Case {
    const char* name;
    const char* script;
    const char* job;
  } cases[] = {
      {"Daily", "C:\\Scripts\\Daily.hgs", "C:\\Scripts\\Daily.hgj"},
      {"C:\\Other\\Daily", "C:\\Scripts\\Daily.hgs", "C:\\Scripts\\Daily.hgj"},
      {"C:\\Other\\Daily.HGS", "C:\\Scripts\\Daily.hgs", "C:\\Scripts\\Daily.hgj"},
      {"Daily.hgj", "C:\\Scripts\\Daily.hgs", "C:\\Scripts\\Daily.hgj"},
      {"Weekly 2.1", "C:\\Scripts\\Weekly 2.1.hgs", "C:\\Scripts\\Weekly 2.1.hgj"},
      {"Bad*Name", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeTaskScriptPath(c.name), c.script) << c.name;
    EXPECT_EQ(MakeJobFilePath(c.name), c.job) << c.name;
  }
  // A folder that already ends in a backslash does not get a second one.
  SetProcessFolder(ProcessFolder::ScriptFolderPath, "C:\\Scripts\\");
  EXPECT_EQ(MakeTaskScriptPath("Daily"), "C:\\Scripts\\Daily.hgs");
  // Without a script folder the result is empty, not a bare file name.
  SetProcessFolder(ProcessFolder::ScriptFolderPath, "");
  EXPECT_EQ(MakeTaskScriptPath("Daily"), "");

  EXPECT_EQ(MakeBackupSetFilePath("Daily", "a.zip"), "C:\\Sets\\Daily\\a.zip");
  // The whole archive path becomes one file name, with each colon and backslash turned into an
  // underscore: "D:\" gives "D__", and the two leading backslashes of a share give "__".
  EXPECT_EQ(MakeCatalogFilePath("Daily", "D:\\Backups\\Daily.hgz"), "C:\\Sets\\Daily\\D__Backups_Daily.hgz.zif");
  EXPECT_EQ(MakeCatalogFilePath("Daily", "\\\\Server\\Share\\B.zip"), "C:\\Sets\\Daily\\__Server_Share_B.zip.zif");
  EXPECT_EQ(MakeCatalogFilePath("Docs", "Docs (2024-03-05_14-07-09)"),
            "C:\\Sets\\Docs\\Docs (2024-03-05_14-07-09).zif");
  // An existing extension is kept in whatever case it has, while a name that is just "zif",
  // without a dot, still gets one.
  EXPECT_EQ(MakeZifFileName("x.ZIF"), "x.ZIF");
  EXPECT_EQ(MakeZifFileName("zif"), "zif.zif");
}

// The task name ends at the last dot of the last path part, so Daily.old.hgs gives Daily.old; the
// dot in C:\Dir.x does not count, and a part without a dot gives an empty name. Archive kinds are
// 0 for zip, 1 for hgz, 2 for zif and -1 for the rest, whatever the letter case.
TEST_F(TaskPathsTest, NamesAndKindsOfPaths) {
  struct Case {
    const char* path;
    const char* taskName;
    int archiveKind;
    bool jobFile;
  } cases[] = {
      {"C:\\Scripts\\Daily.hgs", "Daily", -1, false}, {"Daily.old.hgs", "Daily.old", -1, false},
      {"C:\\Dir.x\\Daily", "", -1, false},            {"a.ZIP", "a", 0, false},
      {"a.hgz", "a", 1, false},                       {"a.ZiF", "a", 2, false},
      {"a.tar", "a", -1, false},                      {"C:\\S\\Daily.HGJ", "Daily", -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetTaskNameFromPath(c.path), c.taskName) << c.path;
    EXPECT_EQ(GetArchiveKindByExtension(c.path), c.archiveKind) << c.path;
    EXPECT_EQ(IsJobFileName(c.path), c.jobFile) << c.path;
  }
  // The 7 is a value the function does not give for a file or folder, so finding it again shows
  // that a missing path leaves kind untouched. A folder then gives 2 and a file 1.
  int kind = 7;
  EXPECT_EQ(StatPathKind(Path("missing"), kind), 0);
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(StatPathKind(folder_, kind), 1);
  EXPECT_EQ(kind, 2);
  hgtest::WriteFile(PosixPath("file.txt"), "x");
  EXPECT_EQ(StatPathKind(Path("file.txt"), kind), 1);
  EXPECT_EQ(kind, 1);
}

TEST_F(TaskPathsTest, ShortcutsResolveToTheirTargets) {
  hgtest::WriteFile(PosixPath("target.txt"), "x");
  // A symbolic link plays the shortcut. A plain file and an empty path have no target and resolve
  // to an empty string.
  ASSERT_EQ(symlink(PosixPath("target.txt").c_str(), PosixPath("link.txt").c_str()), 0);
  EXPECT_EQ(ResolveShortcutTarget(Path("link.txt")), Path("target.txt"));
  EXPECT_EQ(ResolveShortcutTarget(Path("target.txt")), "");
  EXPECT_EQ(ResolveShortcutTarget(""), "");
}

// The callback changes the name in place. Volume 1 of 3 gets .z01 and volume 12 of 20 gets .z12,
// while the last volume, 3 of 3, and number 0 keep the plain archive name.
TEST_F(TaskPathsTest, VolumeNamesOfASplitSetGetTheirNumber) {
  struct Case {
    std::int32_t volume;
    std::int32_t last;
    const char* name;
  } cases[] = {{1, 3, "D:\\Set.z01"}, {3, 3, "D:\\Set"}, {0, 3, "D:\\Set"}, {12, 20, "D:\\Set.z12"}};
  for (const Case& c : cases) {
    // Both texts must be writable arrays of the full message size, because the callback writes its
    // answer into them.
    char name[zipengine::kMessageTextSize] = "D:\\Set";
    char caption[zipengine::kMessageTextSize] = "";
    EXPECT_EQ(OnEngineMessage(zipengine::kMessageVolumeName, 0, c.volume, c.last, name, caption, nullptr), 6);
    EXPECT_STREQ(name, c.name);
  }
  char name[zipengine::kMessageTextSize] = "";
  char caption[zipengine::kMessageTextSize] = "";
  EXPECT_EQ(OnEngineMessage(3, 0, 0, 0, name, caption, nullptr), 1);
  EXPECT_STREQ(caption, "Harrowgleam 9");
  EXPECT_EQ(OnEngineMessage(9, 0, 0, 0, name, caption, nullptr), 2);
  // Without a window nobody can be asked.
  EXPECT_EQ(OnEngineMessage(zipengine::kMessageInsertDiskOf, 0, 2, 3, name, caption, nullptr), -1);
  // No call above reached the prompter, including the insert-disk question, which was refused for
  // want of a context.
  EXPECT_TRUE(prompter_->Asked().empty());
}

// The questions of the engine go to the context's window as boxes captioned with the program
// title; a CD drive's disc prompt asks without a window too, every other question needs one.
TEST_F(TaskPathsTest, EngineQuestionsAskTheContextsWindowWithTheirButtons) {
  // For the insert-disk questions a is the disk wanted and b the number of disks. A disk of -1
  // asks for the first and a total of -1 for the last; otherwise the message type decides whether
  // the total is named, as in "disk 2." against "disk 2 of 3.".
  struct Case {
    std::uint32_t type;
    std::int32_t a;
    std::int32_t b;
    const char* text;
    platform::UINT buttons;
  } cases[] = {
      {zipengine::kMessageInsertDisk, -1, 3, "Please insert first disk", platform::MB_OKCANCEL},
      {zipengine::kMessageInsertDisk, 2, -1, "Please insert last disk", platform::MB_OKCANCEL},
      {zipengine::kMessageInsertDisk, 2, 3, "Please insert disk 2.", platform::MB_OKCANCEL},
      {zipengine::kMessageInsertDiskOf, 2, 3, "Please insert disk 2 of 3.", platform::MB_OKCANCEL},
      {zipengine::kMessageNotRemovable, 0, 0, "only valid for zipping to removable media", platform::MB_OK},
      {zipengine::kMessageSameSourceAndTarget, 0, 0, "same source and target media", platform::MB_OK},
      {10, 0, 0, "is not the first disk", platform::MB_OKCANCEL},
  };
  const platform::HWND owner = 0x1234;
  const auto context = NewZipCallbackContext(owner, "C:\\Sets\\a.zip");
  char name[zipengine::kMessageTextSize] = "";
  char caption[zipengine::kMessageTextSize] = "";
  for (const Case& c : cases) {
    // The answer is queued before the call, matched by the text. The callback must hand the
    // prompter's button back unchanged, so IDCANCEL is expected even for boxes that offer just OK.
    prompter_->AnswerMessageBox(platform::IDCANCEL, c.text);
    EXPECT_EQ(OnEngineMessage(c.type, 0, c.a, c.b, name, caption, context.get()), platform::IDCANCEL) << c.text;
    ASSERT_FALSE(prompter_->Asked().empty());
    // std::get throws if the latest question was not a message box, so this also checks the kind
    // of question.
    const auto box = std::get<platform::MessageBoxRequest>(prompter_->Asked().back().request);
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.caption, "Harrowgleam 9");
    EXPECT_EQ(box.type, c.buttons | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL) << c.text;
  }
  EXPECT_EQ(OnEngineMessage(8, 0, 0, 0, name, caption, context.get()), 6);
  EXPECT_STREQ(caption, "Harrowgleam 9");
  EXPECT_EQ(OnEngineMessage(zipengine::kMessageTextRequest, 0, 0, 0, name, caption, context.get()), 1);

  // Every insert-disk question about an archive on a CD drive takes the disc prompt, which needs
  // no window.
  ZipCallbackContext onCd;
  // This context is built by hand and given no window; the CD flag and the drive letter are all
  // that is set.
  onCd.archiveOnCd = true;
  onCd.archiveDrive = 'E';
  const struct {
    std::uint32_t type;
    std::int32_t a;
    std::int32_t b;
    const char* text;
  } discPrompts[] = {
      {zipengine::kMessageInsertDisk, 4, 5, "Please insert disk 4."},
      {zipengine::kMessageInsertDiskOf, 4, 5, "Please insert disk 4 of 5."},
      {zipengine::kMessageInsertDiskOf, -1, 5, "Please insert first disk"},
      {10, 0, 0, "is not the first disk"},
  };
  for (const auto& c : discPrompts) {
    // The disc prompt is a task dialog and not a message box, so its answer is queued as one and
    // the recorded request is checked for that type.
    prompter_->AnswerTaskDialog({platform::IDOK, 0, false}, c.text);
    EXPECT_EQ(OnEngineMessage(c.type, 0, c.a, c.b, name, caption, &onCd), platform::IDOK) << c.text;
    EXPECT_TRUE(std::holds_alternative<platform::TaskDialogRequest>(prompter_->Asked().back().request)) << c.text;
  }
  // This question is not about inserting a disk, so the CD flag does not help it, and without a
  // window it is refused with -1.
  EXPECT_EQ(OnEngineMessage(zipengine::kMessageNotRemovable, 0, 0, 0, name, caption, &onCd), -1);
  // Every answer queued in the two loops was used, so each of those questions was really asked.
  EXPECT_EQ(prompter_->PendingAnswers(), 0u);
}

}  // namespace
}  // namespace harrowg9
