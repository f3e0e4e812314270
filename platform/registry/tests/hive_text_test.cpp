// The hive's text form: every value round-trips byte for byte, and damaged text is read as far
// as it is valid without ever crashing the reader.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"

namespace platform::registry_detail {
namespace {

using namespace std::string_literals;

// Gives the tree that could be read; the count of damaged lines is passed on only to callers that
// ask for it.
HiveKey Parse(const std::string& text, std::size_t* damaged = nullptr) {
  std::size_t lines = 0;
  HiveKey root = ParseHiveText(text, lines);
  if (damaged) *damaged = lines;
  return root;
}

TEST(HiveText, EveryValueRoundTripsExactly) {
  struct Case {
    const char* what;
    std::string name;
    DWORD type;
    std::string data;
  };
  // The data are std::string literals with the s suffix, so NULs inside and at the end count as
  // bytes. Several rows break the usual shape of their type (a text without NUL, a dword of two
  // bytes), and these must come back unrepaired.
  const Case cases[] = {
      {"text", "Backup Set Path", REG_SZ, "C:\\Users\\ann \"x\"\0"s},
      {"expandable text", "Temp", REG_EXPAND_SZ, "%TEMP%\\hg\0"s},
      {"text without its NUL", "Raw", REG_SZ, "abc"s},
      {"text with a NUL inside", "Inner", REG_SZ, "a\0b\0"s},
      {"empty text", "Empty", REG_SZ, "\0"s},
      {"control bytes and invalid UTF-8", "Ctl\t\x01", REG_SZ, "\n\r\x7f\xff\xc3(\xc3\xa9\0"s},
      {"multi text", "List", REG_MULTI_SZ, "one\0two\0\0"s},
      {"empty multi text", "None", REG_MULTI_SZ, "\0"s},
      {"multi text with an empty item", "Gap", REG_MULTI_SZ, "a\0\0b\0\0"s},
      {"dword", "Count", REG_DWORD, "\x2a\x00\x00\x80"s},
      {"short dword", "Short", REG_DWORD, "\x01\x02"s},
      {"qword", "Big", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"s},
      {"binary", "Blob", REG_BINARY, "\x00\xff\x10"s},
      {"empty binary", "Nothing", REG_BINARY, ""s},
      {"type without a form", "Odd", 0x12345678, "\x01"s},
      {"default value", "", REG_SZ, "default\0"s},
  };
  HiveKey root;
  bool created = false;
  // The key name holds a percent sign, brackets, a blank and a control byte, which must not be
  // taken for the syntax of a "[path]" line.
  HiveKey& key = root.ObtainSubkey("Software", created).ObtainSubkey("Br%ck]et [x]\x01", created);
  for (const Case& c : cases) key.SetValue(c.name, c.type, c.data);
  root.SetValue("AtRoot", REG_DWORD, "\x01\x00\x00\x00"s);
  root.ObtainSubkey("Empty Key", created);

  // Starts at 1 so that the 0 expected below proves the parser set it.
  std::size_t damaged = 1;
  HiveKey back = Parse(FormatHiveText(root), &damaged);
  EXPECT_EQ(damaged, 0u);
  // The lookup uses another case than the stored names, while the check after it shows that the
  // original spelling is kept.
  HiveKey* readKey = FindKey(back, {"software", "BR%CK]ET [X]\x01"});
  ASSERT_NE(readKey, nullptr);
  EXPECT_EQ(readKey->name, "Br%ck]et [x]\x01");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HiveValue* value = readKey->FindValue(c.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->name, c.name);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
  }
  EXPECT_NE(back.FindValue("AtRoot"), nullptr);
  EXPECT_NE(back.FindSubkey("empty key"), nullptr);
}

TEST(HiveText, PlainValuesAreReadableText) {
  HiveKey root;
  bool created = false;
  HiveKey& key = root.ObtainSubkey("Software", created).ObtainSubkey("App", created);
  key.SetValue("Path", REG_SZ, "C:\\x\0"s);
  // The bytes are little-endian, so 05 00 00 00 is written as dword:00000005.
  key.SetValue("Level", REG_DWORD, "\x05\x00\x00\x00"s);
  // The value with the empty name is the default value, written as @ without quotes.
  key.SetValue("", REG_MULTI_SZ, "a\0b\0\0"s);
  const std::string text = FormatHiveText(root);
  EXPECT_NE(text.find("[Software\\App]\n\"Path\"=sz:\"C:\\\\x\"\n\"Level\"=dword:00000005\n"
                      "@=multi:\"a\",\"b\"\n"),
            std::string::npos)
      << text;
}

TEST(HiveText, DamagedLinesAreSkippedAndTheRestIsRead) {
  const std::string text =
      "; comment\n"
      "[Good]\r\n"
      "\"a\"=sz:\"kept\"\n"
      "\"b\"=sz:\"unterminated\n"       // bad value: skipped
      "\"c\"=dword:123\n"               // wrong digit count
      "\"d\"=hex:0g\n"                  // bad hex
      "\"e\"=nonsense:1\n"              // unknown type
      "garbage line\n"
      "  \"f\"=dword:00000007  \n"      // blanks around are fine
      "[Bad\\\\Path]\n"                 // empty component: the key and its values are skipped
      "\"lost\"=sz:\"x\"\n"
      "[Good\\Sub]\n"
      "\"g\"=hex(2):61,00\n"
      "[Trunc\\Ated";                  // torn last line
  std::size_t damaged = 0;
  HiveKey root = Parse(text, &damaged);
  // The eight are the lines b, c, d, e, the garbage line, the [Bad\\Path] header, the "lost" value
  // under it and the torn header. The comment, the CR line end and the blanks around f do not
  // count.
  EXPECT_EQ(damaged, 8u);
  HiveKey* good = FindKey(root, {"Good"});
  ASSERT_NE(good, nullptr);
  // Only a and f survive in this key; "lost" must not land here just because its own header was
  // refused.
  ASSERT_EQ(good->values.size(), 2u);
  // The sz form leaves the NUL out of the text, and the parser puts it back.
  EXPECT_EQ(good->values[0].data, "kept\0"s);
  EXPECT_EQ(good->values[1].data, "\x07\0\0\0"s);
  HiveKey* sub = FindKey(root, {"Good", "Sub"});
  ASSERT_NE(sub, nullptr);
  // The number in hex(2) is the type itself, and 2 is REG_EXPAND_SZ.
  EXPECT_EQ(sub->values.at(0).type, REG_EXPAND_SZ);
  // Only "Good" exists at the root: neither refused header left a key behind, not even its first
  // component.
  EXPECT_EQ(root.subkeys.size(), 1u);
}

// A key nested beyond the depth limit is damage; one path of a million components must not
// exhaust the stack of the recursive walks over the tree.
TEST(HiveText, KeysNestedTooDeepAreDamage) {
  // Builds a header line of the given depth: path(3) is "[k\k\k]" and a line end.
  const auto path = [](std::size_t depth) {
    std::string line = "[k";
    for (std::size_t i = 1; i < depth; ++i) line += "\\k";
    return line + "]\n";
  };
  std::size_t damaged = 0;
  // The first line sits exactly at the limit and must be accepted; the second is far beyond it and
  // must be the single damaged line.
  HiveKey root = Parse(path(kMaxKeyDepth) + path(1000000), &damaged);
  EXPECT_EQ(damaged, 1u);
  EXPECT_NE(FindKey(root, std::vector<std::string>(kMaxKeyDepth, "k")), nullptr);
  EXPECT_EQ(FindKey(root, std::vector<std::string>(kMaxKeyDepth + 1, "k")), nullptr);
  // A tree at full depth must also survive being written and read again, so the writer and the
  // parser share one limit.
  EXPECT_EQ(Parse(FormatHiveText(root), &damaged).subkeys.size(), 1u);
  EXPECT_EQ(damaged, 0u);
}

// Flips, cuts and splices bytes of a valid hive many times: the reader must never crash, and
// what it reads must format and read back to the same tree.
TEST(HiveText, RandomDamageNeverCrashesTheReader) {
  HiveKey root;
  bool created = false;
  HiveKey& key = root.ObtainSubkey("Software", created).ObtainSubkey("App", created);
  key.SetValue("Text", REG_SZ, "h\xc3\xa9llo \"w\"\0"s);
  key.SetValue("List", REG_MULTI_SZ, "a\0b\0\0"s);
  key.SetValue("N", REG_DWORD, "\1\2\3\4"s);
  key.SetValue("Q", REG_QWORD, "\1\2\3\4\5\6\7\x08"s);
  key.SetValue("B", REG_BINARY, "\xff\x00"s);
  // Type 77 has no named form, and the key name needs escaping, so the damage below also reaches
  // these parts of the syntax.
  key.ObtainSubkey("Deeper %]", created).SetValue("", 77, "\x01"s);
  const std::string valid = FormatHiveText(root);
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 random(20240613);
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      // The modulo needs a text that is not empty. Cutting at position 0 would leave none, which
      // is why the end of the loop puts "[" back.
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        case 0: damaged[at] = static_cast<char>(random() % 256); break;
        case 1: damaged.resize(at); break;
        // Inserts a copy of up to 7 bytes taken from elsewhere in the same text, which yields
        // doubled quotes, headers and escapes.
        default: damaged.insert(at, damaged.substr(random() % damaged.size(), random() % 8)); break;
      }
      if (damaged.empty()) damaged = "[";
    }
    std::size_t lines = 0;
    const HiveKey read = ParseHiveText(damaged, lines);
    const std::string again = FormatHiveText(read);
    std::size_t linesAgain = 0;
    // The first parse may lose data, so its result is not compared with the valid tree. What it
    // kept must be stable: formatting, parsing and formatting again gives the same text, with no
    // damaged line.
    EXPECT_EQ(FormatHiveText(ParseHiveText(again, linesAgain)), again);
    EXPECT_EQ(linesAgain, 0u);
  }
}

}  // namespace
}  // namespace platform::registry_detail
