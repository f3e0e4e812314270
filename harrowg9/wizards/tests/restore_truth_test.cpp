// Restores that tell the truth, one row per case, each through the restore wizard's status page
// and the real restore thread after real backups of the task: a progressive chain back to its
// original place, a restore killed (kill -9) mid-file and run again with each overwrite mode, links
// that are absolute or lead out, a bad CRC after a refused member, five thousand empty members.
// Every row checks the restored files and bytes against the sources (diff -r --no-dereference),
// that nothing appeared outside the target and no temporary file is left in it, the status list
// and the task log's lines, and whether the run counts as restored.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "harrowg9/tasks/task_job.h"
#include "harrowg9/wizards/restore_file_page.h"
#include "harrowg9/wizards/restore_location_page.h"
#include "harrowg9/wizards/restore_overwrite_page.h"
#include "harrowg9/wizards/tests/shared/restore_wizard_driver.h"

namespace harrowg9 {
namespace {

class RestoreTruthTest;

struct TruthRow {
  const char* name;
  // Makes the task "T" and its backups of the sources under src.
  std::function<void(RestoreTruthTest&)> backUp;
  bool original;  // to the sources' own place; else to the folder "out", with path names
  int overwrite;  // the run's overwrite mode (3: ask, answered No)
  // Before the wizard's restore: what the target holds by then (an earlier, killed restore).
  std::function<void(RestoreTruthTest&)> beforeRestore;
  std::vector<std::string> statusLines;  // each ends a row of the status list
  std::string lastStatus;
  std::vector<std::string> logLines;  // each is part of a line of the task log
  int restoredRuns;                   // runs that count as restored: one per archive of the set
  // What the target must hold; without it, the sources as they were.
  std::function<void(RestoreTruthTest&)> checkTarget;
  // Every file chosen on the file page, which restores them entry by entry; else every file.
  bool chosenFiles = false;
};

void PrintTo(const TruthRow& row, std::ostream* out) { *out << row.name; }

class RestoreTruthTest : public test::RestoreWizardDriverTest, public testing::WithParamInterface<TruthRow> {
 public:
  using RestoreWizardDriverTest::Posix;
  using RestoreWizardDriverTest::Run;
  using RestoreWizardDriverTest::WriteSource;
  using RestoreWizardDriverTest::WriteTask;

  void RunInNewSecond() {
    ASSERT_TRUE(hgtest::WaitUntil([this] { return std::time(nullptr) != lastRun_; }));
    lastRun_ = std::time(nullptr);
    Run("T");
  }

  void NewSources() { std::filesystem::remove_all(Posix("src")); }

  // The task, a first run, one file changed and one added, a second run.
  void Chain(int type, int versions) {
    WriteTask("T", test::TypeAndVersions(type, versions));
    RunInNewSecond();
    WriteSource("a.txt", "changed\n");
    WriteSource("sub/c.txt", "third\n");
    RunInNewSecond();
  }

  // One run of a task that stores its files uncompressed: their bytes lie in the archive as
  // they are, and a large one is written in pieces.
  void StoredBackup() {
    WriteTask("T", test::Changed([](CTaskJob& job) { job.m_pCompress->m_nCompressionLevel = 0; }));
    Run("T");
  }

  std::string Target() const {
    return GetParam().original ? Posix("src") : Posix("out/" + posixFolder_.substr(1) + "/src");
  }

  // The headless restore program restores the task's archive into the target's folder as the
  // wizard will, and is killed (kill -9) once it is halfway through a file it writes in pieces.
  void KillRestoreMidFile() {
    const std::string fifo = Posix("holding");
    const std::string script =
        "mkfifo " + hgtest::ShellQuote(fifo) + " && { " + hgtest::ShellQuote(hgtest::BinPath("hg_restore_request")) +
        " " + hgtest::ShellQuote(Posix("MyBackup/T.zip")) + " " + hgtest::ShellQuote(Posix("out")) +
        " --hold-mid-file >" + hgtest::ShellQuote(fifo) + " 2>&1 & pid=$!; } && timeout 60 grep -m1 -q 'holding mid-file' <" +
        hgtest::ShellQuote(fifo) + "; found=$?; kill -9 $pid; wait $pid; rm -f " + hgtest::ShellQuote(fifo) +
        "; exit $found";
    ASSERT_EQ(hgtest::RunShell(script), 0) << "the restore was held halfway through a file";
  }

  std::vector<std::string> StatusRows(CExtractWizardPage5& page) const {
    std::vector<std::string> rows;
    for (const StatusListRow& row : page.m_statusRows) rows.push_back(row.text);
    return rows;
  }

 private:
  std::time_t lastRun_ = 0;
};

bool EndsOneOf(const std::vector<std::string>& texts, const std::string& tail) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return text.ends_with(tail); });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Every path below the folder, but for the named top-level entries.
std::set<std::string> PathsBelow(const std::string& folder, const std::set<std::string>& except) {
  std::set<std::string> paths;
  for (auto item = std::filesystem::recursive_directory_iterator(folder);
       item != std::filesystem::recursive_directory_iterator(); ++item) {
    const std::string relative = std::filesystem::relative(item->path(), folder).string();
    if (except.count(relative.substr(0, relative.find('/'))) != 0) {
      if (item->is_directory() && !item->is_symlink()) item.disable_recursion_pending();
      continue;
    }
    paths.insert(relative);
  }
  return paths;
}

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

void BigFileBackup(RestoreTruthTest& t) {
  t.NewSources();
  t.WriteSource("big.bin", hgtest::RandomBytes(3 << 20, 7));
  t.StoredBackup();
}

// Killed while writing a file that was not there: nothing of it is left under its name, so no
// later restore, whatever its overwrite mode, takes a cut file for the real one.
void KillWhileWritingANewFile(RestoreTruthTest& t) {
  t.KillRestoreMidFile();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(t.Target() + "/big.bin")));
}

// Killed while replacing a file: the old file stays whole, and no temporary is left beside it.
void KillWhileReplacing(RestoreTruthTest& t) {
  std::filesystem::create_directories(t.Target());
  hgtest::WriteFile(t.Target() + "/big.bin", "the older version\n");
  t.KillRestoreMidFile();
  EXPECT_EQ(hgtest::ReadFile(t.Target() + "/big.bin"), "the older version\n");
  EXPECT_EQ(hgtest::RunShell("test \"$(ls -A " + hgtest::ShellQuote(t.Target()) + ")\" = big.bin"), 0);
}

// A user's own links: one absolute, one that leads out of the backed-up folder (dangling here).
void LinkBackup(RestoreTruthTest& t) {
  t.NewSources();
  t.WriteSource("a.txt", "hello\n");
  t.WriteSource("sub/b.txt", "b\n");
  std::filesystem::create_symlink("/opt/tool/bin/tool", t.Posix("src/tool"));
  std::filesystem::create_symlink("../../outside/notes.txt", t.Posix("src/sub/notes"));
  t.WriteTask("T");
  t.Run("T");
}

// One byte of the stored data made of `filler` changed in the task's archive.
void FlipStoredByte(RestoreTruthTest& t, char filler) {
  const std::string archive = t.Posix("MyBackup/T.zip");
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t data = bytes.find(std::string(1000, filler));
  ASSERT_NE(data, std::string::npos);
  bytes[data + 500] = 'X';
  hgtest::WriteFile(archive, bytes);
}

// b.bin's stored bytes get one byte changed in the archive.
void DamagedBackup(RestoreTruthTest& t) {
  t.NewSources();
  t.WriteSource("a.txt", "hello\n");
  t.WriteSource("sub/b.bin", std::string(70000, 'b'));
  t.StoredBackup();
  FlipStoredByte(t, 'b');
}

// Five files, stored: their bytes lie in the archive as they are.
void FiveFilesBackup(RestoreTruthTest& t) {
  t.NewSources();
  for (int i = 1; i <= 5; ++i) t.WriteSource("m" + std::to_string(i) + ".txt", std::string(4000, 'a' + i));
  t.StoredBackup();
}

// The archive's last 100 bytes cut, as by a copy that stopped early: its directory is gone, its
// five members whole.
void CutEndBackup(RestoreTruthTest& t) {
  FiveFilesBackup(t);
  const std::string archive = t.Posix("MyBackup/T.zip");
  const std::string bytes = hgtest::ReadFile(archive);
  hgtest::WriteFile(archive, bytes.substr(0, bytes.size() - 100));
}

// One byte of the third of five members flipped.
void FlippedByteBackup(RestoreTruthTest& t) {
  FiveFilesBackup(t);
  FlipStoredByte(t, 'd');
}

void AllButTheThirdRestored(RestoreTruthTest& t) {
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "/m" + std::to_string(i) + ".txt";
    if (i == 3) {
      EXPECT_FALSE(std::filesystem::exists(t.Target() + name)) << "no file with damaged bytes";
    } else {
      EXPECT_EQ(hgtest::ReadFile(t.Target() + name), hgtest::ReadFile(t.Posix("expected") + name)) << name;
    }
  }
}

void FolderInPlaceOfAText(RestoreTruthTest& t) { std::filesystem::create_directories(t.Target() + "/a.txt"); }

void DamagedTargetHoldsNoDamagedFile(RestoreTruthTest& t) {
  EXPECT_TRUE(std::filesystem::is_directory(t.Target() + "/a.txt"));
  EXPECT_FALSE(std::filesystem::exists(t.Target() + "/sub/b.bin")) << "no file with damaged bytes";
}

void EmptyFilesBackup(RestoreTruthTest& t) {
  t.NewSources();
  for (int folder = 0; folder < 5; ++folder) {
    const std::string path = t.Posix("src/d" + std::to_string(folder));
    std::filesystem::create_directories(path);
    for (int file = 0; file < 1000; ++file) hgtest::WriteFile(path + "/e" + std::to_string(file), "");
  }
  t.WriteTask("T");
  t.Run("T");
}

const std::string kCompleted = "Restore Completed - T";
const std::vector<std::string> kCompletedLog = {"--- Harrowgleam Restore Completed - T --- "};
const std::vector<std::string> kDamagedLines = {"a.txt' not restored: it cannot be created",
                                                "b.bin' not restored: bad CRC"};

const std::vector<std::string> kFlippedLines = {"m3.txt' not restored: bad CRC"};

const TruthRow kRows[] = {
    {"IncrementalChainToTheOriginalPlace", [](RestoreTruthTest& t) { t.Chain(2, 0); }, true, 0, nullptr, {},
     kCompleted, kCompletedLog, 1, nullptr},
    {"DifferentialChainToTheOriginalPlace", [](RestoreTruthTest& t) { t.Chain(3, 0); }, true, 0, nullptr, {},
     kCompleted, kCompletedLog, 1, nullptr},
    {"EveryVersionToTheOriginalPlace", [](RestoreTruthTest& t) { t.Chain(2, 1); }, true, 0, nullptr, {}, kCompleted,
     kCompletedLog, 2, nullptr},
    {"KilledMidFileThenOverwriteAll", BigFileBackup, false, 0, KillWhileWritingANewFile, {}, kCompleted,
     kCompletedLog, 1, nullptr},
    {"KilledMidFileThenDoNotOverwrite", BigFileBackup, false, 1, KillWhileWritingANewFile, {}, kCompleted,
     kCompletedLog, 1, nullptr},
    {"KilledMidFileThenOverwriteOlder", BigFileBackup, false, 2, KillWhileWritingANewFile, {}, kCompleted,
     kCompletedLog, 1, nullptr},
    {"KilledMidFileThenAskAnsweredNo", BigFileBackup, false, 3, KillWhileWritingANewFile, {}, kCompleted,
     kCompletedLog, 1, nullptr},
    {"KilledWhileReplacingThenOverwriteAll", BigFileBackup, false, 0, KillWhileReplacing, {}, kCompleted,
     kCompletedLog, 1, nullptr},
    {"AbsoluteAndOutsideLinks", LinkBackup, false, 0, nullptr, {}, kCompleted, kCompletedLog, 1, nullptr},
    {"BadCrcAfterARefusedMember", DamagedBackup, false, 0, FolderInPlaceOfAText, kDamagedLines,
     "File could not be created", kDamagedLines, 0, DamagedTargetHoldsNoDamagedFile},
    {"FiveThousandEmptyMembers", EmptyFilesBackup, false, 0, nullptr, {}, kCompleted, kCompletedLog, 1, nullptr},
    {"CutEndRestoresEveryWholeMemberAndSaysTheDamage", CutEndBackup, false, 0, nullptr, {},
     "Unexpected end of ZIP file", {"Unexpected end of ZIP file"}, 0, nullptr},
    {"CutEndInChosenFiles", CutEndBackup, false, 0, nullptr, {}, "Unexpected end of ZIP file",
     {"Unexpected end of ZIP file"}, 0, nullptr, true},
    {"FlippedByteNamesItsMemberAndRestoresTheRest", FlippedByteBackup, false, 0, nullptr, kFlippedLines,
     "Bad CRC, some file(s) could not be extracted", kFlippedLines, 0, AllButTheThirdRestored},
    {"FlippedByteInChosenFiles", FlippedByteBackup, false, 0, nullptr, kFlippedLines,
     "Bad CRC, some file(s) could not be extracted", kFlippedLines, 0, AllButTheThirdRestored, true},
};

TEST_P(RestoreTruthTest, Row) {
  const TruthRow& row = GetParam();
  row.backUp(*this);
  const std::string target = Target();
  ASSERT_EQ(hgtest::RunShell("cp -a " + hgtest::ShellQuote(Posix("src")) + " " + hgtest::ShellQuote(Posix("expected"))),
            0);
  if (row.original) std::filesystem::remove_all(Posix("src"));
  if (row.beforeRestore) row.beforeRestore(*this);
  const std::string targetRoot = row.original ? "src" : "out";
  const std::set<std::string> apart = {targetRoot, "expected", "Logs"};
  const std::set<std::string> outsideBefore = PathsBelow(posixFolder_, apart);
  const std::size_t restoredBefore = Count(ProgramLog(), "Restore - T is done (restored).");
  if (row.overwrite == 3) AnswerOverwrite(kKeepFile);

  const CExtractWizardPage::FileChooser chooseAll = [](CMyPage&, ExtractWizardData& data, std::string& text, int& count) {
    count = data.currentListing->entryCount;
    for (int i = 0; i < count; ++i) text += std::to_string(i) + "|";
    return platform::IDOK;
  };
  const CExtractWizardPage::FileChooser before = CExtractWizardPage::SetFileChooser(chooseAll);
  std::unique_ptr<RestoreWizard> wizard = Wizard();
  auto* status = static_cast<CExtractWizardPage5*>(wizard->Page(kRestoreStatusTemplate));
  RunThrough(*wizard, [&](CMyPage& page) {
    if (page.TemplateId() == kRestoreFilesTemplate && row.chosenFiles) {
      auto& files = static_cast<CExtractWizardPage&>(page);
      files.m_nChoice = 1;
      files.OnSelectFiles();
    } else if (page.TemplateId() == kRestoreLocationTemplate) {
      auto& location = static_cast<CExtractWizardPage2&>(page);
      location.m_nChoice = row.original ? 0 : 1;
      location.m_strFolder = Windows("out");
      location.m_bRestorePathNames = 1;
    } else if (page.TemplateId() == kRestoreOverwriteTemplate) {
      static_cast<CExtractWizardPage3&>(page).m_nOverwrite = row.overwrite;
    }
  });
  CExtractWizardPage::SetFileChooser(before);

  if (row.checkTarget) {
    row.checkTarget(*this);
  } else {
    EXPECT_EQ(hgtest::RunShell("diff -r --no-dereference " + hgtest::ShellQuote(Posix("expected")) + " " +
                               hgtest::ShellQuote(target)),
              0)
        << "the target holds the sources' files and bytes";
  }
  EXPECT_EQ(PathsBelow(posixFolder_, apart), outsideBefore) << "nothing appeared outside the target";
  if (std::filesystem::exists(target)) {
    EXPECT_EQ(hgtest::RunShell("test -z \"$(find " + hgtest::ShellQuote(target) +
                               " -name '.~hgrestore-*' -o -name '*.hgtmp-*' -o -name '*.hglink-*')\""),
              0)
        << "no temporary file is left";
  }
  const std::vector<std::string> rows = StatusRows(*status);
  ASSERT_FALSE(rows.empty());
  for (const std::string& line : row.statusLines)
    EXPECT_TRUE(EndsOneOf(rows, line)) << line << " in\n" << testing::PrintToString(rows);
  EXPECT_EQ(rows.back(), row.lastStatus);
  const std::vector<std::string> log = Lines(TaskLog("T"));
  for (const std::string& line : row.logLines) EXPECT_TRUE(Contains(log, line)) << line << " in\n" << TaskLog("T");
  EXPECT_EQ(Count(ProgramLog(), "Restore - T is done (restored)."), restoredBefore + row.restoredRuns);
}

INSTANTIATE_TEST_SUITE_P(Rows, RestoreTruthTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<TruthRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace harrowg9
