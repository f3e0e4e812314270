// What an extraction leaves when it is killed, hits the file-size limit or meets members it cannot
// write: never a cut file under a member's name, the replaced file whole until the new one is,
// every failed member named with its own code, and the leftovers of killed extractions cleared.
// Kills and limits happen in a child process made for the case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/atomic_file.h"
#include "zipengine/archive_writer.h"
#include "zipengine/extract_members.h"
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

// Writes the archive with one byte changed in the member whose data holds "CORRUPT ME": its CRC
// fails.
void WriteArchiveWithACorruptMember(const std::string& archive, const std::vector<TestMember>& members) {
  WriteTestArchive(archive, members);
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t corrupt = bytes.find("CORRUPT ME");
  ASSERT_NE(corrupt, std::string::npos);
  bytes[corrupt] = 'K';
  hgtest::WriteFile(archive, bytes);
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

// What the caller hears of an extraction of many members: failures with their codes (and the
// engine's reasons, where it gave one), the members not tried after a full disk, and the members
// that reached 100 percent, in the order they were told.
struct Heard {
  Failures failures;
  std::map<std::string, std::string> reasons;
  std::vector<std::string> notTried;
  std::vector<std::string> finished;
};

int HearFailure(std::uint32_t type, std::uint32_t, std::int32_t, std::int32_t code, char* name, char* reason,
                void* context) {
  if (type != kMessageMemberFailed) return kAnswerOk;
  auto& heard = *static_cast<Heard*>(context);
  if (std::string_view(reason).starts_with("not tried")) {
    heard.notTried.emplace_back(name);
    return kAnswerOk;
  }
  heard.failures.emplace_back(name, code);
  if (*reason != '\0') heard.reasons[name] = reason;
  return kAnswerOk;
}

// Every member into `destination` under its stored folders, each failure told to `heard`.
UnzipCommand HeardExtraction(const std::string& archive, const std::string& destination, Heard& heard) {
  UnzipCommand command = ExtractCommand(archive, destination);
  command.flatten = 0;
  command.messageCallback = HearFailure;
  command.messageContext = &heard;
  return command;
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

// The member past the limit is named with the limit as its reason, not a full disk, and the
// member after it, written beside it, as not tried unless it was written whole by then.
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
    Heard heard;
    UnzipCommand command = HeardExtraction(a, d, heard);
    const int result = dunzip(&command);
    std::vector<std::string> notTried;
    if (!FileExists(dest + "/after.txt")) notTried.push_back("after.txt");
    const bool told = heard.failures == Failures{{"big.bin", kUnzipDestinationFull}} &&
                      heard.reasons["big.bin"] == "it is larger than the file-size limit allows" &&
                      heard.notTried == notTried;
    return told ? result : 101;
  });
  EXPECT_EQ(status, kUnzipDestinationFull)
      << "the child ran on, named big.bin past the file-size limit, after.txt written or not tried, and stopped";
  std::vector<std::string> names = NamesIn(dest);
  if (std::erase(names, "after.txt") != 0) {
    EXPECT_EQ(hgtest::ReadFile(dest + "/after.txt"), "after");
  }
  EXPECT_EQ(names, std::vector<std::string>{"small.txt"}) << "no part of big.bin";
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

int HearProgress(const UnzipItem* item, std::uint32_t percent, void* context) {
  if (percent == 100) static_cast<Heard*>(context)->finished.emplace_back(item->memberName);
  return 0;
}

// Every file and folder below `folder` whose name is a writer's temporary.
std::vector<std::string> TemporariesBelow(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name.rfind(".~hgrestore-", 0) == 0 || name.find(".hgtmp-") != std::string::npos) found.push_back(name);
  }
  return found;
}

// Many small files, written on several threads, with trouble among them: a file whose writes
// fail (on a writer thread), a member whose CRC fails (found before its file is made) and a name
// stored twice. The failures reach the caller in member order with their own codes, every other
// file comes back byte-identical, the first member of a name stored twice is kept and the later one
// named (a run never replaces a file it wrote), and no temporary is left. A full disk stops the
// call at its member: what was written by then is whole.
TEST(ZipExtractOutcome, ManySmallFilesKeepTheMemberOrderOfWhatTheCallerHears) {
  const std::string root = hgtest::MakeTempDir("many");
  const std::string archive = root + "/a.zip";
  std::vector<TestMember> members;
  for (int i = 0; i < 400; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "d%d/f%03d.txt", i / 100, i);
    members.push_back({name, std::string(i % 7 * 40, 'a' + i % 26) + name});
    if (i == 100) members.push_back({"d1/dup.txt", "first"});
    if (i == 150) members.push_back({"d1/long.txt", std::string(5000, 'L'), 0100644, 0});
    if (i == 250) members.push_back({"d2/bad.txt", "CORRUPT ME, PLEASE", 0100644, 0});
    if (i == 300) members.push_back({"d1/dup.txt", "second"});
  }
  WriteArchiveWithACorruptMember(archive, members);

  const struct {
    const char* what;
    int failingError;  // the writes of files past 1,000 bytes fail with it; 0: none fail
    int expected;
    Failures failures;
  } cases[] = {
      {"only the CRC", 0, kUnzipBadCrc, {{"d2\\bad.txt", kUnzipBadCrc}, {"d1\\dup.txt", kUnzipCannotCreate}}},
      {"a failing write before the CRC", EIO, kUnzipCannotCreate,
       {{"d1\\long.txt", kUnzipCannotCreate}, {"d2\\bad.txt", kUnzipBadCrc}, {"d1\\dup.txt", kUnzipCannotCreate}}},
      {"a full disk", ENOSPC, kUnzipDestinationFull, {{"d1\\long.txt", kUnzipDestinationFull}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dest = root + "/dest-" + std::to_string(c.failingError);
    const std::string a = Win(archive);
    const std::string d = Win(dest);
    Heard heard;
    UnzipCommand command = HeardExtraction(a, d, heard);
    command.overwrite = 1;
    command.progressCallback = HearProgress;
    command.progressContext = &heard;
    if (c.failingError != 0) platform::SetWriteFailureForTests(1000, c.failingError);
    const int result = dunzip(&command);
    platform::ClearWriteFailureForTests();
    const bool stops = c.failingError == ENOSPC;
    EXPECT_EQ(result, c.expected);
    // Past a full disk, the bad member and the name stored twice are named too when they were
    // read by then.
    Failures failures = heard.failures;
    if (stops) {
      std::erase_if(failures, [](const Failures::value_type& failure) {
        return failure == Failures::value_type{"d2\\bad.txt", kUnzipBadCrc} ||
               failure == Failures::value_type{"d1\\dup.txt", kUnzipCannotCreate};
      });
    }
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(TemporariesBelow(dest), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(dest + "/d2/bad.txt"));
    EXPECT_EQ(FileExists(dest + "/d1/long.txt"), c.failingError == 0);
    std::vector<std::string> expectedFinished;
    for (std::size_t m = 0; m < members.size(); ++m) {
      const std::string& name = members[m].name;
      const std::string path = dest + "/" + name;
      // A name stored twice holds the first member's bytes; the later member is not written.
      const bool stored2 = name == "d1/dup.txt";
      const bool failed = name == "d2/bad.txt" || (name == "d1/long.txt" && c.failingError != 0) ||
                          (stored2 && members[m].data == "second");
      const std::string wanted = stored2 ? "first" : members[m].data;
      std::string shown = name;
      std::replace(shown.begin(), shown.end(), '/', '\\');
      if (stops && m > 152) {
        // Past the full disk a file may have been written meanwhile, but never in part; one
        // that was not is named as not tried.
        if (FileExists(path)) {
          EXPECT_EQ(hgtest::ReadFile(path), wanted) << name;
        }
        const bool named = std::count(heard.notTried.begin(), heard.notTried.end(), shown) != 0;
        if (!stored2 && !failed) {
          EXPECT_NE(FileExists(path), named) << name;
        }
        if (!failed && !named) expectedFinished.push_back(shown);
        continue;
      }
      if (failed) continue;
      expectedFinished.push_back(shown);
      EXPECT_EQ(hgtest::ReadFile(path), wanted) << name;
    }
    EXPECT_EQ(heard.finished, expectedFinished) << "every member written is told in member order";
  }

  // A cancel at a member: nothing from it on is made, nothing made is in part, nothing is left.
  const std::string dest = root + "/dest-cancelled";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  UnzipCommand command = ExtractCommand(a, d);
  command.flatten = 0;
  command.statusCallback = [](const char* text, std::uint32_t, void*) {
    return std::strstr(text, "d2\\f200.txt") != nullptr ? 1 : 0;
  };
  EXPECT_EQ(dunzip(&command), kUnzipCancelled);
  EXPECT_EQ(TemporariesBelow(dest), std::vector<std::string>{});
  bool past = false;
  for (const TestMember& member : members) {
    past = past || member.name == "d2/f200.txt";
    const std::string path = dest + "/" + member.name;
    if (member.name == "d1/dup.txt") continue;  // stored before the cancel too
    if (past) {
      EXPECT_FALSE(FileExists(path)) << member.name;
    }
    if (!past && FileExists(path)) {
      EXPECT_EQ(hgtest::ReadFile(path), member.data) << member.name;
    }
  }
}

// The writers spread over folders, so a full disk met in one folder may come while files of a
// folder before it wait: those are still written, as on one thread, and the call ends as a full
// disk ends it, with the file that met it named as failed and every file after it as not tried.
TEST(ZipExtractOutcome, AFullDiskInOneFolderLeavesTheFilesOfTheFoldersBeforeItWritten) {
  const std::string root = hgtest::MakeTempDir("spread");
  const std::string archive = root + "/a.zip";
  std::vector<TestMember> members;
  for (int i = 0; i < 1500; ++i) members.push_back({"a/f" + std::to_string(i), "before " + std::to_string(i)});
  members.push_back({"b/big", std::string(5000, 'B'), 0100644, 0});
  for (int i = 0; i < 50; ++i) members.push_back({"b/g" + std::to_string(i), "after"});
  WriteTestArchive(archive, members);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::string dest = root + "/dest" + std::to_string(round);
    const std::string a = Win(archive);
    const std::string d = Win(dest);
    Heard heard;
    UnzipCommand command = HeardExtraction(a, d, heard);
    platform::SetWriteFailureForTests(1000, ENOSPC);
    const int result = dunzip(&command);
    platform::ClearWriteFailureForTests();
    EXPECT_EQ(result, kUnzipDestinationFull);
    EXPECT_EQ(heard.failures, (Failures{{"b\\big", kUnzipDestinationFull}}));
    for (int i = 0; i < 1500; ++i)
      ASSERT_EQ(hgtest::ReadFile(dest + "/a/f" + std::to_string(i)), "before " + std::to_string(i)) << i;
    EXPECT_FALSE(FileExists(dest + "/b/big"));
    for (int i = 0; i < 50; ++i) {
      const std::string name = "b\\g" + std::to_string(i);
      const bool named = std::count(heard.notTried.begin(), heard.notTried.end(), name) != 0;
      EXPECT_NE(FileExists(dest + "/b/g" + std::to_string(i)), named) << name << " is written or named as not tried";
    }
    EXPECT_EQ(TemporariesBelow(dest), std::vector<std::string>{});
  }
}

// Also each member's every percent, in the order the caller hears them.
struct HeardSteps : Heard {
  std::vector<std::pair<std::string, std::uint32_t>> steps;  // member, percent
  std::string cancelAt;  // a member whose first mid-file percent cancels
};

int HearStep(const UnzipItem* item, std::uint32_t percent, void* context) {
  auto& heard = *static_cast<HeardSteps*>(context);
  heard.steps.emplace_back(item->memberName, percent);
  return heard.cancelAt == item->memberName && percent > 0 && percent < 100 ? 1 : 0;
}

// Large members are read and written side by side on other threads, small ones among them. The
// caller still hears every member's progress past its start in member order (a link's too, made
// at once while the large member before it is still written), mid-file percents for those read
// in pieces before their end, and a large member whose CRC fails named with its
// own code; every other file comes back whole with its time and mode. A cancel at a large
// member's mid-file percent leaves nothing of it and no temporary.
TEST(ZipExtractOutcome, LargeMembersWrittenSideBySideKeepTheMemberOrderOfWhatTheCallerHears) {
  const std::string root = hgtest::MakeTempDir("large");
  const std::string archive = root + "/a.zip";
  std::string noise(3 << 20, '\0');
  std::uint32_t state = 7;
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  const std::vector<TestMember> members = {
      {"a.txt", "first"},
      {"big/text.txt", BigData() + BigData() + BigData() + BigData() + BigData()},  // inflated in pieces
      {"big/link", "../a.txt", 0120777},
      {"big/noise.bin", noise, 0100600, 0},
      {"big/bad.bin", "CORRUPT ME, PLEASE" + BigData(), 0100644, 0},
      {"b.txt", "between"},
      {"mid/noise.bin", noise.substr(0, 200 << 10), 0100640, 0},  // too large to read ahead: read on a worker
      {"big/more.txt", BigData()},
      {"c.txt", "last"},
  };
  WriteArchiveWithACorruptMember(archive, members);
  const auto order = [&](const std::string& shown) {
    std::string name = shown;
    std::replace(name.begin(), name.end(), '\\', '/');
    return std::find_if(members.begin(), members.end(), [&](const TestMember& m) { return m.name == name; }) -
           members.begin();
  };

  const std::string dest = root + "/dest";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  HeardSteps heard;
  UnzipCommand command = HeardExtraction(a, d, heard);
  command.progressCallback = HearStep;
  command.progressContext = &heard;
  EXPECT_EQ(dunzip(&command), kUnzipBadCrc);
  EXPECT_EQ(heard.failures, (Failures{{"big\\bad.bin", kUnzipBadCrc}}));
  std::ptrdiff_t last = 0;
  std::vector<std::string> midFile;
  for (const auto& [name, percent] : heard.steps) {
    if (percent == 0) continue;  // heard as the member is handed on, ahead of the others
    EXPECT_GE(order(name), last) << name << " at " << percent << " after a later member";
    last = order(name);
    if (percent < 100 && (midFile.empty() || midFile.back() != name)) midFile.push_back(name);
  }
  EXPECT_EQ(midFile, (std::vector<std::string>{"big\\text.txt", "big\\noise.bin", "big\\bad.bin"}));
  const mode_t umask = ::umask(0);
  ::umask(umask);
  for (const TestMember& member : members) {
    const std::string path = dest + "/" + member.name;
    if (member.name == "big/bad.bin") {
      EXPECT_FALSE(FileExists(path));
      continue;
    }
    if (member.name == "big/link") {
      EXPECT_EQ(std::filesystem::read_symlink(path), member.data);
      continue;
    }
    EXPECT_EQ(hgtest::ReadFile(path), member.data) << member.name;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1700000000) << member.name;
    EXPECT_EQ(info.st_mode & 0777, member.unixMode & 0777 & ~umask) << member.name;
  }
  EXPECT_EQ(TemporariesBelow(dest), std::vector<std::string>{});

  const std::string cancelled = root + "/cancelled";
  const std::string c = Win(cancelled);
  HeardSteps cancelling;
  cancelling.cancelAt = "big\\noise.bin";
  UnzipCommand cancel = ExtractCommand(a, c);
  cancel.flatten = 0;
  cancel.progressCallback = HearStep;
  cancel.progressContext = &cancelling;
  EXPECT_EQ(dunzip(&cancel), kUnzipCancelled);
  EXPECT_EQ(hgtest::ReadFile(cancelled + "/big/text.txt"), members[1].data);
  EXPECT_FALSE(FileExists(cancelled + "/big/noise.bin"));
  EXPECT_EQ(TemporariesBelow(cancelled), std::vector<std::string>{});
}


// Five members, their archive damaged at its end: every member whose local header, data and CRC
// are whole comes back byte for byte, a member cut short is named, and the call, the test and a
// call for one member each say that the archive is damaged, from a call of all members or of one
// at a time.
TEST(ZipExtractOutcome, ADamagedEndGivesBackEveryWholeMemberAndNamesTheRest) {
  const std::string root = hgtest::MakeTempDir("damaged");
  std::vector<TestMember> members;
  for (int i = 1; i <= 5; ++i) members.push_back({"m" + std::to_string(i) + ".txt", std::string(3000 * i, 'a' + i), 0100644, 0});
  const std::string whole = root + "/whole.zip";
  WriteTestArchive(whole, members);
  const std::string bytes = hgtest::ReadFile(whole);
  const struct {
    const char* what;
    std::size_t cut;  // bytes cut from the end
    Failures lost;
  } cases[] = {
      {"its last 100 bytes cut", 100, {}},
      {"cut into the last member's data", bytes.size() - bytes.find(std::string(100, 'f')) - 50, {{"m5.txt", kUnzipUnexpectedEnd}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = root + "/cut" + std::to_string(c.cut) + ".zip";
    hgtest::WriteFile(archive, bytes.substr(0, bytes.size() - c.cut));
    const std::string a = Win(archive);
    UnzipCommand test = ExtractCommand(a, a);
    test.action = kUnzipTest;
    EXPECT_EQ(dunzip(&test), kUnzipUnexpectedEnd);
    EXPECT_EQ(test.memberCount, 5u);
    EXPECT_EQ(test.archiveDamage, kUnzipUnexpectedEnd);
    for (const bool oneByOne : {false, true}) {
      SCOPED_TRACE(oneByOne ? "one member a call" : "all members in one call");
      const std::string dest = root + "/dest" + std::to_string(c.cut) + (oneByOne ? "-one" : "-all");
      const std::string d = Win(dest);
      Heard heard;
      UnzipCommand command = HeardExtraction(a, d, heard);
      if (oneByOne) {
        ExtractionMemo memo;
        command.memo = &memo;
        for (int index = 0; index < 6; ++index) {
          command.entryIndex = index;
          const bool lost = index == 5 || (index == 4 && !c.lost.empty());
          EXPECT_EQ(dunzip(&command), lost ? kUnzipUnexpectedEnd : kUnzipOk) << index;
          EXPECT_EQ(command.archiveDamage, kUnzipUnexpectedEnd);
        }
      } else {
        EXPECT_EQ(dunzip(&command), kUnzipUnexpectedEnd);
      }
      EXPECT_EQ(heard.failures, c.lost);
      for (const TestMember& member : members) {
        const bool lost = !c.lost.empty() && member.name == c.lost.front().first;
        EXPECT_EQ(FileExists(dest + "/" + member.name), !lost) << member.name;
        if (!lost) {
          EXPECT_EQ(hgtest::ReadFile(dest + "/" + member.name), member.data) << member.name;
        }
      }
    }
  }
}

// A folder comes back with its stored mode, none at all included, set after the files in it are
// written (a folder without its owner's write bit takes none once set), whether all members are
// extracted in one call or one a call.
TEST(ZipExtractOutcome, FoldersGetTheirStoredModesAfterTheirFiles) {
  const std::string root = hgtest::MakeTempDir("modes");
  const std::string archive = root + "/a.zip";
  const std::vector<TestMember> members{{"private/", "", 040700},
                                        {"private/p.txt", "p"},
                                        {"shut/", "", 040500},
                                        {"shut/s.txt", "s"},
                                        {"plain/", "", 040755},
                                        {"shared/", "", 041777},
                                        {"none/", "", 040000},
                                        {"none/inner/", "", 040700},
                                        {"none/inner/n.txt", "n"},
                                        {"passable/", "", 040711},
                                        {"passable/q.txt", "q"}};
  WriteTestArchive(archive, members);
  const std::string a = Win(archive);
  for (const bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "one member a call" : "all members in one call");
    const std::string dest = root + (oneByOne ? "/one" : "/all");
    const std::string d = Win(dest);
    UnzipCommand command = ExtractCommand(a, d);
    command.flatten = 0;
    if (oneByOne) {
      ExtractionMemo memo;
      command.memo = &memo;
      for (std::size_t index = 0; index < members.size(); ++index) {
        command.entryIndex = static_cast<int>(index);
        EXPECT_EQ(dunzip(&command), kUnzipOk) << index;
      }
      EXPECT_TRUE(RestoreFolders(memo).empty());
    } else {
      EXPECT_EQ(dunzip(&command), kUnzipOk);
    }
    // A sticky folder is the one kind that stays writable by all: nobody removes another's files.
    for (const auto& [folder, mode] : {std::pair{"private", 0700}, {"shut", 0500}, {"plain", 0755}, {"shared", 01777},
                                       {"none/inner", 0700}, {"none", 0}, {"passable", 0711}}) {
      struct stat info {};
      ASSERT_EQ(::stat((dest + "/" + folder).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(mode)) << folder;
    }
    for (const char* opened : {"shut", "none"}) ::chmod((dest + "/" + opened).c_str(), 0700);
    EXPECT_EQ(hgtest::ReadFile(dest + "/shut/s.txt"), "s");
    EXPECT_EQ(hgtest::ReadFile(dest + "/private/p.txt"), "p");
    EXPECT_EQ(hgtest::ReadFile(dest + "/none/inner/n.txt"), "n");
    EXPECT_EQ(hgtest::ReadFile(dest + "/passable/q.txt"), "q");
  }
}

// A folder whose mode cannot be set (a link stands at its place by the end of the run) is named
// to the caller with the mode it should have had; the folder the link points to keeps its own.
TEST(ZipExtractOutcome, AFolderWhoseModeCannotBeSetIsNamed) {
  const std::string root = hgtest::MakeTempDir("mode-failed");
  const std::string archive = root + "/a.zip";
  WriteTestArchive(archive, {{"kept/", "", 040711}, {"private/", "", 040700}});
  const std::string dest = root + "/out";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  UnzipCommand command = ExtractCommand(a, d);
  command.flatten = 0;
  ExtractionMemo memo;
  command.memo = &memo;
  for (const int index : {0, 1}) {
    command.entryIndex = index;
    ASSERT_EQ(dunzip(&command), kUnzipOk) << index;
  }
  std::filesystem::create_directories(root + "/elsewhere");
  ::chmod((root + "/elsewhere").c_str(), 0755);
  std::filesystem::remove(dest + "/private");
  std::filesystem::create_symlink(root + "/elsewhere", dest + "/private");
  const std::vector<FolderModeFailure> failures = RestoreFolders(memo);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].member, 1u);
  EXPECT_EQ(failures[0].reason, "the folder is there, but its mode 0700 could not be set");
  struct stat info {};
  ASSERT_EQ(::stat((root + "/elsewhere").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  ASSERT_EQ(::stat((dest + "/kept").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0711u);
}

// A file comes back with the mode it was stored with, none at all included (as a peer gives it
// back; not read-only for everyone); the set-ID bits only when root restores, who alone may give
// them; never writable by all. Bits the umask takes are taken, as from any new file.
TEST(ZipExtractOutcome, FilesGetTheirStoredModes) {
  const std::string root = hgtest::MakeTempDir("file-modes");
  const std::string archive = root + "/a.zip";
  const bool asRoot = ::geteuid() == 0;
  const struct {
    const char* name;
    std::uint32_t stored;
    mode_t restored;
  } rows[] = {{"none", 0100000, 0},
              {"private", 0100600, 0600},
              {"program", 0104755, static_cast<mode_t>(asRoot ? 04755 : 0755)},
              {"everyone", 0100666, 0664}};
  std::vector<TestMember> members;
  for (const auto& row : rows) members.push_back({row.name, row.name, row.stored});
  WriteTestArchive(archive, members);
  const std::string dest = root + "/out";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  UnzipCommand command = ExtractCommand(a, d);
  command.flatten = 0;
  EXPECT_EQ(dunzip(&command), kUnzipOk);
  const mode_t umask = ::umask(0);
  ::umask(umask);
  for (const auto& row : rows) {
    struct stat info {};
    ASSERT_EQ(::stat((dest + "/" + row.name).c_str(), &info), 0) << row.name;
    EXPECT_EQ(info.st_mode & 07777, row.restored & ~umask) << row.name;
  }
}

// The chosen destination may itself be a link (a folder on another disk): it is followed. A link
// below it is not written through, and the member's failure names the link as the reason.
TEST(ZipExtractOutcome, ALinkInTheWayIsNamedAsTheReason) {
  const std::string root = hgtest::MakeTempDir("linked");
  const std::string archive = root + "/a.zip";
  WriteTestArchive(archive, {{"top.txt", "top"}, {"sub/below.txt", "below"}});
  std::filesystem::create_directories(root + "/elsewhere/real");
  std::filesystem::create_symlink(root + "/elsewhere/real", root + "/dest");
  std::filesystem::create_directories(root + "/elsewhere/other");
  std::filesystem::create_symlink(root + "/elsewhere/other", root + "/elsewhere/real/sub");
  const std::string a = Win(archive);
  const std::string d = Win(root + "/dest");
  Heard heard;
  UnzipCommand command = HeardExtraction(a, d, heard);
  EXPECT_EQ(dunzip(&command), kUnzipCannotCreate);
  EXPECT_EQ(hgtest::ReadFile(root + "/elsewhere/real/top.txt"), "top");
  EXPECT_EQ(heard.failures, (Failures{{"sub\\below.txt", kUnzipCannotCreate}}));
  EXPECT_EQ(heard.reasons["sub\\below.txt"], root + "/dest/sub is a link, and a restore writes through no link");
  EXPECT_FALSE(FileExists(root + "/elsewhere/other/below.txt"));
}

// The workers read the small members of an archive of one volume themselves, those they take at
// once in one read when they lie side by side or a link apart: every file comes back with its own
// bytes whatever its shape, and a member whose data or local header is damaged is named with its
// own code, as when each member was read alone.
TEST(ZipExtractOutcome, SmallMembersReadTogetherOnTheWorkersComeBackByteForByte) {
  const std::string root = hgtest::MakeTempDir("together");
  const std::string archive = root + "/a.zip";
  std::vector<TestMember> members;
  for (int i = 0; i < 600; ++i) {
    const std::string name = "d" + std::to_string(i / 150) + "/f" + std::to_string(i);
    std::string varied(static_cast<std::size_t>(i * 97 % 60000), '\0');
    for (std::size_t b = 0; b < varied.size(); ++b) varied[b] = static_cast<char>((b * 31 + i) % 251);
    switch (i == 301 ? 5 : i == 452 ? 6 : i % 5) {
      case 0: members.push_back({name, ""}); break;
      case 1: members.push_back({name, name + " stored", 0100644, 0}); break;
      case 2: members.push_back({name, varied}); break;
      case 3: members.push_back({name, varied, 0100644, 0}); break;
      case 4: members.push_back({name, name + " deflated " + std::string(i % 300, 'x')}); break;
      case 5: members.push_back({name, "CORRUPT ME, stored", 0100644, 0}); break;
      default: members.push_back({name, "its local header is damaged", 0100644, 0}); break;
    }
    if (i % 37 == 0) members.push_back({name + ".link", "f" + std::to_string(i), 0120777});
  }
  WriteArchiveWithACorruptMember(archive, members);
  std::string bytes = hgtest::ReadFile(archive);
  const std::size_t header = bytes.find("d3/f452") - 30;
  ASSERT_EQ(bytes.substr(header, 4), std::string("PK\3\4"));
  bytes[header] = 'Q';
  hgtest::WriteFile(archive, bytes);

  const std::string dest = root + "/dest";
  const std::string a = Win(archive);
  const std::string d = Win(dest);
  Heard heard;
  UnzipCommand command = HeardExtraction(a, d, heard);
  EXPECT_EQ(dunzip(&command), kUnzipBadCrc);
  EXPECT_EQ(heard.failures, (Failures{{"d2\\f301", kUnzipBadCrc}, {"d3\\f452", kUnzipBadStructure}}));
  for (const TestMember& member : members) {
    const std::string path = dest + "/" + member.name;
    if (member.name == "d2/f301" || member.name == "d3/f452") {
      EXPECT_FALSE(FileExists(path)) << member.name;
    } else if (member.unixMode == 0120777) {
      EXPECT_EQ(std::filesystem::read_symlink(path), member.data);
    } else {
      EXPECT_EQ(hgtest::ReadFile(path), member.data) << member.name;
    }
  }
  EXPECT_EQ(TemporariesBelow(dest), std::vector<std::string>{});
}

TEST(ZipExtractOutcome, SmallFilesAreWrittenWithTheirOwnBytesWhicheverWayTheyWereRead) {
  // Each piece of a member differs from the others, so that bytes written from a buffer the
  // worker had read over since (the next piece, the next member) show.
  const auto pieces = [](char first, std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(first + i / 4096 % 26 + i % 7);
    return data;
  };
  const std::string root = hgtest::MakeTempDir("shapes");
  const std::string archive = root + "/a.zip";
  const std::vector<TestMember> members = {
      {"stored_in_read_pieces.bin", pieces('a', 900000), 0100644, 0},
      {"deflated_whole.bin", pieces('A', 700000)},
      {"empty.bin", ""},
      {"stored_small.txt", "small, stored", 0100644, 0},
      {"stored_in_read_pieces_too.bin", pieces('0', 600001), 0100644, 0},
      {"deflated_small.txt", "small, deflated"},
  };
  WriteTestArchive(archive, members);
  ASSERT_EQ(ExtractAll(archive, root + "/out"), kUnzipOk);
  for (const TestMember& member : members) {
    EXPECT_EQ(hgtest::ReadFile(root + "/out/" + member.name), member.data) << member.name;
  }
}

}  // namespace
}  // namespace zipengine::test
