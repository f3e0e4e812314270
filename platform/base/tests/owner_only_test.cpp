/*
 * Checks the permission bits of the files and folders that hold a user's data. The tests first set
 * the umask to 0, so that the bits found are those the code asked for and not ones the umask
 * happened to remove. They then create things through the library's calls and read the mode back
 * with lstat. The second test also checks which existing folders are accepted as private.
 */
#include "platform/base/atomic_file.h"
#include "platform/base/file_append.h"
#include "platform/base/file_clone.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"

#include "hgtest/test_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Looks at a link itself, not at its target. A missing file gives 0, which no test expects, so it
// fails the comparison instead of passing unseen.
unsigned ModeOf(const std::string& posixPath) {
  struct stat info{};
  return ::lstat(posixPath.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the umask for one case and puts the old one back.
class Umask {
 public:
  // umask returns the mask it replaces. The mask belongs to the whole process, so files made by
  // other threads meanwhile would be affected too.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// What holds a user's backed-up data is theirs alone, even under a umask that lets everybody
// read: new files 0600, a copy only its owner's permissions of the source, new folders 0700.
TEST(OwnerOnly, FilesAndFoldersOfTheUsersDataAreTheirsAloneWhateverTheUmask) {
  const std::string dir = hgtest::MakeTempDir("owner-only");
  const Umask open(0);
  // The mode is set after writing, so it is exactly the one asked for. The path comes back in
  // Windows form, ready for the copy calls.
  const auto source = [&](const std::string& name, unsigned mode) {
    hgtest::WriteFile(dir + "/" + name, "data");
    ::chmod((dir + "/" + name).c_str(), mode);
    return ToWindowsPath(dir + "/" + name);
  };
  const auto atomic = [&](const std::string& name) {
    AtomicFile::Options options;
    options.ownerOnly = true;
    AtomicFile file(dir + "/" + name, options);
    return file.Open() && file.Write("x") && file.Commit();
  };
  // The file does not exist yet, so OPEN_ALWAYS creates it, and the flag decides its mode.
  const auto created = [&](const std::string& name) {
    const FileHandle file = CreateFile(dir + "/" + name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS,
                                       FILE_FLAG_OWNER_ONLY);
    return file != INVALID_FILE_HANDLE && CloseHandle(file);
  };
  const auto copied = [&](const std::string& from, unsigned mode, const std::string& name) {
    return CopyFileEx(source(from, mode), dir + "/" + name, nullptr, nullptr, COPY_FILE_OWNER_ONLY);
  };
  // Put there first, readable by all, so that the catalog written over it must not take over its
  // mode.
  source("old.zif", 0644);
  struct Case {
    const char* what;
    std::function<bool()> make;
    const char* made;
    unsigned mode;
  };
  // A copy keeps the owner's bits of its source and loses the rest: 0755 gives 0700, 0444 gives
  // 0400 and 0644 gives 0600. Sources are made when a case runs, not when the table is built.
  const Case cases[] = {
      {"a new log", [&] { return AppendToFile(dir + "/task.log", "line\r\n"); }, "task.log", 0600},
      {"a new catalog", [&] { return atomic("new.zif"); }, "new.zif", 0600},
      {"a catalog over one all could read", [&] { return atomic("old.zif"); }, "old.zif", 0600},
      {"a new journal", [&] { return created("harrowgleam.his"); }, "harrowgleam.his", 0600},
      {"a copy of a file all may read", [&] { return copied("doc.txt", 0644, "doc copy.txt"); }, "doc copy.txt",
       0600},
      {"a copy of a program", [&] { return copied("run.sh", 0755, "run copy.sh"); }, "run copy.sh", 0700},
      {"a copy of a read-only file", [&] { return copied("ro.txt", 0444, "ro copy.txt"); }, "ro copy.txt", 0400},
      {"a staged copy", [&] { return CloneOrCopyFile(source("vss.txt", 0644), dir + "/vss copy.txt", nullptr); },
       "vss copy.txt", 0600},
      {"a new folder", [&] { return CreatePrivateDirectory(dir + "/Backups"); }, "Backups", 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.make());
    EXPECT_EQ(ModeOf(dir + "/" + c.made), c.mode);
  }
  // A plain copy without the flag keeps what the source allows.
  ASSERT_TRUE(CopyFileEx(source("shared.txt", 0644), dir + "/shared copy.txt", nullptr, nullptr, 0));
  // With the umask at 0, the bits for group and others can only come from the source's mode.
  EXPECT_EQ(ModeOf(dir + "/shared copy.txt"), 0644u);
}

// The user's own temporary folder and the fresh folders made in it are nobody else's; a folder
// someone else made, or a link, is never taken for a private one.
TEST(OwnerOnly, PrivateFoldersAreFreshOrTheUsersOwn) {
  const std::string dir = hgtest::MakeTempDir("private");
  const std::string elsewhere = hgtest::MakeTempDir("elsewhere");
  const Umask open(0);
  const std::string temp = GetPrivateTempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(ModeOf(ToPosixPath(temp)), 0700u);
  // The same prefix twice must give two folders, since each caller is promised a fresh one.
  const std::string first = MakePrivateTempFolder("run-");
  const std::string second = MakePrivateTempFolder("run-");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(ModeOf(ToPosixPath(first)), 0700u);

  fs::create_directory_symlink(elsewhere, dir + "/link");
  fs::create_directory(dir + "/open");
  // This folder belongs to the user, so it is the open mode alone that must get it refused.
  fs::permissions(dir + "/open", fs::perms::all);
  for (const char* name : {"link", "open"}) {
    SCOPED_TRACE(name);
    // With a slash at the end, the system follows a link to its target even in lstat, so a check
    // of the bare name alone would not cover this spelling.
    for (const char* end : {"", "/"}) {
      EXPECT_FALSE(EnsurePrivateDirectory(dir + "/" + name + end));
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
  }
  EXPECT_TRUE(EnsurePrivateDirectory(dir + "/mine"));
  // The first call creates the folder; the second finds it there, owned by the user with mode
  // 0700, and accepts it.
  EXPECT_TRUE(EnsurePrivateDirectory(dir + "/mine"));
  EXPECT_EQ(ModeOf(dir + "/mine"), 0700u);
}

}  // namespace
}  // namespace platform
