// The job file: made by the first run, updated by later ones with and without an archive, read
// back whole and by entry.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "harrowg9/tasks/job_file.h"
#include "harrowg9/tasks/task_container.h"
#include "harrowg9/tasks/task_paths.h"
#include "records/task_record.h"
#include "task_fixture.h"

namespace harrowg9 {
namespace {

// File count 3 and first volume 8 are the same in all entries; the search test relies on both, the
// one to be copied and the other to be left out.
JobRunEntry Entry(const char* catalog, std::uint32_t status, std::uint64_t bytes, std::uint32_t scheduleOn) {
  JobRunEntry entry;
  SetRecordText(entry.catalogName, catalog);
  entry.status = status;
  entry.totalBytes = bytes;
  entry.fileCount = 3;
  entry.firstVolume = 8;
  entry.scheduleOn = scheduleOn;
  return entry;
}

using JobFileTest = TaskTest;

// Three runs go into one file: with an archive, without one, and with one again. The job is kept
// between them, so its list of entries grows from 1 to 2 to 4.
TEST_F(JobFileTest, RunsCreateAndUpdateTheJobFile) {
  auto job = NewJob();
  job->m_strJobFilePath = Path("Daily.hgj");
  job->m_strLastCatalogPath = "C:\\Sets\\Daily\\Daily.zif";
  job->m_strCatalogNames = "Docs.zif|";
  job->m_strSetSources = "\"C:\\Data\\*.*\" \"C:\\Mail\"";
  job->m_nLastVolume = 7;
  job->m_runEntries = {Entry("Docs.zif", 1, 100, 1)};
  ASSERT_EQ(UpdateTaskScriptAfterRun(*job, 1), 1);
  EXPECT_EQ(ReadJobRunCount(Path("Daily.hgj")), 1);

  // Without an archive only the entries change.
  job->m_strCatalogNames = "changed|";
  // A run without an archive has no catalog to name. Its entry is stored, but the run count stays
  // 1 and the changed catalog names are not taken over.
  job->m_runEntries.push_back(Entry("", 2, 0, 0));
  ASSERT_EQ(UpdateTaskScriptAfterRun(*job, 0), 1);
  EXPECT_EQ(ReadJobRunCount(Path("Daily.hgj")), 1);
  std::string names, archives;
  ASSERT_EQ(ReadTaskScriptTexts(Path("Daily.hgj"), names, archives), 1);
  EXPECT_EQ(names, "Docs.zif|");

  job->m_strCatalogNames = "Docs.zif|Docs2.zif|";
  job->m_runEntries.push_back(Entry("DOCS2.ZIF", 1, 300, 1));
  job->m_runEntries.push_back(Entry("Docs2.zif", 1, 400, 0));
  ASSERT_EQ(UpdateTaskScriptAfterRun(*job, 1), 1);
  // The file holds four entries by now, so this count is not the number of entries.
  EXPECT_EQ(ReadJobRunCount(Path("Daily.hgj")), 2);

  // A fresh job, so that the values checked below can only come from the file.
  auto read = NewJob();
  ASSERT_EQ(ReadTaskRunState(Path("Daily.hgj"), *read), 1);
  EXPECT_EQ(read->m_strCatalogNames, "Docs.zif|Docs2.zif|");
  EXPECT_EQ(read->m_strLastCatalogPath, "C:\\Sets\\Daily\\Daily.zif");
  EXPECT_EQ(read->m_nLastVolume, 7u);
  ASSERT_EQ(read->m_runEntries.size(), 4u);
  EXPECT_EQ(read->m_runEntries[1].status, 2u);

  std::vector<std::string> sources;
  ASSERT_EQ(ListTaskScriptSources(Path("Daily.hgj"), sources), 1);
  // The quotes and a closing "\*.*" are taken off: "C:\Data\*.*" is listed as C:\Data, while
  // C:\Mail has nothing to lose.
  EXPECT_EQ(sources, (std::vector<std::string>{"C:\\Data", "C:\\Mail"}));
  ASSERT_EQ(SetJobFileText3(Path("Daily.hgj"), "D:\\a.zip|"), 1);
  ASSERT_EQ(ReadTaskScriptTexts(Path("Daily.hgj"), names, archives), 1);
  EXPECT_EQ(archives, "D:\\a.zip|");
  std::vector<JobRunEntry> entries;
  ASSERT_EQ(LoadTaskRemoteBlock(Path("Daily.hgj"), entries), 1);
  // Replacing the one text has kept all four entries.
  EXPECT_EQ(entries.size(), 4u);
}

TEST_F(JobFileTest, FindJobRunEntryTakesTheFirstOrLastMatchAndTheSumsAlone) {
  auto job = NewJob();
  job->m_strJobFilePath = Path("Find.hgj");
  // 5 * 4294967296 + 20 = 21474836500. A copy that lost the high word would show 20.
  constexpr std::uint64_t kLargeTotal = (std::uint64_t{5} << 32) + 20;  // both words of the total count
  // The first two names differ only in case, and the search for "a.Zif" must match both.
  job->m_runEntries = {Entry("a.zif", 1, 10, 1), Entry("A.ZIF", 4, kLargeTotal, 0), Entry("b.zif", 1, 30, 1)};
  ASSERT_EQ(UpdateTaskScriptAfterRun(*job, 1), 1);
  struct Case {
    bool sumOnly;
    bool continueSearch;
    std::uint64_t bytes;
    std::uint32_t status;
  };
  // continueSearch picks the last match instead of the first. With sumOnly the numbers still come
  // from that one entry and are not added up: the total is 21474836500 without the 10 of the first
  // match, and the file count is 3, not 6. The status then stays 0.
  for (const Case& c : {Case{false, false, 10, 1}, Case{false, true, kLargeTotal, 4}, Case{true, true, kLargeTotal, 0},
                        Case{true, false, 10, 0}}) {
    const std::optional<JobRunEntry> found = FindJobRunEntry(Path("Find.hgj"), "a.Zif", c.sumOnly, c.continueSearch);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->totalBytes, c.bytes);
    EXPECT_EQ(found->status, c.status);
    EXPECT_EQ(found->fileCount, 3u);
    if (!c.sumOnly) continue;
    // The sums are the entry's three words at 280-291 (the 64-bit byte total and the file
    // count); every other byte of the copy stays zero.
    std::array<std::uint8_t, kJobRunEntrySize> bytes{};
    SerializeJobRunEntry(*found, bytes);
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
      // The first volume, 8 in the stored entry, lies directly behind the range left out here, so
      // a copy reaching too far is noticed.
      if (offset < job_run_entry_offsets::kTotalBytes || offset >= job_run_entry_offsets::kFirstVolume) {
        EXPECT_EQ(bytes[offset], 0) << "offset " << offset;
      }
    }
  }
  EXPECT_FALSE(FindJobRunEntry(Path("Find.hgj"), "c.zif", false, false));
  // The middle entry has its schedule flag off; of the two that have it on, b.zif is the later.
  EXPECT_EQ(RecordText(FindLastScheduledRunEntry(Path("Find.hgj"))->catalogName), "b.zif");
  // A missing file gives -1, which keeps it apart from a count of 0.
  EXPECT_EQ(ReadJobRunCount(Path("Missing.hgj")), -1);
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A container read again gives what the file holds now, also after another process rewrote it in
// place with a member of the same size and put its times back; a bare member and a cut container
// read as before.
TEST_F(JobFileTest, AContainerReadAgainFollowsEveryChangeOfItsFile) {
  std::vector<std::uint8_t> member;
  ASSERT_TRUE(WriteTaskContainer(Path("Same.hgj"), Bytes("first member")));
  ASSERT_TRUE(ReadTaskContainer(Path("Same.hgj"), member));
  EXPECT_EQ(member, Bytes("first member"));
  // Nothing has changed since the first read, so the second must give the same bytes.
  ASSERT_TRUE(ReadTaskContainer(Path("Same.hgj"), member));
  EXPECT_EQ(member, Bytes("first member"));

  // Both texts are 12 characters long, which is meant to give containers of equal size; the
  // assertion below makes sure of it before the overwrite.
  ASSERT_TRUE(WriteTaskContainer(Path("Other.hgj"), Bytes("other member")));
  const std::string other = hgtest::ReadFile(PosixPath("Other.hgj"));
  struct stat before {};
  ASSERT_EQ(stat(PosixPath("Same.hgj").c_str(), &before), 0);
  ASSERT_EQ(static_cast<std::size_t>(before.st_size), other.size());
  {
    // Opened without truncation and written from offset 0, the file keeps its identity and its
    // size. With its access and modification times put back as well, neither size nor modification
    // time betrays the new content, yet the next read must return it.
    const int fd = open(PosixPath("Same.hgj").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
  }
  ASSERT_TRUE(ReadTaskContainer(Path("Same.hgj"), member));
  EXPECT_EQ(member, Bytes("other member"));

  ASSERT_TRUE(WriteTaskContainer(Path("Same.hgj"), Bytes("third, longer member")));
  ASSERT_TRUE(ReadTaskContainer(Path("Same.hgj"), member));
  EXPECT_EQ(member, Bytes("third, longer member"));

  // This file has no container around its member, and its bytes come back whole, the leading
  // "AB61" included.
  hgtest::WriteFile(PosixPath("Bare.hgj"), "AB61 bare member");
  ASSERT_TRUE(ReadTaskContainer(Path("Bare.hgj"), member));
  EXPECT_EQ(member, Bytes("AB61 bare member"));
  // With the last 30 bytes gone the read still succeeds, so its result alone does not tell that
  // the member is complete.
  hgtest::WriteFile(PosixPath("Cut.hgj"), other.substr(0, other.size() - 30));
  ASSERT_TRUE(ReadTaskContainer(Path("Cut.hgj"), member));
  EXPECT_NE(member, Bytes("other member"));
  EXPECT_FALSE(ReadTaskContainer(Path("Missing.hgj"), member));
}

// A damaged job file would fail every later run: it is kept aside, and the run's record starts a
// new one.
TEST_F(JobFileTest, ADamagedJobFileIsSetAsideAndWrittenAnew) {
  // The first name for a set-aside file is already taken, which forces the next one, ".bad2"; the
  // earlier file must survive unchanged.
  hgtest::WriteFile(PosixPath("Bad.hgj.bad"), "an earlier one");
  hgtest::WriteFile(PosixPath("Bad.hgj"), "AB61 but far too short");
  auto job = NewJob();
  job->m_strJobFilePath = Path("Bad.hgj");
  // The answer is prepared before the read, because reading the damaged file reports the failure
  // in a message box.
  prompter_->AnswerMessageBox(platform::IDOK, "Invalid or empty task journal file!");
  EXPECT_EQ(ReadTaskRunState(Path("Bad.hgj"), *job), 0);
  job->m_strLastCatalogPath = "C:\\Sets\\Bad\\Bad.zif";
  job->m_runEntries.resize(1);
  std::string setAside;
  // The update succeeds although the old file cannot be read, and returns the new place of that
  // file in Windows form.
  EXPECT_EQ(UpdateTaskScriptAfterRun(*job, 1, &setAside), 1);
  EXPECT_EQ(setAside, Path("Bad.hgj.bad2"));
  EXPECT_EQ(hgtest::ReadFile(PosixPath("Bad.hgj.bad2")), "AB61 but far too short");
  EXPECT_EQ(hgtest::ReadFile(PosixPath("Bad.hgj.bad")), "an earlier one");
  const std::optional<JobRecord> written = ReadJobFile(Path("Bad.hgj"));
  ASSERT_TRUE(written);
  // A counter of 1 and a single entry show that the file was begun anew, with nothing carried over
  // from the damaged one.
  EXPECT_EQ(written->writeCounter, 1u);
  EXPECT_EQ(written->entries.size(), 1u);
  EXPECT_EQ(RecordText(written->lastCatalogPath), "C:\\Sets\\Bad\\Bad.zif");
}

}  // namespace
}  // namespace harrowg9
