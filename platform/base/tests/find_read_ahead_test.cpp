/*
 * Runs folder searches with the read-ahead flag against plain ones on real trees in temporary
 * folders. A recursive walk turns each entry it meets into one line of text, so comparing two
 * lists of lines compares content and order at once, with the plain walk as the measure. Worker
 * threads are counted by name through /proc, to see that they end when the search that began the
 * walk is closed or its walk is done. Further cases cover walks on two threads, a walk inside
 * another, a walk left early and folders removed midway.
 */
#include "platform/base/file_time.h"
#include "platform/base/find.h"
#include "platform/base/find_read_ahead.h"
#include "platform/base/last_error.h"
#include "platform/base/open_failure.h"
#include "platform/base/path_map.h"
#include "platform/base/usable_cores.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A folder that is a reparse point does not count, so the walk lists it without descending into
// it.
bool IsSubfolder(const WIN32_FIND_DATA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// All a search reports of an entry, and for a file whether it may be read.
std::string Record(const std::string& folder, const WIN32_FIND_DATA& data, FindHandle search) {
  std::string record = folder + data.cFileName + " short=" + data.cAlternateFileName +
                       " attributes=" + std::to_string(data.dwFileAttributes) +
                       " size=" + std::to_string(data.nFileSizeLow) + "/" + std::to_string(data.nFileSizeHigh) +
                       " times=" + std::to_string(FileTimeToU64(data.ftCreationTime)) + "," +
                       std::to_string(FileTimeToU64(data.ftLastWriteTime)) +
                       " id=" + std::to_string(data.device) + ":" + std::to_string(data.inode);
  // The check is given only the search, not a name, so it must run before FindNextFile moves that
  // search on. GetLastError is evaluated only on the failing branch, after the check has returned,
  // so the number is that check's error.
  if (!IsSubfolder(data)) record += CanReadFoundFile(search) ? " readable" : " unreadable " + std::to_string(GetLastError());
  return record;
}

// One line per entry a depth-first walk meets; a folder it cannot search gives a line with the
// error.
void WalkInto(const std::string& pattern, FINDEX_INFO_LEVELS level, DWORD flags, std::vector<std::string>& records) {
  // Each level of the recursion has its own data, so a descent does not overwrite the entry its
  // parent loop is still using. The parent's search stays open meanwhile, one for each level.
  WIN32_FIND_DATA data;
  const FindHandle search = FindFirstFileEx(pattern, level, &data, flags);
  // Keeps everything through the last backslash: "X\a\*" gives "X\a\". Without a backslash, npos +
  // 1 wraps to 0 and the folder is empty.
  const std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
  if (search == INVALID_FIND_HANDLE) {
    records.push_back(folder + " error " + std::to_string(GetLastError()));
    return;
  }
  // The first find has already filled data, so the entry is recorded before the next one is asked
  // for.
  do {
    records.push_back(Record(folder, data, search));
    // Descending into "." or ".." would lead back to the same folder or above it, and the walk
    // would not end.
    if (IsSubfolder(data) && data.cFileName != "." && data.cFileName != "..")
      WalkInto(folder + data.cFileName + "\\*", level, flags, records);
  } while (FindNextFile(search, &data));
  // Tells a listing that reached its end from one that broke off. It is read before FindClose,
  // which could set another error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(search);
}

std::vector<std::string> WalkTree(const std::string& posixRoot, FINDEX_INFO_LEVELS level, DWORD flags) {
  std::vector<std::string> records;
  WalkInto(ToWindowsPath(posixRoot) + "\\*", level, flags, records);
  return records;
}

// Counts across the whole process, whichever walk started the threads. Linux keeps at most 15
// characters of a thread's name, so kThreadName has to fit in that for the comparison to match.
std::size_t ReadAheadThreads() {
  std::size_t threads = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // A thread that ended meanwhile has no name left to read.
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == FindReadAhead::kThreadName) ++threads;
  }
  return threads;
}

// The path must not exist yet: create_directories returns false when it had nothing to create, and
// that fails the test.
void MakeFolder(const std::string& path) { ASSERT_TRUE(std::filesystem::create_directories(path)) << path; }

// Trees of the shapes walks meet; each is walked with and without the read-ahead, at both levels
// and with the flags the backup's scan passes, and must give the same lines in the same order.
TEST(FindReadAhead, WalksGiveTheSameRecordsWithAndWithoutIt) {
  const struct {
    const char* shape;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"deep",
       [](const std::string& root) {
         std::string folder = root;
         // The file at each depth has as many bytes as its depth, 0 to 39, so a record given for
         // the wrong level differs in size too.
         for (int depth = 0; depth < 40; ++depth) {
           folder += "/level " + std::to_string(depth);
           hgtest::WriteFile(folder + "/file.txt", std::string(depth, 'x'));
         }
       }},
      {"wide",
       [](const std::string& root) {
         for (int i = 0; i < 700; ++i) {
           const std::string folder = root + "/Folder" + std::to_string(i);
           hgtest::WriteFile(folder + "/a.txt", "a");
           // Every seventh folder, 0 to 693, gets a further level: 100 of the 700, mixed among
           // folders that end there.
           if (i % 7 == 0) hgtest::WriteFile(folder + "/inner/Long Inner Name.text", "inner");
         }
       }},
      {"many files in one folder",
       [](const std::string& root) {
         for (int i = 0; i < 5000; ++i) hgtest::WriteFile(root + "/big/logfile entry " + std::to_string(i) + ".txt", "x");
         MakeFolder(root + "/big/Empty Folder");
       }},
      {"links",
       [](const std::string& root) {
         hgtest::WriteFile(root + "/real/data.bin", "12345");
         ASSERT_EQ(::symlink("data.bin", (root + "/real/file link").c_str()), 0);
         // This link leads back to the folder that holds it, so a walk that followed it would go
         // round in a circle.
         ASSERT_EQ(::symlink("../real", (root + "/real/folder link").c_str()), 0);
         ASSERT_EQ(::symlink("nowhere", (root + "/real/dangling").c_str()), 0);
         // Opening a pipe for reading normally waits for a writer, and there is none here, so the
         // readability check must answer without such a wait.
         ASSERT_EQ(::mkfifo((root + "/real/pipe").c_str(), 0600), 0);
       }},
      {"unreadable folder and file",
       [](const std::string& root) {
         hgtest::WriteFile(root + "/closed/secret.txt", "s");
         hgtest::WriteFile(root + "/open/locked.txt", "l");
         hgtest::WriteFile(root + "/open/.hidden", "h");
         // The modes are taken away only after the files are written, since a closed folder would
         // refuse them. Mode bits do not hold back root, so under root these two entries may read
         // as open.
         ASSERT_EQ(::chmod((root + "/closed").c_str(), 0), 0);
         ASSERT_EQ(::chmod((root + "/open/locked.txt").c_str(), 0), 0);
         SetOpenFailureForTests(root + "/open/.hidden", EACCES);
       }},
  };
  const struct {
    FINDEX_INFO_LEVELS level;
    DWORD flags;
  } searches[] = {
      {FindExInfoStandard, 0},
      {FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_NO_ARCHIVE_BIT},
      {FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED},
      {FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_NO_ARCHIVE_BIT | FIND_FIRST_EX_READABLE_AHEAD},
  };
  for (const auto& c : cases) {
    const std::string root = hgtest::MakeTempDir("readahead");
    c.make(root);
    for (const auto& s : searches) {
      const std::vector<std::string> plain = WalkTree(root, s.level, s.flags);
      const std::vector<std::string> readAhead = WalkTree(root, s.level, s.flags | FIND_FIRST_EX_READ_AHEAD);
      // Keeps two equally empty walks from passing as equal. Even with a single folder at the top,
      // "." and ".." and that folder make three lines, so a fourth shows the walk went below it.
      EXPECT_GT(plain.size(), 3u) << c.shape;
      EXPECT_EQ(readAhead, plain) << c.shape << " level " << s.level << " flags " << s.flags;
      // Counted at once, without waiting: the threads must be gone by the time the walk returns.
      EXPECT_EQ(ReadAheadThreads(), 0u) << c.shape << ": the pool ends with the walk";
    }
    // Comes after all the searches of a tree, because the plain walk and the read-ahead walk both
    // need the set failure in force to agree.
    ClearOpenFailuresForTests();
  }
}

// Walks on two threads at once each keep to their own tree.
TEST(FindReadAhead, WalksOnTwoThreadsAtOnceKeepApart) {
  std::string roots[2];
  std::vector<std::string> expected[2];
  for (int tree = 0; tree < 2; ++tree) {
    roots[tree] = hgtest::MakeTempDir("twowalks");
    // The file name ends in the tree's number and the size is i: for i = 7 in tree 0 it is
    // f7/g2/t0 with 7 bytes. A record strayed from the other tree would show.
    for (int i = 0; i < 60; ++i)
      hgtest::WriteFile(roots[tree] + "/f" + std::to_string(i) + "/g" + std::to_string(i % 5) + "/t" + std::to_string(tree),
                        std::string(i, 'x'));
    expected[tree] = WalkTree(roots[tree], FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED);
  }
  std::vector<std::string> walked[2];
  // Each thread writes only its own element of walked, so no lock is needed; the join must come
  // before either is compared.
  std::thread other([&] {
    walked[1] = WalkTree(roots[1], FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_READ_AHEAD);
  });
  walked[0] = WalkTree(roots[0], FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_READ_AHEAD);
  other.join();
  EXPECT_EQ(walked[0], expected[0]);
  EXPECT_EQ(walked[1], expected[1]);
}

// A walk begun inside another on the same thread, below it with another pattern, gives both
// their whole records.
TEST(FindReadAhead, AWalkInsideAnotherKeepsBothWhole) {
  const std::string root = hgtest::MakeTempDir("nested");
  for (int i = 0; i < 20; ++i) hgtest::WriteFile(root + "/o" + std::to_string(i) + "/p.dat/file.dat", "o");
  const std::string folder = ToWindowsPath(root) + "\\";
  // Matches the folder p.dat inside o5, which WalkInto then searches with "*", so the inner walk
  // is two levels deep.
  const std::string innerPattern = folder + "o5\\*.dat";
  const DWORD flags = FIND_FIRST_EX_DOTS_UNLOOKED;
  std::vector<std::string> expected;
  WalkInto(folder + "*", FindExInfoBasic, flags, expected);
  WalkInto(innerPattern, FindExInfoBasic, flags, expected);

  std::vector<std::string> walked;
  std::vector<std::string> inner;
  WIN32_FIND_DATA data;
  const FindHandle top = FindFirstFileEx(folder + "*", FindExInfoBasic, &data, flags | FIND_FIRST_EX_READ_AHEAD);
  ASSERT_NE(top, INVALID_FIND_HANDLE);
  do {
    walked.push_back(Record(folder, data, top));
    // In a do-while, continue goes to the condition, so FindNextFile still moves the search on.
    if (data.cFileName == "." || data.cFileName == "..") continue;
    // Runs once, at the first entry that is not a dot, while the outer search is open. WalkInto
    // adds at least one line, an error line if need be, so inner is not empty afterwards.
    if (inner.empty()) WalkInto(innerPattern, FindExInfoBasic, flags | FIND_FIRST_EX_READ_AHEAD, inner);
    WalkInto(folder + data.cFileName + "\\*", FindExInfoBasic, flags | FIND_FIRST_EX_READ_AHEAD, walked);
  } while (FindNextFile(top, &data));
  FindClose(top);
  // The inner walk ran in the middle but was kept apart; its lines go last because expected was
  // built in that order.
  walked.insert(walked.end(), inner.begin(), inner.end());
  EXPECT_EQ(walked, expected);
}

// A walk that leaves early, at the top or deep down, ends the pool with it; the next walk of
// the same tree is whole.
TEST(FindReadAhead, AWalkLeftEarlyLeavesNoWorkRunning) {
  const std::string root = hgtest::MakeTempDir("leftearly");
  for (int i = 0; i < 50; ++i) hgtest::WriteFile(root + "/a" + std::to_string(i) + "/b/c/d.txt", "d");
  const DWORD flags = FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_READ_AHEAD;
  WIN32_FIND_DATA data;
  const FindHandle top = FindFirstFileEx(ToWindowsPath(root) + "\\*", FindExInfoBasic, &data, flags);
  ASSERT_NE(top, INVALID_FIND_HANDLE);
  const FindHandle deep = FindFirstFileEx(ToWindowsPath(root) + "\\a0\\b\\*", FindExInfoBasic, &data, flags);
  ASSERT_NE(deep, INVALID_FIND_HANDLE);
  // Threads are expected only where more than one core is usable, and they may take a moment to
  // appear, hence the wait.
  if (UsableCores() > 1) {
    EXPECT_TRUE(hgtest::WaitUntil([] { return ReadAheadThreads() > 0; }));
  }
  // Closing the outer search ends the threads although the deep one is still open, and that one
  // must go on giving its entries.
  FindClose(top);
  EXPECT_EQ(ReadAheadThreads(), 0u);
  // Both searches fill the same data, and the deep one did so last, so this is its first entry.
  // Two steps lead past ".." to "c".
  EXPECT_EQ(data.cFileName, ".");
  EXPECT_TRUE(FindNextFile(deep, &data));
  EXPECT_TRUE(FindNextFile(deep, &data));
  EXPECT_EQ(data.cFileName, "c");
  FindClose(deep);
  EXPECT_EQ(WalkTree(root, FindExInfoBasic, flags), WalkTree(root, FindExInfoBasic, FIND_FIRST_EX_DOTS_UNLOOKED));
}

// A folder removed while the walk is under way is reported as found or as gone, wholly or
// from where the removal caught the walk, never with anything that was not there.
TEST(FindReadAhead, AFolderRemovedAfterItStartedIsFoundOrGone) {
  const std::string root = hgtest::MakeTempDir("removed");
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 4; ++j) hgtest::WriteFile(root + "/r" + std::to_string(i) + "/s" + std::to_string(j) + "/f.txt", "f");
  const DWORD flags = FIND_FIRST_EX_DOTS_UNLOOKED | FIND_FIRST_EX_NO_ARCHIVE_BIT;
  const std::vector<std::string> before = WalkTree(root, FindExInfoBasic, flags);
  const std::set<std::string> known(before.begin(), before.end());

  std::vector<std::string> records;
  WIN32_FIND_DATA data;
  const std::string pattern = ToWindowsPath(root) + "\\*";
  const FindHandle top = FindFirstFileEx(pattern, FindExInfoBasic, &data, flags | FIND_FIRST_EX_READ_AHEAD);
  ASSERT_NE(top, INVALID_FIND_HANDLE);
  // The top search is already open, so work ahead may have read these folders wholly, partly or
  // not at all.
  std::filesystem::remove_all(root + "/r1");
  std::filesystem::remove_all(root + "/r20");
  const std::string folder = pattern.substr(0, pattern.size() - 1);
  do {
    // Top entries are kept as bare paths without the fields Record adds, so the checks below can
    // tell them by their lack of a space.
    records.push_back(folder + data.cFileName);
    if (data.cFileName[0] == 'r')
      WalkInto(folder + data.cFileName + "\\*", FindExInfoBasic, flags | FIND_FIRST_EX_READ_AHEAD, records);
  } while (FindNextFile(top, &data));
  FindClose(top);

  for (const std::string& record : records) {
    // The closing backslash matters: without it "\r1" would also match r10 to r19.
    const bool gone = record.find("\\r1\\") != std::string::npos || record.find("\\r20\\") != std::string::npos;
    if (record.find(" error ") != std::string::npos) {
      EXPECT_TRUE(gone && record.ends_with(" error " + std::to_string(ERROR_PATH_NOT_FOUND))) << record;
    } else if (record.find(' ') != std::string::npos) {
      EXPECT_TRUE(known.contains(record)) << record;
    }
  }
  // Looks for the last file of a folder; the space after the name is where Record's fields begin.
  // A count of exactly 1 shows that an untouched folder was neither cut short nor listed twice.
  const auto walkedBelow = [&](const std::string& name) {
    return std::count_if(records.begin(), records.end(),
                         [&](const std::string& r) { return r.find("\\" + name + "\\s3\\f.txt ") != std::string::npos; });
  };
  EXPECT_EQ(walkedBelow("r0"), 1);
  EXPECT_EQ(walkedBelow("r29"), 1);
}

}  // namespace
}  // namespace platform
