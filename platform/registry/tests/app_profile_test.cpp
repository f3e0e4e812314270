// The framework profile and the registry functions are one store: what one writes, the other
// reads, with the framework's rules for deleting by null and for numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/app_profile.h"
#include "platform/registry/registry.h"

namespace platform {
namespace {

// The key that the names set in SetUp and the section "Configuration" lead to, so raw registry
// calls reach the values the profile functions use.
constexpr const char* kSection = "Software\\Brindlecot\\Harrowgleam\\9.00\\Configuration";

class AppProfileTest : public testing::Test {
 protected:
  // Both names are set again for each test because the last test leaves another profile name
  // behind. The tree is deleted so that no value of an earlier test or run is found; the result is
  // ignored, since there may be nothing to delete.
  void SetUp() override {
    SetRegistryKey("Brindlecot");
    SetProfileName("Harrowgleam\\9.00");
    RegDeleteTree(HKEY_CURRENT_USER, "Software\\Brindlecot");
  }
  // Stores a value past the profile functions, with a type and size they might not write
  // themselves. The first error is returned, and the handle is closed only when the key was
  // opened.
  static LONG SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyEx(HKEY_CURRENT_USER, kSection, KEY_ALL_ACCESS, &key);
    if (result == ERROR_SUCCESS) {
      result = RegSetValueEx(key, name, type, static_cast<const BYTE*>(data), size);
      RegCloseKey(key);
    }
    return result;
  }
};

TEST_F(AppProfileTest, ProfileAndRegistryCallsShareOneStore) {
  ASSERT_TRUE(WriteProfileInt("Configuration", "Show Start Page", 0));
  ASSERT_TRUE(WriteProfileString("Configuration", "Backup Set Path", "C:\\Sets"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSection, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0;
  // Starts at 99 so that the 0 expected below can only come from the store.
  DWORD number = 99;
  DWORD size = sizeof number;
  ASSERT_EQ(RegQueryValueEx(key, "show start page", &type, reinterpret_cast<BYTE*>(&number), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_DWORD});
  EXPECT_EQ(number, 0u);
  char text[16];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Backup Set Path", &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_SZ});
  // "C:\Sets" has 7 characters, and the stored NUL makes 8.
  EXPECT_EQ(size, 8u);
  RegCloseKey(key);

  // The size 7 is 6 characters and the NUL, which must not show up in the text GetProfileString
  // returns.
  ASSERT_EQ(SetRaw("Temp Path", REG_SZ, "C:\\Tmp", 7), ERROR_SUCCESS);
  EXPECT_EQ(GetProfileString("CONFIGURATION", "temp path", "none"), "C:\\Tmp");
  EXPECT_EQ(GetProfileString("Configuration", "Missing", "none"), "none");
  EXPECT_EQ(GetProfileString("Missing Section", "Missing"), "");
  // A stored 0 counts as found, so the default 1 is not used.
  EXPECT_EQ(GetProfileInt("Configuration", "Show Start Page", 1), 0u);
  EXPECT_EQ(GetProfileInt("Configuration", "Missing", 416), 416u);
}

TEST_F(AppProfileTest, NumbersReadFromDwordsAndFourByteBinaries) {
  // Four different bytes, so a wrong byte order or a partial read would change the number.
  const DWORD value = 0x01020304;
  ASSERT_EQ(SetRaw("Binary4", REG_BINARY, &value, 4), ERROR_SUCCESS);
  // Two bytes are too few for a number, so the read below gives its default; the text "5" is not
  // parsed as a number either.
  ASSERT_EQ(SetRaw("Binary2", REG_BINARY, &value, 2), ERROR_SUCCESS);
  ASSERT_EQ(SetRaw("Text", REG_SZ, "5", 2), ERROR_SUCCESS);
  EXPECT_EQ(GetProfileInt("Configuration", "Binary4", -1), value);
  EXPECT_EQ(static_cast<int>(GetProfileInt("Configuration", "Binary2", -1)), -1);
  EXPECT_EQ(static_cast<int>(GetProfileInt("Configuration", "Text", -1)), -1);
  // The sign survives the unsigned store: -5 is kept as 0xFFFFFFFB and cast back.
  ASSERT_TRUE(WriteProfileInt("Configuration", "Negative", -5));
  EXPECT_EQ(static_cast<int>(GetProfileInt("Configuration", "Negative", 0)), -5);
  // An expandable text reads as written, not expanded.
  ASSERT_EQ(SetRaw("Expand", REG_EXPAND_SZ, "%TEMP%", 7), ERROR_SUCCESS);
  EXPECT_EQ(GetProfileString("Configuration", "Expand"), "%TEMP%");
}

TEST_F(AppProfileTest, BinaryAndLongValuesRoundTrip) {
  std::vector<BYTE> blob(1000);
  // Multiplying by 7 modulo 256 runs through all 256 byte values, zero included, so a reader that
  // stops at a NUL would fail.
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<BYTE>(i * 7);
  ASSERT_TRUE(
      WriteProfileBinary("MFCRibbons", "State", blob.data(), static_cast<UINT>(blob.size())));
  std::vector<BYTE> back;
  ASSERT_TRUE(GetProfileBinary("mfcribbons", "state", back));
  EXPECT_EQ(back, blob);
  EXPECT_FALSE(GetProfileBinary("MFCRibbons", "Missing", back));
  // The vector still held the blob from the read before, so a failed read has to clear it.
  EXPECT_TRUE(back.empty());
  // Long enough that a reader with a fixed buffer of 512 bytes would cut it.
  const std::string longText(700, 'x');
  ASSERT_TRUE(WriteProfileString("Configuration", "Long", longText.c_str()));
  EXPECT_EQ(GetProfileString("Configuration", "Long"), longText);
}

TEST_F(AppProfileTest, NullValueDeletesTheEntryAndNullEntryTheSection) {
  ASSERT_TRUE(WriteProfileString("Notification", "From", "a@b"));
  ASSERT_TRUE(WriteProfileString("Notification", "To", "c@d"));
  ASSERT_TRUE(WriteProfileString("Notification", "From", nullptr));
  EXPECT_EQ(GetProfileString("Notification", "From", "gone"), "gone");
  EXPECT_EQ(GetProfileString("Notification", "To"), "c@d");
  EXPECT_TRUE(WriteProfileString("Notification", "From", nullptr));  // already gone

  // A null entry removes the section's key itself, which the registry call below confirms;
  // deleting it a second time still succeeds.
  ASSERT_TRUE(WriteProfileString("Notification", nullptr, nullptr));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brindlecot\\Harrowgleam\\9.00\\Notification",
                         KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(WriteProfileString("Notification", nullptr, nullptr));
}

TEST_F(AppProfileTest, WithoutAStoreNameReadsGiveDefaultsAndWritesFail) {
  SetRegistryKey(nullptr);
  EXPECT_FALSE(WriteProfileInt("Init", "9.0", 1));
  EXPECT_EQ(GetProfileInt("Init", "9.0", 3), 3u);
  SetRegistryKey("Brindlecot");
  ASSERT_TRUE(WriteProfileInt("Init", "9.0", 1));
  // Another profile name is another store.
  SetProfileName("Other");
  // The 1 written above lies under "Harrowgleam\9.00", so under "Other" the default comes back.
  EXPECT_EQ(GetProfileInt("Init", "9.0", 3), 3u);
}

}  // namespace
}  // namespace platform
