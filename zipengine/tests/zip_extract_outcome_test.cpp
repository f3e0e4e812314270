// What an extraction leaves when it is killed, hits the file-size limit or meets members it cannot
// write: never a cut file under a member's name, the replaced file whole until the new one is,
// every failed member named with its own code, and the leftovers of killed extractions cleared.
// Kills and limits happen in a child process made for the case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "zipengine/archive_writer.h"
#include "zipengine/result_codes.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

constexpr std::size_t kBigSize = 2 << 20;  // streamed in several pieces: progress comes mid-file

std::string BigData() {
  std::string data(kBigSize, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  return data;
}

// Every name in the folder, hidden ones too.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `child` in a forked process; its exit status, or 1000 + the signal that ended it.
int InChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
}

int KillMidFile(const UnzipItem* item, std::uint32_t percent, void*) {
  if (std::strcmp(item->memberName, "big.bin") == 0 && percent > 0 && percent < 100) ::raise(SIGKILL);
  return 0;
}

using Failures = std::vector<std::pair<std::string, std::int32_t>>;

int RecordFailure(std::uint32_t type, std::uint32_t, std::int32_t, std::int32_t code, char* name, char*, void* context) {
  if (type == kMessageMemberFailed) static_cast<Failures*>(context)->emplace_back(name, code);
  return kAnswerOk;
}

TEST(ZipExtractOutcome, AMemberKilledMidFileLeavesNoCutFileAndTheFileItReplacesWhole) {
  const std::string root = hgtest::MakeTempDir("killed");
  const std::string archive = root + "/a.zip";
  const std::string big = BigData();
  WriteTestArchive(archive, {{"first.txt", "first"}, {"big.bin", big, 0100644, 0}});
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing an older big.bin" : "a new big.bin");
    const std::string dest = root + (replacing ? "/replacing" : "/new");
    std::filesystem::create_directories(dest);
    if (replacing) hgtest::WriteFile(dest + "/big.bin", "the old file");
    const std::string a = Win(archive);
    const std::string d = Win(dest);
    EXPECT_EQ(InChild([&] {
                UnzipCommand command = ExtractCommand(a, d);
                command.overwrite = 1;
                command.progressCallback = KillMidFile;
                return dunzip(&command);
              }),
              1000 + SIGKILL);
    EXPECT_EQ(hgtest::ReadFile(dest + "/first.txt"), "first");
    if (replacing) {
      EXPECT_EQ(hgtest::ReadFile(dest + "/big.bin"), "the old file");
      EXPECT_EQ(NamesIn(dest), (std::vector<std::string>{"big.bin", "first.txt"})) << "no temporary left";
    } else {
      EXPECT_EQ(NamesIn(dest), std::vector<std::string>{"first.txt"}) << "nothing of big.bin, under any name";
    }
    // The next restore finds no cut file to keep: even "do not overwrite" restores it whole.
    UnzipCommand again = ExtractCommand(a, d);
    again.overwrite = replacing ? 1 : 0;
    EXPECT_EQ(dunzip(&again), replacing ? kUnzipOk : kUnzipSkipped) << "first.txt is kept";
    EXPECT_EQ(hgtest::ReadFile(dest + "/big.bin"), big);
  }
}

TEST(ZipExtractOutcome, TheFileSizeLimitFailsItsMemberAsAFullDiskDoesInsteadOfEndingTheProgram) {
  const std::string root = hgtest::MakeTempDir("limit");
  const std::string archive = root + "/a.zip";
  WriteTestArchive(archive, {{"small.txt", "small"}, {"big.bin", BigData(), 0100644, 0}, {"after.txt", "after"}});
  const std::string dest = root + "/dest";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  const int status = InChild([&] {
    const rlimit limit{kBigSize / 2, kBigSize / 2};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
    Failures failures;
    UnzipCommand command = ExtractCommand(a, d);
    command.messageCallback = RecordFailure;
    command.messageContext = &failures;
    const int result = dunzip(&command);
    return failures == Failures{{"big.bin", kUnzipDestinationFull}} ? result : 101;
  });
  EXPECT_EQ(status, kUnzipDestinationFull) << "the child ran on, named big.bin and stopped as for a full disk";
  EXPECT_EQ(NamesIn(dest), std::vector<std::string>{"small.txt"}) << "no part of big.bin";
}

// A refused member, then one whose data fails its CRC, then a sound one: each failure reaches the
// caller with its own code, the sound member is extracted and the call reports the first.
TEST(ZipExtractOutcome, EveryFailedMemberIsNamedWithItsOwnCode) {
  const std::string root = hgtest::MakeTempDir("named");
  const std::string archive = root + "/a.zip";
  WriteTestArchive(archive, {{"taken.txt", "x"}, {"bad.txt", "CORRUPT ME, PLEASE", 0100644, 0}, {"good.txt", "good"}});
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t data = bytes.find("CORRUPT ME");
  ASSERT_NE(data, std::string::npos);
  bytes[data] = 'K';
  hgtest::WriteFile(archive, bytes);
  const std::string dest = root + "/dest";
  std::filesystem::create_directories(dest + "/taken.txt");  // a folder where a file must go
  Failures failures;
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  UnzipCommand command = ExtractCommand(a, d);
  command.overwrite = 1;
  command.messageCallback = RecordFailure;
  command.messageContext = &failures;
  EXPECT_EQ(dunzip(&command), kUnzipCannotCreate);
  EXPECT_EQ(failures, (Failures{{"taken.txt", kUnzipCannotCreate}, {"bad.txt", kUnzipBadCrc}}));
  EXPECT_EQ(hgtest::ReadFile(dest + "/good.txt"), "good");
  EXPECT_FALSE(FileExists(dest + "/bad.txt")) << "no damaged content under the name";
}

// Where the file system has no unnamed files, a killed extraction leaves its temporary: the next
// extraction into the folder removes it (and only what no live writer holds).
TEST(ZipExtractOutcome, TemporariesOfKilledExtractionsGoWithTheNextExtractionIntoTheirFolder) {
  const std::string root = hgtest::MakeTempDir("leftovers");
  const std::string archive = root + "/a.zip";
  WriteTestArchive(archive, {{"sub/f.txt", "f"}});
  const std::string folder = root + "/dest/sub";
  std::filesystem::create_directories(folder);
  hgtest::WriteFile(folder + "/.~hgrestore-Dead01", "cut");
  hgtest::WriteFile(folder + "/.~hgrestore-Live01", "being written");
  hgtest::WriteFile(folder + "/.~hgrestore-notours.txt", "the user's");
  const int live = ::open((folder + "/.~hgrestore-Live01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  EXPECT_EQ(ExtractAll(archive, root + "/dest"), kUnzipOk);
  ::close(live);
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{".~hgrestore-Live01", ".~hgrestore-notours.txt", "f.txt"}));
}

}  // namespace
}  // namespace zipengine::test
