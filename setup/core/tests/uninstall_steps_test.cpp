// The uninstaller's rules: version classes, path parts, which files count as the user's, the
// template folder, the registry entries it removes and keeps, the folders it refuses, the file
// map against what the install copies, the bounded wait for a program and the self-deleting script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "common/registry_helpers.h"
#include "hgtest/test_root.h"
#include "platform/kernel/endpoint.h"
#include "platform/process/os_version.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/registry/registry.h"
#include "setup/core/uninstall_steps.h"

namespace fs = std::filesystem;

namespace setup {
namespace {

constexpr platform::DWORD k9x = platform::VER_PLATFORM_WIN32_WINDOWS;
constexpr platform::DWORD kNt = platform::VER_PLATFORM_WIN32_NT;

TEST(UninstallSteps, OsClassPerVersion) {
  struct Case {
    platform::DWORD platformId, major, minor;
    int osClass;
  };
  // Only minor 0 separates the two Windows 9x classes, so 4.10 and 4.90 share class 2. Versions
  // outside the known range fall to 0: 5.3 is past the last 5.x minor and 10.0 has an unknown
  // major. The final case keeps 6.1 but gives platform id 0, so it yields 0 where the NT id would
  // yield 7.
  for (const Case& c : {Case{k9x, 4, 0, 1}, Case{k9x, 4, 10, 2}, Case{k9x, 4, 90, 2}, Case{kNt, 4, 0, 0},
                        Case{kNt, 5, 0, 3}, Case{kNt, 5, 1, 4}, Case{kNt, 5, 2, 5}, Case{kNt, 5, 3, 0},
                        Case{kNt, 6, 0, 6}, Case{kNt, 6, 1, 7}, Case{kNt, 6, 3, 7}, Case{kNt, 10, 0, 0},
                        Case{0, 6, 1, 0}})
    EXPECT_EQ(OsClassOf(c.platformId, c.major, c.minor), c.osClass) << c.platformId << " " << c.major << "." << c.minor;
  // RunRemoval removes the service only from class 3 upwards, so this value decides that the step
  // runs here.
  EXPECT_EQ(GetOsClass(), 7);  // this platform reports 6.1
}

TEST(UninstallSteps, AppendPathPartAddsOneSeparatorAndKeepsTheLimit) {
  struct Case {
    std::string path, expected;
  };
  // An empty path gets no separator, since "\x" would mean the root. Either kind of slash at the
  // end counts as a separator already present.
  for (const Case& c : {Case{"", "x"}, Case{"a\\", "a\\x"}, Case{"a/", "a/x"}, Case{"C:\\a", "C:\\a\\x"}}) {
    std::string path = c.path;
    EXPECT_TRUE(AppendPathPart(path, "x"));
    EXPECT_EQ(path, c.expected);
  }
  std::string longPath(258, 'a');
  EXPECT_FALSE(AppendPathPart(longPath, "x"));  // 260 with the separator: no room for the end
  // The length is checked before the string is touched, so a refused append leaves no half-built
  // path behind.
  EXPECT_EQ(longPath, std::string(258, 'a'));
}

TEST(UninstallSteps, OnlyFilesOtherThanTheUninstallerAreTheUsers) {
  struct Case {
    std::vector<std::string> files, folders;
    bool userFiles;
  };
  // The uninstaller's name is matched without regard to case, and a subfolder on its own does not
  // count as a user's file.
  for (const Case& c : {Case{{"setup"}, {}, false}, Case{{"SETUP"}, {}, false}, Case{{}, {"sub"}, false},
                        Case{{"setup", "notes.txt"}, {}, true}, Case{{}, {}, false}}) {
    const std::string folder = hgtest::MakeTempDir("user");
    for (const std::string& file : c.files) hgtest::WriteFile(folder + "/" + file, "x");
    for (const std::string& sub : c.folders) fs::create_directory(folder + "/" + sub);
    EXPECT_EQ(FolderHasUserFiles(folder), c.userFiles) << c.files.size() << " files, " << c.folders.size() << " folders";
  }
}

TEST(UninstallSteps, TemplatesGoByPatternAndTheFolderOnlyWhenEmpty) {
  const std::string mixed = hgtest::MakeTempDir("templates");
  // "WEEKLY.HGT" matches because case is ignored. "hgt" has three characters, fewer than the
  // suffix ".hgt", and has to be skipped before the last four characters are cut out.
  for (const char* name : {"daily.hgt", "WEEKLY.HGT", "keep.txt", "hgt"}) hgtest::WriteFile(mixed + "/" + name, "x");
  // A folder whose own name matches the pattern must stay, and the deletion must not descend into
  // it.
  fs::create_directory(mixed + "/sub.hgt");
  hgtest::WriteFile(mixed + "/sub.hgt/inner.hgt", "x");
  // The list holds only template files that could not be deleted. A folder that stays because it
  // still has other content is not a failure.
  EXPECT_TRUE(DeleteTemplateFiles(mixed).empty());
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(mixed)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"keep.txt", "hgt", "sub.hgt"}));
  EXPECT_TRUE(fs::exists(mixed + "/sub.hgt/inner.hgt"));

  const std::string only = hgtest::MakeTempDir("templates");
  hgtest::WriteFile(only + "/a.hgt", "x");
  EXPECT_TRUE(DeleteTemplateFiles(only).empty());
  EXPECT_FALSE(fs::exists(only));
}

void WriteValue(platform::HKEY root, const std::string& key, const std::string& name) {
  // The fixed text "v" lets the checks below tell a kept value from a removed one, which reads
  // back as an empty string.
  WriteRegistryString(root, key, name, "v");
}

TEST(UninstallSteps, RegistryEntriesGoAndTheParentKeysStay) {
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Brindlecot Harrowgleam 9";
  WriteValue(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");
  // A value two levels below the product key shows that the whole tree goes, not just the key's
  // own values.
  WriteValue(platform::HKEY_LOCAL_MACHINE, std::string(kProductKey) + "\\Settings\\Deep", "x");
  WriteValue(platform::HKEY_CURRENT_USER, std::string(kProductKey) + "\\Settings", "x");
  WriteValue(platform::HKEY_LOCAL_MACHINE, uninstall, "DisplayName");
  // These two values must outlive the deletion of the product key's tree.
  WriteValue(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Brindlecot\\Harrowgleam", "kept");
  WriteValue(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Brindlecot", "kept");
  WriteValue(platform::HKEY_CURRENT_USER, run, "Harrowgleam");
  WriteValue(platform::HKEY_CURRENT_USER, run, "Harrowgleam9");
  WriteValue(platform::HKEY_CURRENT_USER, run, "SomeoneElse");
  WriteRegistryString(platform::HKEY_CLASSES_ROOT, ".hgz", "", "Harrowgleam");
  // The extension belongs to another program here, so its key has to stay, while ".hgz" above
  // names this program's class and goes.
  WriteRegistryString(platform::HKEY_CLASSES_ROOT, ".hgs", "", "AnotherProgram");
  WriteValue(platform::HKEY_CLASSES_ROOT, "Harrowgleam\\shell\\open\\command", "");
  // The file name is spelled out instead of taken from kDesktopEntryId, so changing the constant
  // alone makes this test fail.
  const fs::path desktopEntry = fs::path(platform::XdgDataHome()) / "applications" / "harrowg9.desktop";
  fs::create_directories(desktopEntry.parent_path());
  hgtest::WriteFile(desktopEntry, "[Desktop Entry]\n");
  const fs::path themeIcons = fs::path(platform::XdgDataHome()) / "icons/hicolor/scalable/apps";
  fs::create_directories(themeIcons);
  for (const char* icon :
       {"harrowgleam9.svg", "harrowgleam-scheduler-128.svg", "harrowgleam-scheduler-707.svg", "someone-else.svg"})
    hgtest::WriteFile(themeIcons / icon, "<svg/>");

  RemoveRegistryEntries();

  // Opens the key instead of reading a value, because a key that remained without values would
  // read as empty and look deleted.
  auto keyExists = [](platform::HKEY root, const std::string& key) {
    platform::HKEY opened = 0;
    if (platform::RegOpenKeyEx(root, key.c_str(), platform::KEY_READ, &opened) != platform::ERROR_SUCCESS) return false;
    platform::RegCloseKey(opened);
    return true;
  };
  EXPECT_FALSE(keyExists(platform::HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(keyExists(platform::HKEY_CURRENT_USER, kProductKey));
  EXPECT_FALSE(keyExists(platform::HKEY_LOCAL_MACHINE, uninstall));
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Brindlecot\\Harrowgleam", "kept"), "v");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Brindlecot", "kept"), "v");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CURRENT_USER, run, "Harrowgleam"), "");
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CURRENT_USER, run, "Harrowgleam9"), "");
  // The Run key is shared with other programs, so only the two named values may go from it.
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CURRENT_USER, run, "SomeoneElse"), "v");
  EXPECT_FALSE(keyExists(platform::HKEY_CLASSES_ROOT, ".hgz"));
  EXPECT_EQ(ReadRegistryString(platform::HKEY_CLASSES_ROOT, ".hgs", ""), "AnotherProgram");
  EXPECT_FALSE(keyExists(platform::HKEY_CLASSES_ROOT, "Harrowgleam"));
  EXPECT_FALSE(fs::exists(desktopEntry));
  EXPECT_FALSE(fs::exists(themeIcons / "harrowgleam9.svg"));
  EXPECT_FALSE(fs::exists(themeIcons / "harrowgleam-scheduler-128.svg"));
  EXPECT_FALSE(fs::exists(themeIcons / "harrowgleam-scheduler-707.svg"));
  EXPECT_TRUE(fs::exists(themeIcons / "someone-else.svg"));
}

TEST(UninstallSteps, FoldersThatAreNoInstallationAreRefused) {
  // One file with the program's name is enough to count as an installation; its content is not
  // examined.
  const std::string installed = hgtest::MakeTempDir("programs");
  hgtest::WriteFile(installed + "/Harrowg9", "x");
  EXPECT_EQ(RefusalReason(installed), "");
  // The temporary folder is refused only because it holds neither program; the root, the home
  // folder and the empty name are refused whatever they hold.
  for (const std::string& folder : {std::string("/"), platform::HomeFolder(), hgtest::MakeTempDir("other"), std::string()})
    EXPECT_NE(RefusalReason(folder), "") << folder;
}

TEST(UninstallSteps, OnlyTheMachineWideLayoutHasAPrefix) {
  // The answer comes from the path's text alone, so none of these folders has to exist. The second
  // case has a trailing slash that must be dropped before the last name is compared; the last one
  // has the right names one level too high.
  const struct {
    const char* folder;
    const char* prefix;
  } cases[] = {
      {"/usr/local/lib/harrowgleam", "/usr/local"},
      {"/opt/x/lib/harrowgleam/", "/opt/x"},
      {"/home/ann/.local/share/harrowgleam/programs", ""},
      {"/tmp/root/programs", ""},
      {"/lib/harrowgleam/setup", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MachineInstallPrefix(c.folder), c.prefix) << c.folder;
}

// The install script's program list and the uninstaller's file map must agree.
TEST(UninstallSteps, EveryProgramTheInstallCopiesIsRemoved) {
  std::ifstream script(std::string(HG_SOURCE_DIR) + "/scripts/install.sh");
  const std::string text((std::istreambuf_iterator<char>(script)), {});
  std::smatch match;
  // Captures the words between "for program in" and the next semicolon. If that loop in the script
  // is reworded, the test stops here instead of passing without a comparison.
  ASSERT_TRUE(std::regex_search(text, match, std::regex("for program in ([^;]+);")));
  std::istringstream names(match[1].str());
  const auto& removed = InstalledFileNames();
  int programs = 0;
  for (std::string name; names >> name; ++programs) {
    if (name == kUninstallerName) continue;  // removed by its script once it has ended
    // The check goes one way: the removal list may hold further names that the script does not
    // copy, but not fewer.
    EXPECT_NE(std::find(removed.begin(), removed.end(), name), removed.end()) << name;
  }
  EXPECT_GT(programs, 0);
}

TEST(UninstallSteps, WaitingForAProgramThatStaysIsBounded) {
  std::string received;
  // Answers the message yet keeps its window open, like a program that declines to quit.
  auto endpoint = platform::Endpoint::Open("HarrowgleamUninstallTest", [&](platform::WPARAM, const platform::COPYDATASTRUCT& data) {
    received.assign(static_cast<const char*>(data.lpData), data.cbData);
    return std::optional<platform::LRESULT>(1);
  });
  ASSERT_TRUE(endpoint);
  // Two rounds of 50 ms are asked for, but the polling sleeps 100 ms at a time, so this takes
  // about 200 ms.
  EXPECT_FALSE(CloseProgram("HarrowgleamUninstallTest", 2, 50));
  // The message carries its terminating null: five characters and one zero byte make six.
  EXPECT_EQ(received, std::string("/Quit", 6));
  endpoint.reset();
  // With the window gone, the first lookup already succeeds and no message is sent.
  EXPECT_TRUE(CloseProgram("HarrowgleamUninstallTest", 2, 50));
}

// A child blocked on a pipe stands in for the running uninstaller.
struct WaitingChild {
  int pipeEnds[2];
  pid_t pid;
  WaitingChild() {
    EXPECT_EQ(pipe(pipeEnds), 0);
    pid = fork();
    if (pid == 0) {
      char c;
      // The child must drop its own copy of the write end, or its read would not see the end of
      // the pipe when the parent closes the other one.
      close(pipeEnds[1]);
      (void)!read(pipeEnds[0], &c, 1);
      // Leaves without running the exit handlers and buffered output copied from the test process.
      _exit(0);
    }
    close(pipeEnds[0]);
  }
  void End() {
    // Closing the last write end makes the child's read return. The script's process was forked
    // while this end was open, so this works only because WriteSelfDeleteBatch closes inherited
    // descriptors; otherwise child and script would wait for each other.
    close(pipeEnds[1]);
    // Reaping matters as well: "kill -0" still succeeds on a zombie, so without this the script
    // would go on waiting.
    waitpid(pid, nullptr, 0);
  }
};

TEST(UninstallSteps, SelfDeleteScriptRemovesOnlyTheUninstallerAndAnEmptyFolder) {
  for (const bool userFileAppears : {false, true}) {
    const std::string folder = hgtest::MakeTempDir("programs");
    const std::string program = folder + "/setup";
    hgtest::WriteFile(program, "x");
    WaitingChild uninstaller;
    ASSERT_TRUE(WriteSelfDeleteBatch(program, folder, uninstaller.pid));
    // Written after the script has started, so the folder's emptiness must be judged at the end
    // and not when the script is set up.
    if (userFileAppears) hgtest::WriteFile(folder + "/notes.txt", "mine");
    EXPECT_TRUE(fs::exists(program));
    uninstaller.End();
    // The script runs detached and looks only every 0.2 seconds, so the result has to be polled.
    EXPECT_TRUE(hgtest::WaitUntil([&] { return !fs::exists(program); }));
    if (userFileAppears) {
      EXPECT_EQ(hgtest::ReadFile(folder + "/notes.txt"), "mine");
    } else {
      // The folder goes in a separate step after the program, so it may still exist for a moment
      // and needs its own wait.
      EXPECT_TRUE(hgtest::WaitUntil([&] { return !fs::exists(folder); }));
    }
  }
}

}  // namespace
}  // namespace setup
