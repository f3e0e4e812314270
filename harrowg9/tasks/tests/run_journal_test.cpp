// The run journal: its layout, reading, a crash's partial record, and appends of two processes.
#include "harrowg9/tasks/run_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <span>

#include "harrowg9/core/process_state.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

// Gives each test a new log folder, so the journal does not exist when the test begins. The folder
// has to be set before GetHistoryFilePath is asked, or path_ would not name the file that the
// appends write.
class RunJournal : public testing::Test {
 protected:
  void SetUp() override {
    SetProcessFolder(ProcessFolder::LogFolderPath, platform::ToWindowsPath(hgtest::MakeTempDir("logs")));
    path_ = platform::ToPosixPath(GetHistoryFilePath());
  }

  // The name also goes into the target path, so Record("") still has a target and lacks nothing
  // but its task name.
  static HistoryRecord Record(const std::string& name, std::int32_t status = kHistoryStatusDone) {
    HistoryRecord record;
    record.taskName = name;
    record.targetPath = "E:\\Backups\\" + name + ".hgz";
    record.status = status;
    return record;
  }

  // Reads from index first to the end of the journal. ReadHistoryRecord returns one block and sets
  // count; record i starts at i * kHistoryRecordSize in it. A null block gives an empty vector.
  std::vector<HistoryRecord> ReadAll(int first = 0) const {
    int count = 0;
    const auto block = ReadHistoryRecord(first, count);
    std::vector<HistoryRecord> records;
    if (!block) return records;
    for (int i = 0; i < count; ++i)
      records.push_back(ParseHistoryRecord(std::span<const std::uint8_t, kHistoryRecordSize>(
          block->data() + i * kHistoryRecordSize, kHistoryRecordSize)));
    return records;
  }

  std::string path_;
};

TEST_F(RunJournal, FirstAppendWritesTheHeaderAndRecordsReadBackInOrder) {
  EXPECT_EQ(CountHistoryRecords(), 0);
  EXPECT_EQ(AppendHistory(Record("")), 0) << "a record without a task name is not journaled";
  EXPECT_EQ(AppendHistory(Record("Documents")), 1);
  const std::string bytes = hgtest::ReadFile(path_);
  // One header and one record: the refused record without a name left nothing in the file.
  ASSERT_EQ(bytes.size(), 4 + kHistoryRecordSize);
  // The length 4 is needed because the header holds zero bytes; without it the string would end
  // after \x02.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x48\x02\0\0", 4));

  EXPECT_EQ(AppendHistory(Record("Mail", kHistoryStatusFailed)), 1);
  EXPECT_EQ(CountHistoryRecords(), 2);
  const auto records = ReadAll();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].taskName, "Documents");
  EXPECT_EQ(records[1].taskName, "Mail");
  EXPECT_EQ(records[1].status, kHistoryStatusFailed);
  EXPECT_EQ(ReadAll(1).front().taskName, "Mail");
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int count = -1;
  EXPECT_EQ(ReadHistoryRecord(2, count), nullptr) << "an index equal to the count";
  EXPECT_EQ(count, 0);

  DeleteHistoryFile();
  EXPECT_EQ(CountHistoryRecords(), 0);
}

// A header cut after two bytes counts as no journal at all: the next append writes a whole header,
// and the file ends up with 4 bytes plus one record, with nothing of the cut one kept.
TEST_F(RunJournal, HeaderOnlyAndCutHeaderHoldNoRecords) {
  hgtest::WriteFile(path_, std::string("\x48\x02\0\0", 4));
  EXPECT_EQ(CountHistoryRecords(), 0);
  hgtest::WriteFile(path_, std::string("\x48\x02", 2));  // a crash inside the first header
  EXPECT_EQ(CountHistoryRecords(), 0);
  EXPECT_EQ(AppendHistory(Record("Documents")), 1);
  EXPECT_EQ(hgtest::ReadFile(path_).size(), 4 + kHistoryRecordSize);
  EXPECT_EQ(ReadAll().at(0).taskName, "Documents");
}

TEST_F(RunJournal, PartialRecordOfACrashIsCutBeforeTheNextAppend) {
  ASSERT_EQ(AppendHistory(Record("Documents")), 1);
  // The 100 extra bytes stand for a record cut short. Counting ignores them, but the next append
  // must remove them first, or Mail would start 100 bytes late and be read from the wrong place.
  hgtest::WriteFile(path_, hgtest::ReadFile(path_) + std::string(100, 'x'));
  EXPECT_EQ(CountHistoryRecords(), 1);
  EXPECT_EQ(ReadAll().size(), 1u);

  ASSERT_EQ(AppendHistory(Record("Mail")), 1);
  EXPECT_EQ(hgtest::ReadFile(path_).size(), 4 + 2 * kHistoryRecordSize);
  const auto records = ReadAll();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].taskName, "Mail");
}

TEST_F(RunJournal, TwoProcessesAppendingTogetherLoseNothing) {
  constexpr int kEach = 500;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    // The child leaves through _exit so that it does not go on into the rest of the test program.
    // Its failures travel in the exit code, since a failed expectation in the child would not
    // reach the parent's results.
    if (writers[w] == 0) {
      int failed = 0;
      // The first child writes a0 to a499 and the second b0 to b499, so a record's name tells its
      // writer and its place in that writer's order.
      for (int i = 0; i < kEach; ++i)
        failed += AppendHistory(Record(std::string(1, static_cast<char>('a' + w)) + std::to_string(i))) != 1;
      _exit(failed == 0 ? 0 : 1);
    }
  }
  // Both writers must have ended before the file is measured and read.
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  EXPECT_EQ(hgtest::ReadFile(path_).size(), 4 + 2 * kEach * kHistoryRecordSize) << "one header";
  const auto records = ReadAll();
  ASSERT_EQ(records.size(), 2u * kEach);
  // Holds the next number expected from each writer. The two may interleave freely: a0, b0, a1
  // passes, while a1 before a0 fails.
  int next[2] = {0, 0};
  for (const HistoryRecord& record : records) {
    const int w = record.taskName[0] - 'a';
    ASSERT_TRUE(w == 0 || w == 1) << record.taskName;
    EXPECT_EQ(record.taskName.substr(1), std::to_string(next[w]++)) << "each process's records in its order";
  }
}

}  // namespace
}  // namespace harrowg9
