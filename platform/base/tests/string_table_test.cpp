/*
 * Looks up texts by id in the table linked into the program, in a table registered later and in
 * one that belongs to a library handle, then runs the Python generator as a child process on small
 * input files. The lookup tests share the process's registered tables and remove nothing they add,
 * so a new test needs ids that no other test expects to be absent. The generator tests work in
 * temporary folders and judge the exit code, the error text and the written source.
 */
#include "platform/base/string_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hgtest/test_root.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The test program links the table generated from tests/data/strings/sample.txt.
TEST(StringTableTest, LoadsTextsOfTheGeneratedTable) {
  EXPECT_EQ(LoadResString(48315), "Harrowgleam");
  EXPECT_EQ(LoadResString(57344), "Harrowgleam 9");
  // The text holds a NUL byte, so its length of 39 is given; without it the expected string would
  // end after "backAA", at 35 bytes.
  EXPECT_EQ(LoadResString(100), std::string("Line one\nLine two\t\"quoted\" \\ backAA\0end", 39));
  // The literal is split after \x9F because a hexadecimal escape takes in every hex digit that
  // follows, and the "e" is one.
  EXPECT_EQ(LoadResString(101),
            "Gr\xC3\xB6\xC3\x9F"
            "e: 5 \xE2\x82\xAC");

  // A known id with an empty text and an unknown id both return "", so only the last error tells
  // them apart; it is cleared first to show that the known id leaves it alone.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(LoadResString(102), "");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(LoadResString(99), "");
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST(StringTableTest, LaterTablesAddTextsWithoutReplacingEarlierOnes) {
  // The second field is the text's length in bytes. The entries are static, so they outlive the
  // test that registers them.
  static const StringTableEntry kSecond[] = {{7, 5, "seven"}, {48315, 5, "other"}};
  ASSERT_TRUE(RegisterStringTable(kSecond, 2));
  EXPECT_EQ(LoadResString(7), "seven");
  EXPECT_EQ(LoadResString(48315), "Harrowgleam");
}

TEST(StringTableTest, ALibrarysOwnTableAnswersOnlyLookupsThatNameTheLibrary) {
  // Only the address matters: it serves as a handle that no other module has.
  static const char kLibrary = 0;
  const HINSTANCE library = reinterpret_cast<HINSTANCE>(&kLibrary);
  static const StringTableEntry kOwn[] = {{8, 5, "eight"}, {48315, 7, "library"}};
  ASSERT_TRUE(RegisterModuleStringTable(library, kOwn, 2));
  EXPECT_EQ(LoadResString(8), "");
  EXPECT_EQ(LoadResString(48315), "Harrowgleam");
  EXPECT_EQ(LoadModuleString(library, 48315), "library");
  EXPECT_EQ(LoadModuleString(library, 8), "eight");
  // The library's table lacks this id, so the lookup falls back to the program's texts; for 48315
  // above, the library's own text came first.
  EXPECT_EQ(LoadModuleString(library, 57344), "Harrowgleam 9");
  EXPECT_EQ(LoadModuleString(ThisModuleInstance(), 48315), "Harrowgleam");
}

struct GeneratorRun {
  int exitCode;
  std::string errors;
  std::string output;  // the generated source, "" when none was written
};

GeneratorRun RunGenerator(const std::string& folder, const std::vector<std::string>& inputs) {
  const fs::path tool =
      fs::weakly_canonical(fs::path(hgtest::DataPath(".")) / "../../../../tools/make_string_table.py");
  const std::string output = folder + "/table.cpp";
  const std::string errors = folder + "/errors.txt";
  // A file left by an earlier run in this folder would otherwise pass for output of this one.
  fs::remove(output);
  // Debian's interpreter when present: version-manager shims on PATH take a second to start.
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::string command = python + " '" + tool.string() + "' --output '" + output + "'";
  for (const std::string& input : inputs) command += " '" + folder + "/" + input + "'";
  command += " 2>'" + errors + "'";
  const int status = std::system(command.c_str());
  // The status is a wait status, not an exit code; -1 stands for a child that did not exit
  // normally, for example one ended by a signal.
  GeneratorRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, hgtest::ReadFile(errors), ""};
  if (fs::exists(output)) run.output = hgtest::ReadFile(output);
  return run;
}

TEST(StringTableTest, GeneratorSortsAndKeepsIdenticalDuplicates) {
  const std::string folder = hgtest::MakeTempDir("strings");
  hgtest::WriteFile(folder + "/b.txt", "# second file\r\n20\tTwenty\r\n5\tFive\r\n\r\n");
  hgtest::WriteFile(folder + "/a.txt", "5\tFive\n3\tThree \\\"3\\\"\n");
  const GeneratorRun run = RunGenerator(folder, {"b.txt", "a.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Lengths count the unescaped text: Three "3" is 9 bytes, although its source form is longer. Id
  // 5 occurs in both inputs with the same text and comes out once.
  const std::string expected =
      "    {3, 9, \"Three \\\"3\\\"\"},\n"
      "    {5, 4, \"Five\"},\n"
      "    {20, 6, \"Twenty\"},\n";
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
}

TEST(StringTableTest, GeneratorFailsOnAConflictingDuplicate) {
  const std::string folder = hgtest::MakeTempDir("strings");
  hgtest::WriteFile(folder + "/a.txt", "5\tFive\n");
  hgtest::WriteFile(folder + "/b.txt", "6\tSix\n5\tFive!\n");
  const GeneratorRun run = RunGenerator(folder, {"a.txt", "b.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("b.txt:2: string id 5 has a different text than at "), std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("a.txt:1"), std::string::npos) << run.errors;
  EXPECT_EQ(run.output, "");
}

TEST(StringTableTest, GeneratorRejectsMalformedLines) {
  // The first line is valid, so lines[i] belongs to messages[i - 1] and the reported numbers start
  // at 2. One run must report all seven bad lines, not stop at the first.
  const char* const lines[] = {
      "1\tOne", "5 Five", "x5\tFive", "65536\tFive", "5\tFive\\q", "5\tFive\\", "5\tFive\\x4", "5\t\\777",
  };
  const char* const messages[] = {
      "bad.txt:2: expected id<TAB>text",
      "bad.txt:3: the id 'x5' is not a decimal number",
      "bad.txt:4: the id 65536 is larger than 65535",
      "bad.txt:5: unknown escape \\q",
      "bad.txt:6: a backslash ends the text",
      "bad.txt:7: \\x needs two hexadecimal digits",
      "bad.txt:8: octal escape \\777 is larger than a byte",
  };
  std::string content;
  for (const char* line : lines) content += std::string(line) + "\n";
  const std::string folder = hgtest::MakeTempDir("strings");
  hgtest::WriteFile(folder + "/bad.txt", content);
  const GeneratorRun run = RunGenerator(folder, {"bad.txt"});
  EXPECT_EQ(run.exitCode, 1);
  for (const char* message : messages)
    EXPECT_NE(run.errors.find(message), std::string::npos) << message << "\n" << run.errors;
  EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace platform
