// The registry functions as callers use them: keys, typed values, size probes, enumeration,
// deletion, access rights, and the hive file shared with other processes and editors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/state_root.h"
#include "platform/registry/registry.h"
#include "not_regular_file.h"

namespace platform {
namespace {

using namespace std::string_literals;

const BYTE* Bytes(const char* text) { return reinterpret_cast<const BYTE*>(text); }

// Each test works below a key of its own, so tests in one process do not meet.
class RegistryTest : public testing::Test {
 protected:
  // The key path ends in the running test's name, for example
  // Software\RegistryTest\DeletingKeysAndValues. TearDown closes the handle only, so the key and
  // its values stay in the hive after the test.
  void SetUp() override {
    path_ =
        "Software\\RegistryTest\\"s + testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS, &key_),
              ERROR_SUCCESS);
  }
  void TearDown() override { RegCloseKey(key_); }

  // The size passed counts the terminating zero, so "C:\Backup" with 9 characters is stored as 10
  // bytes. A failed ASSERT here returns from this helper alone; the calling test runs on, marked
  // as failed.
  void SetText(HKEY key, const char* name, const char* text) {
    ASSERT_EQ(RegSetValueEx(key, name, REG_SZ, Bytes(text), static_cast<DWORD>(strlen(text) + 1)),
              ERROR_SUCCESS);
  }

  // Holds no root, so a test can open the same path under HKEY_CURRENT_USER by name or build keys
  // from it in another hive.
  std::string path_;
  HKEY key_ = nullptr;
};

TEST_F(RegistryTest, CreateReportsCreatedThenOpenedAndOpenNeedsAnExistingKey) {
  HKEY child = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(key_, "A\\B", KEY_ALL_ACCESS, &child, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
  RegCloseKey(child);
  // The lower-case spelling must find the key just made, so the disposition changes from created
  // to opened. A case-sensitive lookup would create a second key here.
  ASSERT_EQ(RegCreateKeyEx(key_, "a\\b", KEY_ALL_ACCESS, &child, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
  RegCloseKey(child);

  EXPECT_EQ(RegOpenKeyEx(key_, "A\\Missing", KEY_READ, &child), ERROR_FILE_NOT_FOUND);
  // Reaches the child from the hive root instead of through key_, which shows that a path relative
  // to an open key lands below that key's own path.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, (path_ + "\\A\\B").c_str(), KEY_READ, &child),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  // The first close ended the handle, so the same handle value must now be refused. No other
  // handle is opened between the two closes, so the value cannot have been given out again.
  EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AKeyTooDeepToReadBackIsRefused) {
  // Builds a path with exactly `depth` components: path(1) is "Deep" and path(3) is "Deep\k\k".
  const auto path = [](int depth) {
    std::string text = "Deep";
    for (int i = 1; i < depth; ++i) text += "\\k";
    return text;
  };
  HKEY child = nullptr;
  // These keys hang directly from the root because key_ already lies three levels down and would
  // shift the count. Together the two calls pin the limit: 512 components are accepted and 513 are
  // refused.
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path(513).c_str(), KEY_ALL_ACCESS, &child, nullptr),
            ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path(512).c_str(), KEY_ALL_ACCESS, &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);
  // "Deep" lies outside this test's own key, so it is removed here. The call also has to delete a
  // chain of the greatest permitted depth.
  EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Deep"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirCase) {
  HKEY child = nullptr;
  // The escaped bytes are UTF-8 for a capital and a small e with acute accent. Opening the key
  // below with both as capitals requires case folding beyond ASCII.
  ASSERT_EQ(RegCreateKeyEx(key_, "Tray Menu\xc3\x89t\xc3\xa9", KEY_ALL_ACCESS, &child),
            ERROR_SUCCESS);
  SetText(child, "Backup Set Path", "x");
  RegCloseKey(child);

  HKEY again = nullptr;
  ASSERT_EQ(RegOpenKeyEx(key_, "TRAY MENU\xc3\x89T\xc3\x89", KEY_ALL_ACCESS, &again),
            ERROR_SUCCESS);
  SetText(again, "BACKUP SET PATH", "y");  // same value, new data
  char name[64];
  DWORD nameSize = sizeof name;
  ASSERT_EQ(RegEnumValue(again, 0, name, &nameSize, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Backup Set Path");
  // Index 1 must be past the end: the write under the upper-case name replaced the data of the
  // existing value. Had it added a second value, this call would succeed.
  EXPECT_EQ(RegEnumValue(again, 1, name, &nameSize, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  RegCloseKey(again);

  // The size is the buffer's capacity on the way in and the name's length, without the terminator,
  // on the way out. It has to be reset before the buffer is used again.
  nameSize = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(key_, 0, name, &nameSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Tray Menu\xc3\x89t\xc3\xa9");
  EXPECT_EQ(nameSize, strlen(name));
}

TEST_F(RegistryTest, QueryProbesSizeAndReportsMoreData) {
  SetText(key_, "Path", "C:\\Backup");
  DWORD type = 0;
  DWORD size = 0;
  // With no data buffer the call succeeds and only reports the type and the size: 9 characters and
  // the terminator make 10.
  ASSERT_EQ(RegQueryValueEx(key_, "path", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_SZ});
  EXPECT_EQ(size, 10u);

  char small[4];
  size = sizeof small;
  // A buffer of 4 bytes cannot hold the 10, so the call fails but still puts the needed size in
  // `size`. A caller can allocate that much and ask again.
  EXPECT_EQ(RegQueryValueEx(key_, "Path", &type, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);

  char buffer[32];
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueEx(key_, "Path", nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "C:\\Backup");
  EXPECT_EQ(RegQueryValueEx(key_, "Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A data buffer without a size is an error even though the value exists, since the call could
  // not know how much it may write.
  EXPECT_EQ(RegQueryValueEx(key_, "Path", &type, reinterpret_cast<BYTE*>(buffer), nullptr),
            ERROR_INVALID_PARAMETER);

  // The default value is named by null and by "".
  SetText(key_, nullptr, "Harrowgleam");
  size = sizeof buffer;
  ASSERT_EQ(RegQueryValueEx(key_, "", &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "Harrowgleam");
}

TEST_F(RegistryTest, EnumerationAndInfoSeeEveryValueAndSubkey) {
  const DWORD number = 7;
  ASSERT_EQ(RegSetValueEx(key_, "Number", REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  SetText(key_, "Longer Name", "0123456789");
  HKEY child = nullptr;
  for (const char* name : {"zeta", "Alpha", "mid"}) {
    ASSERT_EQ(RegCreateKeyEx(key_, name, KEY_ALL_ACCESS, &child), ERROR_SUCCESS);
    RegCloseKey(child);
  }
  DWORD subKeys = 0, longestSubKey = 0, values = 0, longestName = 0, longestData = 0;
  ASSERT_EQ(RegQueryInfoKey(key_, &subKeys, &longestSubKey, &values, &longestName, &longestData),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  // Name lengths leave out the terminator and data lengths include it. "Alpha" gives 5 and "Longer
  // Name" gives 11, while the 10 digits of "0123456789" give 11 bytes of data.
  EXPECT_EQ(longestSubKey, 5u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(longestName, 11u);
  EXPECT_EQ(longestData, 11u);

  // Subkeys come back sorted without regard to case; values in the order they were written.
  char name[8];
  std::string order;
  // The size is declared inside the loop because each call overwrites it with the length found.
  // Carried over, the 5 of "Alpha" would become the capacity for the next name.
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumKeyEx(key_, i, name, &size) != ERROR_SUCCESS) break;
    order += name + " "s;
  }
  EXPECT_EQ(order, "Alpha mid zeta ");

  // "Alpha" needs 6 bytes with its terminator, so a capacity of 3 must be reported as too small.
  DWORD size = 3;
  EXPECT_EQ(RegEnumKeyEx(key_, 0, name, &size), ERROR_MORE_DATA);
  size = 5;
  DWORD type = 0;
  BYTE data[4];
  DWORD dataSize = sizeof data;
  // Here the name is what does not fit: index 1 is "Longer Name", written second, and 5 bytes are
  // offered for its 11 characters. No data buffer is passed, so the data cannot cause the error.
  ASSERT_EQ(RegEnumValue(key_, 1, name, &size, &type, nullptr, &dataSize), ERROR_MORE_DATA);
  size = sizeof name;
  dataSize = 2;
  // Now the name "Number" fits in 8 bytes and the data is what is too long: 2 bytes are offered
  // for a 4-byte REG_DWORD. The type and the full data size are reported all the same.
  ASSERT_EQ(RegEnumValue(key_, 0, name, &size, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 4u);
  EXPECT_EQ(type, DWORD{REG_DWORD});
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
  HKEY child = nullptr;
  ASSERT_EQ(RegCreateKeyEx(key_, "Parent\\Child", KEY_ALL_ACCESS, &child), ERROR_SUCCESS);
  SetText(child, "v", "1");
  EXPECT_EQ(RegDeleteKey(key_, "Parent"), ERROR_ACCESS_DENIED);  // it has a subkey
  // The value was written as "v" and is deleted as "V". The second delete then finds nothing, so
  // deleting a missing value is reported and not passed over.
  EXPECT_EQ(RegDeleteValue(child, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(child, "v"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(key_, "parent\\child"), ERROR_SUCCESS);
  // A handle to a deleted key says so.
  EXPECT_EQ(RegQueryValueEx(child, "v", nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueEx(child, "v", REG_SZ, Bytes("x"), 2), ERROR_KEY_DELETED);
  // The handle outlives its key and still has to be closed.
  RegCloseKey(child);
  EXPECT_EQ(RegDeleteKey(key_, "Parent\\Child"), ERROR_FILE_NOT_FOUND);

  // Creates the levels Tree and A on the way to B. RegDeleteKey refused a parent with a subkey
  // above, while RegDeleteTree must take all three levels and the value in the deepest.
  ASSERT_EQ(RegCreateKeyEx(key_, "Tree\\A\\B", KEY_ALL_ACCESS, &child), ERROR_SUCCESS);
  SetText(child, "deep", "1");
  RegCloseKey(child);
  SetText(key_, "top", "1");
  EXPECT_EQ(RegDeleteTree(key_, "TREE"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(key_, "Tree", KEY_READ, &child), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTree(key_, "Tree"), ERROR_FILE_NOT_FOUND);
  // Null: everything below the key, the key itself stays.
  ASSERT_EQ(RegCreateKeyEx(key_, "Other", KEY_ALL_ACCESS, &child), ERROR_SUCCESS);
  RegCloseKey(child);
  EXPECT_EQ(RegDeleteTree(key_, nullptr), ERROR_SUCCESS);
  // Both counts start at 1, so a call that succeeded without filling them in would fail the check.
  // The value "top" and the subkeys Parent and Other were still below the key before the null
  // delete.
  DWORD subKeys = 1, values = 1;
  ASSERT_EQ(RegQueryInfoKey(key_, &subKeys, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(subKeys + values, 0u);
}

TEST_F(RegistryTest, AKeyOpenedForReadingRefusesWrites) {
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, &reader), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(reader, "x", REG_SZ, Bytes("1"), 2), ERROR_ACCESS_DENIED);
  // No value "x" exists yet, but the answer is access denied and not file not found: the rights of
  // the handle are checked before the value is looked up.
  EXPECT_EQ(RegDeleteValue(reader, "x"), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  HKEY writer = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_SET_VALUE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(writer, "x", REG_SZ, Bytes("1"), 2), ERROR_SUCCESS);
  // "x" exists by now, so the refusal comes from the handle's rights alone. KEY_SET_VALUE permits
  // writing and does not imply reading.
  EXPECT_EQ(RegQueryValueEx(writer, "x", nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(writer);
}

TEST_F(RegistryTest, EachHiveHasItsOwnFile) {
  const std::string sub = path_ + "\\Hives";
  // HKEY_CURRENT_USER is left out on purpose of the check further down, which expects this subkey
  // to be missing there. That hive's own file exists because SetUp created a key in it.
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(hive, sub.c_str(), KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    SetText(key, "Hive", std::to_string(reinterpret_cast<std::uintptr_t>(hive)).c_str());
    RegCloseKey(key);
  }
  namespace fs = std::filesystem;
  EXPECT_TRUE(fs::exists(MachineStateDir() + "/HKEY_LOCAL_MACHINE.hive"));
  EXPECT_TRUE(fs::exists(MachineStateDir() + "/HKEY_CLASSES_ROOT.hive"));
  EXPECT_TRUE(fs::exists(MachineStateDir() + "/HKEY_USERS.hive"));
  EXPECT_TRUE(fs::exists(UserConfigDir() + "/HKEY_CURRENT_USER.hive"));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, sub.c_str(), KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // An existing key opens through RegCreateKeyEx while the hive cannot be written (here: its
  // lock cannot be taken), as callers open keys that way in the machine hives.
  const std::string lockPath = MachineStateDir() + "/HKEY_LOCAL_MACHINE.hive.lock";
  // A folder standing where the lock file belongs keeps the lock from being opened. Making it
  // requires that the writes above left no lock file behind.
  fs::create_directory(lockPath);
  DWORD disposition = 0;
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, sub.c_str(), KEY_READ, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
  RegCloseKey(key);
  // A key that does not exist has to be written to the hive, so without the lock this call must
  // fail where the one above succeeded.
  EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, (sub + "\\New").c_str(), KEY_READ, &key),
            ERROR_SUCCESS);
  // Left in place, the folder would make later writes to the machine hive fail.
  fs::remove(lockPath);
  // The user's hive is private: it holds scrambled passwords.
  EXPECT_EQ(fs::status(UserConfigDir() + "/HKEY_CURRENT_USER.hive").permissions() &
                fs::perms::others_read,
            fs::perms::none);
}

// Another process or an editor replacing the file is seen by the next call; a damaged file is
// set aside by the first call that meets it, and the hive keeps what could be read.
TEST_F(RegistryTest, ChangesMadeOnDiskAreSeenAndDamageIsSetAside) {
  namespace fs = std::filesystem;
  SetText(key_, "Before", "1");
  const std::string hivePath = MachineStateDir() + "/HKEY_USERS.hive";
  HKEY users = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_USERS, ".Default\\Keep", KEY_ALL_ACCESS, &users), ERROR_SUCCESS);
  SetText(users, "Old", "1");
  // The appended text names the existing key in lower case, so "Added" must join "Old" in the same
  // key. "Broken" lacks its closing quote and is the damage. The section after it shows that
  // reading goes on past a bad line.
  const std::string edited = hgtest::ReadFile(hivePath) +
                             "[.default\\keep]\n"
                             "\"Added\"=sz:\"by hand\"\n"
                             "\"Broken\"=sz:\"no end\n"
                             "[.Default\\Fresh]\n";
  hgtest::WriteFile(hivePath, edited);

  char buffer[16];
  DWORD size = sizeof buffer;
  // The handle was opened before the file was edited, and it must still see the value added on
  // disk.
  ASSERT_EQ(RegQueryValueEx(users, "Added", nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "by hand");
  HKEY fresh = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, ".Default\\Fresh", KEY_READ, &fresh), ERROR_SUCCESS);
  RegCloseKey(fresh);
  // The copy set aside holds the damaged file byte for byte, including the line that could not be
  // read.
  EXPECT_EQ(hgtest::ReadFile(hivePath + ".bad"), edited);
  // Taking the list also empties it, so each set-aside hive is reported once and the second call
  // returns nothing.
  const std::vector<SetAsideHive> setAside = TakeSetAsideHives();
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].hivePath, hivePath);
  EXPECT_EQ(setAside[0].setAsidePath, hivePath + ".bad");
  EXPECT_TRUE(TakeSetAsideHives().empty());

  // This write saves the hive again from what was read. The values and keys that were readable
  // must survive it, the broken line must be gone, and a hive that is whole again must not be set
  // aside a second time.
  SetText(users, "New", "2");
  RegCloseKey(users);
  const std::string rewritten = hgtest::ReadFile(hivePath);
  for (const char* kept : {"\"Old\"", "\"Added\"", "\"New\"", "[.Default\\Fresh]"})
    EXPECT_NE(rewritten.find(kept), std::string::npos) << kept;
  EXPECT_EQ(rewritten.find("Broken"), std::string::npos);
  EXPECT_FALSE(fs::exists(hivePath + ".bad2"));
  EXPECT_TRUE(TakeSetAsideHives().empty());
}

// Another process replaces the hive while this one reads: a batch keeps the version its first
// look found, and every call after the batch (and every call outside one) sees the new file.
TEST_F(RegistryTest, AHiveReplacedByAnotherProcessIsSeenOnceTheReadBatchEnds) {
  SetText(key_, "Value", "old");
  const std::string hivePath = UserConfigDir() + "/HKEY_CURRENT_USER.hive";
  // Writes a second file and renames it over the hive, so a reader meets the old or the new
  // content and never a half-written one. The search takes the first match in the whole hive, so
  // `from` must not occur earlier in another value.
  const auto replaceOnDisk = [&](const char* from, const char* to) {
    std::string text = hgtest::ReadFile(hivePath);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(from), to);
    hgtest::WriteFile(hivePath + ".other", text);
    std::filesystem::rename(hivePath + ".other", hivePath);
  };
  // Opens the key afresh for each reading, so both the open and the query have to respect the
  // batch. It uses EXPECT because ASSERT cannot be used in a lambda that returns a value.
  const auto value = [&] {
    char buffer[16] = {};
    DWORD size = sizeof buffer;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, "Value", nullptr, reinterpret_cast<BYTE*>(buffer), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    return std::string(buffer);
  };
  {
    const RegistryReadBatch outer;
    // This reading has to come before the replacement, because the batch holds on to the version
    // that its first look finds.
    EXPECT_EQ(value(), "old");
    // "old" and "new" have the same length, so the file's size alone does not reveal the change.
    replaceOnDisk("sz:\"old\"", "sz:\"new\"");
    {
      const RegistryReadBatch inner;
      EXPECT_EQ(value(), "old");
    }
    // The inner batch has ended but the outer one has not, so the old version must still be
    // served. Only the end of the outermost batch lets the new file in.
    EXPECT_EQ(value(), "old");
  }
  EXPECT_EQ(value(), "new");
  replaceOnDisk("sz:\"new\"", "sz:\"third\"");
  EXPECT_EQ(value(), "third");
  {
    const RegistryReadBatch another;
    EXPECT_EQ(value(), "third");
  }
}

// Junk, a cut last line and an empty file (every hive written begins with its header) are damage;
// one of comments only is a hive without values, and stays where it is.
TEST_F(RegistryTest, OnlyAHiveWithUnreadableLinesOrNoneIsSetAside) {
  namespace fs = std::filesystem;
  const std::string hivePath = MachineStateDir() + "/HKEY_USERS.hive";
  const struct {
    const char* what;
    // A std::string with an explicit length, since the junk begins with a zero byte. Taken as a
    // plain C string it would end there and turn into the empty case.
    std::string text;
    bool damaged;
  } cases[] = {
      {"junk", std::string("\x00\x9f\xffjunk\n\x01\x02", 8), true},
      {"cut", "[.Default\\Keep]\n\"Old\"=sz:\"1\"\n\"Cut\"=sz:\"no e", true},
      {"empty", "", true},
      {"comments only", "; Registry hive, text format 1.\n\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy left from the round before would make the check for a new one pass, or fail the case
    // that expects none.
    fs::remove(hivePath + ".bad");
    ASSERT_TRUE(EnsureFolder(MachineStateDir()));
    hgtest::WriteFile(hivePath, c.text);
    HKEY key = nullptr;
    // Whether the key is found depends on the case: "cut" still has a readable Keep key, the
    // others have none. The call is made because it loads the hive, so its result is not checked.
    const LONG opened = RegOpenKeyEx(HKEY_USERS, ".Default\\Keep", KEY_READ, &key);
    if (opened == ERROR_SUCCESS) RegCloseKey(key);
    EXPECT_EQ(fs::exists(hivePath + ".bad"), c.damaged);
    // Besides checking the count, this empties the list, so the next case starts from zero.
    EXPECT_EQ(TakeSetAsideHives().size(), c.damaged ? 1u : 0u);
    if (c.damaged) {
      EXPECT_EQ(hgtest::ReadFile(hivePath + ".bad"), c.text);
      // For the cut case this shows that the hive left in place no longer contains the unfinished
      // line, which survives only in the copy.
      EXPECT_EQ(hgtest::ReadFile(hivePath).find("no e"), std::string::npos);
    } else {
      EXPECT_EQ(hgtest::ReadFile(hivePath), c.text);
    }
  }
  fs::remove(hivePath + ".bad");
}

// A hive path that names no regular file (a folder; a FIFO would block the reader for ever, a
// device never ends) is a hive damaged whole: it is moved aside unread, the link itself and not
// what it names, and a new hive takes its place.
TEST_F(RegistryTest, WhatIsNoHiveFileIsMovedAsideUnreadAndAHiveTakesItsPlace) {
  namespace fs = std::filesystem;
  const std::string hivePath = MachineStateDir() + "/HKEY_CLASSES_ROOT.hive";
  ASSERT_TRUE(EnsureFolder(MachineStateDir()));
  std::vector<NotRegularFile> files = NotRegularFiles();
  files.push_back({"folder", [](const std::string& path) { return fs::create_directory(path); }});
  for (const NotRegularFile& file : files) {
    SCOPED_TRACE(file.kind);
    // Clears the regular hive that the previous round left, since a FIFO, link or folder cannot be
    // made where a file exists.
    fs::remove(hivePath);
    ASSERT_TRUE(file.make(hivePath));
    // symlink_status looks at the link itself. Following it would give the kind of /dev/zero, and
    // the comparison with the moved entry could not show that the link was what moved.
    const fs::file_type kind = fs::symlink_status(hivePath).type();
    HKEY key = nullptr;
    // The first call meets the odd entry and must return at once with an empty hive, so the key is
    // not found. Creating the key next writes the regular file checked below.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, ".txt", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, ".txt", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(hivePath)));
    EXPECT_EQ(fs::symlink_status(hivePath + ".bad").type(), kind);
    const std::vector<SetAsideHive> setAside = TakeSetAsideHives();
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(setAside[0].setAsidePath, hivePath + ".bad");
    fs::remove(hivePath + ".bad");
  }
  // The last round leaves a hive holding ".txt"; removing it keeps that key from later tests.
  fs::remove(hivePath);
}

TEST(ExpandEnvironmentStrings, ReplacesKnownVariablesAndKeepsTheRest) {
  setenv("HG_EXPAND_TEST", "C:\\Temp", 1);
  struct Case {
    const char* source;
    const char* expected;
  };
  // Names match without case. An unset name keeps both its percent signs, and its closing sign
  // does not open the next name. A lone sign and an empty name between two signs stay as they are.
  const Case cases[] = {
      {"%HG_EXPAND_TEST%\\x", "C:\\Temp\\x"},
      {"%hg_expand_test%", "C:\\Temp"},
      {"%HG_UNSET_VARIABLE%\\%HG_EXPAND_TEST%", "%HG_UNSET_VARIABLE%\\C:\\Temp"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    const DWORD needed = ExpandEnvironmentStrings(c.source, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.expected) << c.source;
    EXPECT_EQ(needed, strlen(c.expected) + 1);
  }
  char small[4] = "abc";
  // "C:\Temp" needs 7 characters and a terminator, so 8 is returned. As that exceeds the 4 bytes
  // offered, the buffer must keep its old text.
  EXPECT_EQ(ExpandEnvironmentStrings("%HG_EXPAND_TEST%", small, sizeof small), 8u);
  EXPECT_STREQ(small, "abc");
}

}  // namespace
}  // namespace platform
