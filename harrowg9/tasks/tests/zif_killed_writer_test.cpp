// A writer killed at any moment of rewriting a catalog leaves the old or the new catalog, never
// a mix or a cut one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "catalog_test_support.h"
#include "harrowg9/tasks/zif_catalog.h"

namespace harrowg9 {
namespace {

using test::MakeListing;

TEST(ZifKilledWriter, CatalogIsAlwaysTheOldOrTheNewOne) {
  const auto first = MakeListing(400, "C:\\Backup\\first.hgz");
  const auto second = MakeListing(500, "C:\\Backup\\second.hgz");
  const std::string path = test::WindowsPathIn("killed", "a.zif");
  ASSERT_EQ(WriteZif(path, *first, 0, true, nullptr), 1);
  std::mt19937 random(11);

  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      close(done[0]);
      for (int round = 0;; ++round) {
        WriteZif(path, round % 2 ? *second : *first, 0, round % 3 != 0, nullptr);
        if (write(done[1], "w", 1) != 1) _exit(1);
      }
    }
    close(done[1]);
    // Kill it somewhere inside a later write: after some complete ones and a random spin.
    const int complete = 1 + static_cast<int>(random() % 3);
    char byte;
    for (int seen = 0; seen < complete; ++seen) ASSERT_EQ(read(done[0], &byte, 1), 1);
    for (unsigned spin = random() % 20000; spin > 0; --spin) std::this_thread::yield();
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    close(done[0]);

    ArchiveListing read;
    ASSERT_NE(ReadZif(path, read, false, false, true), nullptr);
    const bool isFirst = read.archivePath == first->archivePath;
    const ArchiveListing& expected = isFirst ? *first : *second;
    EXPECT_EQ(read.archivePath, expected.archivePath);
    EXPECT_EQ(read.entryCount, expected.entryCount);
    ASSERT_NE(read.entryBlock, nullptr);
    EXPECT_EQ(*read.entryBlock, *expected.entryBlock);
    delete read.entryBlock;
  }
  // The next write clears what the killed writers left behind.
  ASSERT_EQ(WriteZif(path, *first, 0, true, nullptr), 1);
  const std::string folder = platform::ToPosixPath(path).substr(0, platform::ToPosixPath(path).rfind('/'));
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"a.zif"});
}

}  // namespace
}  // namespace harrowg9
