/*
 * Checks the path rules for stored names and the filling of the entry record. A table drives the
 * name cases through one loop, covering roots, drives, empty parts and refusals with and without
 * folders. The entry test reuses a single record throughout, so each naming must fully replace
 * what the one before it left.
 */
#include "archivers/shared/member_name.h"

#include <gtest/gtest.h>

#include "archivers/shared/foreign_entry.h"

namespace harrowg9 {
namespace {

struct NameCase {
  const char* stored;
  bool keepFolders;
  const char* expected;  // nullptr: refused
};

TEST(MemberName, NormalisedBeforeAnythingIsWritten) {
  // The flag changes the outcome for climbing names: "../../evil" is refused with folders kept,
  // while "../x" without them gives "x", because the folder part is dropped before the parts are
  // checked.
  const NameCase cases[] = {
      {"docs/a.txt", true, "docs\\a.txt"},
      {"docs\\sub/a.txt", true, "docs\\sub\\a.txt"},
      {"docs/a.txt", false, "a.txt"},
      {"./docs/./a.txt", true, "docs\\a.txt"},
      {"\\docs\\a.txt", true, "docs\\a.txt"},
      {"/etc/passwd", true, "etc\\passwd"},
      {"C:\\x", true, "x"},
      {"C:x", false, "x"},
      {"\\\\?\\C:\\x\\y", true, "x\\y"},
      {"\\\\server\\share\\x", true, "server\\share\\x"},
      {"a//b", true, "a\\b"},
      {"../../evil", true, nullptr},
      {"docs/../../evil", true, nullptr},
      {"..", false, nullptr},
      {"a/..", true, nullptr},
      {"docs/", false, nullptr},
      {"/", true, nullptr},
      {"", true, nullptr},
      {"../x", false, "x"},  // only the file-name part is ever used without folders
  };
  for (const NameCase& c : cases) {
    const std::optional<std::string> result = NormalizeMemberName(c.stored, c.keepFolders);
    if (c.expected == nullptr) {
      EXPECT_FALSE(result) << c.stored << " gave " << result.value_or("");
    } else {
      // The fallback text matches no expected path, so an unexpected refusal fails here with a
      // readable message.
      EXPECT_EQ(result.value_or("<refused>"), c.expected) << c.stored;
    }
  }
}

TEST(MemberName, OutputPathJoinsWithOneSeparator) {
  EXPECT_EQ(MemberOutputPath("C:\\out", "a\\b.txt"), "C:\\out\\a\\b.txt");
  EXPECT_EQ(MemberOutputPath("C:\\out\\", "b.txt"), "C:\\out\\b.txt");
}

TEST(ForeignEntry, BegunZeroFilledNamedWithBackslashesAndDated) {
  ArchiveEntry entry;
  // Values other than zero are planted first, so the checks after the clearing prove that it
  // resets them.
  entry.crc = 77;
  entry.engineWord = 5;
  SetEntryName(entry, "left over from a previous listing");
  BeginForeignEntry(entry);
  EXPECT_EQ(entry.crc, 0u);
  EXPECT_EQ(entry.engineWord, 0u);
  EXPECT_EQ(entry.name[0], '\0');
  EXPECT_EQ(entry.method, kEntryMethodForeign);

  SetForeignEntryName(entry, "docs/readme.txt");
  EXPECT_STREQ(entry.name.data(), "docs\\readme.txt");
  // In "docs\readme.txt" the separator has index 4, which is also the length of "docs".
  EXPECT_EQ(entry.folderPartLength, 4);
  SetForeignEntryName(entry, "readme.txt");
  EXPECT_EQ(entry.folderPartLength, 0);
  SetForeignEntryName(entry, "docs", true);
  EXPECT_EQ(entry.folderPartLength, kEntryFolderPartIsFolder);
  // A stored name with a zero byte in it (BinHex, pax) ends there, folder part included.
  SetForeignEntryName(entry, std::string_view("a.txt\0docs\\b.txt", 16));
  EXPECT_STREQ(entry.name.data(), "a.txt");
  EXPECT_EQ(entry.folderPartLength, 0);

  // Month and hour are padded with a blank, day, minute and second with a zero, so both texts are
  // 19 characters long.
  EXPECT_EQ(FormatEntryTimeText(2024, 3, 5, 9, 7, 1), " 3/05/2024  9:07:01");
  EXPECT_EQ(FormatEntryTimeText(1999, 12, 31, 23, 59, 58), "12/31/1999 23:59:58");
}

}  // namespace
}  // namespace harrowg9
