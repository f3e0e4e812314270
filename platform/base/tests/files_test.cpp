/*
 * These tests exercise the Windows-style file functions on a POSIX system: opening, reading,
 * seeking, copying, moving, searching, temporary names and full paths. Each works in a folder of
 * its own, named in Windows form for the functions under test and turned into POSIX form when the
 * test itself prepares or inspects files. Failures are judged by the return value together with
 * GetLastError, which must be read before another call can change it. Several tests also count the
 * folder's entries, to show that an abandoned or refused operation leaves no temporary file
 * behind.
 */
#include "platform/base/current_directory.h"
#include "platform/base/file_attributes.h"
#include "platform/base/file_operations.h"
#include "platform/base/file_time.h"
#include "platform/base/files.h"
#include "platform/base/find.h"
#include "platform/base/last_error.h"
#include "platform/base/open_failure.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder as the system's code names it ("C:\...").
std::string WindowsTempDir(const std::string& hint) { return ToWindowsPath(hgtest::MakeTempDir(hint)); }

void Put(const std::string& windowsPath, const std::string& bytes) {
  hgtest::WriteFile(ToPosixPath(windowsPath), bytes);
}

std::string Get(const std::string& windowsPath) { return hgtest::ReadFile(ToPosixPath(windowsPath)); }

std::size_t EntriesIn(const std::string& windowsFolder) {
  std::size_t count = 0;
  // The iterator skips "." and ".." but does return other names that begin with a dot, so a hidden
  // temporary file would be counted too.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(ToPosixPath(windowsFolder))) ++count;
  return count;
}

TEST(Files, FailuresCarryTheWindowsCodes) {
  const std::string dir = WindowsTempDir("errors");
  Put(dir + "\\there.txt", "x");
  Put(dir + "\\other.txt", "y");
  // The rows share one folder and its two files, and each call must fail without changing them, so
  // the order of the rows doesn't matter.
  const struct {
    const char* what;
    std::function<BOOL()> call;
    DWORD expected;
  } cases[] = {
      {"open missing file",
       [&] { return CreateFile(dir + "\\none.txt", GENERIC_READ, 0, OPEN_EXISTING, 0) != INVALID_FILE_HANDLE; },
       ERROR_FILE_NOT_FOUND},
      {"open in missing folder",
       [&] { return CreateFile(dir + "\\no\\x.txt", GENERIC_READ, 0, OPEN_EXISTING, 0) != INVALID_FILE_HANDLE; },
       ERROR_PATH_NOT_FOUND},
      {"create in missing folder",
       [&] { return CreateFile(dir + "\\no\\x.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, 0) != INVALID_FILE_HANDLE; },
       ERROR_PATH_NOT_FOUND},
      {"create new over existing",
       [&] { return CreateFile(dir + "\\there.txt", GENERIC_WRITE, 0, CREATE_NEW, 0) != INVALID_FILE_HANDLE; },
       ERROR_FILE_EXISTS},
      {"open folder as file",
       [&] { return CreateFile(dir, GENERIC_READ, 0, OPEN_EXISTING, 0) != INVALID_FILE_HANDLE; },
       ERROR_ACCESS_DENIED},
      {"attributes of missing file", [&] { return GetFileAttributes(dir + "\\none") != INVALID_FILE_ATTRIBUTES; },
       ERROR_FILE_NOT_FOUND},
      {"attributes in missing folder",
       [&] { return GetFileAttributes(dir + "\\no\\none") != INVALID_FILE_ATTRIBUTES; }, ERROR_PATH_NOT_FOUND},
      {"delete missing file", [&] { return DeleteFile(dir + "\\none.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete folder", [&] { return DeleteFile(dir); }, ERROR_ACCESS_DENIED},
      {"copy onto itself", [&] { return CopyFile(dir + "\\there.txt", dir + "\\there.txt", FALSE); },
       ERROR_SHARING_VIOLATION},
      {"create existing folder", [&] { return CreateDirectory(dir); }, ERROR_ALREADY_EXISTS},
      {"create existing private folder", [&] { return CreatePrivateDirectory(dir); }, ERROR_ALREADY_EXISTS},
      {"create folder in missing folder", [&] { return CreateDirectory(dir + "\\no\\sub"); }, ERROR_PATH_NOT_FOUND},
      {"remove non-empty folder", [&] { return RemoveDirectory(dir); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file as folder", [&] { return RemoveDirectory(dir + "\\there.txt"); }, ERROR_DIRECTORY},
      {"move onto existing", [&] { return MoveFile(dir + "\\there.txt", dir + "\\other.txt"); }, ERROR_ALREADY_EXISTS},
      {"move missing", [&] { return MoveFile(dir + "\\none.txt", dir + "\\new.txt"); }, ERROR_FILE_NOT_FOUND},
      {"copy onto existing when asked to fail",
       [&] { return CopyFile(dir + "\\there.txt", dir + "\\other.txt", TRUE); }, ERROR_FILE_EXISTS},
      {"copy missing", [&] { return CopyFile(dir + "\\none.txt", dir + "\\new.txt", FALSE); }, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Cleared before each call, so that a code left by the row before can't pass for this row's
    // result.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.expected) << c.what;
  }
  // Some rows aim a create, copy or move at these files; their content shows that the refusal came
  // before any truncation or overwrite.
  EXPECT_EQ(Get(dir + "\\other.txt"), "y");
  EXPECT_EQ(Get(dir + "\\there.txt"), "x");

  ASSERT_TRUE(CreatePrivateDirectory(dir + "\\private"));
  // The mask keeps only the nine permission bits, so a set-group-ID bit inherited from the parent
  // folder doesn't upset the comparison with 0700.
  EXPECT_EQ(fs::status(ToPosixPath(dir + "\\private")).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A file a test names fails to open with the chosen error; others and later opens are untouched.
TEST(Files, OpenFailureHookFailsOnlyTheNamedFile) {
  const std::string dir = WindowsTempDir("hook");
  Put(dir + "\\locked.doc", "x");
  Put(dir + "\\free.doc", "y");
  // The hook takes a POSIX errno, and the open reports the Windows code for it: EACCES becomes
  // ERROR_ACCESS_DENIED.
  SetOpenFailureForTests(dir + "\\locked.doc", EACCES);
  EXPECT_EQ(CreateFile(dir + "\\locked.doc", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0), INVALID_FILE_HANDLE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  FileHandle free = CreateFile(dir + "\\free.doc", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_NE(free, INVALID_FILE_HANDLE);
  CloseHandle(free);
  ClearOpenFailuresForTests();
  FileHandle again = CreateFile(dir + "\\locked.doc", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_NE(again, INVALID_FILE_HANDLE);
  CloseHandle(again);
}

// The scan's check answers as opening the file would, without opening it.
TEST(Files, FoundFilesAreReadableAsTheirOpenSays) {
  const std::string dir = WindowsTempDir("listed");
  Put(dir + "\\free.doc", "x");
  Put(dir + "\\gone.doc", "z");
  Put(dir + "\\locked.doc", "y");
  SetOpenFailureForTests(dir + "\\locked.doc", EACCES);
  const struct {
    std::string name;
    BOOL readable;
    DWORD error;
  } cases[] = {
      {"free.doc", TRUE, ERROR_SUCCESS},
      {"gone.doc", FALSE, ERROR_FILE_NOT_FOUND},  // removed after the folder was listed
      {"locked.doc", FALSE, ERROR_ACCESS_DENIED},
  };
  WIN32_FIND_DATA data;
  // The rows are compared with the search results one by one, so this relies on the files being
  // found in name order: free, gone, locked.
  const FindHandle search = FindFirstFile(dir + "\\*.doc", &data);
  ASSERT_NE(search, INVALID_FIND_HANDLE);
  for (const auto& c : cases) {
    EXPECT_EQ(data.cFileName, c.name);
    // Removed only after the search has returned its entry, so the check meets a listed name that
    // no longer has a file.
    if (c.name == "gone.doc") fs::remove(ToPosixPath(dir + "\\gone.doc"));
    // A code that no row expects: the readable row then proves that success sets ERROR_SUCCESS and
    // doesn't just leave the old value.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CanReadFoundFile(search), c.readable) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
    if (c.error != ERROR_FILE_NOT_FOUND) {
      EXPECT_EQ(CanOpenForReading(dir + "\\" + c.name), c.readable) << c.name;
    }
    // There is no step after the last row, so the search still stands on locked.doc for the
    // permission check below the loop.
    if (&c != &cases[std::size(cases) - 1]) {
      ASSERT_TRUE(FindNextFile(search, &data));
    }
  }
  ClearOpenFailuresForTests();
  if (geteuid() != 0) {
    // Without the right to read it (root reads any file, by either way).
    fs::permissions(ToPosixPath(dir + "\\locked.doc"), fs::perms::none);
    // The hook is cleared by now, so this refusal comes from the file's real mode and must carry
    // the same code as the simulated one.
    EXPECT_FALSE(CanReadFoundFile(search));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  FindClose(search);
}

TEST(Files, OpenAlwaysOverAnExistingFileSucceedsWithAlreadyExists) {
  const std::string dir = WindowsTempDir("always");
  const std::string path = dir + "\\a.txt";
  // The first pass creates the file and the second finds it; both opens succeed, and only the last
  // error tells them apart.
  for (const DWORD expected : {ERROR_SUCCESS, ERROR_ALREADY_EXISTS}) {
    const FileHandle file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, 0);
    ASSERT_NE(file, INVALID_FILE_HANDLE);
    EXPECT_EQ(GetLastError(), expected);
    CloseHandle(file);
  }
}

// A whole file is read at once; a pipe is refused instead of blocking the reader.
TEST(Files, WholeFilesAreReadAndPipesRefused) {
  const std::string dir = WindowsTempDir("whole");
  // The explicit length keeps the zero byte, which would otherwise end the string after "a".
  hgtest::WriteFile(ToPosixPath(dir + "\\a.bin"), std::string("a\0b", 3));
  // Starts out non-empty to show that the read replaces the content and doesn't append to it.
  std::string bytes = "old";
  ASSERT_TRUE(ReadWholeFile(dir + "\\a.bin", bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  EXPECT_FALSE(ReadWholeFile(dir + "\\none.bin", bytes));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Nothing opens the pipe for writing, so an ordinary blocking open for reading would wait here
  // forever.
  ASSERT_EQ(mkfifo(ToPosixPath(dir + "\\pipe").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(dir + "\\pipe", bytes));
  // The three bytes of the successful read must be gone: after a refusal the caller is not left
  // with old content.
  EXPECT_TRUE(bytes.empty());
}

// A read-only file keeps writers out whoever they are, so this holds when running as root too.
TEST(Files, ReadOnlyFilesRefuseWritersAndDeletion) {
  const std::string dir = WindowsTempDir("readonly");
  const std::string path = dir + "\\locked.txt";
  Put(path, "keep");
  ASSERT_TRUE(SetFileAttributes(path, FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CreateFile(path, GENERIC_WRITE, 0, OPEN_EXISTING, 0), INVALID_FILE_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // CREATE_ALWAYS would empty an existing file, so the refusal has to come before the truncation;
  // the check for "keep" below depends on it.
  EXPECT_EQ(CreateFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS, 0), INVALID_FILE_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFile(path));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  Put(dir + "\\source.txt", "new");
  EXPECT_FALSE(CopyFile(dir + "\\source.txt", path, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Get(path), "keep");
  const FileHandle reader = CreateFile(path, GENERIC_READ, 0, OPEN_EXISTING, 0);
  EXPECT_NE(reader, INVALID_FILE_HANDLE);
  CloseHandle(reader);
}

TEST(Files, FolderWithoutPermissionIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root passes permission checks; the read-only test covers code 5";
  const std::string dir = WindowsTempDir("denied");
  Put(dir + "\\closed\\x.txt", "x");
  // Mode 0 takes away the right to search the folder, so the file inside can't be reached whatever
  // its own mode is.
  ASSERT_EQ(chmod(ToPosixPath(dir + "\\closed").c_str(), 0), 0);
  EXPECT_EQ(CreateFile(dir + "\\closed\\x.txt", GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_FILE_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Gives the access back; with mode 0 the folder could not be listed or emptied by a later
  // cleanup.
  chmod(ToPosixPath(dir + "\\closed").c_str(), 0755);
}

TEST(Files, ReadsWritesSeeksAndSizesPast4GB) {
  const std::string path = WindowsTempDir("rw") + "\\data.bin";
  const FileHandle file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done));
  EXPECT_EQ(done, 10u);
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  // The file is cut at the current position, so the ten digits become "0123".
  ASSERT_TRUE(SetEndOfFile(file));
  // The 7 shows that the high half is written even when it is zero.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 4u);
  EXPECT_EQ(high, 0u);
  // Two bytes back from the end of four is position 2, so the next read gets "23" although the
  // buffer has room for eight.
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 2u);
  char buffer[8] = {};
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done));
  EXPECT_EQ(std::string(buffer, done), "23");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done));
  EXPECT_EQ(done, 0u) << "the end of the file reads as success with no bytes";

  // 5 GB + 1 through the split 32-bit form; the file stays sparse.
  LONG seekHigh = 1;
  EXPECT_EQ(SetFilePointer(file, 0x40000000, &seekHigh, FILE_BEGIN), 0x40000000u);
  // The high half goes in and comes out: it gave 4 GB to the distance, and now holds the upper
  // half of the new position.
  EXPECT_EQ(seekHigh, 1);
  ASSERT_TRUE(WriteFile(file, "z", 1, &done));
  EXPECT_EQ(GetFileSize(file, &high), 0x40000001u);
  EXPECT_EQ(high, 1u);
  LONGLONG size = 0;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size, 0x140000001LL);
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so the last error is
  // needed to tell a failure from that.
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(ReadFile(INVALID_FILE_HANDLE, buffer, 1, &done));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Files, FileTimesRoundTripIn100NanosecondUnits) {
  const std::string path = WindowsTempDir("times") + "\\t.txt";
  Put(path, "t");
  const FileHandle file = CreateFile(path, GENERIC_WRITE, 0, OPEN_EXISTING, 0);
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  // 2001-09-09 01:46:40.1234567 UTC
  const FILETIME written = U64ToFileTime(kFileTimeUnixEpoch + 1000000000ull * 10000000ull + 1234567ull);
  // Exactly one second after the Unix epoch, far from the write time, so the two can't be
  // confused.
  const FILETIME accessed = U64ToFileTime(kFileTimeUnixEpoch + 10000000ull);
  // The null pointer means that the creation time is not to be set; it is only checked below to
  // lie after 1970.
  ASSERT_TRUE(SetFileTime(file, nullptr, &accessed, &written));
  FILETIME creation{}, access{}, write{};
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
  CloseHandle(file);
  // Equality to the last 100 ns unit: a conversion that kept only microseconds would lose the
  // final 7 of .1234567.
  EXPECT_EQ(FileTimeToU64(write), FileTimeToU64(written));
  EXPECT_EQ(FileTimeToU64(access), FileTimeToU64(accessed));
  EXPECT_GT(FileTimeToU64(creation), kFileTimeUnixEpoch);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesEx(path, GetFileExInfoStandard, &data));
  EXPECT_EQ(FileTimeToU64(data.ftLastWriteTime), FileTimeToU64(written));
  EXPECT_EQ(data.nFileSizeLow, 1u);
}

TEST(Files, FileTimeConversionKeepsTheUnixEpochAndClampsBefore1601) {
  EXPECT_EQ(FileTimeToU64(FileTimeFromTimespec(timespec{0, 0})), kFileTimeUnixEpoch);
  // Twenty billion seconds is about 634 years, which leads back to around 1336; a FILETIME counts
  // from 1601 and has no sign, so the result stops at 0.
  EXPECT_EQ(FileTimeToU64(FileTimeFromTimespec(timespec{-20000000000, 0})), 0u);
  // Fifteen units of 100 ns are 1500 ns.
  const timespec back = TimespecFromFileTime(U64ToFileTime(kFileTimeUnixEpoch + 15));
  EXPECT_EQ(back.tv_sec, 0);
  EXPECT_EQ(back.tv_nsec, 1500);
}

TEST(Files, PathsLongerThan260CharactersWork) {
  std::string dir = WindowsTempDir("long");
  // Each pass adds 61 characters and creates that level at once, because the next one needs its
  // parent; every single name stays far below the usual limit of 255.
  while (dir.size() < 300) {
    dir += "\\" + std::string(60, 'd');
    ASSERT_TRUE(CreateDirectory(dir)) << GetLastError();
  }
  // The name adds another 45 characters with its separator, so the full path has at least 345.
  const std::string file = dir + "\\" + std::string(40, 'f') + ".txt";
  ASSERT_GT(file.size(), 300u);
  const FileHandle handle = CreateFile(file, GENERIC_WRITE, 0, CREATE_NEW, 0);
  ASSERT_NE(handle, INVALID_FILE_HANDLE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(handle, "long", 4, &done));
  CloseHandle(handle);
  EXPECT_NE(GetFileAttributes(file), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CopyFile(file, file + ".copy", TRUE));
  ASSERT_TRUE(MoveFile(file + ".copy", file + ".moved"));
  EXPECT_EQ(Get(file + ".moved"), "long");
  EXPECT_TRUE(DeleteFile(file + ".moved"));
  EXPECT_TRUE(DeleteFile(file));
  // Removes only the innermost folder, and that works because both files in it have been deleted
  // first.
  EXPECT_TRUE(RemoveDirectory(dir));
}

TEST(Files, MoveReplacesOnlyWhenAskedAndRenamesFolders) {
  const std::string dir = WindowsTempDir("move");
  Put(dir + "\\a.txt", "a");
  Put(dir + "\\b.txt", "b");
  EXPECT_FALSE(MoveFileEx(dir + "\\a.txt", dir + "\\b.txt", 0));
  ASSERT_TRUE(MoveFileEx(dir + "\\a.txt", dir + "\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get(dir + "\\b.txt"), "a");
  EXPECT_EQ(GetFileAttributes(dir + "\\a.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CreateDirectory(dir + "\\sub"));
  Put(dir + "\\sub\\in.txt", "in");
  ASSERT_TRUE(MoveFile(dir + "\\sub", dir + "\\renamed"));
  EXPECT_EQ(Get(dir + "\\renamed\\in.txt"), "in");
  // The replace flag covers files only: a folder standing at the target still refuses the move.
  EXPECT_FALSE(MoveFileEx(dir + "\\b.txt", dir + "\\renamed", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // MoveFile refuses an existing target, so the file's own name in other letters must not be taken
  // for one.
  ASSERT_TRUE(MoveFile(dir + "\\b.txt", dir + "\\B.TXT")) << "a new spelling of the same name";
}

TEST(Files, CopyKeepsContentAndLastWriteTimeAndReportsProgress) {
  const std::string dir = WindowsTempDir("copy");
  // The odd 17 bytes make the last piece a short one, so a copy that handled only full pieces
  // would lose the tail.
  const std::string content(3 * 1024 * 1024 + 17, 'c');
  Put(dir + "\\big.bin", content);
  ULONGLONG lastTotal = 0, lastTransferred = 0;
  int calls = 0;
  const CopyProgressRoutine progress = [&](ULONGLONG total, ULONGLONG transferred) {
    // Progress may repeat a value but must not go back; the first call may report 0, which equals
    // the starting value.
    EXPECT_GE(transferred, lastTransferred);
    lastTotal = total;
    lastTransferred = transferred;
    ++calls;
    return DWORD{PROGRESS_CONTINUE};
  };
  ASSERT_TRUE(CopyFileEx(dir + "\\big.bin", dir + "\\copy.bin", progress, nullptr, 0));
  EXPECT_EQ(Get(dir + "\\copy.bin"), content);
  EXPECT_EQ(lastTotal, content.size());
  EXPECT_EQ(lastTransferred, content.size());
  EXPECT_GE(calls, 4) << "once before the first byte and after each piece";
  WIN32_FILE_ATTRIBUTE_DATA source, copy;
  ASSERT_TRUE(GetFileAttributesEx(dir + "\\big.bin", GetFileExInfoStandard, &source));
  ASSERT_TRUE(GetFileAttributesEx(dir + "\\copy.bin", GetFileExInfoStandard, &copy));
  // A copy has to take over the source's write time; the time at which it was made would differ.
  EXPECT_EQ(FileTimeToU64(copy.ftLastWriteTime), FileTimeToU64(source.ftLastWriteTime));
  EXPECT_EQ(EntriesIn(dir), 2u);
}

TEST(Files, CancelledCopyLeavesNoPartialTargetAndKeepsAnOldOne) {
  const std::string dir = WindowsTempDir("cancel");
  Put(dir + "\\big.bin", std::string(3 * 1024 * 1024, 'n'));
  const CopyProgressRoutine cancelAfterFirstPiece = [](ULONGLONG, ULONGLONG transferred) {
    // Cancelling waits until some bytes have been copied, so there is a partial result that has to
    // be cleaned up.
    return DWORD{transferred > 0 ? PROGRESS_CANCEL : PROGRESS_CONTINUE};
  };
  EXPECT_FALSE(CopyFileEx(dir + "\\big.bin", dir + "\\new.bin", cancelAfterFirstPiece, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  EXPECT_EQ(EntriesIn(dir), 1u) << "neither target nor temporary file remains";

  // The flag is watched between pieces; another thread may set it.
  std::atomic<bool> cancel{false};
  Put(dir + "\\old.bin", "old");
  const CopyProgressRoutine raiseFlag = [&](ULONGLONG, ULONGLONG transferred) {
    if (transferred > 0) cancel = true;
    // The routine itself says to go on, so only the raised flag can stop this copy.
    return DWORD{PROGRESS_CONTINUE};
  };
  EXPECT_FALSE(CopyFileEx(dir + "\\big.bin", dir + "\\old.bin", raiseFlag, &cancel, 0));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  // The old target must survive a cancelled overwrite, so new content can't be written straight
  // into it.
  EXPECT_EQ(Get(dir + "\\old.bin"), "old");
  EXPECT_EQ(EntriesIn(dir), 2u);

  // The flag is still set from the copy before, and with no progress routine it alone must end the
  // copy.
  EXPECT_FALSE(CopyFileEx(dir + "\\big.bin", dir + "\\new.bin", nullptr, &cancel, 0));
  EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
  EXPECT_EQ(EntriesIn(dir), 2u);
}

// A copy made ahead stands in the folder only once committed; one dropped leaves nothing. A
// file that took the target's name meanwhile is replaced, or kept when the copy may not replace.
TEST(Files, PreparedCopiesAppearOnlyWhenCommitted) {
  const std::string dir = WindowsTempDir("prepared");
  Put(dir + "\\source.txt", "made ahead");
  // A mode that differs from the usual default for new files, so finding it on the copy proves
  // that it was taken from the source.
  ASSERT_EQ(chmod(ToPosixPath(dir + "\\source.txt").c_str(), 0640), 0);

  std::unique_ptr<PreparedCopy> copy = PrepareCopy(dir + "\\source.txt", dir + "\\copy.txt", nullptr, nullptr, 0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(EntriesIn(dir), 1u) << "nothing of the copy is in the folder before its commit";
  WIN32_FILE_ATTRIBUTE_DATA committed;
  // Commit can also report the attributes of the finished file; they are compared below with a
  // separate query of the target.
  ASSERT_TRUE(copy->Commit(&committed));
  EXPECT_EQ(Get(dir + "\\copy.txt"), "made ahead");
  struct stat made{};
  ASSERT_EQ(stat(ToPosixPath(dir + "\\copy.txt").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0640u);
  WIN32_FILE_ATTRIBUTE_DATA source, copied;
  ASSERT_TRUE(GetFileAttributesEx(dir + "\\source.txt", GetFileExInfoStandard, &source));
  ASSERT_TRUE(GetFileAttributesEx(dir + "\\copy.txt", GetFileExInfoStandard, &copied));
  EXPECT_EQ(FileTimeToU64(copied.ftLastWriteTime), FileTimeToU64(source.ftLastWriteTime));
  EXPECT_EQ(committed.dwFileAttributes, copied.dwFileAttributes);
  EXPECT_EQ(FileTimeToU64(committed.ftLastWriteTime), FileTimeToU64(copied.ftLastWriteTime));
  // "made ahead" has ten characters.
  EXPECT_EQ(committed.nFileSizeLow, 10u);

  // The returned copy is destroyed at once without a commit, which must discard its data.
  PrepareCopy(dir + "\\source.txt", dir + "\\dropped.txt", nullptr, nullptr, 0).reset();
  EXPECT_EQ(EntriesIn(dir), 2u) << "a dropped copy leaves no file and no temporary";

  // What stands at the target by the commit is judged then, by CopyFileEx's rules.
  const struct {
    const char* name;
    DWORD flags;
    bool readOnly;
    DWORD error;  // 0: committed over it
    const char* left;
  } cases[] = {
      {"replaced.txt", 0, false, 0, "made ahead"},
      {"kept.txt", COPY_FILE_FAIL_IF_EXISTS, false, ERROR_FILE_EXISTS, "came first"},
      {"readonly.txt", 0, true, ERROR_ACCESS_DENIED, "came first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir + "\\" + c.name;
    // Assigning here destroys the copy of the previous row, including one whose commit was
    // refused; the entry count after the loop depends on that cleanup.
    copy = PrepareCopy(dir + "\\source.txt", target, nullptr, nullptr, c.flags);
    ASSERT_TRUE(copy);
    // The target appears after the copy was prepared, so even COPY_FILE_FAIL_IF_EXISTS can only be
    // decided in Commit.
    Put(target, "came first");
    if (c.readOnly) {
      ASSERT_EQ(chmod(ToPosixPath(target).c_str(), 0444), 0);
    }
    EXPECT_EQ(copy->Commit(), c.error == 0 ? TRUE : FALSE);
    if (c.error != 0) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(Get(target), c.left);
  }
  // The five are the source, the first copy and the three targets of the table.
  EXPECT_EQ(EntriesIn(dir), 5u) << "no temporary is left beside the files";
  // A copy of a file onto itself is refused and leaves the file whole.
  copy = PrepareCopy(dir + "\\source.txt", dir + "\\source.txt", nullptr, nullptr, 0);
  ASSERT_TRUE(copy);
  // Preparing the copy onto itself succeeded; the refusal comes with the commit.
  EXPECT_FALSE(copy->Commit());
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Get(dir + "\\source.txt"), "made ahead");
  EXPECT_EQ(EntriesIn(dir), 5u);

  // A missing source, by contrast, is noticed while preparing, and the result is a null pointer.
  EXPECT_FALSE(PrepareCopy(dir + "\\missing.txt", dir + "\\x.txt", nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(EntriesIn(dir), 5u);
}

TEST(Files, MoveBetweenDevicesCopiesAndDeletes) {
  // Needs a second file system; /dev/shm is one where it exists, used only inside a new folder.
  char other[] = "/dev/shm/hgtest-move-XXXXXX";
  struct stat shm{}, root{};
  // The order matters: mkdtemp comes last, so the folder is made only when the devices differ, and
  // it writes the final name over the X's in the array.
  if (stat("/dev/shm", &shm) != 0 || stat(hgtest::Root().c_str(), &root) != 0 || shm.st_dev == root.st_dev ||
      !mkdtemp(other))
    GTEST_SKIP() << "no second file system to move to";
  const std::string dir = WindowsTempDir("xdev");
  Put(dir + "\\f.txt", "across");
  const std::string target = ToWindowsPath(std::string(other) + "/f.txt");
  // Without flags MoveFileEx may not cross devices, while MoveFile below falls back to copying and
  // deleting.
  EXPECT_FALSE(MoveFileEx(dir + "\\f.txt", target, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  ASSERT_TRUE(MoveFile(dir + "\\f.txt", target));
  EXPECT_EQ(Get(target), "across");
  EXPECT_EQ(GetFileAttributes(dir + "\\f.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CreateDirectory(dir + "\\folder"));
  // That fallback is for files only; a folder is refused even by MoveFile.
  EXPECT_FALSE(MoveFile(dir + "\\folder", ToWindowsPath(std::string(other) + "/folder")));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  // This folder was not made by MakeTempDir, so the test removes it itself.
  fs::remove_all(other);
}

TEST(Files, TempFileNamesAreCreatedInTheWindowsForm) {
  const std::string temp = GetTempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(ToPosixPath(temp).rfind(hgtest::Root(), 0), 0u) << "tests keep temporary files below their root";
  std::string first, second;
  // The number 0 asks for a free one to be chosen and for the file to be created, which is why two
  // calls give two names.
  const UINT one = GetTempFileName(temp, "hgmore", 0, first);
  const UINT two = GetTempFileName(temp, "hgmore", 0, second);
  ASSERT_NE(one, 0u);
  ASSERT_NE(two, 0u);
  EXPECT_NE(first, second);
  char expected[32];
  // Only three letters of the prefix are used, "hgmore" giving "hgm", followed by the returned
  // number in upper-case hex without padding.
  std::snprintf(expected, sizeof expected, "hgm%X.tmp", one);
  EXPECT_EQ(first, temp + expected);
  EXPECT_NE(GetFileAttributes(first), INVALID_FILE_ATTRIBUTES) << "the file is created";
  std::string formed;
  EXPECT_EQ(GetTempFileName(temp, "ab", 0x1F, formed), 0x1Fu);
  EXPECT_EQ(formed, temp + "ab1F.tmp");
  EXPECT_EQ(GetFileAttributes(formed), INVALID_FILE_ATTRIBUTES) << "a given number creates nothing";
  EXPECT_EQ(GetTempFileName(temp + "missing", "x", 0, formed), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(Files, FullPathNamesResolveDotsAndJoinTheCurrentFolder) {
  const std::string current = GetCurrentDirectory();
  // The row "\\rooted" has no drive of its own and expects C:, so the current folder must be on
  // that drive.
  ASSERT_EQ(current.rfind("C:\\", 0), 0u);
  // The rows cover ".." stopping at the drive root, forward slashes, a kept trailing separator, a
  // network share whose first two parts stay as the root, a dropped "\\?\" prefix, and relative
  // paths.
  const struct {
    const char* path;
    std::string expected;
  } cases[] = {
      {"C:\\a\\b\\..\\c\\.\\d.txt", "C:\\a\\c\\d.txt"},
      {"C:\\..\\x", "C:\\x"},
      {"C:/a/b/", "C:\\a\\b\\"},
      {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
      {"\\\\?\\C:\\long\\x", "C:\\long\\x"},
      {"rel\\x.txt", current + "\\rel\\x.txt"},
      {"\\rooted", "C:\\rooted"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFullPathName(c.path), c.expected) << c.path;
  EXPECT_EQ(GetFullPathName(""), "");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

}  // namespace
}  // namespace platform
