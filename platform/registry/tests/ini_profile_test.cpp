// The INI profile functions against the Windows rules: lookups, lists, truncation, edits that
// keep every untouched byte, UTF-16 files, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <sys/stat.h>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/registry/ini_profile.h"
#include "not_regular_file.h"

namespace platform {
namespace {

using namespace std::string_literals;

// Gives each test a profile path in a temporary folder of its own; no file exists there until a
// test calls Write. The tests inspect bytes through posix_ and hand name_ to the profile
// functions, so both must name the same file.
class IniProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    posix_ = hgtest::MakeTempDir("ini") + "/profile.ini";
    name_ = ToWindowsPath(posix_);
  }
  void Write(const std::string& bytes) { hgtest::WriteFile(posix_, bytes); }
  std::string Read() const { return hgtest::ReadFile(posix_); }

  std::string posix_;
  std::string name_;  // the Windows-form path callers pass
};

// One file with the awkward kinds of line: an entry above any section, a key given twice, matched
// and unmatched quotes, an empty value, an indented comment, a line without an equals sign and a
// header with inner blanks.
const std::string kReadFixture =
    "; leading comment\r\n"
    "Stray=before any section\r\n"
    "[Files]\r\n"
    "Path = C:\\x \r\n"
    "path=second\r\n"
    "Quoted = \"  spaced  \"\r\n"
    "Single='q'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "  ; indented comment\r\n"
    "NoEquals line\r\n"
    "Number= -42abc\r\n"
    "[  Other Section  ]\r\n"
    "Key=v\r\n";

TEST_F(IniProfileTest, ValuesFollowTheWindowsRules) {
  Write(kReadFixture);
  struct Case {
    const char* section;
    const char* key;
    const char* defaultValue;
    DWORD size;
    std::string expected;
    DWORD result;
  };
  const Case cases[] = {
      {"files", "PATH", "d", 64, "C:\\x", 4},                    // case, blanks, first duplicate
      {"Files", "Quoted", "d", 64, "  spaced  ", 10},            // one pair of quotes removed
      {"Files", "Single", "d", 64, "q", 1},
      {"Files", "Half", "d", 64, "\"open", 5},                   // unmatched quote stays
      {"Files", "Empty", "d", 64, "", 0},                        // found, empty: not the default
      {"Files", "Missing", "def  ", 64, "def", 3},               // default loses trailing blanks
      {"Files", "Missing", nullptr, 64, "", 0},
      {"Files", "Stray", "d", 64, "d", 1},                       // lines above any section
      {"Nope", "Path", "d", 64, "d", 1},
      {"other section", "KEY", "d", 64, "v", 1},
      {"Files", "Path", "", 3, "C:", 2},                         // cut to size - 1
      {"Files", "Path", "", 1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    char buffer[64];
    // The filling makes a missing NUL visible: the comparison below would run on into the X bytes.
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(
        GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, name_.c_str()),
        c.result);
    EXPECT_EQ(std::string(buffer), c.expected);
  }
}

TEST_F(IniProfileTest, ListsEndWithTwoNulsAndAreCutToFit) {
  Write(kReadFixture);
  struct Case {
    const char* section;  // null: section names
    const char* key;      // null: key names
    DWORD size;
    std::string expected;  // with every NUL
    DWORD result;
  };
  // The result counts the NUL after each name but not the one that closes the list: "Files" with
  // its NUL is 6 and "Other Section" with its NUL is 14, together 20. A cut list gives up its last
  // two bytes to NULs, so size 10 leaves room for 8. The key list names the duplicate "path" twice
  // and leaves out the line without an equals sign.
  const Case cases[] = {
      {nullptr, nullptr, 64, "Files\0Other Section\0\0"s, 20},
      {nullptr, nullptr, 10, "Files\0Ot\0\0"s, 8},            // cut: size - 2
      {nullptr, nullptr, 7, "Files\0\0"s, 5},
      {"FILES", nullptr, 64, "Path\0path\0Quoted\0Single\0Half\0Empty\0Number\0\0"s, 42},
      {"Missing", nullptr, 64, "\0\0"s, 0},
  };
  for (const Case& c : cases) {
    char buffer[64];
    memset(buffer, 'X', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "d", buffer, c.size, name_.c_str()),
              c.result);
    // The string is built with an explicit length so that the inner and closing NULs are compared
    // too.
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
  }
  char buffer[128];
  EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 10, name_.c_str()), 8u);
  // Whole items lose the blanks around key and value but keep their quotes, unlike a single value
  // read. Comments are dropped, and the line without an equals sign is kept.
  const std::string items =
      "Path=C:\\x\0path=second\0Quoted=\"  spaced  \"\0Single='q'\0Half=\"open\0"
      "Empty=\0NoEquals line\0Number=-42abc\0\0"s;
  // The literal holds both closing NULs, and the result leaves out the last one.
  EXPECT_EQ(GetPrivateProfileSection("files", buffer, sizeof buffer, name_.c_str()),
            items.size() - 1);
  EXPECT_EQ(std::string(buffer, items.size()), items);
  // Size 13 leaves 11 bytes before the two NULs: 9 for "Path=C:\x", its NUL, and the first letter
  // of the next item.
  EXPECT_EQ(GetPrivateProfileSection("files", buffer, 13, name_.c_str()), 11u);
  EXPECT_EQ(std::string(buffer, 13), "Path=C:\\x\0p\0\0"s);
}

// One read gives what the names and one-section reads give: each name once, the items of its
// first occurrence.
TEST_F(IniProfileTest, AllSectionsAtOnceAgreeWithTheOneSectionReads) {
  // "[files]" repeats the first section in another case, so its item must not appear. "[Third]"
  // has no items but is still listed.
  Write(kReadFixture + "[files]\r\nLater=ignored\r\n[Third]\r\n");
  std::vector<ProfileSection> sections;
  ASSERT_TRUE(GetPrivateProfileSections(name_.c_str(), sections));
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].name, "Files");
  EXPECT_EQ(sections[1].name, "Other Section");
  EXPECT_EQ(sections[2].name, "Third");
  EXPECT_EQ(sections[0].items, (std::vector<std::string>{"Path=C:\\x", "path=second", "Quoted=\"  spaced  \"",
                                                         "Single='q'", "Half=\"open", "Empty=", "NoEquals line",
                                                         "Number=-42abc"}));
  EXPECT_EQ(sections[1].items, std::vector<std::string>{"Key=v"});
  EXPECT_TRUE(sections[2].items.empty());
}

// Several sections go in one write, all or none: one item that would not read back refuses them
// all and leaves the file as it was.
TEST_F(IniProfileTest, SectionsWrittenTogetherGoInAllOrNone) {
  Write("[A]\r\nx=1\r\n");
  // The good section comes first, so a writer that stored sections one by one would already have
  // changed x when it met the bad item.
  EXPECT_FALSE(WritePrivateProfileSections({{"A", {"x=2"}}, {"B", {"[not an entry"}}}, name_.c_str()));
  EXPECT_EQ(Read(), "[A]\r\nx=1\r\n");
  ASSERT_TRUE(WritePrivateProfileSections({{"A", {"x=2"}}, {"B", {"y=3"}}}, name_.c_str()));
  // The new section is set off by a blank line, which the writer adds itself.
  EXPECT_EQ(Read(), "[A]\r\nx=2\r\n\r\n[B]\r\ny=3\r\n");
}

// Section lists are linear in the file's size; the bound only guards against a return of the
// quadratic lists (seconds for this file), the speed itself is measured elsewhere.
TEST_F(IniProfileTest, SixteenThousandSectionsListAtOnce) {
  constexpr int kSections = 16000;
  std::string text;
  for (int i = 0; i < kSections; ++i) text += "[Section " + std::to_string(i) + "]\r\nKey=" + std::to_string(i) + "\r\n";
  Write(text);
  const auto start = std::chrono::steady_clock::now();
  // One MiB is ample: the longest name, "Section 15999", takes 14 bytes with its NUL, so all of
  // them need less than 224,000.
  std::string names(1u << 20, '\0');
  const DWORD length = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), name_.c_str());
  std::vector<ProfileSection> sections;
  EXPECT_TRUE(GetPrivateProfileSections(name_.c_str(), sections));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Each name ends with one NUL inside the returned length, so counting NULs counts names; a cut
  // list would come out short.
  EXPECT_EQ(std::count(names.begin(), names.begin() + length, '\0'), kSections);
  ASSERT_EQ(sections.size(), static_cast<std::size_t>(kSections));
  EXPECT_EQ(sections.back().items, std::vector<std::string>{"Key=15999"});
  EXPECT_LT(elapsed, std::chrono::seconds(3));
}

TEST_F(IniProfileTest, NumbersAndMissingFiles) {
  Write(kReadFixture);
  // The number ends at the first character that is no digit, so "-42abc" gives -42.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Files", "Number", 5, name_.c_str())), -42);
  EXPECT_EQ(GetPrivateProfileInt("Files", "Empty", 5, name_.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileInt("Files", "Missing", 5, name_.c_str()), 5u);
  // A value that is there but does not start with a number gives 0; the default 5 is for a missing
  // key or an empty value.
  EXPECT_EQ(GetPrivateProfileInt("Files", "Path", 5, name_.c_str()), 0u);

  const std::string missing = name_ + ".none";
  char buffer[8];
  EXPECT_EQ(
      GetPrivateProfileString("Files", "Path", "dflt", buffer, sizeof buffer, missing.c_str()), 4u);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  // Deleting from a file that is not there succeeds and creates nothing.
  EXPECT_TRUE(WritePrivateProfileString("Files", "Path", nullptr, missing.c_str()));
  EXPECT_FALSE(std::filesystem::exists(posix_ + ".none"));
  // The folder "profile.ini-dir" does not exist. A write may create the file but not its folder,
  // hence the path error and not the file error.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (name_ + "-dir\\x.ini").c_str()));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_PATH_NOT_FOUND});
}

TEST_F(IniProfileTest, EditsChangeOnlyTheirLinesAndDeleteByNull) {
  // The last line has no line end, so adding a key after it must first complete that line. The
  // comment and the blank line show what an edit leaves alone.
  Write("; settings\r\n[Main]\r\nA=1\r\n; note\r\nB = 2\r\n\r\n[Second]\r\nX=9");
  ASSERT_TRUE(WritePrivateProfileString("main", "b", "3", name_.c_str()));
  // Only the edited line changes form: "B = 2" becomes "B=3", with the key spelled as it was in
  // the file and not as passed.
  EXPECT_EQ(Read(), "; settings\r\n[Main]\r\nA=1\r\n; note\r\nB=3\r\n\r\n[Second]\r\nX=9");
  // The new key goes after the section's last entry and before the blank line that separates it
  // from the next section.
  ASSERT_TRUE(WritePrivateProfileString("Main", "C", "4", name_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Second", "Y", "5", name_.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("New", "K", "v", name_.c_str()));
  EXPECT_EQ(Read(),
            "; settings\r\n[Main]\r\nA=1\r\n; note\r\nB=3\r\nC=4\r\n\r\n[Second]\r\nX=9\r\nY=5\r\n"
            "\r\n[New]\r\nK=v\r\n");
  ASSERT_TRUE(WritePrivateProfileString("Main", "a", nullptr, name_.c_str()));
  // A null key removes the header with its entries, and only one blank line stays between the
  // neighbours.
  ASSERT_TRUE(WritePrivateProfileString("SECOND", nullptr, nullptr, name_.c_str()));
  EXPECT_EQ(Read(), "; settings\r\n[Main]\r\n; note\r\nB=3\r\nC=4\r\n\r\n[New]\r\nK=v\r\n");

  // The literal's own last NUL and the one c_str adds make the double NUL that ends the list.
  // Replacing a section drops its old body, the "; note" comment included.
  ASSERT_TRUE(WritePrivateProfileSection("Main", "P=1\0Q=2\0"s.c_str(), name_.c_str()));
  ASSERT_TRUE(WritePrivateProfileSection("Added", "Z=0\0"s.c_str(), name_.c_str()));
  EXPECT_EQ(Read(),
            "; settings\r\n[Main]\r\nP=1\r\nQ=2\r\n\r\n[New]\r\nK=v\r\n\r\n[Added]\r\nZ=0\r\n");
  // Null in place of the list deletes the section itself.
  ASSERT_TRUE(WritePrivateProfileSection("New", nullptr, name_.c_str()));
  EXPECT_EQ(Read(), "; settings\r\n[Main]\r\nP=1\r\nQ=2\r\n\r\n[Added]\r\nZ=0\r\n");

  // A new file gets Windows line ends; a file with LF ends keeps them.
  const std::string fresh = name_ + "-new.ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", fresh.c_str()));
  EXPECT_EQ(hgtest::ReadFile(posix_ + "-new.ini"), "[S]\r\nk=v\r\n");
  Write("[S]\nk=v\n");
  ASSERT_TRUE(WritePrivateProfileString("S", "n", "w", name_.c_str()));
  EXPECT_EQ(Read(), "[S]\nk=v\nn=w\n");
}

// The whole-file forms give what the one-section calls give, in one read and one write.
TEST_F(IniProfileTest, WholeFileReadsAndWritesMatchTheOneSectionCalls) {
  // Holds a section repeated in another case, an entry with blanks around its equals sign, a line
  // without one and an end without a line break, the places where the two ways of writing could
  // differ.
  const std::string start = "; head\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny = 2\r\n[a]\r\nz=3\r\n[C]\r\nNoEquals\r\nw=4";
  Write(start);
  std::vector<ProfileSection> sections;
  ASSERT_TRUE(GetPrivateProfileSections(name_.c_str(), sections));
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].name, "A");
  // The item z=3 stands under the second "[a]" and is left out, because only the first occurrence
  // counts.
  EXPECT_EQ(sections[0].items, std::vector<std::string>{"x=1"});
  EXPECT_EQ(sections[1].items, std::vector<std::string>{"y=2"});
  EXPECT_EQ(sections[2].items, (std::vector<std::string>{"NoEquals", "w=4"}));

  // The order matters: "New" is created by the first edit and must be found and replaced by the
  // last one, which spells it "new". "a" aims at the existing "[A]", and "C" gets an empty list.
  const std::vector<ProfileSection> edits = {
      {"New", {"n=1"}}, {"a", {"p=1", "q=2"}}, {"C", {}}, {"new", {"n=2"}}};
  ASSERT_TRUE(WritePrivateProfileSections(edits, name_.c_str()));
  const std::string batched = Read();
  // Both ways must start from the same bytes, so the file is put back before the edits are
  // replayed one at a time.
  Write(start);
  for (const ProfileSection& edit : edits) {
    std::string text;
    for (const std::string& item : edit.items) text += item + '\0';
    // For the empty list of "C" this leaves a pointer to an empty text, not null, which would mean
    // deletion.
    text += '\0';
    ASSERT_TRUE(WritePrivateProfileSection(edit.name.c_str(), text.c_str(), name_.c_str()));
  }
  EXPECT_EQ(batched, Read());

  // The item "[x]=1" would read back as a section header, so the good section before it is refused
  // as well.
  EXPECT_FALSE(WritePrivateProfileSections({{"Ok", {"a=1"}}, {"Bad", {"[x]=1"}}}, name_.c_str()));
  EXPECT_EQ(Read(), batched);
  EXPECT_FALSE(GetPrivateProfileSections((name_ + "-missing").c_str(), sections));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST_F(IniProfileTest, InputThatWouldNotReadBackIsRefused) {
  Write("[S]\r\nk=v\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each row would read back as something else: a line break in the value opens a new section, an
  // equals sign ends the key early, a bracket ends the section name, and a key that starts with
  // "[" (even after a blank) or ";" turns into a header or a comment.
  const Case cases[] = {
      {"S", "k", "v\r\n[Injected]"}, {"S", "k=x", "v"}, {"S]x", "k", "v"}, {"S\nT", "k", "v"},
      {"S", "[T", "v"}, {"S", " [T", "v"}, {"S", ";k", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, name_.c_str())) << c.value;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  }
  // The NUL separates items, so the line feed lies inside the second item, "b=2\nc=3". Both lists
  // have a good first item, which must not be written either.
  EXPECT_FALSE(WritePrivateProfileSection("S", "a=1\0b=2\nc=3\0"s.c_str(), name_.c_str()));
  EXPECT_FALSE(WritePrivateProfileSection("S", "a=1\0[T]\0c=3\0"s.c_str(), name_.c_str()));
  EXPECT_EQ(Read(), "[S]\r\nk=v\r\n");
}

TEST_F(IniProfileTest, AReadOnlyFileIsNotChanged) {
  Write("[S]\r\nk=v\r\n");
  // Renaming over a file needs rights on the folder only, so the mode of the file has to be
  // honoured by the writer itself.
  chmod(posix_.c_str(), 0444);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "w", name_.c_str()));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(Read(), "[S]\r\nk=v\r\n");
}

// Encodes text as UTF-16 with the low byte first, behind the mark FF FE: U+00EB becomes EB 00.
// Characters above U+FFFF arrive as two units already and need no special care.
std::string Utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST_F(IniProfileTest, Utf16FilesAreReadAndWrittenInUtf16) {
  Write(Utf16(u"[Sec]\r\nName=Zo\u00eb \U0001F600\r\n"));
  char buffer[32];
  // The result counts UTF-8 bytes: 2 for "Zo", 2 for the next letter, 1 for the blank and 4 for
  // the emoji, 9 in all.
  ASSERT_EQ(GetPrivateProfileString("sec", "name", "", buffer, sizeof buffer, name_.c_str()), 9u);
  EXPECT_STREQ(buffer, "Zo\xc3\xab \xf0\x9f\x98\x80");
  ASSERT_TRUE(
      WritePrivateProfileString("Sec", "Gr\xc3\xbc\xc3\x9f", "\xc3\xa9t\xc3\xa9", name_.c_str()));
  EXPECT_EQ(Read(),
            Utf16(u"[Sec]\r\nName=Zo\u00eb \U0001F600\r\nGr\u00fc\u00df=\u00e9t\u00e9\r\n"));

  // A UTF-16 file that does not convert exactly is read, but never rewritten.
  const std::string odd = Utf16(u"[Sec]\r\nA=\xD800x\r\n") + "\x01";
  Write(odd);
  // The lone surrogate takes three bytes in the UTF-8 result and the x one.
  ASSERT_EQ(GetPrivateProfileString("Sec", "A", "", buffer, sizeof buffer, name_.c_str()), 4u);
  EXPECT_FALSE(WritePrivateProfileString("Sec", "B", "1", name_.c_str()));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_UNICODE_TRANSLATION});
  EXPECT_EQ(Read(), odd);
}

// Garbage of every kind is read without a crash; the next write keeps all of it.
// A profile path that names no regular file (a FIFO would block the reader for ever, a device
// never ends) gives the defaults and an error at once, and is not replaced by a write.
TEST_F(IniProfileTest, AFileThatIsNoRegularFileGivesAnErrorAtOnce) {
  namespace fs = std::filesystem;
  for (const NotRegularFile& file : NotRegularFiles()) {
    // Clears away what the round before put at this path, so that the next kind can be made there.
    fs::remove(posix_);
    ASSERT_TRUE(file.make(posix_)) << file.kind;
    char buffer[32];
    // Reset first, so that the error checked below must come from this read and not from an
    // earlier round.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetPrivateProfileString("S", "K", "default", buffer, sizeof buffer, name_.c_str()), 7u);
    EXPECT_STREQ(buffer, "default");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    std::vector<ProfileSection> sections;
    EXPECT_FALSE(GetPrivateProfileSections(name_.c_str(), sections));
    EXPECT_TRUE(sections.empty());
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", name_.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    // symlink_status does not follow links, so this looks at the entry itself and would notice a
    // regular file renamed into its place.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(posix_)));
  }
}

TEST_F(IniProfileTest, DamagedFilesAreReadAndKept) {
  std::mt19937 random(7);
  // The literal is split before "abcK" because a, b and c are hex digits and would be taken into
  // the escape \xc3. The s suffix keeps the NUL in the alphabet.
  const std::string alphabet = "[]=;\r\n \t\"'\0\xff\xfe\xc3" "abcK"s;
  for (int round = 0; round < 100; ++round) {
    std::string bytes;
    const std::size_t length = random() % 200;
    for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    // A leading byte order mark would choose another encoding, and a UTF-16 file that does not
    // convert exactly refuses writes. The x in front keeps the bytes plain, so the write below has
    // to succeed.
    if (bytes.starts_with("\xff\xfe") || bytes.starts_with("\xef\xbb\xbf")) bytes.insert(0, "x");
    Write(bytes);
    char buffer[256];
    // The results are not checked, because random bytes have no expected answer; these reads only
    // have to return without overrunning the buffer.
    GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, name_.c_str());
    GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, name_.c_str());
    GetPrivateProfileString("a", "K", "", buffer, sizeof buffer, name_.c_str());
    GetPrivateProfileSection("b", buffer, sizeof buffer, name_.c_str());
    // Writing takes place in every fourth round, 25 of the 100.
    if (round % 4) continue;
    ASSERT_TRUE(WritePrivateProfileString("Zzz New", "Key", "1", name_.c_str()));
    // The alphabet has no Z, so the section cannot exist yet and is appended at the end. The old
    // bytes must therefore stand unchanged in front of it.
    EXPECT_TRUE(Read().starts_with(bytes));
  }
}

}  // namespace
}  // namespace platform
