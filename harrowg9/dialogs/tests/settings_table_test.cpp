/*
 * Holds the settings table against a second list of every key, written out by hand, so that a
 * changed name, type, default or task flag fails until both agree. ExpectedTable builds that list,
 * Find looks up the matching setting by section and key, and the first test compares the two. The
 * other tests make sure that no key occurs twice and that written values land in the registry
 * under the expected names and type. Each test starts from the empty store that the fixture
 * leaves, which is what makes the defaults visible.
 */
#include "harrowg9/dialogs/settings_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "platform/base/times.h"
#include "platform/registry/app_profile.h"
#include "settings_fixture.h"

namespace harrowg9 {
namespace {

using Default = std::variant<int, std::string>;
enum Type { I, T, S };

// One row of the hand-written list. Section and key together identify a setting, since a key such
// as "Retry" occurs in several sections.
struct Expected {
  const char* section;
  const char* key;
  Type type;
  Default fromEmptyStore;
  bool task;
  // No value here means the same as fromEmptyStore, which is not the same as an empty string:
  // "Extension" under "FTP" reads as the kAscii list from an empty store, while its built-in text
  // is empty.
  std::optional<Default> builtIn = std::nullopt;  // only where it differs
};

// Takes one field of the local date through a pointer to member: on the 14th, passing wDay gives
// 14. The WORD widens to int, the number type that Default holds.
int Today(platform::WORD platform::SYSTEMTIME::*field) {
  platform::SYSTEMTIME now;
  platform::GetLocalTime(&now);
  return now.*field;
}

// The two literals join into one string. It is compared as a whole, so the order of the extensions
// and the semicolon after the last one both count.
const char* const kAscii =
    ".asp;.bash;.bat;.c;.cfm;.cgi;.cpp;.css;.dhtml;.h;.htaccess;.htm;.html;.htpasswd;.ini;.js;"
    ".mak;.php;.phtml;.pl;.pm;.shtml;.text;.txt;.xml;";

// Built at run time because three defaults follow the calendar. The section and key pointers refer
// to string literals, so they stay valid in the returned vector.
std::vector<Expected> ExpectedTable() {
  // "After Day", "After Month" and "After Year" default to the current local date, so a fixed
  // number would hold on one day only.
  const int day = Today(&platform::SYSTEMTIME::wDay);
  const int month = Today(&platform::SYSTEMTIME::wMonth);
  const int year = Today(&platform::SYSTEMTIME::wYear);
  // Typed as std::string so that rows without a default text still hold the string alternative of
  // Default.
  const std::string none;
  // Rows are found by section and key, so their order here does not matter, but the text must
  // match letter for letter. A sixth value appears only where the built-in value is not what an
  // empty store gives: "Overwrite" under "Restore" reads as 3 while its built-in value is 0. A new
  // setting needs a row here, or the count in the first test no longer agrees.
  return {
      {"Configuration - Compress", "Compression Level", I, 5, true},
      {"Configuration - Compress", "Use Temporary", I, 1, true},
      {"Configuration - Compress", "After Filter Enable", I, 0, true},
      {"Configuration - Compress", "After Day", I, day, true},
      {"Configuration - Compress", "After Month", I, month, true},
      {"Configuration - Compress", "After Year", I, year, true},
      {"Configuration - Compress Advanced", "Multi-Volume", I, 0, true, 1},
      {"Configuration - Compress Advanced", "Retry", I, 1, false, 0},
      {"Configuration - Compress Advanced", "Retry wait", I, 30, false},
      {"Configuration - Compress Advanced", "Big", I, 1, false},
      {"Configuration - Compress Advanced", "Notify", I, 0, true},
      {"Configuration - Compress Advanced", "Day", I, 7, true},
      {"Configuration - Compress Advanced", "Tray", I, 0, true},
      {"Configuration - Compress Advanced", "Turn off Archive Bit", I, 0, true},
      {"Configuration - Compress Advanced", "Move", I, 0, true},
      {"Configuration - Compress Advanced", "Skip Locked Files", I, 1, true},
      {"Configuration - Compress Advanced", "VSS", I, 0, true},
      {"Configuration - Compress Advanced", "Folder Name", I, 1, true},
      {"Configuration - Compress Advanced", "Include Empty Folder", I, 0, true},
      {"Configuration - Compress Advanced", "Overwrite", I, 0, true},
      {"Configuration - Compress Advanced", "Log", I, 2, false},
      {"Configuration - Compress Advanced", "Clear Log", I, 0, false},
      {"Configuration - Auto Backup", "No Completion Message", I, 0, true},
      {"Configuration - Auto Backup", "No Progress", I, 0, true},
      {"Configuration - Filters", "Filter Mode", I, 0, true},
      {"Configuration - Filters", "Exclude", T, none, true},
      {"Configuration - Filters", "Include", T, none, true},
      {"Removable", "Media", I, 1, true},
      {"Removable", "Label", T, std::string("HGM"), false},
      {"CD", "Method", I, 2, true},
      {"CD", "UDF", I, 0, false},
      {"CD", "Verify", I, 0, true},
      {"CD", "Speed", I, 1, true},
      {"CD", "Memory ZIP", I, 0, false},
      {"CD", "MAPI", I, 0, false},
      {"Burn", "Finalize", I, 0, true},
      {"Burn", "Eject", I, 1, true},
      {"Burn", "Auto", I, 0, true},
      {"Burn", "MD5", I, 0, true},
      {"Burn", "4GB", I, 0, false},
      {"Quick Connect", "Host", T, none, true},
      {"Quick Connect", "Port", I, 21, true},
      {"Quick Connect", "Anonymous", I, 0, true},
      {"Quick Connect", "Passive", I, 0, true, 1},
      {"Quick Connect", "Logon", T, none, true},
      {"Quick Connect", "Password", S, none, true},
      {"Quick Connect", "Save Password", I, 0, true},
      {"Quick Connect", "Logon Type", I, 0, false},
      {"Quick Connect", "Firewall Host", T, none, false},
      {"Quick Connect", "Firewall Port", I, 21, false},
      {"Quick Connect", "Firewall Logon", T, none, false},
      {"Quick Connect", "Firewall Password", S, none, false},
      {"Quick Connect", "Firewall Save Password", I, 0, false},
      {"Transfer", "Retry", I, 60, true},
      {"Transfer", "Wait", I, 10, true},
      {"Transfer", "Timeout", I, 30, true},
      {"Upload", "Temp", I, 0, true},
      {"Upload", "Local Time", I, 0, true},
      {"Download", "Temp", I, 0, true},
      {"Download", "Server Time", I, 0, true},
      {"FTP", "Trans Mode", I, 2, true},
      {"FTP", "Extension", T, std::string(kAscii), true, std::string()},
      {"Connection", "Retry", I, 7, true},
      {"Connection", "Wait", I, 3, true},
      {"Connection", "Timeout", I, 10, true},
      {"Online", "Logon", T, none, true},
      {"Online", "Password", S, none, true},
      {"Online", "Save Password", I, 0, true},
      {"Notification", "From", T, none, false},
      {"Notification", "To", T, none, false},
      {"Notification", "Subject", T, none, false},
      {"Notification", "Cc", T, none, false},
      {"Notification", "Message", T,
       std::string("Backup of '%Task%' completed.  The status is '%Status%'."), false},
      {"Configuration - Extract", "Mangle LFN", I, 0, false},
      {"Configuration - Extract", "Ignore LFN", I, 0, false},
      {"Configuration - Extract", "Overwrite", I, 3, false, 0},
      {"Configuration - Extract", "Restore Path", I, 1, false},
      {"Configuration - Extract", "Ignore Error", I, 0, false, 1},
      {"Configuration - Extract", "Ignore Volume", I, 0, false},
      {"Configuration - Extract", "Rename Mask", T, std::string("%f (%n)"), false},
      {"Configuration - Extract", "ANSI", I, 0, false},
      {"Configuration - Extract", "Partial", I, 0, false},
      {"Restore", "Overwrite", I, 3, false, 0},
      {"Restore", "Ignore Error", I, 0, false, 1},
      {"Configuration", "Temp Path", T, none, false},
      {"Configuration", "Backup Set Path", T, none, false},
      {"Configuration", "Backup Folder Path", T, none, false},
      {"Configuration", "Script Folder Path", T, none, false},
      {"Configuration", "Log Folder Path", T, none, false},
      {"Configuration", "Show Splash Screen", I, 1, false},
      {"Configuration", "Show Start Page", I, 1, false},
      {"Configuration", "Full Path", I, 0, false},
      {"Configuration", "IMAPI1", I, 0, false},
      {"Init", "9.0", I, 0, false},
      {"Program", "ApplicationLook", I, 416, false},
      {"Program Options", "Association", I, 1, false},
      {"Program Options", "Tray Icon", I, 1, false},
      {"Program Options", "Show Tree SubDirectories", I, 0, false},
      {"Frame", "Active Set", T, none, false},
      {"Scheduler", "Auto Scheduler", I, 0, false},
      {"Program Options", "Toolbar", I, 1, false},
      {"Program Options", "Splitter", I, 0, false},
      {"Program Options", "Preview Status", I, 0, false},
      {"Program Options", "button name 0", T, std::string("General"), false},
      {"Program Options", "button name 1", T, std::string("Document"), false},
      {"Program Options", "button name 2", T, std::string("Drawing"), false},
      {"Program Options", "button name 3", T, std::string("Image"), false},
      {"Program Options", "button name 4", T, std::string("Multimedia"), false},
      {"Program Options", "button name 5", T, std::string("Spreadsheet"), false},
      {"Preview Options", "Toolbar", I, 1, false},
      {"Preview Options", "Speed", I, 8, false},
      {"Preview Options", "Repeat", I, 0, false},
      {"Preview Options", "Video Window", I, 0, false},
      {"Preview Options", "Scale", I, 0, false},
      {"Preview Options", "Text Wrap", I, 0, false},
      {"Preview Options", "Sount Off", I, 0, false},
      {"Preview Options", "Limit", I, 0, false},
      {"Preview Options", "Unit", I, 0, false},
      {"Preview Options", "Size", I, 0, false},
      {"Preview Options", "Skip Preview Type", I, 1, false},
      {"Preview Options", "Skip Preview Type Edit", T, std::string("*.swp;pagefile.sys;"), false},
      // 8 points at 96 pixels per inch.
      {"Preview Options", "Text Font Size", I, -11, false},
      {"Preview Options", "Text Font Name", T, std::string("MS Sans Serif"), false},
      {"Preview Options", "No Preview", I, 0, false},
      {"Print Options", "Top", T, std::string("1.0"), false},
      {"Print Options", "Bottom", T, std::string("1.0"), false},
      {"Print Options", "Left", T, std::string("1.0"), false},
      {"Print Options", "Right", T, std::string("1.0"), false},
      {"Print Options", "Option", I, 0, false},
      {"Print Options", "Scale X", I, 1, false},
      {"Print Options", "Scale Y", I, 1, false},
      {"Print Options", "Header", I, 1, false},
      // The string table names Letter paper.
      {"Print Options", "Paper Size", I, 0, false},
      {"Print Options", "Draft Output", I, 0, false},
      {"Print Options", "Layout", I, 0, false},
      {"Print Options", "Font Index", I, 0, false},
      {"Print Options", "Tab", I, 4, false},
  };
}

// Searches in table order and returns the first match, comparing the characters, case included,
// and not the pointers. The result points at the table's own entry, so the caller must not free
// it.
const Setting* Find(const char* section, const char* key) {
  for (const Setting* setting : settings::AllSettings())
    if (std::string(setting->section) == section && std::string(setting->key) == key)
      return setting;
  // Null lets the caller report which row is missing before anything is dereferenced.
  return nullptr;
}

using SettingsTableTest = SettingsTest;

// Checks each row twice over: once through the store, which is empty here, and once through the
// built-in value, which may differ.
TEST_F(SettingsTableTest, EveryKeyHasItsTypeDefaultBuiltInValueAndTaskFlag) {
  const std::vector<Expected> expected = ExpectedTable();
  // The loop visits only the expected rows, so a setting that exists in the table alone would go
  // unnoticed without this count. The check is non-fatal, which lets the loop go on and name a row
  // that is missing.
  EXPECT_EQ(settings::AllSettings().size(), expected.size()) << "a key too many or missing";
  for (const Expected& row : expected) {
    SCOPED_TRACE(std::string(row.section) + " / " + row.key);
    const Setting* setting = Find(row.section, row.key);
    // Fatal because the lines below dereference the pointer. It ends the whole test, so rows after
    // the missing one are not compared in that run.
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->task, row.task);
    // For "Retry" under "Configuration - Compress Advanced" this gives 0 although an empty store
    // reads as 1; "Retry wait" has no value of its own and gives 30 for both.
    const Default builtIn = row.builtIn.value_or(row.fromEmptyStore);
    if (row.type == I) {
      EXPECT_EQ(setting->type, SettingType::Int);
      EXPECT_EQ(ReadSetting(*setting), std::get<int>(row.fromEmptyStore));
      EXPECT_EQ(BuiltInInt(*setting), std::get<int>(builtIn));
    } else {
      // Scrambled settings are read with the same text functions as plain ones. Every S row
      // expects an empty string, so an absent password must read as empty text.
      EXPECT_EQ(setting->type, row.type == T ? SettingType::Text : SettingType::Scrambled);
      EXPECT_EQ(ReadSettingText(*setting), std::get<std::string>(row.fromEmptyStore));
      EXPECT_EQ(BuiltInText(*setting), std::get<std::string>(builtIn));
    }
  }
}

// Find stops at the first match, so a second entry for the same key would never be compared by the
// test above.
TEST_F(SettingsTableTest, NoKeyIsListedTwice) {
  std::set<std::pair<std::string, std::string>> seen;
  // emplace reports false in its second member when the pair is already in the set. The strings
  // are copied into the set, so equal text counts as a duplicate even at different addresses.
  for (const Setting* setting : settings::AllSettings())
    EXPECT_TRUE(seen.emplace(setting->section, setting->key).second)
        << setting->section << " / " << setting->key;
}

// Follows one number and one text through the store. 9 is not the default of 5, so a write that
// did nothing cannot pass, and the text has spaces, quotes and backslashes that must come back
// unchanged.
TEST_F(SettingsTableTest, ValuesWriteToTheNamedProfileAndReadBack) {
  ASSERT_TRUE(WriteSetting(settings::kCompressionLevel, 9));
  ASSERT_TRUE(WriteSettingText(settings::kExclude, "*.tmp \"C:\\My Temp\\*.*\""));
  // Reads by literal section and key instead of through the setting, which shows that the write
  // used exactly these names.
  EXPECT_EQ(platform::GetProfileInt("Configuration - Compress", "Compression Level", 0), 9u);
  EXPECT_EQ(ReadSettingText(settings::kExclude), "*.tmp \"C:\\My Temp\\*.*\"");

  // The profile is the registry key the programs share.
  platform::HKEY key = nullptr;
  // The path is spelled out rather than taken from kSettingsStoreKey, so changing that constant
  // fails here. The check is fatal because the query below needs an open key.
  ASSERT_EQ(
      platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER,
                             "Software\\Brindlecot\\Harrowgleam\\9.00\\Configuration - Compress",
                             platform::KEY_READ, &key),
      platform::ERROR_SUCCESS);
  platform::DWORD type = 0;
  platform::DWORD value = 0;
  // Goes in as the room in the buffer and comes back as the number of bytes stored.
  platform::DWORD size = sizeof value;
  // Non-fatal, so the key is closed even when the value cannot be read.
  EXPECT_EQ(platform::RegQueryValueEx(key, "Compression Level", &type,
                                      reinterpret_cast<platform::BYTE*>(&value), &size),
            platform::ERROR_SUCCESS);
  platform::RegCloseKey(key);
  // The profile keeps numbers as REG_DWORD, unlike WriteUserMachineInt, which stores its four
  // bytes as REG_BINARY.
  EXPECT_EQ(type, platform::REG_DWORD);
  EXPECT_EQ(value, 9u);
}

}  // namespace
}  // namespace harrowg9
