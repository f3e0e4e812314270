/*
 * Checks that a file written through AtomicFile reaches its target whole or not at all. Open
 * starts a temporary in the target's folder, Write, WriteAt or AppendFrom fill it, and Commit puts
 * it in the target's place, while Discard or destruction without a commit drops it. OpenNew
 * differs in that it creates the target name itself. The tests mostly look at two things: the
 * target's content, and a count of the folder's entries, which would show a leftover.
 * SetWriteFailureForTests makes writes fail from a chosen offset, and the tests clear it before
 * they look at the results.
 */
#include "platform/base/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Counts the direct entries of the folder, hidden ones included. Temporaries lie beside their
// target, so a count of 1 means that only the target is there.
std::size_t FilesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNoTemporary) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  hgtest::WriteFile(target, "old");
  AtomicFile file(target);
  ASSERT_TRUE(file.Open());
  // Opening must not touch the target: readers go on seeing the old content until the commit.
  EXPECT_EQ(hgtest::ReadFile(target), "old");
  ASSERT_TRUE(file.Write("new content"));
  // Overwrites one byte at offset 0 of what is already written, so "new content" becomes "New
  // content" with its length unchanged.
  ASSERT_TRUE(file.WriteAt(0, "N", 1));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(hgtest::ReadFile(target), "New content");
  EXPECT_EQ(FilesIn(dir), 1u);
}

// A file that can hold a secret is 0600 when new and when it replaces one others could read;
// any other file keeps the mode it had.
TEST(AtomicFile, SecretFilesAreWrittenPrivate) {
  const std::string dir = hgtest::MakeTempDir();
  // The mask keeps the nine read, write and execute bits, so set-id and sticky bits play no part
  // in the comparisons.
  const auto modeOf = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::all; };
  ASSERT_TRUE(WriteSecretFileAtomically(dir + "/new.hgs", "code"));
  EXPECT_EQ(modeOf(dir + "/new.hgs"), fs::perms::owner_read | fs::perms::owner_write);

  for (const std::string name : {"wide.hgs", "plain.txt"}) {
    hgtest::WriteFile(dir + "/" + name, "old");
    // Sets exactly 0644 whatever the umask is. Both files start out readable by others, so the
    // different modes checked below come from the function that replaced them.
    fs::permissions(dir + "/" + name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
  }
  ASSERT_TRUE(WriteSecretFileAtomically(dir + "/wide.hgs", "code"));
  EXPECT_EQ(modeOf(dir + "/wide.hgs"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileAtomically(dir + "/plain.txt", "text"));
  EXPECT_EQ(modeOf(dir + "/plain.txt"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(AtomicFile, AnUncommittedWriterKeepsTheOldFile) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  hgtest::WriteFile(target, "old");
  {
    // The inner scope ends the writer without a commit, which leaves the cleaning up to its
    // destructor.
    AtomicFile file(target);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("half"));
  }
  EXPECT_EQ(hgtest::ReadFile(target), "old");
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(AtomicFile, TheFailingDeviceFailsAtEveryOffsetAndKeepsTheOldFile) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  const std::string content = "0123456789abcdef";
  // The 16 bytes go out as 5 and then 11, so limits 0 to 4 fall within the first Write and limits
  // 5 to 15 within the second.
  for (std::uint64_t limit = 0; limit < content.size(); ++limit) {
    for (const int error : {ENOSPC, EIO}) {
      hgtest::WriteFile(target, "old");
      SetWriteFailureForTests(limit, error);
      AtomicFile file(target);
      ASSERT_TRUE(file.Open());
      // The && stops at the first failure. A second Write after a failed one could otherwise
      // replace the last error that is checked below.
      const BOOL written = file.Write(content.substr(0, 5)) && file.Write(content.substr(5));
      ClearWriteFailureForTests();
      EXPECT_FALSE(written) << limit;
      EXPECT_EQ(GetLastError(), ErrorFromErrno(error));
      // The writer is still in scope here, so its temporary has to be dropped explicitly before
      // the folder is counted.
      file.Discard();
      EXPECT_EQ(hgtest::ReadFile(target), "old");
      EXPECT_EQ(FilesIn(dir), 1u);
    }
  }
}

// The whole write as callers make it, failing at a few offsets of a file of several megabytes:
// the caller gets the device's error, the old file stays and no temporary is left.
TEST(AtomicFile, ALargeWriteFailingAnywhereKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/large.bin";
  const std::string content(8u << 20, 'x');
  // The limits are the very first byte, one byte in, 64 KiB, 5 MiB, and 8388607, where only the
  // last byte of the 8 MiB does not fit.
  for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{65536}, std::uint64_t{5u << 20},
                                    std::uint64_t{content.size() - 1}}) {
    hgtest::WriteFile(target, "old");
    SetWriteFailureForTests(limit, ENOSPC);
    const BOOL written = WriteFileAtomically(target, content);
    ClearWriteFailureForTests();
    EXPECT_FALSE(written) << limit;
    EXPECT_EQ(GetLastError(), ErrorFromErrno(ENOSPC));
    EXPECT_EQ(hgtest::ReadFile(target), "old");
    EXPECT_EQ(FilesIn(dir), 1u);
  }
  // With the failure cleared the same write succeeds, so the refusals above came from the limit
  // and left nothing behind that blocks a later write.
  ASSERT_TRUE(WriteFileAtomically(target, content));
  EXPECT_EQ(fs::file_size(target), content.size());
}

// A file written in pieces over several of the flushes made while it grows: committed, it holds
// every piece in order; given up with a flush under way, the old file stays and nothing is left.
TEST(AtomicFile, AFileFlushedWhileItGrowsIsCommittedWholeOrNotAtAll) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/large.bin";
  std::string piece(1u << 20, '\0');
  // Refills the one shared buffer and returns a reference to it, so a result holds only until the
  // next call. Piece 0 is all 'a', piece 25 all 'z', piece 26 'a' again and piece 99 'v'.
  const auto pieceNumbered = [&piece](int n) -> const std::string& {
    std::fill(piece.begin(), piece.end(), static_cast<char>('a' + n % 26));
    return piece;
  };
  constexpr int kPieces = 100;
  for (const bool commit : {true, false}) {
    hgtest::WriteFile(target, "old");
    {
      // This scope matters when commit is false: the destructor must have given the file up before
      // the folder is counted.
      AtomicFile file(target);
      ASSERT_TRUE(file.Open());
      for (int n = 0; n < kPieces; ++n) {
        ASSERT_TRUE(file.Write(pieceNumbered(n)));
      }
      if (commit) {
        ASSERT_TRUE(file.Commit());
      }
    }
    EXPECT_EQ(FilesIn(dir), 1u);
    if (!commit) {
      EXPECT_EQ(hgtest::ReadFile(target), "old");
      continue;
    }
    const std::string written = hgtest::ReadFile(target);
    ASSERT_EQ(written.size(), piece.size() * kPieces);
    for (int n = 0; n < kPieces; ++n) {
      // Piece n starts at n times 1048576. Neighbouring pieces hold different letters, so a lost,
      // doubled or swapped neighbour shows; the number printed tells which piece is wrong.
      EXPECT_EQ(written.compare(piece.size() * n, piece.size(), pieceNumbered(n)), 0) << n;
    }
  }
}

TEST(AtomicFile, AReplacedTargetKeepsItsMode) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/private.txt";
  hgtest::WriteFile(target, "old");
  // 0640 differs from both the 0600 of a private file and the common 0644 default, so a mode that
  // was not carried over would be noticed.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteFileAtomically(target, "new"));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFile, CommitNoReplaceRefusesATakenNameAndKeepsWhatIsThere) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/copy.txt";
  AtomicFile::Options options;
  options.durable = false;
  AtomicFile first(target, options);
  ASSERT_TRUE(first.Open() && first.Write("first") && first.CommitNoReplace());
  AtomicFile second(target, options);
  // Opening and writing succeed although the name is already taken; the clash is reported only by
  // the commit.
  ASSERT_TRUE(second.Open() && second.Write("second"));
  EXPECT_FALSE(second.CommitNoReplace());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(hgtest::ReadFile(target), "first");
  // The second writer still exists and was not discarded, so the refused commit itself must leave
  // no extra entry in the folder.
  EXPECT_EQ(FilesIn(dir), 1u);
}

// Copies from an open file, from where it stands, in pieces; a pipe (which the kernel cannot
// copy from) goes through a buffer; a device that fills up fails the copy and keeps the old file.
TEST(AtomicFile, AppendFromCopiesFilesAndPipesAndFailsLikeWrite) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/copy.bin";
  std::string content(3 * 1024 * 1024 + 17, '\0');
  // The pattern repeats after 251 bytes, a prime that does not divide the 1 MiB piece size, so a
  // piece copied twice or from the wrong offset would not match.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
  hgtest::WriteFile(dir + "/source.bin", content);
  // Copies at most 1 MiB a call until AppendFrom succeeds with a count of 0, which marks the end
  // of the input. A false return means that the copy failed.
  const auto appendAll = [](AtomicFile& file, int source) {
    for (;;) {
      std::size_t copied = 0;
      if (!file.AppendFrom(source, 1 << 20, &copied)) return false;
      if (copied == 0) return true;
    }
  };

  const int source = ::open((dir + "/source.bin").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(source, 0);
  // Starting at offset 5 shows that the copy begins at the descriptor's position. It leaves
  // 3145740 bytes, three full pieces and 12 bytes more.
  ASSERT_EQ(::lseek(source, 5, SEEK_SET), 5);
  AtomicFile copy(target);
  ASSERT_TRUE(copy.Open() && appendAll(copy, source) && copy.Commit());
  EXPECT_EQ(hgtest::ReadFile(target), content.substr(5));

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Five bytes fit in the pipe's own buffer, so this write does not wait for a reader. The write
  // end is closed before the copy, since a pipe reports its end only when no writer is left;
  // otherwise appendAll would wait for ever.
  ASSERT_EQ(::write(pipeEnds[1], "piped", 5), 5);
  ::close(pipeEnds[1]);
  AtomicFile piped(target);
  ASSERT_TRUE(piped.Open() && appendAll(piped, pipeEnds[0]) && piped.Commit());
  ::close(pipeEnds[0]);
  EXPECT_EQ(hgtest::ReadFile(target), "piped");

  // The first copy left the descriptor at the end of the file. Without the rewind this one would
  // find nothing to copy and succeed.
  ASSERT_EQ(::lseek(source, 0, SEEK_SET), 0);
  // The source is a little over 3 MiB, so two pieces of 1 MiB fit and the failure comes in the
  // third.
  SetWriteFailureForTests(2u << 20, ENOSPC);
  AtomicFile full(target);
  const bool copied = full.Open() && appendAll(full, source);
  ClearWriteFailureForTests();
  ::close(source);
  EXPECT_FALSE(copied);
  EXPECT_EQ(GetLastError(), ErrorFromErrno(ENOSPC));
  full.Discard();
  EXPECT_EQ(hgtest::ReadFile(target), "piped");
  // The two entries are source.bin and copy.bin.
  EXPECT_EQ(FilesIn(dir), 2u);
}

// Only temporaries of this target that no live writer holds are removed: a dead writer's goes,
// a live writer's, another target's and look-alikes stay.
TEST(AtomicFile, RemoveStaleTemporariesTakesOnlyDeadWritersFilesOfItsTarget) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/list.dat";
  AtomicFile::Options options;
  options.temporaryPrefix = "hgwlist.dat.";
  options.temporarySuffix = ".tmp";
  AtomicFile live(target, options);
  ASSERT_TRUE(live.Open());
  const std::string liveName = fs::path(live.temporaryPath()).filename();
  struct Case {
    std::string name;
    bool removed;
  };
  // A temporary's name is the prefix, six characters and the suffix. "Dead01" fits; "x.Dead01" has
  // eight characters between the same prefix and suffix, and "Dead0" has five.
  const Case cases[] = {
      {"hgwlist.dat.Dead01.tmp", true},       // a writer that died
      {"hgwlist.dat.x.Dead01.tmp", false},    // the temporary of "list.dat.x"
      {"hgwlist.dat.Dead0.tmp", false},       // not of the shape a writer makes
      {"hgwlist.dat.Dead01.tmp.keep", false},  // nor this
      {"list.dat.Dead01", false},
  };
  for (const Case& c : cases) hgtest::WriteFile(dir + "/" + c.name, "x");

  // Called on the writer that is itself live, so its own open temporary must survive as well.
  live.RemoveStaleTemporaries();

  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(dir + "/" + liveName));
  ASSERT_TRUE(live.Write("content") && live.Commit());
  EXPECT_EQ(hgtest::ReadFile(target), "content");
}

TEST(AtomicFile, AFolderThatCannotHoldTheTemporaryFailsToOpen) {
  AtomicFile file(hgtest::MakeTempDir() + "/missing/stored.txt");
  EXPECT_FALSE(file.Open());
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// OpenNew puts the content straight under the target name, so giving up has to remove the target
// itself: the folder then holds 0 entries, not 1.
TEST(AtomicFile, ANewFileIsWrittenInPlaceAndRemovedWhenDiscarded) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/new.txt";
  {
    AtomicFile file(target);
    ASSERT_TRUE(file.OpenNew(0640));
    ASSERT_TRUE(file.Write("half"));
  }
  EXPECT_EQ(FilesIn(dir), 0u);
  AtomicFile file(target);
  ASSERT_TRUE(file.OpenNew(0640));
  ASSERT_TRUE(file.Write("whole"));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(hgtest::ReadFile(target), "whole");
  // A umask can only take bits away from 0640, so the bits for others are clear under any umask.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::others_all, fs::perms::none);

  // An existing name, a dangling link among them, is never opened or followed.
  fs::create_symlink(dir + "/elsewhere.txt", dir + "/link.txt");
  for (const char* name : {"/new.txt", "/link.txt"}) {
    AtomicFile again(dir + name);
    EXPECT_FALSE(again.OpenNew());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  }
  // The refused writers have been destroyed by now, and their destructors must not have removed a
  // file they did not create.
  EXPECT_EQ(hgtest::ReadFile(target), "whole");
  EXPECT_FALSE(fs::exists(dir + "/elsewhere.txt"));
}

TEST(AtomicFile, StaleTemporariesOfTheTargetGoAndLiveOnesStay) {
  const std::string dir = hgtest::MakeTempDir();
  const std::string target = dir + "/stored.txt";
  // Left by writers that died: their locks went with them.
  hgtest::WriteFile(dir + "/.stored.txt.hgtmp-AbC123", "stale");
  hgtest::WriteFile(dir + "/.stored.txt.hgtmp-XyZ789", "stale");
  // Not temporaries of this target.
  hgtest::WriteFile(dir + "/.other.txt.hgtmp-AbC123", "other");
  // Starts like a temporary of this target but ends in nine characters instead of six.
  hgtest::WriteFile(dir + "/.stored.txt.hgtmp-long-name", "other");
  AtomicFile live(target);
  ASSERT_TRUE(live.Open());
  // This writer is never opened: stale files can be cleared before, or without, writing anything.
  AtomicFile next(target);
  next.RemoveStaleTemporaries();
  EXPECT_FALSE(fs::exists(dir + "/.stored.txt.hgtmp-AbC123"));
  EXPECT_FALSE(fs::exists(dir + "/.stored.txt.hgtmp-XyZ789"));
  EXPECT_TRUE(fs::exists(live.temporaryPath()));
  EXPECT_TRUE(fs::exists(dir + "/.other.txt.hgtmp-AbC123"));
  EXPECT_TRUE(fs::exists(dir + "/.stored.txt.hgtmp-long-name"));
  ASSERT_TRUE(live.Write("done"));
  ASSERT_TRUE(live.Commit());
  EXPECT_EQ(hgtest::ReadFile(target), "done");
}

}  // namespace
}  // namespace platform
