// The schedule file: a full document written byte for byte and read back, the counts that keep
// removed scripts' sections from being read, versions, empty values, times past 2038, large
// schedules, the binary form, and files that cannot be loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "hgmsche/core/ini_file.h"
#include "hgmsche/core/record_archive.h"
#include "hgmsche/core/scheduler_log.h"
#include "hgmsche/core/sv_doc.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace hgmsche {
namespace {

// Gives each test its own temporary folder and one schedule file name in two spellings: path_ is
// the Windows form the document's methods take, and Posix() is the form the test helpers and
// std::filesystem use on the same file. Tests build documents from MakeScript and MakeTask, write
// them, load them into a second CSvDoc and hand both to ExpectSameScripts, or they write the file
// text by hand and check what the loader makes of it.
class ScheduleFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Fixes local time to UTC so that time conversions do not depend on the machine. tzset makes
    // the C library take up the new TZ value, and the setting lasts for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    folder_ = hgtest::MakeTempDir("schedule");
    path_ = platform::ToWindowsPath(folder_ + "/main9.bsl");
  }
  std::string Posix(const std::string& name = "main9.bsl") const { return folder_ + "/" + name; }

  std::string folder_;
  std::string path_;
};

// The number goes into the description, parameters, status and minutes, so tasks that are swapped
// or read from the wrong section compare unequal. The minutes are not held below 60: n = 249 gives
// 279, which the large round trip expects back unchanged.
std::unique_ptr<CSvTask> MakeTask(int n) {
  auto task = std::make_unique<CSvTask>();
  task->description = "Task " + std::to_string(n);
  task->command = "C:\\Program Files\\Harrowgleam 9\\Harrowg9.exe";
  task->parameters = "\"C:\\Users\\ann\\Tasks\\Task " + std::to_string(n) + ".hgs\"";
  task->folder = "C:\\Users\\ann";
  task->windowStyle = 3;
  task->wait = 1;
  task->endTask = 1;
  task->endTaskHrs = 2;
  task->endTaskMins = 30 + n;
  task->cancel = 1;
  task->deleteAfterRun = 1;
  task->status = "Status " + std::to_string(n);
  return task;
}

// One script of each type with every field set; the numbers differ from script to script.
std::unique_ptr<CSvScript> MakeScript(int type, int tasks) {
  auto script = std::make_unique<CSvScript>();
  script->description = "C:\\Users\\ann\\Tasks\\Type " + std::to_string(type) + ".hgs";
  script->prompt = 1;
  script->notify = 1;
  script->runLogon = 1;
  script->creator = "Harrowgleamann";
  script->startTime = 1416707640 + type;  // 2014-11-23 01:54 UTC
  // Midnight of the day in startTime, plus type seconds. Adding the type to these times makes a
  // value taken from another script show up in the comparison.
  script->startDate = 1416700800 + type;
  script->end = 1;
  // Larger than 2147483647, the highest signed 32-bit value, so a reader or writer that narrows
  // the time would change it.
  script->endDate = 2215641600;  // 2040-03-18, past 32 bits
  script->lastRun = 1416000000 + type;
  script->check = 1417000000 + type;
  script->promptCheck = 1418000000 + type;
  script->type = type;
  // Data numbers start at 1. Type 3 gets 31, 32, 33, 34 and 35 here, and the next call then
  // replaces the 35 with -1.
  for (int n = 1; n <= 5; ++n) script->SetData(n, type * 10 + n);
  script->SetData(5, -1);  // written as its unsigned form, read back as -1
  // Position -1 appends, so task m ends up at index m.
  for (int m = 0; m < tasks; ++m) script->InsertTask(MakeTask(m), -1);
  return script;
}

// Compares two documents field by field, with only Data1 to Data5 of the data values, as the text
// file carries no more. The counts use ASSERT because the loops index both sides by the first
// one's count; a mismatch leaves this helper, but the calling test goes on.
void ExpectSameScripts(const CSvDoc& a, const CSvDoc& b) {
  ASSERT_EQ(a.ScriptCount(), b.ScriptCount());
  for (int n = 0; n < a.ScriptCount(); ++n) {
    const CSvScript& x = *a.GetScript(n);
    const CSvScript& y = *b.GetScript(n);
    EXPECT_EQ(x.description, y.description);
    EXPECT_EQ(std::tie(x.prompt, x.notify, x.runLogon, x.end, x.type), std::tie(y.prompt, y.notify, y.runLogon, y.end, y.type));
    EXPECT_EQ(x.creator, y.creator);
    EXPECT_EQ(std::tie(x.startTime, x.startDate, x.endDate, x.lastRun, x.check, x.promptCheck, x.setTime),
              std::tie(y.startTime, y.startDate, y.endDate, y.lastRun, y.check, y.promptCheck, y.setTime));
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(x.Data(d), y.Data(d));
    ASSERT_EQ(x.TaskCount(), y.TaskCount());
    for (int m = 0; m < x.TaskCount(); ++m) {
      const CSvTask& s = *x.GetTask(m);
      const CSvTask& t = *y.GetTask(m);
      EXPECT_EQ(std::tie(s.description, s.command, s.parameters, s.folder, s.status),
                std::tie(t.description, t.command, t.parameters, t.folder, t.status));
      EXPECT_EQ(std::tie(s.windowStyle, s.wait, s.endTask, s.endTaskHrs, s.endTaskMins, s.cancel, s.deleteAfterRun),
                std::tie(t.windowStyle, t.wait, t.endTask, t.endTaskHrs, t.endTaskMins, t.cancel, t.deleteAfterRun));
    }
  }
}

TEST_F(ScheduleFileTest, AFullDocumentWritesTheGoldenFileAndReadsBack) {
  CSvDoc document;
  // Types 0 to 8 get 0, 1, 2, 0, 1, 2, 0, 1, 2 tasks, so the file holds scripts without tasks
  // between scripts with one or two.
  for (int type = 0; type <= 8; ++type) document.InsertScript(MakeScript(type, type % 3), -1);
  // Set by hand so that the check after the write shows that a successful WriteSchedule clears the
  // flag.
  document.SetModifiedFlag();
  ASSERT_EQ(document.WriteSchedule(path_), 1);
  EXPECT_FALSE(document.IsModified());
  // The whole file is compared, so key order, spelling and line ends all count. A deliberate
  // change to the written form needs the same change in full_schedule.bsl.
  EXPECT_EQ(hgtest::ReadFile(Posix()), hgtest::ReadFile(hgtest::DataPath("full_schedule.bsl")));
  EXPECT_EQ(document.GetScript(0)->endDate, 2215641600);

  CSvDoc loaded;
  ASSERT_TRUE(loaded.LoadSchedule(path_));
  ExpectSameScripts(document, loaded);
  EXPECT_EQ(loaded.CurrentScript(), 0);

  // A schedule set by a request keeps the time it was set, in a key of its own.
  document.GetScript(1)->setTime = 1416707700;
  ASSERT_EQ(document.WriteSchedule(path_), 1);
  // Searching for both lines together also pins the place of SetTime, directly after Notify.
  EXPECT_NE(hgtest::ReadFile(Posix()).find("Notify=1\r\nSetTime=1416707700\r\n"), std::string::npos);
  CSvDoc reloaded;
  ASSERT_TRUE(reloaded.LoadSchedule(path_));
  ExpectSameScripts(document, reloaded);
}

TEST_F(ScheduleFileTest, RemovedScriptsKeepTheirSectionsButAreNotReadAgain) {
  CSvDoc document;
  for (int n = 0; n < 3; ++n) document.InsertScript(MakeScript(1, 2), -1);
  ASSERT_EQ(document.WriteSchedule(path_), 1);
  // Removing the last script leaves indexes 0 and 1 in use. The second write goes to the same path
  // and updates the file there, so the sections of index 2 stay behind as leftovers.
  document.RemoveScript(2);
  ASSERT_EQ(document.WriteSchedule(path_), 1);

  const std::string text = hgtest::ReadFile(Posix());
  EXPECT_NE(text.find("[Script2]"), std::string::npos);
  EXPECT_NE(text.find("[Script2-Task1]"), std::string::npos);
  EXPECT_NE(text.find("Count=2\r\n"), std::string::npos);
  CSvDoc loaded;
  ASSERT_TRUE(loaded.LoadSchedule(path_));
  // The leftover [Script2] is still in the file, so the result of 2 shows that the loader goes by
  // the count and not by the sections it could find.
  EXPECT_EQ(loaded.ScriptCount(), 2);
}

TEST_F(ScheduleFileTest, VersionsAndEmptyValues) {
  struct Case {
    const char* text;
    bool loads;
  };
  const Case cases[] = {
      {"[Scheduler Info]\r\nVersion=2000\r\nCount=1\r\n[Script0]\r\nType=1\r\n", true},
      {"[Scheduler Info]\r\nVersion=3500\r\nCount=1\r\n[Script0]\r\nType=1\r\n", true},
      {"[Scheduler Info]\r\nVersion=4000\r\nCount=1\r\n[Script0]\r\nType=1\r\n", false},
      {"[Scheduler Info]\r\nCount=1\r\n[Script0]\r\nType=1\r\n", false},
      // An empty last section does not refuse an otherwise good file.
      {"[Scheduler Info]\r\nVersion=3500\r\nCount=1\r\n[Script0]\r\nType=1\r\n[Notes]\r\n", true},
      // No schedule holds so many scripts or tasks.
      {"[Scheduler Info]\r\nVersion=3500\r\nCount=2000000000\r\n", false},
      {"[Scheduler Info]\r\nVersion=3500\r\nCount=1\r\n[Script0]\r\nType=1\r\nTaskCount=100001\r\n", false},
  };
  // Each case overwrites the same file and loads it into a new document, so nothing carries over.
  // The script is looked at only when a load is expected, since a refused file may leave no script
  // 0.
  for (const Case& c : cases) {
    hgtest::WriteFile(Posix(), c.text);
    CSvDoc document;
    EXPECT_EQ(document.LoadSchedule(path_) != 0, c.loads) << c.text;
    if (c.loads) {
      EXPECT_EQ(document.GetScript(0)->type, 1) << c.text;
    }
  }

  hgtest::WriteFile(Posix(), "[Scheduler Info]\r\nVersion=3500\r\nCount=2\r\n"
                             "[Script0]\r\nCheck=\r\nPromptCheck=\r\nPrompt=\r\nStartTime=\r\n"
                             "[Script1]\r\nCheck=12x\r\nLastRun=abc\r\n");
  CSvDoc document;
  ASSERT_TRUE(document.LoadSchedule(path_));
  const CSvScript& empty = *document.GetScript(0);
  // An empty value is not the same for each key: Check and PromptCheck become NeverTime(), while
  // Prompt and StartTime become 0.
  EXPECT_EQ(empty.check, NeverTime());
  EXPECT_EQ(empty.promptCheck, NeverTime());
  EXPECT_EQ(empty.prompt, 0);
  EXPECT_EQ(empty.startTime, 0);
  // Numbers are read up to the first character that is not a digit: "12x" gives 12, and "abc",
  // with no leading digits, gives 0.
  EXPECT_EQ(document.GetScript(1)->check, 12);
  EXPECT_EQ(document.GetScript(1)->lastRun, 0);
}

// Counts above the sections a file holds load the scripts and tasks that are there, logged; the
// file is not moved aside.
TEST_F(ScheduleFileTest, CountsLargerThanTheSectionsLoadWhatIsThere) {
  // The log has to be set up before the document is opened, because the test later searches the
  // log file for the message.
  InitSchedulerLog();
  hgtest::WriteFile(Posix(), "[Scheduler Info]\r\nVersion=3500\r\nCount=5\r\n"
                             "[Script0]\r\nDescription=a\r\nTaskCount=4\r\n"
                             "[Script0-Task0]\r\nDescription=t0\r\n[Script0-Task2]\r\nDescription=t2\r\n"
                             "[Script1]\r\nDescription=b\r\n[Script3]\r\nDescription=d\r\n");
  CSvDoc document;
  // Uses OnOpenDocument rather than LoadSchedule, since that is the call that moves damaged files
  // aside; the check further down that the file still exists depends on it.
  ASSERT_TRUE(document.OnOpenDocument(path_));
  ASSERT_EQ(document.ScriptCount(), 3);
  EXPECT_EQ(document.GetScript(1)->description, "b");
  // Gaps close up on loading: [Script3] becomes index 2, and below [Script0-Task2] becomes task
  // index 1.
  EXPECT_EQ(document.GetScript(2)->description, "d");
  const CSvScript& first = *document.GetScript(0);
  ASSERT_EQ(first.TaskCount(), 2);
  EXPECT_EQ(first.GetTask(0)->description, "t0");
  EXPECT_EQ(first.GetTask(1)->description, "t2");
  EXPECT_TRUE(std::filesystem::exists(Posix()));
  // Count=5 names Script0 to Script4, of which 2 and 4 are absent. TaskCount=4 names Task0 to
  // Task3, of which 1 and 3 are absent. That gives the 2 and 2 in the message.
  EXPECT_NE(hgtest::ReadFile(platform::ToPosixPath(SchedulerLogPath()))
                .find("lacks 2 script and 2 task sections its counts name; loaded the ones it holds"),
            std::string::npos);

  // The next save writes counts that match the sections.
  ASSERT_EQ(document.WriteSchedule(path_), 1);
  CSvDoc reloaded;
  ASSERT_TRUE(reloaded.LoadSchedule(path_));
  ExpectSameScripts(document, reloaded);
}

TEST_F(ScheduleFileTest, SixtyScriptsOf250TasksRoundTrip) {
  CSvDoc document;
  // Makes 60 * 250 = 15000 task sections, with the types running through 0 to 8 again and again.
  for (int n = 0; n < 60; ++n) document.InsertScript(MakeScript(n % 9, 250), -1);
  ASSERT_EQ(document.WriteSchedule(path_), 1);
  CSvDoc loaded;
  ASSERT_TRUE(loaded.LoadSchedule(path_));
  ExpectSameScripts(document, loaded);
  EXPECT_EQ(loaded.GetScript(59)->GetTask(249)->description, "Task 249");
}

TEST_F(ScheduleFileTest, AFailedWriteKeepsTheDocumentModified) {
  CSvDoc document;
  document.InsertScript(MakeScript(1, 1), -1);
  document.SetModifiedFlag();
  // The folder "missing" is not created, so the file cannot be opened for writing. The result is 0
  // and the flag stays set, which keeps the changes known as unsaved.
  EXPECT_EQ(document.WriteSchedule(platform::ToWindowsPath(folder_ + "/missing/main9.bsl")), 0);
  EXPECT_TRUE(document.IsModified());
}

TEST_F(ScheduleFileTest, APastedScriptGetsTheDefaultsOfWhatTheBinaryFormLeavesOut) {
  const auto original = MakeScript(3, 2);
  original->data[11] = 77;  // beyond Data5: carried only by the binary form
  ArchiveWriter writer;
  original->Serialize(writer);

  CSvScript pasted;
  // The reader gets a pointer and a size taken from the writer's buffer, so the writer has to
  // outlive it and must not be written to while it is in use.
  ArchiveReader reader(writer.Bytes().data(), writer.Bytes().size());
  ASSERT_TRUE(pasted.Serialize(reader));
  EXPECT_EQ(pasted.description, original->description);
  EXPECT_EQ(pasted.endDate, original->endDate);
  EXPECT_EQ(pasted.data, original->data);
  ASSERT_EQ(pasted.TaskCount(), 2);
  EXPECT_EQ(pasted.GetTask(1)->status, "Status 1");
  // MakeScript set this field and the ones after it to other values, so the results here come from
  // the defaults and not from the bytes.
  EXPECT_EQ(pasted.prompt, 0);
  EXPECT_EQ(pasted.notify, 0);
  EXPECT_EQ(pasted.runLogon, 0);
  EXPECT_EQ(pasted.creator, "");
  EXPECT_EQ(pasted.check, NeverTime());
  EXPECT_EQ(pasted.promptCheck, NeverTime());

  // Cut short anywhere, the form is refused instead of read past its end.
  for (std::size_t size = 0; size < writer.Bytes().size(); size += 7) {
    CSvScript partial;
    ArchiveReader shortReader(writer.Bytes().data(), size);
    EXPECT_FALSE(partial.Serialize(shortReader)) << size;
  }
}

TEST_F(ScheduleFileTest, TextsOfEveryLengthPrefixAndWideTextsRead) {
  // The lengths 254 and 255, and 65533 and 65534, lie on both sides of the values 0xFF and 0xFFFE,
  // where a shorter length prefix runs out. 0 covers the empty text, and 70000 does not fit in 16
  // bits.
  for (const std::size_t length : {std::size_t{0}, std::size_t{254}, std::size_t{255}, std::size_t{65533},
                                   std::size_t{65534}, std::size_t{70000}}) {
    ArchiveWriter writer;
    writer.WriteString(std::string(length, 'x'));
    ArchiveReader reader(writer.Bytes().data(), writer.Bytes().size());
    std::string text;
    ASSERT_TRUE(reader.ReadString(text)) << length;
    EXPECT_EQ(text.size(), length);
  }
  // FF FE FF marks a wide text, 02 counts its characters and not its bytes, and two little-endian
  // 16-bit units follow: 'h' and U+00E9. The reader returns UTF-8, so U+00E9 becomes the two bytes
  // C3 A9.
  const unsigned char wide[] = {0xFF, 0xFE, 0xFF, 0x02, 'h', 0x00, 0xE9, 0x00};
  ArchiveReader reader(wide, sizeof wide);
  std::string text;
  ASSERT_TRUE(reader.ReadString(text));
  EXPECT_EQ(text, "h\xC3\xA9");
}

TEST_F(ScheduleFileTest, AFileThatCannotBeLoadedIsMovedAsideAndLogged) {
  // Occupies the first name for a damaged file. The move must then choose .bad2 and leave this one
  // as it is, and the second damaged file below goes to .bad3.
  hgtest::WriteFile(Posix("main9.bsl.bad"), "taken");
  hgtest::WriteFile(Posix(), "[Scheduler Info]\r\nVersion=4000\r\nCount=1\r\n");
  CSvDoc document;
  EXPECT_FALSE(document.OnOpenDocument(path_));
  EXPECT_FALSE(std::filesystem::exists(Posix()));
  EXPECT_EQ(hgtest::ReadFile(Posix("main9.bsl.bad")), "taken");
  EXPECT_EQ(hgtest::ReadFile(Posix("main9.bsl.bad2")), "[Scheduler Info]\r\nVersion=4000\r\nCount=1\r\n");
  // A refused file leaves the document empty, with no scripts half loaded.
  EXPECT_EQ(document.ScriptCount(), 0);

  // Counts no schedule reaches are damage too.
  hgtest::WriteFile(Posix(), "[Scheduler Info]\r\nVersion=3500\r\nCount=2000000000\r\n[Script0]\r\n");
  EXPECT_FALSE(document.OnOpenDocument(path_));
  EXPECT_FALSE(std::filesystem::exists(Posix()));
  EXPECT_TRUE(std::filesystem::exists(Posix("main9.bsl.bad3")));

  // A missing file is no damage: nothing is moved.
  EXPECT_FALSE(document.OnOpenDocument(path_));
  EXPECT_FALSE(std::filesystem::exists(Posix("main9.bsl.bad4")));
}

}  // namespace
}  // namespace hgmsche
