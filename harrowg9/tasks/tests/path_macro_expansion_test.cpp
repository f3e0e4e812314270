// Task-source macros expanded to this user's folders (a test home with its own documents
// folder and registry).
#include "harrowg9/tasks/path_macro_expansion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/registry_helpers.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/registry/registry.h"

namespace harrowg9 {
namespace {

// Sets up the test home's folders and keeps their Windows spellings in home_ and appData_, from
// which the tests build the expected paths.
class ExpandPathMacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = platform::HomeFolder();
    std::filesystem::create_directories(home + "/Papers");
    std::filesystem::create_directories(platform::XdgConfigHome());
    // The documents folder is named Papers here, so the expected home_ + "\\Papers" comes out only
    // if the expansion takes the name from this entry instead of assuming a usual one.
    hgtest::WriteFile(platform::XdgConfigHome() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    home_ = platform::ToWindowsPath(home);
    appData_ = platform::ToWindowsPath(platform::XdgConfigHome());
  }
  std::string home_;
  std::string appData_;
};

// Each row is a source text and its expansion. Letter case in a macro name makes no difference,
// and a text with an unknown or unclosed macro comes back unchanged.
TEST_F(ExpandPathMacrosTest, FolderMacros) {
  const struct {
    std::string text;
    std::string expanded;
  } cases[] = {
      {"<DOCUMENTS>\\*.*", home_ + "\\Papers\\*.*"},
      {"<documents>\\Letters\\a.doc", home_ + "\\Papers\\Letters\\a.doc"},
      // What stands before the macro is not kept.
      {"X<DOCUMENTS>\\a.txt", home_ + "\\Papers\\a.txt"},
      {"<USER NAME>\\Music", home_ + "\\Music"},
      {"<APPDATA>\\x", appData_ + "\\x"},
      {"<LocalAppData>\\x", appData_ + "\\x"},
      {"<LOCALAPPDATA>\\x", appData_ + "\\x"},
      // The desktop's folder is named whether or not it is there yet.
      {"<MUSIC>\\*.*", home_ + "\\Music\\*.*"},
      {"<STARTUP>\\*.*", appData_ + "\\autostart\\*.*"},
      {"C:\\Data\\*.*", "C:\\Data\\*.*"},
      {"", ""},
      {"<NOWHERE>\\x", "<NOWHERE>\\x"},
      {"<DOCUMENTS\\x", "<DOCUMENTS\\x"},
      // No folder of that kind here: the source stays as written rather than naming a drive root.
      {"<WINDOWS>\\x", "<WINDOWS>\\x"},
      {"<SYSTEM>\\Config\\SAM", "<SYSTEM>\\Config\\SAM"},
      {"<OUTLOOK_EXPRESS>\\*.*", "<OUTLOOK_EXPRESS>\\*.*"},
      {"<OUTLOOK>\\*.pst", "<OUTLOOK>\\*.pst"},
      {"<FAVORITES>\\*.*", "<FAVORITES>\\*.*"},
      {"<RECENT>\\*.*", "<RECENT>\\*.*"},
      // No mail client keeps mail below the home yet.
      {"<WINDOWS_MAIL>\\*.*", "<WINDOWS_MAIL>\\*.*"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathMacros(c.text), c.expanded) << c.text;
}

// The system's mail is the desktop's mail client's: Thunderbird's folder before Evolution's.
TEST_F(ExpandPathMacrosTest, SystemMailIsTheMailClientsFolder) {
  // The order of the two folders carries the test. Evolution's is made first and found while it
  // stands alone; then Thunderbird's is added and must win although Evolution's is still there.
  const std::string evolution = platform::XdgDataHome() + "/evolution/mail";
  std::filesystem::create_directories(evolution);
  EXPECT_EQ(ExpandPathMacros("<LOCAL_WINDOWS_MAIL>\\*.*"), platform::ToWindowsPath(evolution) + "\\*.*");
  const std::string thunderbird = platform::HomeFolder() + "/.thunderbird";
  std::filesystem::create_directories(thunderbird);
  EXPECT_EQ(ExpandPathMacros("<WINDOWS_MAIL>\\*.*"), platform::ToWindowsPath(thunderbird) + "\\*.*");
  // The mail folders made above do not answer for this macro, which still stays as written.
  EXPECT_EQ(ExpandPathMacros("<OUTLOOK>\\*.*"), "<OUTLOOK>\\*.*");
}

TEST_F(ExpandPathMacrosTest, MailIdentityAndProgramFolders) {
  platform::HKEY key = nullptr;
  // The name of this key becomes a folder in the result: {4F2A} under Identities gives
  // \Identities\{4F2A}\Microsoft\Outlook Express below the application data folder. FolderMacros,
  // which makes no such key, expects the same macro to stay unexpanded.
  ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, "Identities\\{4F2A}", platform::KEY_ALL_ACCESS, &key),
            platform::ERROR_SUCCESS);
  platform::RegCloseKey(key);
  EXPECT_EQ(ExpandPathMacros("<OUTLOOK_EXPRESS>\\*.dbx"),
            appData_ + "\\Identities\\{4F2A}\\Microsoft\\Outlook Express\\*.dbx");

  // Neither macro has a fixed folder to fall back on: this one stays as written, and the next
  // takes its folder from the CommonFilesDir value written just below.
  EXPECT_EQ(ExpandPathMacros("<PROGRAM_FILES>\\x"), "<PROGRAM_FILES>\\x");
  WriteRegistryString(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
                      "C:\\opt\\common");
  EXPECT_EQ(ExpandPathMacros("<COMMON_FILES>\\x"), "C:\\opt\\common\\x");
}

// The sources of the address book are added one at a time, and each later one must win over those
// before it, so the steps cannot be reordered.
TEST_F(ExpandPathMacrosTest, ContactsNameTheAddressBookWhateverFollows) {
  EXPECT_EQ(ExpandPathMacros("<CONTACTS>\\x"), "<CONTACTS>\\x");
  std::filesystem::create_directories(platform::XdgConfigHome() + "/Microsoft/Address Book");
  // With just the folder there, the result is a pattern for the address books in it, and the \x\y
  // after the macro is dropped.
  EXPECT_EQ(ExpandPathMacros("<CONTACTS>\\x\\y"), appData_ + "\\Microsoft\\Address Book\\*.wab");
  // A bare file name in this value is joined to the application data folder, giving
  // appData_\me.wab.
  WriteRegistryString(platform::HKEY_CURRENT_USER, "Software\\Microsoft\\WAB\\WAB4", "Wab File Name", "me.wab");
  EXPECT_EQ(ExpandPathMacros("<CONTACTS>"), appData_ + "\\me.wab");
  // Here "Wab File Name" is a key and the path is its unnamed value. A full path is used as it
  // stands, ahead of the value written above.
  WriteRegistryString(platform::HKEY_CURRENT_USER, "Software\\Microsoft\\WAB\\WAB4\\Wab File Name", "", "D:\\Books\\all.wab");
  EXPECT_EQ(ExpandPathMacros("<CONTACTS>\\x"), "D:\\Books\\all.wab");
}

}  // namespace
}  // namespace harrowg9
