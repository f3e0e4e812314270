// Writes that fail or are cut short: a device that fails at any byte while an archive is written
// or a member extracted, and a writer killed (SIGKILL) in the middle of an archive update. Either
// way the old archive (or no partial member) is left, and the next writer removes what a killed
// one left behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "zipengine/result_codes.h"
#include "zipengine/tests/zip_test_support.h"

namespace zipengine::test {
namespace {

// Files of a folder whose names begin with `prefix`, with their sizes.
std::vector<std::pair<std::string, off_t>> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::pair<std::string, off_t>> found;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return found;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    struct stat info {};
    if (::stat((folder + "/" + name).c_str(), &info) == 0) found.emplace_back(name, info.st_size);
  }
  ::closedir(listing);
  return found;
}

std::size_t EntriesIn(const std::string& folder) {
  return FilesStartingWith(folder, "").size() - 2;  // without "." and ".."
}

std::string Pattern(int seed, std::size_t size) {
  std::string data;
  unsigned state = static_cast<unsigned>(seed);
  while (data.size() < size) {
    state = state * 1103515245u + 12345u;
    data += "row " + std::to_string(state % 1000) + (state & 0x10000 ? " even\n" : " odd\n");
  }
  return data.substr(0, size);
}

TEST(FailingDevice, AnArchiveWriteFailingAtAnyByteKeepsTheOldArchive) {
  const std::string root = hgtest::MakeTempDir("failwrite");
  const std::string archive = root + "/set.zip";
  ASSERT_EQ(AddMember(archive, "keep.txt", "kept member"), kZipOk);
  const std::string before = hgtest::ReadFile(archive);
  const std::string added = Pattern(1, 3000);
  // The size of the archive the update writes.
  ASSERT_EQ(AddMember(root + "/probe.zip", "keep.txt", "kept member"), kZipOk);
  ASSERT_EQ(AddMember(root + "/probe.zip", "new.txt", added), kZipOk);
  const std::size_t written = hgtest::ReadFile(root + "/probe.zip").size();
  for (std::size_t limit = 0; limit < written; ++limit) {
    const int error = limit % 2 ? ENOSPC : EIO;
    platform::SetWriteFailureForTests(limit, error);
    const int result = AddMember(archive, "new.txt", added);
    platform::ClearWriteFailureForTests();
    ASSERT_EQ(result, kZipWriteFailed) << limit;
    ASSERT_EQ(hgtest::ReadFile(archive), before) << limit;
    ASSERT_EQ(EntriesIn(root), 2u) << limit;  // set.zip and probe.zip: no temporary left
  }
  ASSERT_EQ(AddMember(archive, "new.txt", added), kZipOk);
}

TEST(FailingDevice, AnExtractionFailingAtAnyByteLeavesNoPartialMember) {
  const std::string root = hgtest::MakeTempDir("failextract");
  const std::string archive = root + "/set.zip";
  const std::string content = Pattern(2, 2500);
  ASSERT_EQ(AddMember(archive, "member.txt", content), kZipOk);
  const std::string fresh = root + "/fresh";
  const std::string existing = root + "/existing";
  ASSERT_EQ(Shell("mkdir -p " + Quote(fresh) + " " + Quote(existing)), 0);
  hgtest::WriteFile(existing + "/member.txt", "the old file");
  for (std::size_t limit = 0; limit < content.size(); ++limit) {
    const bool full = limit % 2 != 0;
    platform::SetWriteFailureForTests(limit, full ? ENOSPC : EIO);
    const int intoFresh = ExtractAll(archive, fresh);
    const int overExisting = ExtractAll(archive, existing);
    platform::ClearWriteFailureForTests();
    const int expected = full ? kUnzipDestinationFull : kUnzipCannotCreate;
    ASSERT_EQ(intoFresh, expected) << limit;
    ASSERT_EQ(overExisting, expected) << limit;
    ASSERT_EQ(EntriesIn(fresh), 0u) << limit;
    ASSERT_EQ(EntriesIn(existing), 1u) << limit;
    ASSERT_EQ(hgtest::ReadFile(existing + "/member.txt"), "the old file") << limit;
  }
  ASSERT_EQ(ExtractAll(archive, existing), kUnzipOk);
  EXPECT_EQ(hgtest::ReadFile(existing + "/member.txt"), content);
}

// Spins until `done` holds or a generous deadline passes; false on the deadline.
template <typename Condition>
bool WaitFor(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::sched_yield();
  }
  return true;
}

TEST(KilledWriter, AnUpdateKilledAnywhereLeavesAWholeArchiveAndNoStaleTemporary) {
  const std::string root = hgtest::MakeTempDir("killed");
  const std::string archive = root + "/set.zip";
  const std::string temporaries = ".set.zip.hgzip-";
  const std::string kept = Pattern(3, 600000);
  const std::string versions[2] = {Pattern(4, 900000), Pattern(5, 900000)};
  ASSERT_EQ(AddMember(archive, "kept.txt", kept), kZipOk);
  ASSERT_EQ(AddMember(archive, "data.txt", versions[0]), kZipOk);
  const std::size_t archiveSize = hgtest::ReadFile(archive).size();

  for (int trial = 0; trial < 100; ++trial) {
    struct stat before {};
    ASSERT_EQ(::stat(archive.c_str(), &before), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (int round = 1;; ++round) AddMember(archive, "data.txt", versions[round % 2]);
    }
    // Killed while its temporary grows (at a point that moves with the trial), or right after
    // an update took its place; killed and reaped before any assertion can end the test.
    const bool whileWriting = trial % 4 != 0;
    const off_t reached = static_cast<off_t>(archiveSize * (trial % 10) / 10);
    const bool reachedPoint = WaitFor([&] {
      if (whileWriting) {
        for (const auto& [name, size] : FilesStartingWith(root, temporaries)) {
          if (size >= reached) return true;
        }
        return false;
      }
      struct stat now {};
      return ::stat(archive.c_str(), &now) == 0 && now.st_ino != before.st_ino;
    });
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(reachedPoint) << trial;

    // At most the killed writer's temporary is left: the next writer removed the earlier ones.
    ASSERT_LE(FilesStartingWith(root, temporaries).size(), 1u) << trial;
    const std::string out = root + "/out";
    ASSERT_EQ(Shell("rm -rf " + Quote(out)), 0);
    ASSERT_EQ(ExtractAll(archive, out), kUnzipOk) << trial;
    ASSERT_EQ(hgtest::ReadFile(out + "/kept.txt"), kept) << trial;
    const std::string data = hgtest::ReadFile(out + "/data.txt");
    ASSERT_TRUE(data == versions[0] || data == versions[1]) << trial;
  }
  ASSERT_EQ(AddMember(archive, "data.txt", versions[0]), kZipOk);
  EXPECT_TRUE(FilesStartingWith(root, temporaries).empty());
}

}  // namespace
}  // namespace zipengine::test
