/*
 * Checks what CLog writes to its file, what it returns to the caller and how it treats a file over
 * its limit. The strings it loads by id are registered here before any test runs, and the fixture
 * sets a German locale so that formatted times have one known shape. Lines end in CR LF. Questions
 * about a full log go to a scripted prompter.
 */
#include "common/task_log.h"

#include "hgtest/test_root.h"
#include "platform/base/locale.h"
#include "platform/base/string_table.h"
#include "platform/ui/scripted_prompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

constexpr char kStarted[] = "--- Harrowgleam Backup Started - %s --- %s";
constexpr char kCopied[] = "--- Harrowgleam Copy Backup Completed - %s --- %s";
constexpr char kQuestion[] =
    "Log file length has exceeded the maximum limit.  Do you want to clear it up now?";
constexpr char kTaskName[] = "Nightly";

// The second field is the length without the closing zero, hence sizeof minus 1, and 11 for
// "Harrowgleam". The ids must match those CLog and the tests load.
const platform::StringTableEntry kStrings[] = {
    {48014, sizeof kStarted - 1, kStarted},   {48130, sizeof kCopied - 1, kCopied},
    {48216, sizeof kQuestion - 1, kQuestion}, {48315, 11, "Harrowgleam"},
    {48999, sizeof kTaskName - 1, kTaskName},
};
// Runs during static initialisation, so the table is in place before the first test; SetUp checks
// that it worked.
const bool kRegistered = platform::RegisterStringTable(kStrings, std::size(kStrings));

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream text(hgtest::ReadFile(path));
  // getline cuts at the LF only, so each line keeps its CR. The sizes compared in the tests below
  // include it.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

class TaskLog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kRegistered);
    platform::SetUserLocaleProfile(platform::LocaleProfile::GermanGermany());
    dir_ = hgtest::MakeTempDir("log");
    path_ = dir_ + "/Nightly.log";
  }
  // The locale profile outlives the fixture object, so it has to be put back for whatever runs
  // next.
  void TearDown() override { platform::ResetUserLocaleProfile(); }

  std::string dir_;
  std::string path_;
};

TEST_F(TaskLog, LineFormats) {
  CLog log(path_, 0, platform::TRUE);
  log.WriteText("plain");
  // Empty text writes nothing, not even a line end: the file compared at the end of this test has
  // no blank line.
  EXPECT_EQ(log.WriteStampedLine(""), "");
  log.WriteText("");
  const std::string stamped = log.WriteStampedLine("stamped");
  const std::string fromTable = log.WriteStampedResource(48999);
  // The name fills the first %s and the current time the second. The next call does the same but
  // takes the name from the string table by id.
  const std::string formatted = log.WriteFormatted(48014, "Nightly");
  const std::string both = log.WriteFormattedResource(48130, 48999);

  // The trailing blank belongs to the time text. Stamped lines below keep slashes and a two-digit
  // year even under the German locale.
  const std::string localeTime = R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d )";
  EXPECT_TRUE(std::regex_match(stamped, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d  stamped)")))
      << stamped;
  EXPECT_TRUE(std::regex_match(fromTable, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d  Nightly)")))
      << fromTable;
  EXPECT_TRUE(std::regex_match(
      formatted, std::regex("--- Harrowgleam Backup Started - Nightly --- " + localeTime)))
      << formatted;
  EXPECT_TRUE(std::regex_match(
      both, std::regex("--- Harrowgleam Copy Backup Completed - Nightly --- " + localeTime)))
      << both;
  EXPECT_EQ(hgtest::ReadFile(path_), "plain\r\n" + stamped + "\r\n" + fromTable + "\r\n" +
                                         formatted + "\r\n" + both + "\r\n");
}

TEST_F(TaskLog, AnUnwritableLogIsSkippedButLinesAreStillReturned) {
  CLog log(dir_ + "/missing/Nightly.log", 0, platform::TRUE);
  EXPECT_NE(log.WriteStampedLine("kept").find("kept"), std::string::npos);
  // The missing folder is not created just to hold a log.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));
  CLog noPath("", 0, platform::TRUE);
  EXPECT_NE(noPath.WriteFormatted(48014, "x").find("Started - x"), std::string::npos);
  EXPECT_FALSE(noPath.Clear());
}

TEST_F(TaskLog, SetPathMovesTheNextLine) {
  CLog log(path_, 0, platform::TRUE);
  log.WriteText("first");
  log.SetPath(dir_ + "/other.log");
  log.WriteText("second");
  // Each file holds exactly one line, so the change of path neither moves nor repeats what was
  // already written.
  EXPECT_EQ(hgtest::ReadFile(path_), "first\r\n");
  EXPECT_EQ(hgtest::ReadFile(dir_ + "/other.log"), "second\r\n");
}

// The default is 100000 KB: 100000 * 1024 = 102400000 bytes. The last case, 5000000 * 1024, would
// wrap to 825032704 in 32 bits.
TEST_F(TaskLog, TheLimitIsInKilobytesAndZeroMeansTheDefault) {
  EXPECT_EQ(CLog(path_, 0, platform::TRUE).GetLimit(), 102400000u);
  EXPECT_EQ(CLog(path_, 1, platform::TRUE).GetLimit(), 1024u);
  EXPECT_EQ(CLog(path_, 5000000, platform::TRUE).GetLimit(), 5120000000u);  // past 32 bits
}

TEST_F(TaskLog, TheFullLogQuestionAtTheSizeBoundary) {
  // A log is full only above its limit of 1 KB: 1024 bytes bring no question, 1025 do. Yes empties
  // the file but leaves it in place.
  const struct {
    const char* name;
    std::size_t size;
    int answer;  // 0: no question expected
    std::size_t sizeAfter;
  } cases[] = {
      {"at the limit", 1024, 0, 1024},
      {"one byte more, No", 1025, platform::IDNO, 1025},
      {"one byte more, Yes", 1025, platform::IDYES, 0},
  };
  for (const auto& c : cases) {
    hgtest::WriteFile(path_, std::string(c.size, 'x'));
    auto prompter = std::make_shared<platform::ScriptedPrompter>();
    platform::ScopedPrompter scope(prompter);
    if (c.answer) prompter->AnswerMessageBox(c.answer, "exceeded the maximum limit");
    CLog log(path_, 1, platform::TRUE);
    // Without this the log may not ask, and a full file is kept with a note as in the next test.
    log.SetMayAskUser(true);
    log.AskToClearWhenFull();
    log.AskToClearWhenFull();  // asks once at most
    // The No case is the telling one: the file still has 1025 bytes at the second call, yet no
    // second question comes.
    EXPECT_EQ(prompter->Asked().size(), c.answer ? 1u : 0u) << c.name;
    EXPECT_EQ(std::filesystem::file_size(path_), c.sizeAfter) << c.name;
    if (c.answer) {
      const std::vector<platform::ScriptedPrompter::Question> asked = prompter->Asked();
      const auto& box = std::get<platform::MessageBoxRequest>(asked[0].request);
      EXPECT_EQ(box.caption, "Harrowgleam");
      EXPECT_EQ(box.type & platform::MB_TYPEMASK, platform::MB_YESNO);
    }
  }
  // The last case above left the file empty, so the new line must be all it holds.
  CLog log(path_, 1, platform::TRUE);
  log.WriteText("fresh");
  EXPECT_EQ(hgtest::ReadFile(path_), "fresh\r\n");
}

TEST_F(TaskLog, RunsThatMayNotAskKeepAFullLogAndSaySo) {
  // 1998 characters and CR LF make 2000 bytes, over the limit of 1024.
  hgtest::WriteFile(path_, std::string(1998, 'x') + "\r\n");
  auto prompter = std::make_shared<platform::ScriptedPrompter>();  // any question fails the test
  platform::ScopedPrompter scope(prompter);
  CLog log(path_, 1, platform::TRUE);
  log.AskToClearWhenFull();
  log.AskToClearWhenFull();
  const std::vector<std::string> lines = Lines(path_);
  // Two lines after two calls: the note is written once.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(1998, 'x') + "\r");
  EXPECT_NE(lines[1].find("the log was kept"), std::string::npos);
}

TEST_F(TaskLog, LinesOfTwoWritersNeverMix) {
  constexpr int kLines = 400;
  std::vector<std::thread> writers;
  for (char mark : {'a', 'b'}) {
    writers.emplace_back([this, mark] {
      // Each thread has a CLog of its own, so no state in a shared object can keep the lines
      // apart; only the writing to the file can.
      CLog log(path_, 0, platform::TRUE);
      for (int i = 0; i < kLines; ++i) log.WriteText(std::string(3000, mark));
    });
  }
  for (auto& writer : writers) writer.join();
  const std::vector<std::string> lines = Lines(path_);
  ASSERT_EQ(lines.size(), 2u * kLines);
  for (const std::string& line : lines) {
    ASSERT_EQ(line.size(), 3001u);
    // The first character that differs from the line's first is at 3000, so all 3000 before it
    // came from one writer.
    EXPECT_EQ(line.find_first_not_of(line[0]), 3000u);  // then the CR
  }
}

}  // namespace
